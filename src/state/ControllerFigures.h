#pragma once

// The records of this floor that hold one controller's figures (README.md lists every record and
// its class). Where an instrument begins they all start afresh: until a read of the new controller
// brings a figure, none of the one before stands in for it.

#include "state/AccessFlags.h"
#include "state/ControllerIdentity.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/InstrumentTable.h"
#include "state/MeasuredStepKvar.h"
#include "state/PelmSetpoint.h"

namespace pelm {

// Every controller's figures of this floor start afresh for the controller that begins: the
// current one, as CurrentController() names it. Its access codes, and a login they granted, stay
// only when it is the controller they were read of (the same one back on line).
inline void ForgetControllerFigures() {
    DeviceStatus = {};
    PelmSetpoint = kPelmSetpointUnknown;
    MeasuredStepKvar = {};
    StepKvar = {};
    TarvData = {};
    NeskData = {};
    StepInMarks = {};
    EventLogHead = -1;
    ForgetAccessCodesOfAnother(CurrentController());
}

}  // namespace pelm
