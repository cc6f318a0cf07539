// Fresh look at a step switch judged at its turn: with two controllers on the simulators, the
// operator's own roads (a click on a step button, a pick in the list, Exit, a toolbar word), and
// the controller's status read at the step's turn disturbed in every way the link allows. A step
// reaches only the controller it was asked for, in a mode that takes it; it never waits for
// ever, nor holds back what was asked after it; a step not written is told once, by its name;
// clicks go out in the order made.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

#include "core/EndProcess.h"
#include "core/TwoControllers.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

struct Pair {
    const char* name;
    Family a;
    int aModel;
    Family b;
    int bModel;
};

const Pair kPairs[] = {
    {"Pelm/Pelm", Family::Pelm, 2, Family::Pelm, 2},
    {"Tarv/Tarv", Family::Tarv, 10, Family::Tarv, 10},
    {"Tarv/Nesk", Family::Tarv, 10, Family::Nesk, 12},
    {"Nesk/Nesk", Family::Nesk, 12, Family::Nesk, 12},
};

constexpr int kStatusFunction = 7;

QStringList StepWrites(const TwoControllers& in, int address) {
    return in.Writes(address).filter(QRegularExpression(QStringLiteral("^300[5-8]=")));
}

QString StepName(int step) {
    return GetText(347) + QLatin1Char(' ') + QString::number(step);
}

// The messages that name the step (a text that holds "Step 2" but not "Step 20").
int TellingsOf(const TwoControllers& in, int step) {
    const QRegularExpression named(QRegularExpression::escape(StepName(step)) +
                                   QStringLiteral("(?!\\d)"));
    int n = 0;
    for (const RecordingPrompts::Shown& s : in.sims.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message && named.match(s.text).hasMatch()) {
            ++n;
        }
    }
    return n;
}

bool StepWaits() {
    const PendingRequestsRecord& r = PendingRequests;
    return r.StepIn != 0 || r.StepOut != 0 || !r.StepsEarlier.isEmpty();
}

// Both in manual mode; B picked and read, a user logged in: B's step buttons are offered.
void BPickedInManualMode(TwoControllers& in) {
    in.first->setManual();
    in.second->setManual();
    in.Start();
    in.RunFor(3000);
    in.Pick(2);
    in.RunFor(12000);
    UserLogin = true;
    MainWindow().applyStepLogin();
    in.RunFor(1000);
    ASSERT_TRUE(DeviceStatus.Read);
    ASSERT_TRUE(DeviceStatus.Manual);
}

// act runs, posted, inside the wait for the nth status read of B after this call.
QMetaObject::Connection DuringStatusReadOfB(TwoControllers& in, int nth, std::function<void()> act,
                                            bool* done) {
    auto seen = std::make_shared<int>(0);
    return QObject::connect(
        &in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
        [seen, nth, act = std::move(act), done](const sim::SimRequest& r) {
            if (*done || r.address != 2 || r.function != kStatusFunction || ++*seen < nth) {
                return;
            }
            *done = true;
            QTimer::singleShot(0, act);
        });
}

// The operator clicks step 2 IN on B, then picks A in the list while a status read of B waits for
// its reply (the first after the click, or the second: the poll's or the one at the step's
// turn). Nothing reaches A's step registers; B gets the step or the operator hears, once, by its
// name, that it was not sent; nothing is left waiting.
TEST(StepTurnReviewProbe, APickDuringTheStepsStatusReadSendsNoStepToTheOtherController) {
    for (const Pair& p : kPairs) {
        for (int nth : {1, 2}) {
            SCOPED_TRACE(
                QStringLiteral("%1, read %2").arg(QLatin1String(p.name)).arg(nth).toStdString());
            TwoControllers in(p.a, p.aModel, p.b, p.bModel);
            ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
            ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
            in.Mark();
            bool done = false;
            const QMetaObject::Connection hook = DuringStatusReadOfB(
                in, nth, [] { MainEvents(MainWindow())->InstList_Click(0); }, &done);
            MainWindow().cmdStepIn(1)->click();
            in.RunFor(3000);
            QObject::disconnect(hook);
            ASSERT_TRUE(done);
            EXPECT_EQ(CurrentInstrument.Slot, 1);
            EXPECT_EQ(StepWrites(in, 1), QStringList{}) << "B's step reached A";
            const QStringList toB = StepWrites(in, 2);
            EXPECT_TRUE(toB == QStringList{QStringLiteral("3005=1")} || toB.isEmpty())
                << toB.join(' ').toStdString();
            EXPECT_EQ(TellingsOf(in, 2), toB.isEmpty() ? 1 : 0);
            EXPECT_FALSE(StepWaits());
        }
    }
}

// What Exit chosen inside the wait for the nth status read of B after a click on B's step 2 IN
// leaves: the process ends asked, the requests the controllers took from Exit on, what reached
// each controller's step registers, and how often the step was named.
struct ExitDuringARead {
    int ended = 0;
    QStringList after;
    QStringList toA;
    QStringList toB;
    int tellings = 0;
};

ExitDuringARead ExitDuringAStatusRead(const Pair& p, int nth) {
    ExitDuringARead out;
    TwoControllers in(p.a, p.aModel, p.b, p.bModel);
    BPickedInManualMode(in);
    EXPECT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
    int& ended = out.ended;
    setProcessEnd([&ended](int) { ++ended; });
    in.Mark();
    bool done = false;
    qsizetype askedAt = -1;
    const QMetaObject::Connection hook = DuringStatusReadOfB(
        in, nth,
        [&in, &askedAt] {
            askedAt = in.sims.engine.requests().size();
            MainEvents(MainWindow())->mnuExit_Click();
        },
        &done);
    MainWindow().cmdStepIn(1)->click();
    // Passes until the one in whose wait Exit is chosen; then only the events, as the program's
    // own loop serves the end before its timer starts another pass.
    for (int t = 0; t < 5000 && !done; t += 100) {
        in.RunFor(100);
    }
    for (int round = 0; round < 3 && ended == 0; ++round) {
        QCoreApplication::processEvents();
    }
    QObject::disconnect(hook);
    setProcessEnd({});
    EXPECT_TRUE(done);
    for (qsizetype i = std::max<qsizetype>(askedAt, 0); i < in.sims.engine.requests().size(); ++i) {
        out.after << in.sims.engine.requests()[i].trace();
    }
    out.toA = StepWrites(in, 1);
    out.toB = StepWrites(in, 2);
    out.tellings = TellingsOf(in, 2);
    return out;
}

// The operator clicks step 2 IN on B and chooses Exit while a status read of B waits for its
// reply (the first after the click: the one at the step's turn; or the second: the poll's).
// The program ends; nothing reaches A; the step is written to B (asked before Exit), or named
// once in the way out.
TEST(StepTurnReviewProbe, ExitDuringTheStepsStatusReadEndsWithTheStepNamedOrSent) {
    for (const Pair& p : kPairs) {
        for (int nth : {1, 2}) {
            SCOPED_TRACE(
                QStringLiteral("%1, read %2").arg(QLatin1String(p.name)).arg(nth).toStdString());
            const ExitDuringARead run = ExitDuringAStatusRead(p, nth);
            EXPECT_EQ(run.ended, 1);
            EXPECT_EQ(run.toA, QStringList{});
            EXPECT_EQ(run.tellings, run.toB.isEmpty() ? 1 : 0)
                << "the step's fate not told once; written: " << run.toB.join(' ').toStdString();
        }
    }
}

// The same Exit, counted: no more than the request under way when Exit was chosen, or the step
// asked before it, reaches a controller once the operator has asked to end. Chosen in the step's
// status read, the step goes (its turn is whole) and nothing of the poll after it; chosen in the
// poll's status read, nothing more of the poll goes (for a Pelm: not its input reads 12, 34 and
// 40 nor its requests of function 17), in every family.
TEST(StepTurnReviewProbe, ExitDuringAPelmsStatusReadSendsNoMoreOfThePass) {
    for (const Pair& p : kPairs) {
        for (int nth : {1, 2}) {
            SCOPED_TRACE(
                QStringLiteral("%1, read %2").arg(QLatin1String(p.name)).arg(nth).toStdString());
            const ExitDuringARead run = ExitDuringAStatusRead(p, nth);
            EXPECT_EQ(run.ended, 1);
            const QStringList beyondTheStep =
                run.after.filter(QRegularExpression(QStringLiteral("^2\\.6\\.1229[34]\\.")));
            EXPECT_LE(run.after.size() - beyondTheStep.size(), 1)
                << "requests after Exit: " << run.after.join(' ').toStdString();
        }
    }
}

struct Disturbance {
    const char* name;
    Fault fault;
};

// B's status read at the step's turn disturbed, every read of it from the click on. The operator
// clicks step 2 IN, then chooses Automatic from the toolbar. Within 30 s neither the step nor the
// word waits any more; nothing reaches A; a step not written to B is told once by its name.
void ExpectNeitherTheStepNorTheWordAfterItWaits(std::initializer_list<Disturbance> disturbances) {
    for (const Pair& p : kPairs) {
        for (const Disturbance& d : disturbances) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(p.name), QLatin1String(d.name))
                             .toStdString());
            TwoControllers in(p.a, p.aModel, p.b, p.bModel);
            ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
            ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
            QAction* automatic = MainWindow().toolbarButton(QStringLiteral("Aut"));
            ASSERT_NE(automatic, nullptr);
            in.Mark();
            in.second->addFault(d.fault);
            MainWindow().cmdStepIn(1)->click();
            automatic->trigger();
            in.RunFor(30000);
            EXPECT_FALSE(StepWaits()) << "the step still waits after 30 s";
            EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty() &&
                        PendingRequests.CommandsEarlier.isEmpty())
                << "the word chosen after the step still waits after 30 s";
            EXPECT_EQ(StepWrites(in, 1), QStringList{});
            const QStringList toB = StepWrites(in, 2);
            EXPECT_TRUE(toB.size() <= 1) << toB.join(' ').toStdString();
            EXPECT_EQ(TellingsOf(in, 2), toB.isEmpty() ? 1 : 0)
                << "online " << CurrentInstrument.Online << "; written "
                << toB.join(' ').toStdString();
        }
    }
}

// A status read answered after its time-out (silence, then the program goes off line) or refused
// (the controller on line): the step is dropped and named once; the word after it is served.
TEST(StepTurnReviewProbe, AStatusReadRefusedOrLateHoldsNeitherTheStepNorTheWordAfterIt) {
    ExpectNeitherTheStepNorTheWordAfterItWaits({
        {"late reply", Fault::delay(4000).onFunction(kStatusFunction)},
        {"refused", Fault::exception(2).onFunction(kStatusFunction)},
    });
}

// A status read whose answer never stands while B answers everything else and stays on line: a
// reply with a bad checksum, or every reply sent twice (each read then proven out of step).
// Disabled: it fails for every pair (Pelm/Pelm, Tarv/Tarv, Tarv/Nesk, Nesk/Nesk). The step keeps
// its place at every pass ("step switch waits: the controller's mode is not known"), for ever,
// with the program on line and the operator told nothing of it; and Automatic, chosen after it, is
// held back behind it for as long (still waiting after 30 s), as is, by the order served, every
// word asked after the step.
TEST(StepTurnReviewProbe, AStatusReadThatNeverStandsHoldsNeitherTheStepNorTheWordAfterIt) {
    ExpectNeitherTheStepNorTheWordAfterItWaits({
        {"bad checksum", Fault::badChecksum().onFunction(kStatusFunction)},
        {"reply twice", Fault::copy(20).onFunction(kStatusFunction)},
    });
}

// Step switches clicked on B in manual mode, two before a pass and two more while the status read
// at the first one's turn waits: they reach B in the order clicked, each once, untold.
TEST(StepTurnReviewProbe, StepClicksMadeDuringAStepsStatusReadGoInTheOrderClicked) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        TwoControllers in(p.a, p.aModel, p.b, p.bModel);
        ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(MainWindow().cmdStepIn(i)->isEnabled()) << i;
        }
        ASSERT_TRUE(MainWindow().cmdStepOut(1)->isEnabled());
        in.Mark();
        bool done = false;
        const QMetaObject::Connection hook = DuringStatusReadOfB(
            in, 1,
            [] {
                MainWindow().cmdStepOut(1)->click();
                MainWindow().cmdStepIn(3)->click();
            },
            &done);
        MainWindow().cmdStepIn(1)->click();
        MainWindow().cmdStepIn(2)->click();
        in.RunFor(4000);
        QObject::disconnect(hook);
        ASSERT_TRUE(done);
        EXPECT_EQ(StepWrites(in, 2),
                  (QStringList{QStringLiteral("3005=1"), QStringLiteral("3005=2"),
                               QStringLiteral("3006=1"), QStringLiteral("3005=3")}));
        EXPECT_EQ(StepWrites(in, 1), QStringList{});
        EXPECT_TRUE(in.sims.prompts.shown.empty());
        EXPECT_FALSE(StepWaits());
    }
}

// B in manual mode; the operator clicks step 2 IN or OUT, and before the click's turn B is put in
// test mode at its keypad. Each step goes to the register of the mode read at its turn: a Tarv's
// test-mode registers (0x3007, 0x3008), a Nesk's test-mode insertion (0x3007) and its one removal
// register (0x3006); a Pelm has no test mode and stays in manual. Nothing is told.
TEST(StepTurnReviewProbe, AStepGoesToTheRegisterOfTheModeReadAtItsTurnForEveryFamily) {
    struct Case {
        const char* name;
        Family family;
        int model;
        bool in;
        const char* write;
    };
    const Case cases[] = {
        {"Pelm IN", Family::Pelm, 2, true, "3005=1"},
        {"Pelm OUT", Family::Pelm, 2, false, "3006=1"},
        {"Tarv IN", Family::Tarv, 10, true, "3007=1"},
        {"Tarv OUT", Family::Tarv, 10, false, "3008=1"},
        {"Nesk IN", Family::Nesk, 12, true, "3007=1"},
        {"Nesk OUT", Family::Nesk, 12, false, "3006=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
        QPushButton* button = c.in ? MainWindow().cmdStepIn(1) : MainWindow().cmdStepOut(1);
        ASSERT_TRUE(button->isEnabled());
        in.Mark();
        button->click();
        in.second->setTest();
        in.RunFor(1000);
        EXPECT_EQ(StepWrites(in, 2), QStringList{QLatin1String(c.write)});
        EXPECT_FALSE(in.second->keypadLocked());
        EXPECT_TRUE(in.sims.prompts.shown.empty());
        EXPECT_FALSE(StepWaits());
    }
}

// B in manual mode; the operator clicks step 2 IN twice in one beat, and before the first click's
// turn B is put in automatic mode at its keypad. Nothing is written; the operator hears that the
// step was not done, by its name, and each click is accounted for (once or twice, not more).
TEST(StepTurnReviewProbe, AStepClickedTwiceForAModeThatRefusesItIsToldByName) {
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.name);
        TwoControllers in(p.a, p.aModel, p.b, p.bModel);
        ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
        ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
        in.Mark();
        MainWindow().cmdStepIn(1)->click();
        MainWindow().cmdStepIn(1)->click();
        in.second->setAutomatic();
        in.RunFor(2000);
        EXPECT_EQ(StepWrites(in, 2), QStringList{});
        EXPECT_EQ(StepWrites(in, 1), QStringList{});
        const int told = TellingsOf(in, 2);
        EXPECT_TRUE(told == 1 || told == 2) << told;
        EXPECT_EQ(in.sims.prompts.messages(), told) << "a message that does not name the step";
        EXPECT_FALSE(StepWaits());
    }
}

// A in a mode that offers its step buttons (a Tarv in test mode, or manual), B in another mode
// (manual; automatic). The operator clicks A's step 2 IN and, in the same beat, picks B in the
// list; or picks B first and, B's status reads refused from then on, clicks B's step 2 IN (the
// button offered, or not). No step reaches either controller but the one it was asked for in a
// mode read at its turn; B's keypad is not locked; a step not written is told once by its name.
TEST(StepTurnReviewProbe, AStepNeverReachesTheControllerPickedByTheModeOfTheOneLeft) {
    struct Case {
        const char* name;
        Family a;
        int aModel;
        Family b;
        int bModel;
        bool aInTest;
        bool bManual;
        bool clickBeforePick;
    };
    const Case cases[] = {
        {"Tarv test, click, pick Nesk manual", Family::Tarv, 10, Family::Nesk, 12, true, true,
         true},
        {"Tarv test, click, pick Tarv manual", Family::Tarv, 10, Family::Tarv, 10, true, true,
         true},
        {"Pelm manual, click, pick Pelm automatic", Family::Pelm, 2, Family::Pelm, 2, false, false,
         true},
        {"Tarv test, pick Nesk manual refusing, click", Family::Tarv, 10, Family::Nesk, 12, true,
         true, false},
        {"Tarv test, pick Tarv manual refusing, click", Family::Tarv, 10, Family::Tarv, 10, true,
         true, false},
        {"Nesk manual, pick Nesk automatic refusing, click", Family::Nesk, 12, Family::Nesk, 12,
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.a, c.aModel, c.b, c.bModel);
        if (c.aInTest) {
            in.first->setTest();
        } else {
            in.first->setManual();
        }
        if (c.bManual) {
            in.second->setManual();
        } else {
            in.second->setAutomatic();
        }
        in.Start();
        UserLogin = true;
        MainWindow().applyStepLogin();
        in.RunFor(12000);
        ASSERT_TRUE(DeviceStatus.Read);
        in.Mark();
        if (c.clickBeforePick) {
            ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
            MainWindow().cmdStepIn(1)->click();
            MainEvents(MainWindow())->InstList_Click(1);
            in.RunFor(3000);
        } else {
            in.second->addFault(Fault::exception(2).onFunction(kStatusFunction));
            in.Pick(2);
            // The operator's road: the button's click, whether or not it is offered now.
            MainEvents(MainWindow())->cmdStepIn_Click(1);
            in.RunFor(3000);
        }
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_EQ(StepWrites(in, 1), QStringList{});
        EXPECT_EQ(StepWrites(in, 2), QStringList{});
        EXPECT_FALSE(in.second->keypadLocked());
        EXPECT_EQ(TellingsOf(in, 2), 1);
        EXPECT_FALSE(StepWaits());
    }
}

// B's status read at the step's turn disturbed once (a reply with a bad checksum, a reply after
// the time-out, a reply sent twice), then answered as usual. The operator clicks step 2 IN, then
// chooses Automatic. The step reaches B once, before anything written for Automatic, or is told
// once by its name; neither waits afterwards.
TEST(StepTurnReviewProbe, AStatusReadDisturbedOnceLetsTheStepGoOnceBeforeTheWordAfterIt) {
    const Disturbance disturbances[] = {
        {"bad checksum once", Fault::badChecksum().onFunction(kStatusFunction).forTimes(1)},
        {"late reply once", Fault::delay(1500).onFunction(kStatusFunction).forTimes(1)},
        {"reply twice once", Fault::copy(20).onFunction(kStatusFunction).forTimes(1)},
    };
    for (const Pair& p : kPairs) {
        for (const Disturbance& d : disturbances) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(p.name), QLatin1String(d.name))
                             .toStdString());
            TwoControllers in(p.a, p.aModel, p.b, p.bModel);
            ASSERT_NO_FATAL_FAILURE(BPickedInManualMode(in));
            ASSERT_TRUE(MainWindow().cmdStepIn(1)->isEnabled());
            QAction* automatic = MainWindow().toolbarButton(QStringLiteral("Aut"));
            ASSERT_NE(automatic, nullptr);
            in.Mark();
            in.second->addFault(d.fault);
            MainWindow().cmdStepIn(1)->click();
            automatic->trigger();
            in.RunFor(10000);
            EXPECT_FALSE(StepWaits());
            EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty() &&
                        PendingRequests.CommandsEarlier.isEmpty());
            EXPECT_EQ(StepWrites(in, 1), QStringList{});
            const QStringList writes = in.Writes(2);
            const QStringList toB = StepWrites(in, 2);
            if (toB.isEmpty()) {
                EXPECT_EQ(TellingsOf(in, 2), 1) << "online " << CurrentInstrument.Online;
                continue;
            }
            EXPECT_EQ(toB, QStringList{QStringLiteral("3005=1")});
            // The mode word (0x3000) chosen after the step is written after it.
            const qsizetype step = writes.indexOf(QStringLiteral("3005=1"));
            const qsizetype mode = writes.indexOf(QRegularExpression(QStringLiteral("^3000=")));
            EXPECT_TRUE(mode < 0 || step < mode) << writes.join(' ').toStdString();
            EXPECT_EQ(TellingsOf(in, 2), 0);
        }
    }
}

}  // namespace
}  // namespace pelm::test
