// The capacitor-bank test's own reads of the controller: the measured step powers (the verdicts
// are given on them at once) and the sum of the operation counters (it decides whether the
// operator is asked). A reply the link proves another request's never gives a figure: the block is
// read again once, the link quiet; out of step again, the read fails and nothing of it is taken.
// Scripted serial peer, each piece of a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>

#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "setup/pages/BankTest.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/MeasuredStepKvar.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

constexpr int kSteps = 12;

// A block of six steps, two registers each, value(i) for step i of the block.
QByteArray block(const std::function<uint32_t(int)>& value) {
    QByteArray frame = bytesOf({1, 4, 24});
    for (int i = 0; i < 6; ++i) {
        const uint32_t v = value(i);
        for (const int shift : {24, 16, 8, 0}) {
            frame.append(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    return withCrc(frame);
}

struct BankRead {
    const char* name;
    // The controller's value of step s (0 to 11), and another request's.
    std::function<uint32_t(int)> own;
    uint32_t other;
    // Reads; answers the figure, nothing when the read failed.
    std::function<std::optional<double>()> read;
    // The figure of the controller's values.
    double held;
};

std::ostream& operator<<(std::ostream& out, const BankRead& r) {
    return out << r.name;
}

// Step s measures (s + 1) x 100 kvar, in tenths; the figure is step 1's and step 12's together,
// as the verdicts of both blocks need them.
std::optional<double> readPowers() {
    if (!ReadTestStepPowers()) {
        return std::nullopt;
    }
    return MeasuredStepKvar[0] + MeasuredStepKvar[11];
}

std::optional<double> readCounters() {
    const std::optional<int64_t> sum = SumTestStepCounters();
    if (!sum) {
        return std::nullopt;
    }
    return static_cast<double>(*sum);
}

const BankRead kReads[] = {
    {"StepPowers", [](int s) { return static_cast<uint32_t>((s + 1) * 1000); }, 99990, &readPowers,
     100.0 + 1200.0},
    // Each step switched once: the sum equals the steps, and the operator is not asked.
    {"Counters", [](int) { return 1U; }, 500, &readCounters, kSteps},
};

class BankTestReadsInStep : public ::testing::TestWithParam<BankRead> {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CurrentInstrument.StepCount = kSteps;
        MeasuredStepKvar.fill(7.0F);
    }
    void TearDown() override {
        MeasuredStepKvar = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    [[nodiscard]] QByteArray own(int first) const {
        const BankRead& r = GetParam();
        return block([&r, first](int i) { return r.own(first + i); });
    }
    [[nodiscard]] QByteArray other() const {
        const uint32_t value = GetParam().other;
        return block([value](int) { return value; });
    }
    // The first block's reply taken is another request's, its own coming after it.
    [[nodiscard]] ScriptedReply outOfStep() const { return {{other()}, {}, {own(0)}}; }

    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// Failed before: the first block's figures were taken from the other request's reply (99999 kvar
// for step 1; a sum of 3006 counts, which asks the operator about a bank in service).
TEST_P(BankTestReadsInStep, AReplyOutOfStepIsReadAgain) {
    script.push(outOfStep());
    script.push(own(6));
    script.push(own(0));
    script.push(own(6));

    const std::optional<double> figure = GetParam().read();

    ASSERT_FALSE(log.all().filter(QStringLiteral("out of step")).isEmpty())
        << log.all().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(figure.has_value()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(*figure, GetParam().held);
    EXPECT_EQ(script.requests.size(), 4U);
}

TEST_P(BankTestReadsInStep, AReplyOutOfStepTwiceGivesNoFigure) {
    script.push(outOfStep());
    script.push(own(6));
    // Read again, the first block is out of step again, as is its own read again by the link (now
    // holding answers, it sees the reply that follows at once). Replies left over for any request
    // after: none should be taken.
    script.push(outOfStep());
    script.push(outOfStep());
    script.push(own(0));
    script.push(own(6));

    const std::optional<double> figure = GetParam().read();

    EXPECT_FALSE(figure.has_value()) << *figure;
    // Nothing of either read stands in the step powers.
    EXPECT_EQ(MeasuredStepKvar[0], 7.0F);
    EXPECT_EQ(MeasuredStepKvar[11], 7.0F);
}

// The control: in step, each block is read once.
TEST_P(BankTestReadsInStep, AReadInStepAsksEachBlockOnce) {
    script.push(own(0));
    script.push(own(6));

    const std::optional<double> figure = GetParam().read();

    ASSERT_TRUE(figure.has_value()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(*figure, GetParam().held);
    EXPECT_EQ(script.requests.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Reads, BankTestReadsInStep, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<BankRead>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::test
