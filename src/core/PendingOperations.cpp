#include "core/PendingOperations.h"

// Do-nothing stand-ins, one line each; each owner deletes its lines when it builds the real
// operation.

// clang-format off
namespace pelm {

// Connect steps of going on line that belong to other areas.
void LeggoDev_SetupBase(int16_t) {}
void LeggoDev_Espansioni() {}
void LeggoDev_Password_Tarv() {}
void LeggoDev_Password_Nesk() {}


// Tarv and Nesk families: poll readers and displays.
void LeggoDev_ImpostazioneFasi_Tarv() {}
void LeggoDev_StatoAllarmi_Tarv() {}
void MostraAllarme_Tarv() {}
void LeggoDev_StepStato_Tarv() {}
void LeggoDev_StepInfo_Tarv() {}
void MostraStep_Tarv() {}
void LeggoDev_MisureBase_Tarv() {}
void MostraMisure_Tarv() {}
void LeggoDev_Status_Tarv() {}
void RegistraMisureStep_Tarv() {}
void LeggoDev_PesoStep_Tarv() {}
void LeggoDev_Armoniche_Tarv() {}
void AggiornaProtArmoniche() {}
void LeggoDev_ModoInserzStep_Tarv() {}
void LeggoDev_ImpostazioneFasi_Nesk() {}
void LeggoDev_StatoAllarmi_Nesk() {}
void MostraAllarme_Nesk() {}
void LeggoDev_StepStato_Nesk() {}
void LeggoDev_StepInfo_Nesk() {}
void MostraStep_Nesk() {}
void LeggoDev_MisureBase_Nesk() {}
void MostraMisure_Nesk() {}
void LeggoDev_Status_Nesk() {}
void LeggoDev_PesoStep_Nesk() {}

// Tarv and Nesk families: numbered menu command, information page, logo, clock.
void Comando_Menu(uint8_t, bool) {}
void EnablePageInfoButtons(bool, bool, bool) {}
void LeggoDev_PageInfo() {}
void ScrivoDev_PageInfo() {}
void LeggoDev_Logo() {}
void ScrivoDev_Logo() {}
void SaveLogoFile() {}
void SincronizzaOrologio() {}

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
QWidget* Create_frmFrontTarv8() { return nullptr; }
QWidget* Create_frmFrontNesk() { return nullptr; }
QWidget* Create_frmProtArmoniche() { return nullptr; }

}  // namespace pelm
// clang-format on
