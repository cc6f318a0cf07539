#include "core/PendingOperations.h"

// Do-nothing stand-ins, one line each; each owner deletes its lines when it builds the real
// operation.

// clang-format off
namespace pelm {

// Connect steps of going on line that belong to other areas.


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
void LeggoDev_Custom(bool, bool) {}
void TxCustom(bool) {}
void LeggoDev_Rtc() {}
bool ScrivoDev_Rtc() { return false; }

// Data log and event views.

// Windows that the dispatchers open. Each returns a new top-level window, or nullptr while
// the window does not exist yet; OpenWindows names it and shows it.
QWidget* Create_frmCustom() { return nullptr; }
QWidget* Create_frmClock() { return nullptr; }
QWidget* Create_frmFrontTarv8() { return nullptr; }
QWidget* Create_frmFrontNesk() { return nullptr; }
QWidget* Create_frmProtArmoniche() { return nullptr; }

}  // namespace pelm
// clang-format on
