// Which family each command serves, the step registers of each family and mode, the keypad
// lock and the resets with their follow-up requests, served by the request dispatcher.

#include "core/RequestDispatch.h"
#include "devices/main/CommandsFixture.h"
#include "link/LinkBuffers.h"
#include "link/ReplyDecoders.h"
#include "state/DeviceStatus.h"
#include "state/EventViews.h"
#include "state/QueryOk.h"

namespace pelm {
namespace {

class CommandFamilies : public test::CommandsFixture {
  protected:
    // Posts a request, answers its question Yes, and serves it.
    void Serve(const std::function<void()>& post) {
        ClearRecords();
        PendingRequests = {};
        prompts_.answer(PromptAnswer::Yes);
        post();
        GestioneRichieste();
    }
};

struct Request {
    const char* name;
    std::function<void()> post;
};

std::vector<Request> PelmOnlyRequests() {
    return {
        {"reboot", [] { PendingRequests.Reboot = true; }},
        {"autoset", [] { PendingRequests.Autoset = true; }},
        {"recalculation", [] { PendingRequests.Recalc = true; }},
        {"reset", [] { PendingRequests.ResetCommand = QStringLiteral("All"); }},
        {"key", [] { PendingRequests.FrontKey = 64; }},
        {"key release", [] { PendingRequests.FrontKeyRelease = 1; }},
    };
}

TEST_F(CommandFamilies, TarvAndNeskGetNoPelmCommand) {
    for (const auto& [family, model, slot] : {std::tuple{3, 10, kTarv}, std::tuple{4, 13, kNesk}}) {
        UseInstrument(static_cast<uint8_t>(family), static_cast<uint8_t>(model), true,
                      static_cast<int16_t>(slot));
        for (const Request& r : PelmOnlyRequests()) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(family).arg(r.name).toStdString());
            Serve(r.post);
            EXPECT_TRUE(Requests().isEmpty()) << Requests().join(' ').toStdString();
            EXPECT_TRUE(prompts_.shown.empty());
            EXPECT_TRUE(rec_.operations().isEmpty()) << rec_.operations().join(' ').toStdString();
            // Nothing is left pending for ever.
            EXPECT_EQ(PendingRequests.FrontKeyRelease, 0);
            EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
        }
    }
}

// A Nesk takes the lock's register as a step to switch in while in test mode: its lock waits for
// a status read telling another mode (here told as a read would: manual, then test).
TEST_F(CommandFamilies, TheKeypadLockServesPelmAndNesk) {
    struct Case {
        uint8_t family;
        uint8_t model;
        int16_t slot;
        bool test;
        QStringList writes;
    };
    const std::vector<Case> cases{
        {2, 3, kPelm, false, {"1:3007=1"}},
        {3, 10, kTarv, false, {}},
        {4, 13, kNesk, false, {"3:3007=1"}},
        {4, 13, kNesk, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        UseInstrument(c.family, c.model, true, c.slot);
        DeviceStatus.Read = true;
        DeviceStatus.Manual = !c.test;
        DeviceStatus.Test = c.test;
        Serve([] { PendingRequests.KeypadLock = true; });
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Questions().size(), c.writes.size());
        EXPECT_FALSE(PendingRequests.KeypadLock);
        if (c.test) {
            EXPECT_TRUE(nesk_->keypadLocked()) << "locked by the case before";
            EXPECT_EQ(Messages().size(), 1) << "the lock not sent is told";
        }
    }
}

TEST_F(CommandFamilies, StepCommandsUseTheRegistersOfTheFamilyAndMode) {
    struct Case {
        const char* name;
        uint8_t family;
        uint8_t model;
        int16_t slot;
        bool test;
        QStringList writes;  // step 3 in, then step 3 out
    };
    const std::vector<Case> cases{
        {"Pelm", 1, 2, kPelm, false, {"1:3005=2", "1:3006=2"}},
        // A Pelm has no test mode: a flag left over from a Tarv changes nothing.
        {"Pelm after a Tarv in test mode", 1, 2, kPelm, true, {"1:3005=2", "1:3006=2"}},
        {"Tarv", 3, 10, kTarv, false, {"2:3005=2", "2:3006=2"}},
        {"Tarv in test mode", 3, 10, kTarv, true, {"2:3007=2", "2:3008=2"}},
        {"Nesk", 4, 13, kNesk, false, {"3:3005=2", "3:3006=2"}},
        {"Nesk in test mode", 4, 13, kNesk, true, {"3:3007=2", "3:3006=2"}},
        {"unknown", 0, 0, kPelm, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseInstrument(c.family, c.model, true, c.slot);
        DeviceStatus.Test = c.test;
        // As its status read told: a step goes in manual mode, or in a Tarv's or Nesk's test mode.
        DeviceStatus.Manual = !c.test || c.family == 1;
        DeviceStatus.Read = true;
        ClearRecords();
        EXPECT_EQ(Comando_StepIn(2), !c.writes.isEmpty());
        EXPECT_EQ(Comando_StepOut(2), !c.writes.isEmpty());
        EXPECT_EQ(Writes(), c.writes);
    }
}

TEST_F(CommandFamilies, TheModeServesEveryFamily) {
    for (const auto& [family, model, slot] :
         {std::tuple{1, 1, kPelm}, std::tuple{3, 10, kTarv}, std::tuple{4, 12, kNesk}}) {
        SCOPED_TRACE(family);
        UseInstrument(static_cast<uint8_t>(family), static_cast<uint8_t>(model), true,
                      static_cast<int16_t>(slot));
        Serve([] { PendingRequests.ManualMode = true; });
        EXPECT_EQ(Writes(), QStringList{QStringLiteral("%1:3000=1").arg(slot)});
        EXPECT_TRUE(QueryOk);
    }
    EXPECT_TRUE(pelm_->isManual());
    EXPECT_TRUE(tarv_->isManual());
    EXPECT_TRUE(nesk_->isManual());
}

TEST_F(CommandFamilies, ResetsAskOnlyOnLineAndRaiseTheirFollowUp) {
    struct Case {
        const char* word;
        bool online;
        QStringList writes;
        bool readPeaks;
        bool counters;
        bool times;
        bool eventLogRestart;
    };
    const std::vector<Case> cases{
        {"All", false, {}, false, false, false, false},
        {"All", true, {"1:300a=2047"}, true, false, false, false},
        {"Volt", true, {"1:300a=1"}, true, false, false, false},
        {"Week", true, {"1:300a=4"}, false, false, false, false},
        {"Count", true, {"1:300a=64"}, false, true, false, false},
        {"Time", true, {"1:300a=128"}, false, false, true, false},
        {"EventLog", true, {"1:300a=256"}, false, false, false, true},
        {"Unknown", true, {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        UseInstrument(1, 2, c.online);
        EventLogHead = 5;
        Serve([&c] { PendingRequests.ResetCommand = QString::fromLatin1(c.word); });
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Questions().size(), c.writes.size());
        EXPECT_EQ(PendingRequests.ReadPeaks, c.readPeaks);
        EXPECT_EQ(PendingRequests.StepCounters, c.counters);
        EXPECT_EQ(PendingRequests.StepTimes, c.times);
        EXPECT_EQ(EventLogHead == -1, c.eventLogRestart);
        EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
    }
    // The controller set its peaks back: a read of the peaks now finds them at 0.
    ASSERT_TRUE(ModBusQuery(kPelm, 4, 0x0018, 8));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(RxWord(3 + 2 * i), 0) << i;
    }
}

TEST_F(CommandFamilies, AKeyPressedAndReleasedInOnePassGoesOutAsTheCodeThenZero) {
    Serve([] {
        PendingRequests.FrontKey = 16;
        PendingRequests.FrontKeyRelease = 1;
    });
    EXPECT_EQ(Writes(), (QStringList{"1:300b=16", "1:300b=0"}));
    EXPECT_EQ(PendingRequests.FrontKey, 0);
    EXPECT_EQ(PendingRequests.FrontKeyRelease, 0);
    EXPECT_EQ(pelm_->frontKeys(), QList<quint16>{16});

    // A locked keypad takes no key.
    Serve([] { PendingRequests.KeypadLock = true; });
    Serve([] { PendingRequests.FrontKey = 8; });
    EXPECT_EQ(Writes(), QStringList{"1:300b=8"});
    EXPECT_EQ(pelm_->frontKeys(), QList<quint16>{16});
}

}  // namespace
}  // namespace pelm
