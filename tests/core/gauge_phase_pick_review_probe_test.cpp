// The phases the operator chose on the main window's dial and gauges (a click on the angle label,
// on a voltage, current or overload label), across the roads that take the program on line again:
// the same controller back keeps them; another controller begins from the first phase.

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "core/TwoControllers.h"
#include "state/FamilyData.h"
#include "state/GaugeSelection.h"
#include "state/InstrumentTable.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

// Two three-phase Tarvs (the dial turns only for three-phase current), slot 1 on line and read.
struct TwoTarvs {
    TwoTarvs() : in(Family::Tarv, 10, Family::Tarv, 10) {
        InstrumentTable[1].SlotEnable = 1;
        InstrumentTable[2].SlotEnable = 1;
        in.Start();
        in.RunFor(3000);
    }
    ~TwoTarvs() {
        InstrumentTable[2].SlotEnable = 1;
        GaugeSelection = {};
    }
    TwoControllers in;
};

// The operator's clicks: the dial turned to the second phase, the voltage gauge to the third, the
// current gauge to the second, the overload gauge to the third.
void ChoosePhases() {
    frmMain& w = MainWindow();
    QTest::mouseClick(w.labSfas(0), Qt::LeftButton);
    QTest::mouseClick(w.labVolt(2), Qt::LeftButton);
    QTest::mouseClick(w.labCurr(1), Qt::LeftButton);
    QTest::mouseClick(w.labOvrl(2), Qt::LeftButton);
}

QString DialShown() {
    frmMain& w = MainWindow();
    QString out = QStringLiteral("angle %1 shows").arg(GaugeSelection.Angle);
    for (int k = 0; k < 3; ++k) {
        if (!w.labSfas(k)->isHidden()) {
            out += QStringLiteral(" L%1").arg(k + 1);
        }
    }
    return out;
}

QString GaugesShown() {
    return QStringLiteral("volt %1 curr %2 ovrl %3")
        .arg(GaugeSelection.Voltage)
        .arg(GaugeSelection.Current)
        .arg(GaugeSelection.Overload);
}

struct Road {
    const char* name;
    std::function<void(TwoControllers&)> take;
};

// The same controller back on line: Online asked while on line (a rescan and going on line, with
// no going off line between), Offline then Online, and the controller silent for a while (the
// program goes off line), then answering and Online asked.
const std::vector<Road>& SameControllerRoads() {
    static const std::vector<Road> roads{
        {"Online while on line", [](TwoControllers& in) { in.Word("Online"); }},
        {"Offline then Online",
         [](TwoControllers& in) {
             in.Word("Offline");
             in.RunFor(2000);
             in.Word("Online");
         }},
        {"silent, then Online",
         [](TwoControllers& in) {
             in.first->setSilent(true);
             in.RunFor(24000);
             EXPECT_FALSE(CurrentInstrument.Online);
             in.first->setSilent(false);
             in.Word("Online");
         }},
    };
    return roads;
}

TEST(GaugePhasePickReviewProbe, TheSameControllerBackKeepsThePhasesChosen) {
    for (const Road& road : SameControllerRoads()) {
        SCOPED_TRACE(road.name);
        TwoTarvs two;
        ASSERT_TRUE(TarvData.ThreePhaseCurrent);
        ChoosePhases();
        const QString dial = DialShown();
        const QString gauges = GaugesShown();
        ASSERT_EQ(dial, QStringLiteral("angle 1 shows L2"));
        road.take(two.in);
        two.in.RunFor(3000);
        ASSERT_TRUE(CurrentInstrument.Online);
        ASSERT_EQ(CurrentInstrument.Slot, 1);
        EXPECT_EQ(DialShown(), dial);
        EXPECT_EQ(GaugesShown(), gauges);
    }
}

enum class Picked { Answers, Silent, SwitchedOff };

void PickAnother(TwoControllers& in, Picked picked) {
    if (picked == Picked::Silent) {
        in.second->setSilent(true);
    }
    if (picked == Picked::SwitchedOff) {
        InstrumentTable[2].SlotEnable = 0;
    }
    in.Pick(2);
    in.RunFor(3000);
}

// Another controller picked (answering, silent, at a slot switched off): the dial starts from its
// first phase, whatever the one before was turned to.
TEST(GaugePhasePickReviewProbe, AnotherControllerBeginsTheDialAtTheFirstPhase) {
    for (const Picked picked : {Picked::Answers, Picked::Silent, Picked::SwitchedOff}) {
        SCOPED_TRACE(int(picked));
        TwoTarvs two;
        ChoosePhases();
        ASSERT_EQ(DialShown(), QStringLiteral("angle 1 shows L2"));
        PickAnother(two.in, picked);
        EXPECT_EQ(DialShown(), QStringLiteral("angle 0 shows L1"));
    }
}

// Shows a fault: the phases chosen on the voltage, current and overload gauges of the controller
// before stay chosen for another one (only the dial's phase starts afresh), although the record
// holding them is listed as renewed as another controller begins (ShowFirstPhaseOnly puts back the
// dial's phase only). The bars of the one picked follow the phases chosen for the one before, and
// its labels stay highlighted so; a single-phase one would have them follow a phase it does not
// measure.
TEST(GaugePhasePickReviewProbe, DISABLED_AnotherControllerBeginsTheGaugesAtTheFirstPhase) {
    for (const Picked picked : {Picked::Answers, Picked::Silent, Picked::SwitchedOff}) {
        SCOPED_TRACE(int(picked));
        TwoTarvs two;
        ChoosePhases();
        ASSERT_EQ(GaugesShown(), QStringLiteral("volt 2 curr 1 ovrl 2"));
        PickAnother(two.in, picked);
        EXPECT_EQ(GaugesShown(), QStringLiteral("volt 0 curr 0 ovrl 0"));
        frmMain& w = MainWindow();
        EXPECT_TRUE(w.labVolt(0)->isOpaque());
        EXPECT_FALSE(w.labVolt(2)->isOpaque());
    }
}

}  // namespace
}  // namespace pelm::test
