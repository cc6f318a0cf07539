#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/state/AccessFlags.h"
#include "core/state/CommandLineOptions.h"
#include "core/state/CoreFlags.h"
#include "core/state/CurrentInstrument.h"
#include "core/state/DeviceStatus.h"
#include "core/state/EventViews.h"
#include "core/state/InstrumentTable.h"
#include "core/state/LinkSettings.h"
#include "core/state/LogSettings.h"
#include "core/state/LoopTimes.h"
#include "core/state/ModemState.h"
#include "core/state/PendingRequests.h"
#include "core/state/SetupJobs.h"
#include "core/state/TickFlags.h"
#include "support/FakeClock.h"
#include "support/RecordingLoopOps.h"
#include "support/RecordingPrompts.h"

namespace pelm::test {

// Fresh shared records, virtual time, recorded operations and prompts. The automatic
// connection counts as made; slot 1 holds an instrument of the family a test chooses.
class LoopFixture : public ::testing::Test {
  protected:
    LoopFixture() { ResetSharedState(); }
    ~LoopFixture() override { ResetSharedState(); }

    static void ResetSharedState() {
        PendingRequests = {};
        SetupJobs = {};
        SetupKind.clear();
        TestState = 0;
        TickFlags = {};
        LoopTimes = {};
        LastTaskHour = 0;
        CurrentInstrument = {};
        InstrumentTable = {};
        InstrumentsFound = 0;
        LinkSettings = {};
        LinkSettings.LinkType = 1;
        LogSettings = {};
        DeviceStatus = {};
        ModemState = {};
        CommandLineOptions = {};
        ParFilePath.clear();
        InitialConnectionDone = true;
        OnlineBeforeOptions = false;
        FirstStart = false;
        WaitCancel = false;
        UserLogin = false;
        AdvancedLogin = false;
        EventLogHead = 0;
    }

    // Slot `slot` becomes current with the given family and model, on line or not.
    static void UseInstrument(uint8_t deviceType, uint8_t modelCode = 0, bool online = true,
                              int16_t slot = 1) {
        InstrumentTable[static_cast<size_t>(slot)].DeviceType = deviceType;
        InstrumentTable[static_cast<size_t>(slot)].ModelCode = modelCode;
        InstrumentTable[static_cast<size_t>(slot)].SlotEnable = 1;
        CurrentInstrument.Slot = slot;
        CurrentInstrument.RequestedSlot = slot;
        CurrentInstrument.Online = online;
    }

    FakeClock clock_{QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 1000};
    RecordingPrompts prompts_;
    RecordingLoopOps rec_;
};

}  // namespace pelm::test
