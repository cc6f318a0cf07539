#include "devices/families/FamilyTurns.h"

#include "devices/families/FamilyFrontWindow.h"
#include "devices/families/HarmonicProtection.h"
#include "devices/families/frmComandiMultipli.h"
#include "state/CurrentInstrument.h"
#include "state/GaugeSelection.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr uint8_t kTarv = 3;
constexpr uint8_t kNesk = 4;

}  // namespace

FamilyData& FamilyRecord(uint8_t family) {
    return family == kTarv ? TarvData : NeskData;
}

FamilyTurnsRecord& FamilyTurns(uint8_t family) {
    return family == kTarv ? TarvTurns : NeskTurns;
}

void BeginFamilyInstrument() {
    TarvTurns = {};
    NeskTurns = {};
    StepSwitchMarks = {};
    // Only a Pelm's status says whether step powers are measured, and none has been read of this
    // controller yet; nothing fills the percentages beside a Tarv's or Nesk's steps.
    CurrentInstrument.ShowStepPower = false;
    MainWindow().panStepPercFix(1)->setVisible(false);
    // The windows that show one controller's figures show none of the one before.
    ShowNoHarmonicProtection();
    ShowCommandsOfCurrentController();
    // A keypad left open presses keys on the controller it is laid out for alone.
    ShowKeypadsOfCurrentController();
}

void BeginFamilyCycle() {
    CurrentInstrument.RefreshAll = false;
}

}  // namespace pelm
