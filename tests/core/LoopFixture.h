#pragma once

#include <gtest/gtest.h>

#include <QDateTime>

#include <limits>

#include "base/DroppedWork.h"
#include "base/ParFileLoads.h"
#include "base/WindowRequests.h"

#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/LoopTimes.h"
#include "state/ModemState.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "state/TickFlags.h"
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
        // A request a test left posted takes its record with it: the next test's requests are
        // set afresh, asked for no controller of an earlier test.
        DropParFileLoadsAskedBy(std::numeric_limits<uint64_t>::max());
        window_requests::ForgetAll();
        // What an earlier test dropped and told does not silence this one's.
        ForgetDropsTold();
        PendingRequests = {};
        SetupJobs = {};
        TestState = 0;
        TestSlot = 0;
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
        CommandLineLoadOver = false;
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

    // Every status read of the current controller (recorded, as any operation) tells manual mode,
    // the mode in which a step switch goes: a step is written only after a read at its turn.
    void StatusReadsTellManualMode() {
        for (std::function<void()> LoopOperations::*read :
             {&LoopOperations::LeggoDev_Status, &LoopOperations::LeggoDev_Status_Tarv,
              &LoopOperations::LeggoDev_Status_Nesk}) {
            rec_.ops.*read = [this, read] {
                rec_.record(read == &LoopOperations::LeggoDev_Status
                                ? QStringLiteral("LeggoDev_Status")
                                : (read == &LoopOperations::LeggoDev_Status_Tarv
                                       ? QStringLiteral("LeggoDev_Status_Tarv")
                                       : QStringLiteral("LeggoDev_Status_Nesk")));
                DeviceStatus = {};
                DeviceStatus.Read = true;
                DeviceStatus.Manual = true;
            };
        }
    }

    FakeClock clock_{QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 1000};
    RecordingPrompts prompts_;
    RecordingLoopOps rec_;
};

}  // namespace pelm::test
