#include "core/PendingOperations.h"

// Do-nothing stand-ins, one line each; each owner deletes its lines when it builds the real
// operation.

// clang-format off
namespace pelm {

// Connect steps of going on line that belong to other areas.
void LeggoDev_SetupBase(int16_t) {}


// Tarv and Nesk families: poll readers and displays.
void LeggoDev_Armoniche_Tarv() {}
void AggiornaProtArmoniche() {}

// Tarv and Nesk families: numbered menu command, information page, logo, clock.
void EnablePageInfoButtons(bool, bool, bool) {}
void LeggoDev_PageInfo() {}
void ScrivoDev_PageInfo() {}
void LeggoDev_Logo() {}
void ScrivoDev_Logo() {}
void SaveLogoFile() {}

// Pelm setup pages, custom values, clock and capacitor-bank test.
void ShowSetup(const QString&) {}
void ShowAlarmProp(const QString&) {}
void SetupModeCommand() {}
void RxSetup(bool) {}
void TxSetup() {}
void SaveParFile() {}
bool LoadParFile(const QString&, bool) { return false; }
void PrintSetup() {}
void RxAlarmProp(bool) {}
void TxAlarmProp() {}
void LeggoDev_Custom(bool, bool) {}
void TxCustom(bool) {}
void LeggoDev_Rtc() {}
bool ScrivoDev_Rtc() { return false; }
void TestStep() {}
void SendTestOutputs() {}

// Structured parameter setup.
QString PercorsoFileStruttura() { return {}; }
void LeggoFile_StrutturaParametri(const QString&) {}
void Genero_AlberoSetup() {}
void LeggoDev_StrutturaParametri() {}
void LeggoDev_Testi() {}
void Associa_Testi() {}
void ScrivoFile_StrutturaParametri(const QString&) {}

// Data log and event views.
void RegistraLog() {}
void CalcolaUnitaLog() {}
void LeggoDev_HarEve() {}
void LeggoDev_EventRecord(int16_t&, int16_t, const QString&) {}
void LeggoDev_LiveFFT() {}
void LeggoDev_EventLog() {}
void LeggoDev_EventLog_Tarv() {}

// Modem connections.
void ModemHangUp() {}
void ModemAnswerLoop() {}
void LeggoDev_ParamModem() {}
void ScrivoDev_ParamModem(bool) {}
void RxParamModemDrun() {}
void TxParamModemDrun() {}

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.
QWidget* Create_frmMdmCall() { return nullptr; }
QWidget* Create_frmMdmWait() { return nullptr; }
QWidget* Create_frmMdmPar() { return nullptr; }
QWidget* Create_frmMdmParVesk() { return nullptr; }
QWidget* Create_IAP_Download() { return nullptr; }
QWidget* Create_frmLog() { return nullptr; }
QWidget* Create_frmGraph() { return nullptr; }
QWidget* Create_frmFFT() { return nullptr; }
QWidget* Create_frmLiveEvents() { return nullptr; }
QWidget* Create_frmCustom() { return nullptr; }
QWidget* Create_frmClock() { return nullptr; }
QWidget* Create_frmTest() { return nullptr; }
QWidget* Create_frmSetupX() { return nullptr; }
QWidget* Create_frmFrontTarv8() { return nullptr; }
QWidget* Create_frmFrontNesk() { return nullptr; }
QWidget* Create_frmProtArmoniche() { return nullptr; }

}  // namespace pelm
// clang-format on
