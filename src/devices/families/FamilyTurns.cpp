#include "devices/families/FamilyTurns.h"

#include "state/CurrentInstrument.h"
#include "state/GaugeSelection.h"

namespace pelm {
namespace {

constexpr uint8_t kTarv = 3;

// A fresh record holding only what going on line wrote before the first poll cycle.
FamilyData freshRecord(const FamilyData& old) {
    FamilyData d;
    d.CtPrimary2 = old.CtPrimary2;
    d.CtPrimary = old.CtPrimary;
    d.CtSecondary = old.CtSecondary;
    d.CtRatio = old.CtRatio;
    d.RatedVoltage = old.RatedVoltage;
    d.RatedVoltage2 = old.RatedVoltage2;
    d.VtUsed = old.VtUsed;
    d.VtPrimary = old.VtPrimary;
    d.VtSecondary = old.VtSecondary;
    d.VtRatio = old.VtRatio;
    d.Vt2Primary = old.Vt2Primary;
    d.Vt2Secondary = old.Vt2Secondary;
    d.Vt2Ratio = old.Vt2Ratio;
    d.ExpansionCodes = old.ExpansionCodes;
    d.ExpansionNames = old.ExpansionNames;
    return d;
}

}  // namespace

FamilyData& FamilyRecord(uint8_t family) {
    return family == kTarv ? TarvData : NeskData;
}

FamilyTurnsRecord& FamilyTurns(uint8_t family) {
    return family == kTarv ? TarvTurns : NeskTurns;
}

void BeginFamilyCycle(uint8_t family) {
    if (!CurrentInstrument.RefreshAll) {
        return;
    }
    CurrentInstrument.RefreshAll = false;
    FamilyData& d = FamilyRecord(family);
    d = freshRecord(d);
    FamilyTurns(family) = {};
    if (family == kTarv) {
        StepInMarks = {};
        StepSwitchMarks = {};
    }
}

}  // namespace pelm
