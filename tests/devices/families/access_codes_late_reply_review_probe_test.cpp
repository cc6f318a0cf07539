// Probe: the access codes a Tarv or a Nesk gives as it goes on line. A login is judged by them at
// once. Here the user code's own reply comes later than the looks the link makes while it takes
// another request's (that the link handed over) and ends the code's pass, yet before the next
// request (the advanced code's selection): the link finds it there and says in the debug log that
// the answer taken was void. Scripted serial peer, each piece of a reply on a round of events of
// its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <string>
#include <tuple>

#include "base/EventPump.h"
#include "devices/families/GoingOnline.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"

namespace pelm::test {
namespace {

QByteArray word(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

// The parameter window's write, answered by its echo (the register one below on the wire).
QByteArray select(int reg, int value) {
    const int wire = reg - 1;
    return rtu({1, 6, (wire >> 8) & 0xFF, wire & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
}

enum class Family { Tarv, Nesk };

struct FamilyCase {
    const char* name;
    Family family;
    const char* user;
    const char* advanced;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << c.name;
}

const FamilyCase kFamilies[] = {
    {"Tarv", Family::Tarv, "1", "2"},
    {"Nesk", Family::Nesk, "001", "002"},
};

class AccessCodesLateReplyReviewProbe
    : public ::testing::TestWithParam<std::tuple<FamilyCase, int>> {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
    }
    void TearDown() override {
        UserPassword.clear();
        CustomSettings.ExpPass.clear();
        DeviceAccessCodes = {};
        EndLogin();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    // The controller of the family at slot 1; the operator logged in at the advanced level with
    // the passwords the controller's own codes (user 1, advanced 2) equal.
    void begin(Family family) {
        family_ = family;
        InstrumentTable[1].DeviceType = family == Family::Tarv ? 3 : 4;
        UserPassword = family == Family::Tarv ? QStringLiteral("1") : QStringLiteral("001");
        CustomSettings.ExpPass =
            family == Family::Tarv ? QStringLiteral("2") : QStringLiteral("002");
        DeviceAccessCodes = {};
        UserLogin = AdvancedLogin = true;
        AccessLevel = 1;
    }

    // A code selected, then its value register read: reply.
    void code(bool user, const ScriptedReply& reply) {
        if (family_ == Family::Tarv) {
            script.push(select(0x5000, 15));
            script.push(select(0x5001, 0));
            script.push(select(0x5002, user ? 2 : 3));
        } else {
            script.push(select(0x5000, 0));
            script.push(select(0x5002, user ? 22 : 23));
        }
        script.push(reply);
    }

    void read() {
        if (family_ == Family::Tarv) {
            LeggoDev_Password_Tarv();
        } else {
            LeggoDev_Password_Nesk();
        }
    }

    qsizetype outOfStepLines() const {
        return log.all().filter(QStringLiteral("out of step")).size();
    }

    Family family_ = Family::Tarv;
    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// How late the user code's own reply comes: rounds of events after the other one.
constexpr int kLatest = 8;

// Failed before (Tarv, 2, 3, 4 and 8 rounds): the link voided the user code's answer only at the
// advanced code's selection, its pass's look having found nothing yet, yet another request's 4321
// stayed the user code, and the login the operator's password granted ended. Now both codes stand
// before either is taken: a late proof keeps the codes in force and the login.
TEST_P(AccessCodesLateReplyReviewProbe, AUserCodeProvenVoidAtTheNextRequestIsNotTaken) {
    const auto& [c, rounds] = GetParam();
    begin(c.family);
    ScriptedReply late{{word(4321)}};
    for (int k = 0; k < rounds; ++k) {
        late.push_back({});
    }
    late.push_back({word(1)});
    code(true, late);
    code(false, ScriptedReply{{word(2)}});

    read();

    const QStringList lines = log.all();
    const bool voidedAtARequest =
        !lines.filter(QStringLiteral("the reply taken before them was out of step: it is void"))
             .isEmpty();
    const bool voidedInThePass =
        !lines.filter(QStringLiteral("[LeggoDev_Password] the reply for")).isEmpty();
    if (!voidedAtARequest || voidedInThePass) {
        return;
    }
    EXPECT_FALSE(DeviceAccessCodes.User.has_value() &&
                 DeviceAccessCodes.User->endsWith(QStringLiteral("321")))
        << DeviceAccessCodes.User->toStdString();
    EXPECT_TRUE(UserLogin);
}

INSTANTIATE_TEST_SUITE_P(FamiliesAndRounds, AccessCodesLateReplyReviewProbe,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Range(1, kLatest + 1)),
                         [](const ::testing::TestParamInfo<std::tuple<FamilyCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The controller's parameter window moves on to the next parameter with each read of its value.
// Here the user code's read takes another request's reply, and the code's own (1) comes right
// after it, within the link's hold of the answer; a read of the value asked again alone then gets
// the parameter after it, the advanced code (2). Scripted as the controller: the value read after
// the user code's, without a selection between, answers the advanced code.
class AccessCodesWindowMovesOnReviewProbe : public AccessCodesLateReplyReviewProbe {};

// Failed before (Tarv and Nesk): the link voided the answer in its hold and sent the value's read
// again on its own, with no selection between; the advanced code became the user code, and the
// login the operator's password granted ended. Now the read out of step is selected afresh, never
// asked again alone, and no other parameter's value becomes the user code.
TEST_P(AccessCodesWindowMovesOnReviewProbe, AUserCodeReadOutOfStepIsNotAskedAgainAlone) {
    const FamilyCase& c = std::get<0>(GetParam());
    begin(c.family);
    code(true, ScriptedReply{{word(4321)}, {word(1)}});
    // The value read again, the window moved on.
    script.push(word(2));
    // Should the code be read again with its selection.
    code(true, ScriptedReply{{word(1)}});
    code(false, ScriptedReply{{word(2)}});
    code(false, ScriptedReply{{word(2)}});

    read();

    EXPECT_NE(DeviceAccessCodes.User.value_or(QString()), QLatin1String(c.advanced))
        << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(UserLogin);
}

INSTANTIATE_TEST_SUITE_P(Families, AccessCodesWindowMovesOnReviewProbe,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::Values(0)),
                         [](const ::testing::TestParamInfo<std::tuple<FamilyCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name);
                         });

}  // namespace
}  // namespace pelm::test
