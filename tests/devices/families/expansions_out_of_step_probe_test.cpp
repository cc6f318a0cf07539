// Probe: the expansion modules a Tarv or a Nesk tells as it goes on line. Their codes and names
// stay in the family record and are shown long after. Here the reply to an expansion read is
// followed, after the link handed it over, by another frame: the reply taken was another
// request's, and the read's own came after it. Scripted serial peer, each piece of a reply on a
// round of events of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "base/EventPump.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/GoingOnline.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "support/TickingPump.h"

namespace pelm::test {
namespace {

// The two expansion registers' answer: four data bytes.
QByteArray pair(const std::array<int, 4>& bytes) {
    return rtu({1, 4, 4, bytes[0], bytes[1], bytes[2], bytes[3]});
}

// A Tarv with an RS 232 module in slot 1 and a relay module in slot 2; another request's answer
// that would tell a GSM module in slot 1.
const std::array<int, 4> kTarvOwn{0xFF, 0xFF, 0x91, 0x01};
const std::array<int, 4> kOther{0x00, 0x00, 0x00, 0x71};
// A Nesk 14's second slot: a USB module.
const std::array<int, 4> kNeskFirst{0x00, 0x00, 0x00, 0x61};
const std::array<int, 4> kNeskSecond{0x00, 0x00, 0x00, 0xA1};
const std::array<int, 4> kNeskOther{0x00, 0x00, 0x00, 0x01};

struct ExpansionCase {
    const char* name;
    uint8_t type;  // 3 Tarv, 4 Nesk
    uint8_t model;
    std::vector<ScriptedReply> replies;
    std::array<const char*, 3> names;  // slots 1..3 as the record holds them after the read
    bool outOfStep;                    // a debug-log line tells a voided answer
};

void PrintTo(const ExpansionCase& c, std::ostream* os) {
    *os << c.name;
}

const ExpansionCase kCases[] = {
    // Read again, the link quiet: the controller's own modules.
    {"TarvReadAgain",
     3,
     10,
     {ScriptedReply{{pair(kOther)}, {}, {pair(kTarvOwn)}}, ScriptedReply{{pair(kTarvOwn)}}},
     {"XL - RS 232", "XD/XG - OUT REL", "[EMPTY]"},
     true},
    // Out of step twice: unread, as a failed read leaves it. The link, holding a peer seen out of
    // step longer, catches the second itself and asks once more on its own: out of step too.
    {"TarvOutOfStepTwice",
     3,
     10,
     {ScriptedReply{{pair(kOther)}, {}, {pair(kTarvOwn)}},
      ScriptedReply{{pair(kOther)}, {}, {pair(kTarvOwn)}},
      ScriptedReply{{pair(kOther)}, {}, {pair(kTarvOwn)}}},
     {"?", "?", "?"},
     true},
    // A Nesk 14's second slot out of step twice (and at the link's own ask): that slot unread,
    // the first stands.
    {"NeskSecondSlotOutOfStepTwice",
     4,
     14,
     {ScriptedReply{{pair(kNeskFirst)}}, ScriptedReply{{pair(kNeskOther)}, {}, {pair(kNeskSecond)}},
      ScriptedReply{{pair(kNeskOther)}, {}, {pair(kNeskSecond)}},
      ScriptedReply{{pair(kNeskOther)}, {}, {pair(kNeskSecond)}}},
     {"XN - ETH", "?", nullptr},
     true},
    // The control: in step, each register read once.
    {"NeskInStep",
     4,
     14,
     {ScriptedReply{{pair(kNeskFirst)}}, ScriptedReply{{pair(kNeskSecond)}}},
     {"XN - ETH", "XK - USB", nullptr},
     false},
};

class ExpansionsOutOfStepProbe : public ::testing::TestWithParam<ExpansionCase> {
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
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    qsizetype outOfStepLines() const {
        return log.all().filter(QStringLiteral("out of step")).size();
    }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    TickingPump pump{clock};
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

TEST_P(ExpansionsOutOfStepProbe, NoModuleOfAnotherRequestsAnswerIsStored) {
    const ExpansionCase& c = GetParam();
    InstrumentTable[1].DeviceType = c.type;
    InstrumentTable[1].ModelCode = c.model;
    FamilyData& d = FamilyRecord(c.type);
    for (size_t slot = 1; slot <= 4; ++slot) {
        d.ExpansionNames[slot] = QStringLiteral("before");
    }
    for (const ScriptedReply& reply : c.replies) {
        script.push(reply);
    }
    const qsizetype linesBefore = outOfStepLines();

    LeggoDev_Espansioni();

    EXPECT_EQ(script.requests.size(), c.replies.size());
    EXPECT_EQ(outOfStepLines() > linesBefore, c.outOfStep)
        << log.all().join(QLatin1Char('\n')).toStdString();
    for (size_t slot = 1; slot <= 3; ++slot) {
        const char* name = c.names[slot - 1];
        if (name == nullptr) {
            continue;
        }
        SCOPED_TRACE(slot);
        if (QLatin1String(name) == QLatin1String("[EMPTY]")) {
            EXPECT_TRUE(d.ExpansionNames[slot].startsWith(QLatin1Char('[')));
            EXPECT_FLOAT_EQ(d.ExpansionCodes[slot], 255.0F);
            continue;
        }
        EXPECT_EQ(d.ExpansionNames[slot].toStdString(), std::string(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ExpansionsOutOfStepProbe, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExpansionCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
