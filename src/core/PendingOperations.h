#pragma once

// Operations that the main loop and its dispatchers call and that their owners have not
// built yet. Each one does nothing until then (PendingOperations.cpp). The owner of an
// operation moves its declaration into the owner's own header, deletes the line of the
// do-nothing definition and includes that header in CoreBindings.cpp, which binds the loop
// operations and the windows.

#include <QString>
#include <cstdint>

class QWidget;

namespace pelm {

// Connect steps of going on line that belong to other areas.
void LeggoDev_SetupBase(int16_t slot);  // Pelm base setup page and nominal step powers

// Tarv and Nesk families: poll readers and displays.
void LeggoDev_Armoniche_Tarv();
void AggiornaProtArmoniche();

// Tarv and Nesk families: numbered menu command, information page, logo, clock.
void EnablePageInfoButtons(bool transmit, bool read, bool demo);
void LeggoDev_PageInfo();
void ScrivoDev_PageInfo();
void LeggoDev_Logo();
void ScrivoDev_Logo();
void SaveLogoFile();

// Pelm setup pages, custom values, clock and capacitor-bank test.
void ShowSetup(const QString& page);
void ShowAlarmProp(const QString& page);
void SetupModeCommand();
void RxSetup(bool showProgress);
void TxSetup();
void SaveParFile();
bool LoadParFile(const QString& path, bool verifyOnly);
void PrintSetup();
void RxAlarmProp(bool showProgress);
void TxAlarmProp();
void LeggoDev_Custom(bool showProgress, bool verify);
void TxCustom(bool showProgress);
void LeggoDev_Rtc();
bool ScrivoDev_Rtc();
void TestStep();
void SendTestOutputs();

// Structured parameter setup.
[[nodiscard]] QString PercorsoFileStruttura();
void LeggoFile_StrutturaParametri(const QString& path);
void Genero_AlberoSetup();
void LeggoDev_StrutturaParametri();
void LeggoDev_Testi();
void Associa_Testi();
void ScrivoFile_StrutturaParametri(const QString& path);

// Data log and event views.
void RegistraLog();
void CalcolaUnitaLog();
void LeggoDev_HarEve();
void LeggoDev_EventRecord(int16_t& slot, int16_t panel, const QString& window);
void LeggoDev_LiveFFT();
void LeggoDev_EventLog();
void LeggoDev_EventLog_Tarv();

// Modem connections.
void ModemHangUp();
void ModemAnswerLoop();
void LeggoDev_ParamModem();
void ScrivoDev_ParamModem(bool write);
void RxParamModemDrun();
void TxParamModemDrun();

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.
QWidget* Create_frmMdmCall();
QWidget* Create_frmMdmWait();
QWidget* Create_frmMdmPar();
QWidget* Create_frmMdmParVesk();
QWidget* Create_IAP_Download();
QWidget* Create_frmLog();
QWidget* Create_frmGraph();
QWidget* Create_frmFFT();
QWidget* Create_frmLiveEvents();
QWidget* Create_frmCustom();
QWidget* Create_frmClock();
QWidget* Create_frmTest();
QWidget* Create_frmSetupX();
QWidget* Create_frmFrontTarv8();
QWidget* Create_frmFrontNesk();
QWidget* Create_frmProtArmoniche();

}  // namespace pelm
