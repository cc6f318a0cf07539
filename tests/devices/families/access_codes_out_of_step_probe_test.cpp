// Probe: the access codes a Tarv or a Nesk gives as it goes on line (each selected in the
// parameter window and read from its value register). A login is judged by them at once. Here the
// reply to a code's read is followed, after the link handed it over, by another frame: the reply
// taken was another request's, and the code's own came after it. Scripted serial peer, each piece
// of a reply on a round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <string>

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

class AccessCodesOutOfStepProbe : public ::testing::TestWithParam<FamilyCase> {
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

// The user code's reply carries 4321, another request's; its own, 1, follows. The code is read
// again, selected afresh, and the controller's own code is what the login is judged by: it equals
// the password the operator logged in with, so the login stands.
TEST_P(AccessCodesOutOfStepProbe,
       AUserCodeOfAReplyFollowedByAnotherIsReadAgainBeforeTheLoginIsJudged) {
    const FamilyCase& c = GetParam();
    const qsizetype linesBefore = outOfStepLines();
    begin(c.family);
    code(true, ScriptedReply{{word(4321)}, {}, {word(1)}});
    code(true, ScriptedReply{{word(1)}});
    code(false, ScriptedReply{{word(2)}});

    read();

    EXPECT_GT(outOfStepLines(), linesBefore) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(UserLoginPassword(), QLatin1String(c.user));
    EXPECT_EQ(AdvancedLoginPassword(), QLatin1String(c.advanced));
    EXPECT_TRUE(UserLogin);
    EXPECT_TRUE(AdvancedLogin);
}

// Out of step again: the user code is not taken (the operator's password still grants the user
// login), and the login it granted is not ended by a code the controller does not hold. What the
// advanced code's read then takes is left aside: the link, holding a peer seen out of step longer,
// may ask again on its own.
TEST_P(AccessCodesOutOfStepProbe, AUserCodeOutOfStepTwiceIsNotTaken) {
    const FamilyCase& c = GetParam();
    const qsizetype linesBefore = outOfStepLines();
    begin(c.family);
    code(true, ScriptedReply{{word(4321)}, {}, {word(1)}});
    code(true, ScriptedReply{{word(4322)}, {}, {word(1)}});
    code(false, ScriptedReply{{word(2)}});

    read();

    EXPECT_GT(outOfStepLines(), linesBefore);
    EXPECT_FALSE(DeviceAccessCodes.User.has_value());
    EXPECT_EQ(UserLoginPassword(), QLatin1String(c.user));
    EXPECT_TRUE(UserLogin);
}

// The advanced code likewise: another request's 4321 never becomes the code the advanced level is
// judged by.
TEST_P(AccessCodesOutOfStepProbe, AnAdvancedCodeOfAReplyFollowedByAnotherIsReadAgain) {
    const FamilyCase& c = GetParam();
    const qsizetype linesBefore = outOfStepLines();
    begin(c.family);
    code(true, ScriptedReply{{word(1)}});
    code(false, ScriptedReply{{word(4321)}, {}, {word(2)}});
    code(false, ScriptedReply{{word(2)}});

    read();

    EXPECT_GT(outOfStepLines(), linesBefore);
    EXPECT_EQ(AdvancedLoginPassword(), QLatin1String(c.advanced));
    EXPECT_TRUE(AdvancedLogin);
    EXPECT_EQ(AccessLevel, 1);
}

// The control: in step, each code read once and taken as it came.
TEST_P(AccessCodesOutOfStepProbe, CodesInStepAreReadOnce) {
    const FamilyCase& c = GetParam();
    const qsizetype linesBefore = outOfStepLines();
    begin(c.family);
    code(true, ScriptedReply{{word(7)}});
    code(false, ScriptedReply{{word(2)}});

    read();

    EXPECT_EQ(script.requests.size(), c.family == Family::Tarv ? 8U : 6U);
    EXPECT_EQ(outOfStepLines(), linesBefore);
    EXPECT_EQ(DeviceAccessCodes.User.value_or(QString()),
              c.family == Family::Tarv ? QStringLiteral("7") : QStringLiteral("007"));
    // A new user code ends the login whole.
    EXPECT_FALSE(UserLogin);
    EXPECT_FALSE(AdvancedLogin);
}

INSTANTIATE_TEST_SUITE_P(Families, AccessCodesOutOfStepProbe, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
