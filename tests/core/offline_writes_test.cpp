// The operator takes the program off line ("Offline" from the status bar) right after asking for a
// command that writes to the controller: the command word runs before the requests of the pass,
// so the request is served off line. Over a serial link the port stays open (this fixture's link
// stands for it): nothing may reach the controller the operator took off line, and the operator
// is told it was not sent, once a spell off line.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/DroppedWork.h"
#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/GoOnline.h"
#include "core/MainLoop.h"
#include "devices/main/CommandsFixture.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

class OffLineWrites : public test::CommandsFixture {
  protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        UserLogin = true;
        rec_.ops.GoOffline = &pelm::GoOffline;
        ForgetDropsTold();
    }

    // The operator goes off line, then the pass serves what was asked before.
    void OffLineThenServe(const std::function<void()>& ask) {
        PostCommandWord(QStringLiteral("Offline"));
        ask();
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(MainLoopPass());
        }
        ASSERT_FALSE(CurrentInstrument.Online);
    }

    // On line again with the same controller, as a reconnection leaves it.
    static void BackOnLine() {
        DropOccasionSettled();
        CurrentInstrument.Online = true;
    }

    // The recorded operations named `operation`.
    [[nodiscard]] QStringList Served(const char* operation) const {
        return rec_.operations().filter(QLatin1String(operation));
    }

    [[nodiscard]] static QString Told(int text) {
        return test::T(104) + QLatin1Char('|') + test::T(text);
    }
};

template <typename Field, typename Value>
std::function<void()> Ask(Field PendingRequestsRecord::*field, Value value) {
    return [field, value] { PostFor(nullptr, PendingRequests.*field, value); };
}

struct Case {
    const char* name;
    std::function<void()> ask;
    // The operation that would serve it, when it is not one of the real commands of the fixture
    // (those are seen on the simulated link).
    const char* operation;
    int text;
    // A word chosen by its name is told by it (in this fixture's texts): text 9048 names it.
    const char* named = nullptr;
};

std::vector<Case> Cases() {
    using R = PendingRequestsRecord;
    return {
        // Manual and Automatic have no menu text among this fixture's texts: told as any command.
        {"ManualMode", Ask(&R::ManualMode, true), nullptr, 8605},
        {"AutoMode", Ask(&R::AutoMode, true), nullptr, 8605},
        {"Reboot", Ask(&R::Reboot, true), nullptr, 8605},
        {"Autoset", Ask(&R::Autoset, true), nullptr, 8605},
        {"Recalc", Ask(&R::Recalc, true), nullptr, 8605},
        {"StepIn", [] { PostStepSwitch(true, 2); }, nullptr, 9048, " 2 IN"},
        {"StepOut", [] { PostStepSwitch(false, 3); }, nullptr, 9048, " 3 OUT"},
        {"KeypadLock", Ask(&R::KeypadLock, true), nullptr, 9048, "ENG T2159"},
        {"KeypadUnlock", Ask(&R::KeypadUnlock, true), nullptr, 9048, "ENG T2160"},
        {"ResetCommand", [] { PostReset(nullptr, QStringLiteral("Volt")); }, nullptr, 9048,
         "ENG T2115 - ENG T2122"},
        {"TestOutputs", Ask(&R::TestOutputs, true), "SendTestOutputs", 8605},
        {"RtcWrite", Ask(&R::RtcWrite, true), "ScrivoDev_Rtc", 8605},
        {"PageInfoWrite", Ask(&R::PageInfoWrite, true), "ScrivoDev_PageInfo", 8605},
        {"LogoWrite", Ask(&R::LogoWrite, true), "ScrivoDev_Logo", 8605},
        {"MdmParVeskTx", Ask(&R::MdmParVeskTx, true), "TxParamModemDrun", 8605},
        {"TestWindow", Ask(&R::TestWindow, true), "frmTest", 8605},
        {"ModemParameters", Ask(&R::ModemParameters, true), "frmMdmPar", 8605},
        {"WriteSetpoint",
         [] {
             PostFor(nullptr, PendingRequests.SetpointValue, int16_t{95});
             PostFor(nullptr, PendingRequests.WriteSetpoint, true);
         },
         nullptr, 8604},
        {"FrontKey", Ask(&R::FrontKey, int16_t{64}), nullptr, 8602},
    };
}

TEST_F(OffLineWrites, NothingAskedReachesTheControllerAndTheOperatorIsTold) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        PendingRequests = {};
        BackOnLine();
        ClearRecords();
        OffLineThenServe(c.ask);
        EXPECT_EQ(Writes(), QStringList());
        EXPECT_EQ(Questions(), QStringList());
        if (c.operation != nullptr) {
            EXPECT_EQ(Served(c.operation), QStringList());
        }
        const QString told = c.named != nullptr
                                 ? Told(c.text) + QLatin1Char(' ') + QLatin1String(c.named)
                                 : Told(c.text);
        EXPECT_EQ(Messages(), QStringList{told});
        EXPECT_EQ(PendingRequests.SetpointValue, 0) << "a value left for the next change";
    }
}

// Several commands dropped in one spell off line are one message; the next spell off line tells
// again: the operator may think the link is back. A word chosen by its name (here the step) is
// named in that message, and so is one dropped later in the spell, in a message of its own.
TEST_F(OffLineWrites, ToldOnceASpellOffLine) {
    OffLineThenServe([] {
        PostFor(nullptr, PendingRequests.ManualMode, true);
        PostFor(nullptr, PendingRequests.RtcWrite, true);
        PostStepSwitch(true, 1);
    });
    PostFor(nullptr, PendingRequests.Recalc, true);
    ASSERT_TRUE(MainLoopPass());
    EXPECT_EQ(Writes(), QStringList());
    // The step as its panel numbers it and the button clicked (this fixture has no text for the
    // word "step").
    EXPECT_EQ(Messages(), QStringList{Told(9147) + QLatin1Char(' ') + QStringLiteral(" 1 IN")});

    ClearRecords();
    PostFor(nullptr, PendingRequests.Autoset, true);
    PostStepSwitch(false, 2);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(MainLoopPass());
    }
    EXPECT_EQ(Writes(), QStringList());
    EXPECT_EQ(Messages(), QStringList{Told(9048) + QLatin1Char(' ') + QStringLiteral(" 2 OUT")});

    BackOnLine();
    ClearRecords();
    OffLineThenServe([] { PostFor(nullptr, PendingRequests.Autoset, true); });
    EXPECT_EQ(Writes(), QStringList());
    EXPECT_EQ(Messages(), QStringList{Told(8605)});
}

// Reads are not writes: off line they are served as before.
TEST_F(OffLineWrites, AReadIsStillServed) {
    OffLineThenServe([] { PostFor(nullptr, PendingRequests.StepCounters, true); });
    EXPECT_EQ(Served("LeggoDev_StepContatori"), QStringList{"LeggoDev_StepContatori"});
    EXPECT_EQ(Messages(), QStringList());
}

}  // namespace
}  // namespace pelm
