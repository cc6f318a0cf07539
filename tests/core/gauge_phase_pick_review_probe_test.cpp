// The phases the operator chose on the main window's dial and gauges (a click on the angle label,
// on a voltage, current or overload label), across the roads that take the program on line again:
// the same controller back keeps them; another controller begins from the first phase.

#include <gtest/gtest.h>

#include <QAction>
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

// The phases chosen on the voltage, current and overload gauges of the controller before are not
// chosen for another one: its bars follow phase 1, whose labels are highlighted (a single-phase
// one would otherwise have them follow a phase it does not measure).
TEST(GaugePhasePickReviewProbe, AnotherControllerBeginsTheGaugesAtTheFirstPhase) {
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

// What the main window offers: each menu item and toolbar button, enabled, ticked, shown.
QStringList MenusOffered() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const QString& name : w.menuItemNames()) {
        if (const QAction* a = w.menuItem(name)) {
            out << QStringLiteral("menu %1 e%2 c%3 v%4")
                       .arg(name)
                       .arg(int(a->isEnabled()))
                       .arg(int(a->isChecked()))
                       .arg(int(a->isVisible()));
        }
    }
    for (int i = 1; i <= w.toolbarButtonCount(); ++i) {
        if (const QAction* a = w.toolbarButton(i)) {
            out << QStringLiteral("tool %1 e%2 c%3 v%4")
                       .arg(i)
                       .arg(int(a->isEnabled()))
                       .arg(int(a->isChecked()))
                       .arg(int(a->isVisible()));
        }
    }
    return out;
}

// The same controller back on line by Online (asked while on line), of each family: once its
// reads have come round, the menus and toolbar offer and tick what they did before (its mode, its
// commands): the instrument's beginning put nothing of its own out of place for good.
TEST(GaugePhasePickReviewProbe, TheSameControllerBackIsOfferedWhatItWasBefore) {
    for (const Family family : {Family::Pelm, Family::Tarv, Family::Nesk}) {
        SCOPED_TRACE(int(family));
        const int model = family == Family::Pelm ? 2 : family == Family::Tarv ? 10 : 12;
        TwoControllers in(family, model, family, model);
        InstrumentTable[1].SlotEnable = 1;
        InstrumentTable[2].SlotEnable = 1;
        if (family == Family::Pelm) {
            in.first->setStatus(0xB3);
        } else {
            in.first->setTest();
            in.first->setAlarm(true);
        }
        in.Start();
        in.RunFor(12000);
        const QStringList before = MenusOffered();
        // The mode read is ticked (a Pelm's manual, a Tarv's or Nesk's test or its buttons).
        ASSERT_FALSE(before.filter(QStringLiteral(" c1 ")).isEmpty());
        in.Word("Online");
        in.RunFor(12000);
        ASSERT_TRUE(CurrentInstrument.Online);
        EXPECT_EQ(MenusOffered(), before);
    }
}

}  // namespace
}  // namespace pelm::test
