#pragma once

// A Tarv on line in slot 1 over a scripted serial peer: each piece of a reply comes on a round of
// events of its own and no time passes. The cycle's steps a test does not name are silenced, so
// that the script holds the replies of the reads under test alone.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "base/LoopOperations.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyTurns.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/FamilyData.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

class TarvScriptedCycle : public ::testing::Test {
  protected:
    using Step = std::function<void()> LoopOperations::*;

    explicit TarvScriptedCycle(std::initializer_list<Step> silenced) : silenced_(silenced) {}

    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        TarvTurns = {};
        saved_ = loopOps();
        for (const Step step : silenced_) {
            loopOps().*step = [] {};
        }
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = 3;
        slot.ModelSteps = 8;
        slot.StepsInUse = 8;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        static_cast<void>(MainWindow());
    }
    void TearDown() override {
        loopOps() = saved_;
        TarvTurns = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};

  private:
    std::vector<Step> silenced_;
    LoopOperations saved_;
};

}  // namespace pelm::test
