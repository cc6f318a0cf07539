// The Pelm measures, peaks and set-point as the main window shows them, read from the
// simulated controller.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

#include <cmath>
#include <vector>

#include "base/Twips.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/PelmLive.h"
#include "devices/main/PelmMeasures.h"
#include "ui/main/ImageList.h"
#include "ui/main/LineShape.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"

namespace pelm::test {
namespace {

using namespace pelmreg;

// Design geometry of the dial (twips inside its panel).
constexpr double kDialLeft = 180;
constexpr double kDialTop = 240;
constexpr double kDialWidth = 2805;
// The centre sits half the dial's width in from its left and top edges, and the width serves for
// both axes, so the dial is taken as square: 180 + 2805 / 2 = 1582.5 across and 240 + 1402.5 =
// 1642.5 down.
constexpr double kCentreX = kDialLeft + kDialWidth / 2;
constexpr double kCentreY = kDialTop + kDialWidth / 2;
// Allowed deviation, in twips, for every position compared with EXPECT_NEAR below.
constexpr double kTolerance = 0.1;

// One 32-bit value to load into the simulated controller at register reg before a pass.
struct Reg {
    quint16 reg;
    quint32 value;
};

// One control expected in the window. Its text is compared unless text is null, and the fill of
// the bar named by bar is compared only when fill is zero or more.
struct Shown {
    const char* control;
    const char* text;  // UTF-8; nullptr: not checked
    int fill = -1;     // -1: not checked
    const char* bar = nullptr;
};

class PelmMeasures : public PelmLive {
  protected:
    // Registers are written in order, so a later entry for the same register wins. Nothing is
    // cleared, so values loaded by an earlier call stay in the controller for later passes.
    void set(const std::vector<Reg>& regs) {
        for (const Reg& r : regs) {
            pelm->setRegister32(r.reg, r.value);
        }
    }

    // A first pass after going on line, with the status byte given.
    void firstPass(quint8 status) {
        pelm->setStatus(status);
        // Emptying the view cache and raising RefreshAll makes the cycle draw every control, as on
        // going on line, not only the values that differ from the last pass.
        PelmViewCache = {};
        CurrentInstrument.RefreshAll = true;
        LeggoDev_Ciclo();
    }

    void expectShown(const std::vector<Shown>& shown) {
        for (const Shown& s : shown) {
            // Any failure inside the loop carries the control's name.
            SCOPED_TRACE(s.control);
            if (s.text != nullptr) {
                EXPECT_EQ(text(QLatin1String(s.control)), QString::fromUtf8(s.text));
            }
            if (s.fill >= 0) {
                EXPECT_EQ(fill(QLatin1String(s.bar)), s.fill);
            }
        }
    }

    // Returns three adjacent seven-segment captions ordered left to right: the displays at
    // rightmost + 2, rightmost + 1 and rightmost.
    [[nodiscard]] QList<int> digits(int rightmost) const {
        return {window().ssdCosf(rightmost + 2)->caption(),
                window().ssdCosf(rightmost + 1)->caption(), window().ssdCosf(rightmost)->caption()};
    }

    // Pixmaps that share data have equal cache keys, so this holds when the step's picture was
    // assigned from that image of the list.
    [[nodiscard]] bool picture(int step, int image) const {
        return window().picStep(step)->picture().cacheKey() ==
               window().ImageList2()->image(image).cacheKey();
    }
};

TEST_F(PelmMeasures, RegisterValuesAsTheWindowShowsThem) {
    // fullScale, connection and debug default to 1000, 0 and false, so only the cases that need
    // another voltage range, connection type or /DEBUG give them.
    struct Case {
        const char* name;
        quint8 status;
        std::vector<Reg> regs;
        std::vector<Shown> shown;
        int fullScale = 1000;
        int connection = 0;
        bool debug = false;
    };
    // The cases run in turn on one controller and its registers are never cleared, so each case
    // sees what earlier ones loaded. Examples: 40 °C in Fahrenheit is 40 × 9 / 5 + 32 = 104; an
    // overload of 300 fills the bar only to 100; 50 on the angle register shows 12°; a peak
    // current of 12345 shows "123"; a peak temperature with the top bit set and 5 below it shows
    // "-005".
    const Case cases[] = {
        {"weekly 0.95", 0x08, {{kWeekPf, 95}}, {{"labWeek", "0.95"}}},
        {"weekly 1.00", 0x08, {{kWeekPf, 100}}, {{"labWeek", "1.00"}}},
        {"overload, autoset done",
         0x08,
         {{kOverload, signMagnitude(60)}},
         {{"labOvrl(0)", "060 %", 24, "barOvrl"}}},
        {"overload beyond the bar",
         0x08,
         {{kOverload, signMagnitude(300)}},
         {{"labOvrl(0)", "300 %", 100, "barOvrl"}}},
        {"overload without autoset",
         0x00,
         {{kOverload, signMagnitude(60)}},
         {{"labOvrl(0)", "---", 0, "barOvrl"}}},
        {"overload without autoset, /DEBUG",
         0x00,
         {{kOverload, signMagnitude(60)}},
         {{"labOvrl(0)", "060 %", 24, "barOvrl"}},
         1000,
         0,
         true},
        {"temperature in Celsius",
         0x08,
         {{kTemperature, signMagnitude(40)}},
         {{"labTemp", "040°C", 52, "barTempPlu"}}},
        {"temperature in Fahrenheit",
         0x0C,
         {{kTemperature, signMagnitude(40)}},
         {{"labTemp", "104°F", 47, "barTempPlu"}}},
        {"temperature below the bar",
         0x08,
         {{kTemperature, signMagnitude(-30)}},
         {{"labTemp", "-030°C", 0, "barTempPlu"}}},
        {"phase angle", 0x08, {{kAngle, signMagnitude(50)}}, {{"labSfas(0)", " 12°"}}},
        {"capacitive angle", 0x08, {{kAngle, signMagnitude(-50)}}, {{"labSfas(0)", " -12°"}}},
        {"voltages in kV",
         0x88,
         {{kVoltages, 11000}, {kVoltages + 2, 10990}},
         {{"labVolt(1)", "11.00 kV"}, {"labVolt(2)", "10.99 kV"}},
         24000},
        {"voltages in V",
         0x88,
         {{kVoltages, 400}, {kVoltages + 2, 398}},
         {{"labVolt(1)", "400 V"}, {"labVolt(2)", "398 V"}}},
        {"second and third overloads",
         0x88,
         {{kOverloads, 38}, {kOverloads + 2, 105}},
         {{"labOvrl(1)", "038 %"}, {"labOvrl(2)", "105 %"}}},
        {"single phase",
         0x08,
         {{kVoltages, 400}, {kOverloads, 38}},
         {{"labVolt(1)", "---"},
          {"labVolt(2)", "---"},
          {"labOvrl(1)", "---"},
          {"labOvrl(2)", "---"}}},
        {"inductive set-point", 0x08, {}, {{"LabSetDpf", "0.95"}, {"labSetIndCap", "IND"}}},
        {"peaks in V",
         0x08,
         {{kPeakVoltage, 415}, {kPeakCurrent, 12345}, {kPeakOverload, 300}, {kPeakTemperature, 41}},
         {{"labMaxVolt", "415"},
          {"labMaxCurr", "123"},
          {"labMaxOvrl", "300"},
          {"labMaxTemp", "041"}}},
        {"peaks in kV and Fahrenheit",
         0x0C,
         {{kPeakVoltage, 11500}, {kPeakTemperature, 45}},
         {{"labMaxVolt", "11.5"}, {"labMaxTemp", "113"}},
         24000,
         4},
        {"negative peak temperature",
         0x08,
         {{kPeakTemperature, 0x80000000U | 5}},
         {{"labMaxTemp", "-005"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The instrument settings and the debug option are written before each pass because the
        // pass reads them. All three are set every time, so one case's values never reach the
        // next.
        InstrumentTable[1].VoltageFullScale = c.fullScale;
        InstrumentTable[1].ConnectionType = static_cast<int16_t>(c.connection);
        CommandLineOptions.DebugMode = c.debug;
        set(c.regs);
        firstPass(c.status);
        expectShown(c.shown);
    }
}

TEST_F(PelmMeasures, PowerFactorDigitsLightThePointOfTheUnits) {
    set({{kWeekPf, 95}});
    // A set-point code above 100 is capacitive and shown as 200 − code, so 105 appears as 0.95
    // with CAP.
    pelm->setRegister(kSetpoint, 105);
    firstPass(0x08);
    EXPECT_EQ(digits(6), QList<int>({0xC0 & 0x7F, 0x90, 0x92}));  // 0. 9 5
    EXPECT_EQ(digits(3), QList<int>({0xC0 & 0x7F, 0x90, 0x92}));
    EXPECT_EQ(text(QStringLiteral("LabSetDpf")), QStringLiteral("0.95"));
    EXPECT_EQ(text(QStringLiteral("labSetIndCap")), QStringLiteral("CAP"));
    EXPECT_TRUE(window().labSetInd()->isHidden());
    EXPECT_FALSE(window().labSetCap()->isHidden());

    set({{kWeekPf, 100}});
    pelm->setRegister(kSetpoint, 100);
    // This asks the next cycle to read the set-point again, so the change to 100 reaches the
    // window. A code of 100 is neither inductive nor capacitive, so both markers hide and the
    // label shows ---.
    PendingRequests.ReadSetpoint = true;
    LeggoDev_Ciclo();
    EXPECT_EQ(digits(6), QList<int>({0xF9 & 0x7F, 0xC0, 0xC0}));  // 1. 0 0
    EXPECT_EQ(text(QStringLiteral("labSetIndCap")), QStringLiteral("---"));
    EXPECT_TRUE(window().labSetInd()->isHidden());
    EXPECT_TRUE(window().labSetCap()->isHidden());

    // 95 is below 100, so only the inductive label shows.
    pelm->setRegister(kSetpoint, 95);
    PendingRequests.ReadSetpoint = true;
    LeggoDev_Ciclo();
    EXPECT_FALSE(window().labSetInd()->isHidden());
    EXPECT_TRUE(window().labSetCap()->isHidden());
}

TEST_F(PelmMeasures, PhaseAngleAndSetPointOnTheDial) {
    struct Case {
        int quarterDegrees;
        int setpoint;
    };
    // The cases cover positive, negative and zero angles and a larger angle, with inductive (95,
    // 80), capacitive (105) and neutral (100) set-points.
    const Case cases[] = {{50, 95}, {-50, 105}, {0, 100}, {360, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quarterDegrees << " " << c.setpoint);
        set({{kAngle, signMagnitude(c.quarterDegrees)}});
        pelm->setRegister(kSetpoint, static_cast<quint16>(c.setpoint));
        firstPass(0x08);

        // The angle register divided by 229.2 gives the dial's angle in radians. It is negated so
        // that a positive value turns the dot upward, to a smaller y. For 50, r = −0.218, so the
        // dot's top-left is expected near (2847.0, 1301.1).
        const double r = -c.quarterDegrees / 229.2;
        const QRectF dot = twipRect(window().shpActDpf(0));
        // The dot's centre lies 0.48 of the dial's width from the dial's centre. Its top-left
        // corner is 50 twips up and to the left of that point.
        EXPECT_NEAR(dot.left(), kCentreX + 0.48 * kDialWidth * std::cos(r) - 50, kTolerance);
        EXPECT_NEAR(dot.top(), kCentreY + 0.48 * kDialWidth * std::sin(r) - 50, kTolerance);
        const LineShape* radius = window().linRadius(0);
        EXPECT_NEAR(radius->x1(), kCentreX, kTolerance);
        EXPECT_NEAR(radius->y1(), kCentreY, kTolerance);
        // The radius line runs from the dial's centre to the dot's centre.
        EXPECT_NEAR(radius->x2(), dot.left() + 50, kTolerance);
        EXPECT_NEAR(radius->y2(), dot.top() + 50, kTolerance);
        // Inductive angles above the horizontal axis, capacitive ones below.
        if (c.quarterDegrees > 0) {
            EXPECT_LT(dot.top() + 50, kCentreY);
        } else if (c.quarterDegrees < 0) {
            EXPECT_GT(dot.top() + 50, kCentreY);
        }
        // The current gauge stays empty for a Pelm: the vector has no length.
        EXPECT_NEAR(window().linVector()->x2(), kCentreX, kTolerance);
        EXPECT_NEAR(window().linVector()->y2(), kCentreY, kTolerance);

        const double code = c.setpoint;
        // Above 100 the code is mirrored about 100 and the angle turns negative. q rounds the
        // angle to whole register units. For 95: acos(0.95) = 0.3176 rad, and × 229.29 that is
        // 72.8, so q = 73. For 100, q = 0 and the marker sits on the rim at the dial's right.
        const double d = code > 100 ? -std::acos((200 - code) / 100) : std::acos(code / 100);
        const double q = std::nearbyint(d * 229.29);
        const QRectF marker = twipRect(window().shpSet());
        // The marker's centre lies on the rim, half the dial's width from the centre. Its top-left
        // corner is 50 twips up and to the left of that point.
        EXPECT_NEAR(marker.left(), kCentreX - 50 + 0.5 * kDialWidth * std::cos(-q / 229.2),
                    kTolerance);
        EXPECT_NEAR(marker.top(), kCentreY - 50 + 0.5 * kDialWidth * std::sin(-q / 229.2),
                    kTolerance);
    }
}

TEST_F(PelmMeasures, PeakMarkersStandAtThePeakBesideTheirBars) {
    // The full scale is 1000 and the primary is 100 A. A peak voltage of 500 therefore stands at
    // half the bar, and a peak current of 24000, shown as 240 A, lies beyond the top.
    InstrumentTable[1].VoltageFullScale = 1000;
    InstrumentTable[1].CtPrimary = 100;
    set({{kPeakVoltage, 500}, {kPeakCurrent, 24000}, {kPeakOverload, 300}, {kPeakTemperature, 45}});
    firstPass(0x0C);  // Fahrenheit
    // The expected top of every marker is reckoned from the voltage bar's top and height, so the
    // four bars are expected to share them.
    const double barTop = topTw(window().barVolt());
    const double barHeight = heightTw(window().barVolt());
    // A marker is centred on its level, so half its height is subtracted from the level's
    // position.
    const double half = heightTw(window().picMaxVolt()) / 2;
    const double bottom = barTop + barHeight;

    EXPECT_NEAR(topTw(window().picMaxVolt()), bottom - barHeight / 2 - half, kTolerance);
    // 240 A of a 100 A primary is beyond the 120 % at the top.
    EXPECT_NEAR(topTw(window().picMaxCurr()), bottom - barHeight - half, kTolerance);
    // An overload peak of 300 is also past the top of its bar.
    EXPECT_NEAR(topTw(window().picMaxOvrl()), bottom - barHeight - half, kTolerance);
    EXPECT_NEAR(topTw(window().picMaxTemp()), bottom - 70.0 / 139 * 2820 - half, kTolerance);
    for (const auto& [marker, label, bar] :
         {std::tuple{window().picMaxVolt(), window().labMaxVolt(), window().barVolt()},
          std::tuple{window().picMaxTemp(), window().labMaxTemp(), window().barTempPlu()}}) {
        // Each label's top equals its marker's offset from the bar's top, plus 80 twips.
        EXPECT_NEAR(topTw(label), topTw(marker) - topTw(bar) + 80, kTolerance);
    }
    EXPECT_EQ(text(QStringLiteral("labMaxCurr")), QStringLiteral("240"));
}

TEST_F(PelmMeasures, OnlyWhatChangedIsDrawnAgain) {
    set({{kWeekPf, 95},
         {kOverload, signMagnitude(60)},
         {kTemperature, signMagnitude(40)},
         {kAngle, signMagnitude(50)},
         {kVoltages, 400},
         {kOverloads, 38}});
    firstPass(0x88);
    // Each watched label is overwritten with "x". A label that still reads "x" after a cycle was
    // not drawn again.
    const QString mark = QStringLiteral("x");
    const QStringList controls = {"labWeek",    "labOvrl(0)", "labTemp",   "labSfas(0)",
                                  "labVolt(1)", "labOvrl(1)", "LabSetDpf", "labMaxVolt"};
    const auto markAll = [&] {
        for (const QString& name : controls) {
            window().findChild<QLabel*>(name)->setText(mark);
        }
    };
    markAll();
    // With the requests cleared, the check below shows that unchanged step states raise no request
    // for the step counters.
    PendingRequests = {};
    LeggoDev_Ciclo();
    for (const QString& name : controls) {
        EXPECT_EQ(text(name), mark) << name.toStdString();
    }
    EXPECT_FALSE(PendingRequests.StepCounters);

    // One value changes: only its control is drawn.
    set({{kTemperature, signMagnitude(41)}});
    LeggoDev_Ciclo();
    EXPECT_EQ(text(QStringLiteral("labTemp")), QString::fromUtf8("041°C"));
    EXPECT_EQ(text(QStringLiteral("labWeek")), mark);

    // The unit changes with the status byte: the temperature is drawn in it at once.
    pelm->setStatus(0x8C);
    LeggoDev_Ciclo();
    EXPECT_EQ(text(QStringLiteral("labTemp")), QString::fromUtf8("106°F"));

    // Going on line again draws everything, whatever the values.
    markAll();
    // RefreshAll alone, with the same values, draws every control over its mark.
    CurrentInstrument.RefreshAll = true;
    LeggoDev_Ciclo();
    for (const QString& name : controls) {
        EXPECT_NE(text(name), mark) << name.toStdString();
    }
}

TEST_F(PelmMeasures, AnOverloadShownAgainAfterAutosetIsDrawnEvenWhenUnchanged) {
    set({{kOverload, signMagnitude(60)}, {kVoltages, 400}});
    firstPass(0x88);
    ASSERT_EQ(text(QStringLiteral("labOvrl(0)")), QStringLiteral("060 %"));
    // A status of 0x00 blanks the overload and the voltages and disables the voltage label. The
    // registers keep their values.
    pelm->setStatus(0x00);
    LeggoDev_Ciclo();
    ASSERT_EQ(text(QStringLiteral("labOvrl(0)")), QStringLiteral("---"));
    ASSERT_EQ(text(QStringLiteral("labVolt(1)")), QStringLiteral("---"));
    EXPECT_FALSE(window().labVolt(1)->isEnabled());
    // The values return unchanged from before, so a cache compared by value alone would skip them.
    // The overload, its bar at 24 and the voltage must still be drawn again, and the label
    // enabled.
    pelm->setStatus(0x88);
    LeggoDev_Ciclo();
    EXPECT_EQ(text(QStringLiteral("labOvrl(0)")), QStringLiteral("060 %"));
    EXPECT_EQ(fill(QStringLiteral("barOvrl")), 24);
    EXPECT_EQ(text(QStringLiteral("labVolt(1)")), QStringLiteral("400 V"));
    EXPECT_TRUE(window().labVolt(1)->isEnabled());
}

TEST_F(PelmMeasures, AFailedMeasureBlockStillReadsTheVoltages) {
    set({{kWeekPf, 95}, {kVoltages, 400}});
    firstPass(0x88);
    set({{kWeekPf, 97}, {kVoltages, 401}});
    // A checksum fault on the weekly power-factor register makes that read fail, so the label
    // keeps 0.95. The voltages are read apart from it and still show 401 V.
    pelm->addFault(sim::Fault::badChecksum().onRegister(kWeekPf));
    LeggoDev_Ciclo();
    EXPECT_EQ(text(QStringLiteral("labWeek")), QStringLiteral("0.95"));
    EXPECT_EQ(text(QStringLiteral("labVolt(1)")), QStringLiteral("401 V"));
}

TEST_F(PelmMeasures, StepPicturesFollowTheStatesAndTheSpecialOutputs) {
    connectPelm(1, 1, 0);  // 8 steps; the seventh output is a special one
    set({{kSteps, 0x0005}});
    firstPass(0x08);
    EXPECT_TRUE(PendingRequests.StepCounters);
    for (int step : {0, 2}) {
        EXPECT_TRUE(picture(step, 1)) << step;
    }
    for (int step : {1, 3, 4, 5, 7}) {
        EXPECT_TRUE(picture(step, 2)) << step;
    }
    EXPECT_TRUE(picture(6, 8));

    // The same states again: nothing is drawn, no counters are asked for.
    for (int step = 0; step < 8; ++step) {
        // Blank pictures reveal which steps a later cycle draws.
        window().picStep(step)->setPicture(QPixmap());
    }
    PendingRequests = {};
    LeggoDev_Ciclo();
    EXPECT_FALSE(PendingRequests.StepCounters);
    EXPECT_TRUE(window().picStep(0)->picture().isNull());

    // Steps 2 and 7 switch in: only they are drawn.
    set({{kSteps, 0x0047}});
    LeggoDev_Ciclo();
    EXPECT_TRUE(PendingRequests.StepCounters);
    EXPECT_TRUE(picture(1, 1));
    EXPECT_TRUE(picture(6, 7));
    for (int step : {0, 2, 3, 4, 5, 7}) {
        EXPECT_TRUE(window().picStep(step)->picture().isNull()) << step;
    }
}

TEST_F(PelmMeasures, SpecialOutputsOfTheLastTwoStepsHaveTheirOwnPictures) {
    struct Case {
        int penultimate;
        int last;
        int penultimateOff;
        int lastOff;
    };
    // Each row gives the kinds of the last two special outputs and the image each shows while
    // switched out. Switched in, each shows the image just before it.
    const Case cases[] = {{0, 0, 2, 2}, {1, 1, 8, 8}, {2, 3, 4, 6}, {3, 2, 6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.penultimate << " " << c.last);
        connectPelm(2, c.penultimate, c.last);
        set({{kSteps, 0}});
        firstPass(0x08);
        EXPECT_TRUE(picture(10, c.penultimateOff));
        EXPECT_TRUE(picture(11, c.lastOff));
        set({{kSteps, 0x0C00}});
        LeggoDev_Ciclo();
        EXPECT_TRUE(picture(10, c.penultimateOff - 1));
        EXPECT_TRUE(picture(11, c.lastOff - 1));
    }
}

TEST_F(PelmMeasures, AnOutOfRangeSetPointIsReportedOncePerConnection) {
    set({{kWeekPf, 95}});
    pelm->setRegister(kSetpoint, 95);
    firstPass(0x08);
    ASSERT_EQ(text(QStringLiteral("LabSetDpf")), QStringLiteral("0.95"));

    // 79 is out of range. Three reads give a single message; the value is kept in PelmSetpoint,
    // and the label keeps showing 0.95.
    pelm->setRegister(kSetpoint, 79);
    for (int i = 0; i < 3; ++i) {
        PendingRequests.ReadSetpoint = true;
        LeggoDev_Ciclo();
    }
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.front().text, QStringLiteral("Setcosf out of range"));
    EXPECT_EQ(PelmSetpoint, 79);
    EXPECT_EQ(text(QStringLiteral("LabSetDpf")), QStringLiteral("0.95"));

    // A new connection reads 79 again and reports it again, so the message count rises to two.
    firstPass(0x08);  // connected again
    EXPECT_EQ(prompts.messages(), 2);
}

TEST_F(PelmMeasures, ShowingTheDevicesSetPointWritesNothingBack) {
    // A capacitive set-point on an instrument that locks them: the bar's own handler would
    // put it back to 1.00 and write that, if the bar's move were taken as the operator's.
    InstrumentTable[1].CapSetpointLocked = true;
    pelm->setRegister(kSetpoint, 105);
    QScrollBar* bar = window().barSetPoint();
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    // This behaves like the bar's own handler under a lock: any positive value becomes 100 and a
    // write is requested. A valueChanged reaching it would therefore turn 105 into a write of
    // 1.00.
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [](int value) {
        PendingRequests.SetpointValue = static_cast<int16_t>(value > 0 ? 100 : value + 100);
        PendingRequests.WriteSetpoint = true;
    });
    firstPass(0x08);
    // Set-point 105 puts the bar at 105 − 100 = 5 with no signal emitted, no write flagged and the
    // register unchanged.
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(PelmSetpoint, 105);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
    // Requests read as unit.function.address.count. One beginning with 1.6. would be a Modbus
    // write of a single register.
    for (const QString& request : requests()) {
        EXPECT_FALSE(request.startsWith(QStringLiteral("1.6."))) << request.toStdString();
    }
    EXPECT_EQ(pelm->registerValue(kSetpoint), 105);

    // Every later read brings the bar to the set-point read (a first read refused would else
    // leave it where nothing of this controller put it), and writes nothing back either.
    bar->setValue(-3);
    moved.clear();
    PendingRequests = {};
    PendingRequests.ReadSetpoint = true;
    LeggoDev_Ciclo();
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_FALSE(PendingRequests.WriteSetpoint);
}

}  // namespace
}  // namespace pelm::test
