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
void MostraAllarme_Tarv() {}
void MostraStep_Tarv() {}
void MostraMisure_Tarv() {}
void LeggoDev_Armoniche_Tarv() {}
void AggiornaProtArmoniche() {}
void MostraAllarme_Nesk() {}
void MostraStep_Nesk() {}
void MostraMisure_Nesk() {}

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

// Structured parameter setup.
void Genero_AlberoSetup() {}
void LeggoDev_StrutturaParametri() {}
void LeggoDev_Testi() {}
void Associa_Testi() {}

// Data log and event views.

// Modem connections.
void RxParamModemDrun() {}
void TxParamModemDrun() {}

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.
QWidget* Create_frmMdmPar() { return nullptr; }
QWidget* Create_frmMdmParVesk() { return nullptr; }
QWidget* Create_IAP_Download() { return nullptr; }
QWidget* Create_frmCustom() { return nullptr; }
QWidget* Create_frmClock() { return nullptr; }
QWidget* Create_frmTest() { return nullptr; }
QWidget* Create_frmSetupX() { return nullptr; }
QWidget* Create_frmFrontTarv8() { return nullptr; }
QWidget* Create_frmFrontNesk() { return nullptr; }
QWidget* Create_frmProtArmoniche() { return nullptr; }

}  // namespace pelm
// clang-format on
