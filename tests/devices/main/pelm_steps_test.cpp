// The Pelm step counters, switched-in times and step powers against the simulated controller.

#include <gtest/gtest.h>

#include <vector>

#include "devices/main/PelmLive.h"
#include "devices/main/PelmSteps.h"
#include "link/TcpSocket.h"
#include "sim/SimFault.h"

namespace pelm::test {
namespace {

using namespace pelmreg;

// The three flood colours a power bar takes, according to how the measured power compares with the
// nominal one.
const QColor kRed{0xFF, 0x00, 0x00};
const QColor kYellow{0xFF, 0xFF, 0x00};
const QColor kBlue{0x00, 0x00, 0xFF};

// The step readers' tests: registers are loaded into the simulated controller, and the twelve step
// labels and bars are read back from the window.
class PelmSteps : public PelmLive {
  protected:
    // Six 32-bit values per block; step i of 12 at reg + 2i.
    void setSteps(quint16 reg, const std::vector<quint32>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            pelm->setRegister32(static_cast<quint16>(reg + 2 * i), values[i]);
        }
    }

    [[nodiscard]] QString count(int i) const { return window().labStepCount(i)->text(); }
    [[nodiscard]] QString time(int i) const { return window().labStepTime(i)->text(); }
    [[nodiscard]] QString power(int i) const { return window().labStepKvar(i)->text(); }
    [[nodiscard]] Panel3D* bar(int i) const { return window().panStepPerc(i); }

    // The controller in autoset state 1 with measured powers shown.
    void measuredPowers() {
        // These three settings are the state in which the tests below expect measured powers to be
        // read and shown.
        DeviceStatus.AutosetState = 1;
        DeviceStatus.StepPowerMeasured = true;
        CurrentInstrument.ShowStepPower = true;
    }
};

TEST_F(PelmSteps, CountersHaveAtLeastFiveDigitsOnTheControllersSteps) {
    connectPelm(1);  // 8 steps
    // Counts are padded to five digits, and longer ones are shown whole (1234567, 100000). With 8
    // steps, steps 8 to 11 show --- whatever their registers hold.
    setSteps(kCounters, {123, 1234567, 0, 1, 99999, 100000, 7, 8, 9, 10, 11, 12});
    LeggoDev_StepContatori();
    EXPECT_EQ(requests(), QStringList({"1.4.256.12", "1.4.268.12"}));
    const char* expected[] = {"00123", "1234567", "00000", "00001", "99999", "100000",
                              "00007", "00008",   "---",   "---",   "---",   "---"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(count(i), QLatin1String(expected[i])) << i;
    }
}

TEST_F(PelmSteps, DiagnosticCountersOnlyWithDebug) {
    // Without /DEBUG only the two counter blocks are asked, and the diagnostic label stays empty.
    pelm->setRegisters(kDiagnostics, {7, 65535});
    LeggoDev_StepContatori();
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(window().labOnStep()->text(), QString());

    CommandLineOptions.DebugMode = true;
    // Clearing the log makes last() this pass's read of the two diagnostic registers. Their values
    // show with a leading space.
    engine.clearRequests();
    LeggoDev_StepContatori();
    EXPECT_EQ(requests().last(), QStringLiteral("1.4.8234.2"));
    EXPECT_EQ(window().labOnStep()->text(), QStringLiteral(" 7"));
    EXPECT_EQ(window().labSloErr()->text(), QStringLiteral(" 65535"));
}

TEST_F(PelmSteps, TimesInHoursAndMinutes) {
    connectPelm(1);
    // Minutes become hours:minutes, with no bound on the hours: 725 is 12:05, 6000 is 100:00 and
    // 100000 is 1666:40.
    setSteps(kTimes, {59, 725, 100000, 0, 60, 6000, 1, 2, 3, 4, 5, 6});
    LeggoDev_StepTempi();
    EXPECT_EQ(requests(), QStringList({"1.4.512.12", "1.4.524.12"}));
    const char* expected[] = {"00:59", "12:05", "1666:40", "00:00", "01:00", "100:00",
                              "00:01", "00:02", "---",     "---",   "---",   "---"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(time(i), QLatin1String(expected[i])) << i;
    }
}

// A block the controller refuses leaves its six steps as they were; the other block is read.
TEST_F(PelmSteps, AFailedBlockLeavesItsSixStepsAsTheyWere) {
    setSteps(kCounters, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (int i = 0; i < 12; ++i) {
        window().labStepCount(i)->setText(QStringLiteral("old"));
    }
    // Without connectPelm all twelve counters are shown. The refused first block keeps steps 0 to
    // 5 at "old", and the second block still brings steps 6 to 11.
    pelm->addFault(sim::Fault::exception(2).onRegister(kCounters));
    LeggoDev_StepContatori();
    EXPECT_EQ(count(0), QStringLiteral("old"));
    EXPECT_EQ(count(5), QStringLiteral("old"));
    EXPECT_EQ(count(6), QStringLiteral("00007"));
    EXPECT_EQ(count(11), QStringLiteral("00012"));
}

// A controller that stopped answering costs each step reader one time-out, not one per block: the
// reader ends at its first unanswered block and asks nothing more in that pass (the second block
// of the powers at 0x30C, their tool-tip values, the diagnostic counters).
TEST_F(PelmSteps, ASilentControllerEndsEachReaderAtItsFirstUnansweredBlock) {
    // When the silent controller leaves a request unanswered, the fake clock moves on by 10000 and
    // readyRead is raised, so the reader's wait ends at once.
    QObject::connect(&engine, &sim::SimEngine::requestHandled, &engine,
                     [this](const sim::SimRequest& r) {
                         if (r.reply.isEmpty()) {
                             clock.advance(10000);
                             Q_EMIT tcpSocket().readyRead();
                         }
                     });
    measuredPowers();
    CommandLineOptions.DebugMode = true;
    pelm->addFault(sim::Fault::silence());
    struct Reader {
        const char* name;
        void (*read)();
        const char* first;
    };
    const Reader readers[] = {
        {"counters", &LeggoDev_StepContatori, "1.4.256.12"},
        {"times", &LeggoDev_StepTempi, "1.4.512.12"},
        {"powers", &LeggoDev_StepKvar, "1.4.768.12"},
    };
    // With debug on and measured powers enabled, each reader must send only its first request
    // before giving up.
    for (const Reader& r : readers) {
        engine.clearRequests();
        r.read();
        EXPECT_EQ(requests(), QStringList{QLatin1String(r.first)}) << r.name;
    }
}

TEST_F(PelmSteps, MeasuredPowersAgainstTheNominalPower) {
    struct Case {
        quint32 raw;  // 0.01 kvar
        const char* label;
        int percent;
        QColor colour;
    };
    // The nominal power is 125, shown as 12.5, and the percent is measured over nominal, capped at
    // 100. So 600 gives 48 %; 935 gives 74.8 %, rounded to 75 and shown as 9.4; 2000 gives 100 %.
    // Colours: 0 % and 48 % are red, 50 % and 72 % yellow, 75 % and above blue.
    const Case cases[] = {
        {1250, "12.5", 100, kBlue}, {600, "6.0", 48, kRed},     {1000, "10.0", 80, kBlue},
        {900, "9.0", 72, kYellow},  {2000, "20.0", 100, kBlue}, {0, "0.0", 0, kRed},
        {935, "9.4", 75, kBlue},    {620, "6.2", 50, kYellow},
    };
    StepKvar.fill(125);
    measuredPowers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        setSteps(kPowers, std::vector<quint32>(12, c.raw));
        engine.clearRequests();
        LeggoDev_StepKvar();
        // Both power blocks are read, then the tool-tip values at 7680.
        EXPECT_EQ(requests(), QStringList({"1.4.768.12", "1.4.780.12", "1.4.7680.12"}));
        for (int i : {0, 11}) {
            EXPECT_EQ(power(i), QLatin1String(c.label)) << i;
            EXPECT_EQ(bar(i)->floodPercent(), c.percent) << i;
            EXPECT_EQ(bar(i)->floodColor(), c.colour) << i;
            EXPECT_TRUE(bar(i)->floodShowPercent()) << i;
        }
        // The stored measured power is in the same tenths as the nominal one: 1250 / 10 = 125.
        EXPECT_FLOAT_EQ(MeasuredStepKvar[0], static_cast<float>(c.raw) / 10);
    }
}

TEST_F(PelmSteps, NominalPowersWhenNoneAreMeasured) {
    StepKvar.fill(150);
    StepKvar[3] = 0;
    DeviceStatus.AutosetState = 1;
    bar(3)->setFloodPercent(33);
    bar(3)->setFloodColor(Qt::green);
    // With no measured power, only the tool-tip values are read and the nominal power is shown,
    // with its bar full and blue.
    LeggoDev_StepKvar();
    EXPECT_EQ(requests(), QStringList({"1.4.7680.12"}));
    EXPECT_EQ(power(0), QStringLiteral("15.0"));
    EXPECT_EQ(bar(0)->floodPercent(), 100);
    EXPECT_EQ(bar(0)->floodColor(), kBlue);
    EXPECT_FLOAT_EQ(MeasuredStepKvar[0], 150);
    // A nominal power of 0: the power is shown, the bar keeps its state.
    EXPECT_EQ(power(3), QStringLiteral("0.0"));
    EXPECT_EQ(bar(3)->floodPercent(), 33);
    EXPECT_EQ(bar(3)->floodColor(), QColor(Qt::green));

    // A capacitor-bank test reads the measured ones in any case.
    TestState = 1;
    engine.clearRequests();
    LeggoDev_StepKvar();
    EXPECT_EQ(requests().first(), QStringLiteral("1.4.768.12"));
}

// A step power that was not read is unknown and shown so, never as 0.0: a nominal power the base
// page's read did not bring, a measured power of a block the controller refused. A bar compares
// only known powers; against an unknown nominal power it shows nothing.
TEST_F(PelmSteps, AStepPowerNotReadIsShownAsUnknown) {
    const auto barShowing = [this](int i) {
        bar(i)->setFloodPercent(33);
        bar(i)->setFloodShowPercent(true);
    };
    const auto barEmpty = [this](int i) {
        EXPECT_EQ(bar(i)->floodPercent(), 0) << i;
        EXPECT_FALSE(bar(i)->floodShowPercent()) << i;
    };
    StepKvar.fill(150);
    // Step 2's nominal power is unknown, so it shows --- and its bar is emptied rather than left
    // at 33.
    StepKvar[2] = std::nullopt;
    DeviceStatus.AutosetState = 1;
    barShowing(2);
    LeggoDev_StepKvar();
    EXPECT_EQ(power(0), QStringLiteral("15.0"));
    EXPECT_EQ(power(2), QStringLiteral("---"));
    barEmpty(2);

    // Measured powers, as they stand when the controller's figures begin; the second block
    // refused.
    measuredPowers();
    // The measured powers are cleared, and the fault refuses the second block at kPowers + 12, so
    // steps 6 to 11 stay unknown.
    MeasuredStepKvar = {};
    setSteps(kPowers, std::vector<quint32>(12, 1000));
    pelm->addFault(sim::Fault::exception(2).onRegister(kPowers + 12));
    for (int i = 0; i < 12; ++i) {
        barShowing(i);
    }
    LeggoDev_StepKvar();
    EXPECT_EQ(power(0), QStringLiteral("10.0"));
    // 10.0 against a nominal 15.0 is 66.7 %, shown as 67. Step 2 has a measured power but no known
    // nominal one, so its bar stays empty.
    EXPECT_EQ(bar(0)->floodPercent(), 67);
    EXPECT_EQ(power(2), QStringLiteral("10.0"));
    barEmpty(2);
    for (int i = 6; i < 12; ++i) {
        EXPECT_EQ(power(i), QStringLiteral("---")) << i;
        barEmpty(i);
    }
}

TEST_F(PelmSteps, PowersOnlyForOrdinaryStepsAfterAutosetUnlessDebug) {
    StepKvar.fill(125);
    setSteps(kPowers, std::vector<quint32>(12, 1000));
    measuredPowers();
    // Only the first ten steps are ordinary, so steps 10 and 11 show no power and an empty bar.
    CurrentInstrument.NormalSteps = 10;
    LeggoDev_StepKvar();
    EXPECT_EQ(power(9), QStringLiteral("10.0"));
    for (int i : {10, 11}) {
        EXPECT_EQ(power(i), QStringLiteral("---")) << i;
        EXPECT_EQ(bar(i)->floodPercent(), 0) << i;
        EXPECT_FALSE(bar(i)->floodShowPercent()) << i;
    }

    // Before autoset no power is shown. /DEBUG shows all twelve, at 10.0 / 12.5 = 80 %.
    DeviceStatus.AutosetState = 0;
    LeggoDev_StepKvar();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(power(i), QStringLiteral("---")) << i;
        EXPECT_EQ(bar(i)->floodPercent(), 0) << i;
        EXPECT_FALSE(bar(i)->floodShowPercent()) << i;
    }

    CommandLineOptions.DebugMode = true;
    LeggoDev_StepKvar();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(power(i), QStringLiteral("10.0")) << i;
        EXPECT_EQ(bar(i)->floodPercent(), 80) << i;
    }
}

TEST_F(PelmSteps, ShownPowerIsTheNominalOneWhileMeasuredPowersAreHidden) {
    StepKvar.fill(125);
    setSteps(kPowers, std::vector<quint32>(12, 600));
    measuredPowers();
    // With measured powers hidden, the measured 60 is still stored, but the label and the bar use
    // the nominal 12.5.
    CurrentInstrument.ShowStepPower = false;
    LeggoDev_StepKvar();
    EXPECT_FLOAT_EQ(MeasuredStepKvar[0], 60);
    EXPECT_EQ(power(0), QStringLiteral("12.5"));
    EXPECT_EQ(bar(0)->floodPercent(), 100);
}

TEST_F(PelmSteps, ToolTipsOfAllTwelvePowerLabels) {
    connectPelm(1);
    QList<quint16> values;
    for (quint16 i = 0; i < 12; ++i) {
        values.append(static_cast<quint16>(1000 + i));
    }
    // Tool tips show the raw 16-bit values as read, up to 65535.
    values[11] = 65535;
    pelm->setRegisters(kStepValues, values);
    LeggoDev_StepKvar();
    EXPECT_EQ(window().labStepKvar(0)->toolTip(), QStringLiteral("1000"));
    EXPECT_EQ(window().labStepKvar(10)->toolTip(), QStringLiteral("1010"));
    EXPECT_EQ(window().labStepKvar(11)->toolTip(), QStringLiteral("65535"));
}

TEST_F(PelmSteps, OtherFamiliesAreNotAsked) {
    // With any of these other device types, all three readers return without sending a request.
    for (const uint8_t family : {0, 3, 4}) {
        InstrumentTable[1].DeviceType = family;
        LeggoDev_StepContatori();
        LeggoDev_StepTempi();
        LeggoDev_StepKvar();
    }
    EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
}  // namespace pelm::test
