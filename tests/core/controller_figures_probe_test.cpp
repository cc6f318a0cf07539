// Probes of one controller's figures across the roads that make another controller current (a
// reviewer's fresh look): each case names what of the controller before it looks for.

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QScrollBar>

#include <functional>

#include "base/ControllerPick.h"
#include "base/OpenWindows.h"
#include "core/LinkSwitch.h"
#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// Pelm A holds set-point 1.05 CAP (code 105), Pelm B 0.90 IND (code 90), and B refuses its
// set-point read. After the pick of B the set-point bar still stands at A's code; one click of
// its right arrow writes A's code plus one (106) into B: A's set-point is shown and used as the
// base of B's step.
TEST(ControllerFiguresProbe, ThePelmSetpointBarStepsFromTheControllerBefore) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setRegister(0x200D, 105);
    in.second->setRegister(0x200D, 90);
    in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x200D));
    in.Start();
    UserLogin = true;
    in.RunFor(3000);
    QScrollBar* bar = MainWindow().barSetPoint();
    ASSERT_EQ(bar->value(), 5);
    in.Pick(2);
    in.RunFor(3000);
    in.Mark();
    EXPECT_NE(bar->value(), 5) << "the bar still shows the set-point of the Pelm before";
    if (bar->isEnabled()) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    in.RunFor(300);
    const QStringList sent = in.Writes(2);
    EXPECT_FALSE(sent.contains(QStringLiteral("200d=106"))) << sent.join(' ').toStdString();
}

// As above, but B refuses only its first set-point read (busy as it is picked) and answers every
// later one: the main window's refresh timer asks for the set-point again and B's code 90 is read,
// yet the bar is moved to a set-point read only in the first cycle after going on line, so it goes
// on showing A's code, and an arrow click steps from A's code (106) rather than B's (91).
TEST(ControllerFiguresProbe, ThePelmSetpointBarStaysOnTheControllerBeforeAfterOneRefusal) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setRegister(0x200D, 105);
    in.second->setRegister(0x200D, 90);
    in.second->addFault(Fault::exception(6).onFunction(4).onRegister(0x200D).forTimes(1));
    in.Start();
    UserLogin = true;
    in.RunFor(3000);
    QScrollBar* bar = MainWindow().barSetPoint();
    ASSERT_EQ(bar->value(), 5);
    in.Pick(2);
    in.RunFor(3000);
    // The refresh timer's ticks, as the main window's timer fires them.
    for (int tick = 0; tick < 6; ++tick) {
        MainEvents(MainWindow())->Timer1_Timer();
    }
    in.RunFor(1000);
    ASSERT_EQ(PelmSetpoint, 90) << "B's set-point was read since";
    EXPECT_EQ(bar->value(), -10) << "the bar shows another set-point than B's own";
    in.Mark();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    in.RunFor(300);
    EXPECT_EQ(in.Writes(2), QStringList{QStringLiteral("200d=91")});
}

// Off line, the link moves to another TCP address (as the Options window's SET and OK move it
// while the program is off line: no scan follows, as none was on line before), where a Tarv
// answers at slot 2, and the address left had a Pelm at slot 2. The operator picks slot 2 in the
// list: the pick goes on line at once, without identifying what answers there, and the program
// takes the Tarv for the Pelm of the other address (its family, model and revisions), polling
// and commanding it as a Pelm.
TEST(ControllerFiguresProbe, APickAfterTheLinkMovedOffLineIdentifiesTheControllerThere) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    sim::SimEngine elsewhere;
    sim::SimController* tarv = elsewhere.add(2, spec(Family::Tarv, 10));
    ASSERT_NE(tarv, nullptr);
    ASSERT_NE(elsewhere.add(1, spec(Family::Tarv, 10)), nullptr);
    in.sims.socket.reachAt(2001, elsewhere);
    in.Start();
    in.RunFor(1000);
    ASSERT_TRUE(InstrumentTable[2].DeviceType == 1 || InstrumentTable[2].DeviceType == 2);
    in.Word("Offline");
    ASSERT_FALSE(CurrentInstrument.Online);
    LinkSettings.TcpPort = 2001;
    CambiaConnessione(3);
    in.Pick(2);
    in.RunFor(3000);
    EXPECT_EQ(InstrumentTable[2].DeviceType, 3) << "slot 2 still holds the other address's Pelm";
    EXPECT_EQ(CurrentDeviceType(), 3);
    bool identifiedFirst = false;
    for (const sim::SimRequest& r : elsewhere.requests()) {
        if (r.address == 2) {
            identifiedFirst = r.function == 17 || r.function == 18;
            break;
        }
    }
    EXPECT_TRUE(identifiedFirst) << "the first request to the Tarv was no identification";
}

}  // namespace
}  // namespace pelm::test
