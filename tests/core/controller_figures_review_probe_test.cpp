// Probes of one controller's figures across a pick (a second fresh look): what of the controller
// before, or what no read of the controller picked brought, the main window and the jobs show,
// judge or send. Each case says what it looks for.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <functional>
#include <string>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "core/windows/frmLogin.h"
#include "datalog/frmFFT.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/families/frmProtArmoniche.h"
#include "devices/main/frmFrontOrvo.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LoopTimes.h"
#include "support/JobHarness.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// Every request the controller is asked, but its identification, answered with an exception.
void RefuseEveryRead(sim::SimController* c) {
    for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 20, 21, 23}) {
        c->addFault(Fault::exception(2).onFunction(function));
    }
}

struct StepCase {
    const char* name;
    Family family;
    int model;
    quint16 counters;  // first register of the step operation counters
    int width;         // registers per counter
};

const StepCase kStepCases[] = {
    {"Pelm", Family::Pelm, 2, 0x0100, 2},
    {"Tarv", Family::Tarv, 10, 0x1100, 2},
    {"Nesk", Family::Nesk, 12, 0x2020, 1},
};

void GiveCounters(sim::SimController* c, const StepCase& s, quint32 value) {
    for (int i = 0; i < 3; ++i) {
        const auto reg = static_cast<quint16>(s.counters + s.width * i);
        if (s.width == 2) {
            c->setRegister32(reg, value);
        } else {
            c->setRegister(reg, static_cast<quint16>(value));
        }
        c->setStep(i, true);
    }
}

QString StepRows() {
    frmMain& w = MainWindow();
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        out << QStringLiteral("[%1: count '%2' time '%3' kvar '%4']")
                   .arg(i)
                   .arg(w.labStepCount(i)->text(), w.labStepTime(i)->text(),
                        w.labStepKvar(i)->text());
    }
    return out.join(QLatin1Char(' '));
}

// Controller A's steps 1 to 3 are on, each switched 1234 times; controller B, picked, refuses
// every read. Neither at B's first request nor after its reads were refused does the main window
// show A's counts for B's steps, nor a count that no read of B brought (a fresh record's zero):
// a step's row is "---" until B's own read brings its figures.
TEST(ControllerFiguresReviewProbe, TheStepRowsShowNoCountOfTheControllerBefore) {
    for (const StepCase& s : kStepCases) {
        SCOPED_TRACE(s.name);
        TwoControllers in(s.family, s.model, s.family, s.model);
        GiveCounters(in.first, s, 1234);
        in.Start();
        in.RunFor(12000);
        ASSERT_TRUE(MainWindow().labStepCount(0)->text().contains(QStringLiteral("1234")))
            << "A's counters were shown: " << StepRows().toStdString();
        RefuseEveryRead(in.second);
        QString atFirstRequest;
        const QMetaObject::Connection hook =
            QObject::connect(&in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
                             [&](const sim::SimRequest& r) {
                                 if (atFirstRequest.isEmpty() && r.address == 2) {
                                     atFirstRequest = StepRows();
                                 }
                             });
        in.Pick(2);
        QObject::disconnect(hook);
        EXPECT_FALSE(atFirstRequest.contains(QStringLiteral("1234")))
            << "at B's first request: " << atFirstRequest.toStdString();
        in.RunFor(24000);
        const QString after = StepRows();
        EXPECT_FALSE(after.contains(QStringLiteral("1234")))
            << "after B refused its reads: " << after.toStdString();
        EXPECT_FALSE(after.contains(QRegularExpression(QStringLiteral("count '[0-9]"))))
            << "a count no read of B brought: " << after.toStdString();
    }
}

// As above, but B refuses only the reads of its step counters (its status, measures and step
// states answer): the counts shown for B's steps are neither A's nor a zero that no read of B
// brought (B's own are 77). The Tarv and the Nesk show "0" for every step: the forgotten record's
// zero drawn as B's count.
TEST(ControllerFiguresReviewProbe, ARefusedCounterReadLeavesNoCountOfTheControllerBefore) {
    for (const StepCase& s : kStepCases) {
        SCOPED_TRACE(s.name);
        TwoControllers in(s.family, s.model, s.family, s.model);
        GiveCounters(in.first, s, 1234);
        GiveCounters(in.second, s, 77);
        for (int block = 0; block < 2; ++block) {
            in.second->addFault(
                Fault::exception(2).onFunction(4).onRegister(s.counters + block * 6 * s.width));
            in.second->addFault(
                Fault::exception(2).onFunction(3).onRegister(s.counters + block * 6 * s.width));
        }
        in.Start();
        in.RunFor(12000);
        ASSERT_TRUE(MainWindow().labStepCount(0)->text().contains(QStringLiteral("1234")))
            << "A's counters were shown: " << StepRows().toStdString();
        in.Pick(2);
        in.RunFor(24000);
        const QString after = StepRows();
        EXPECT_FALSE(after.contains(QStringLiteral("1234"))) << after.toStdString();
        EXPECT_FALSE(after.contains(QRegularExpression(QStringLiteral("count '[0-9]"))))
            << "a count no read of B brought: " << after.toStdString();
    }
}

// Controller A's steps 1 to 3 are on, B's all off, and B refuses every read: the step pictures
// of the main window never show A's steps switched in as B's (held).
TEST(ControllerFiguresReviewProbe, TheStepPicturesShowNoStateOfTheControllerBefore) {
    for (const StepCase& s : kStepCases) {
        SCOPED_TRACE(s.name);
        TwoControllers in(s.family, s.model, s.family, s.model);
        GiveCounters(in.first, s, 1234);
        in.Start();
        in.RunFor(12000);
        frmMain& w = MainWindow();
        const QImage onPicture = w.picStep(0)->picture().toImage();
        ASSERT_FALSE(onPicture.isNull());
        RefuseEveryRead(in.second);
        in.Pick(2);
        in.RunFor(24000);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(w.picStep(i)->picture().toImage(), onPicture)
                << "step " << i + 1 << " is drawn switched in, as on the controller before";
        }
    }
}

// The harmonic protection window of Tarv A is open (A's phase-1 current 12.345 A) when the
// operator picks B: a Pelm, which has no such window's figures, or a Tarv that refuses every read.
// The window shows no current of A for B, nor a current that no read of B brought ("0.00 A").
TEST(ControllerFiguresReviewProbe, TheHarmonicProtectionWindowShowsNoFigureOfTheOneBefore) {
    struct Case {
        const char* name;
        Family family;
        int model;
    };
    for (const Case& c : {Case{"a Pelm picked", Family::Pelm, 2},
                          Case{"a Tarv picked that refuses", Family::Tarv, 10}}) {
        SCOPED_TRACE(c.name);
        TwoControllers in(Family::Tarv, 10, c.family, c.model);
        in.first->setRegister32(0x1A18, 12345);
        in.first->setRegister(0x4800, 42);
        if (c.family == Family::Tarv) {
            RefuseEveryRead(in.second);
        }
        in.Start();
        UserLogin = true;
        in.Word("ProtArm");
        in.RunFor(3000);
        auto* window =
            qobject_cast<frmProtArmoniche*>(FindForm(QStringLiteral("frmProtArmoniche")));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->txt_I(0)->text(), QStringLiteral("12.35 A"));
        in.Pick(2);
        in.RunFor(5000);
        window = qobject_cast<frmProtArmoniche*>(FindForm(QStringLiteral("frmProtArmoniche")));
        if (window == nullptr || !window->isVisible()) {
            continue;  // closed with the controller: nothing of A is shown
        }
        const QString current = window->txt_I(0)->text();
        const QString thd = window->txt_thd(0)->text();
        EXPECT_NE(current, QStringLiteral("12.35 A")) << "A's current shown for B";
        EXPECT_NE(thd, QStringLiteral("42 %")) << "A's THD shown for B";
        EXPECT_FALSE(current.contains(QRegularExpression(QStringLiteral("[0-9]"))))
            << "a current no read of B brought: " << current.toStdString();
        delete window;
    }
}

// The front panel of Pelm A is open, its display showing A's digits; the operator picks Pelm B,
// which refuses the reads of its displays (busy, as a controller may be). The window, now titled
// for B, goes on showing A's second display (four small digits) as B's: going off line darkens
// the large digits and the LEDs, not the second display.
TEST(ControllerFiguresReviewProbe, ThePelmFrontPanelShowsNoDisplayOfTheOneBefore) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setRegisters(0x2005, {6, 91, 79});
    in.first->setRegisters(0x2080, {102, 109, 125, 7});
    in.second->setRegisters(0x2005, {63, 63, 63});
    in.second->setRegisters(0x2080, {63, 63, 63, 63});
    in.second->addFault(Fault::exception(6).onFunction(4).onRegister(0x2005));
    in.second->addFault(Fault::exception(6).onFunction(4).onRegister(0x2080));
    in.Start();
    UserLogin = true;
    in.Word("Front");
    in.RunFor(3000);
    auto* front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->digit(0)->caption(), 6);
    ASSERT_EQ(front->digi2(0)->caption(), 102);
    in.Pick(2);
    in.RunFor(5000);
    front = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    if (front == nullptr) {
        return;  // closed with the controller: nothing of A is shown
    }
    const int big[] = {6, 91, 79};
    const int small[] = {102, 109, 125, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(front->digit(i)->caption(), big[i]) << "digit " << i << " is A's";
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(front->digi2(i)->caption(), small[i]) << "small digit " << i << " is A's";
    }
    delete front;
}

// The hourly rescan finds at the current slot a Tarv of the same model and firmware but another
// parameter revision (another unit put in its place), which refuses the reads of its codes: the
// rescan takes it for another controller and goes on line to it afresh, yet the login granted with
// the first one's code 11 stands, and 11 typed again still grants it. What names a controller (its
// slot, family, model, firmware and link) leaves out the parameter revision that the rescan
// compares, so the codes of the one before are kept as this one's.
TEST(ControllerFiguresReviewProbe, ARescanFindingAnotherParameterRevisionEndsTheLogin) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    CustomSettings.FromDev = true;
    in.first->parameters().set(15, 0, 2, 11);
    in.first->parameters().set(15, 0, 3, 22);
    in.Start();
    in.RunFor(1000);
    UserLogin = false;
    auto* login = static_cast<frmLogin*>(Create_frmLogin());
    login->show();
    login->txtPassword()->setText(QStringLiteral("11"));
    login->cmdOK()->click();
    ASSERT_TRUE(UserLogin);
    const uint8_t sw = InstrumentTable[1].SwRevision;
    const uint8_t par = InstrumentTable[1].ParRevision;
    sim::ControllerSpec spec;
    spec.family = Family::Tarv;
    spec.model = 10;
    spec.swRevision = sw;
    spec.parRevision = par + 1;
    sim::SimController* replaced = in.sims.add(1, *sim::normalizedSpec(spec));
    ASSERT_NE(replaced, nullptr);
    replaced->parameters().set(15, 0, 2, 33);
    replaced->parameters().set(15, 0, 3, 44);
    replaced->addFault(Fault::exception(2).onFunction(4).onRegister(0x5004));
    const qsizetype before = in.sims.engine.requests().size();
    in.RunFor(70000);
    ASSERT_EQ(InstrumentTable[1].ParRevision, par + 1) << "the rescan identified the new one";
    ASSERT_EQ(InstrumentTable[1].SwRevision, sw);
    bool wentOnLineAgain = false;
    const auto& requests = in.sims.engine.requests();
    for (qsizetype i = before; i < requests.size(); ++i) {
        wentOnLineAgain = wentOnLineAgain || requests[i].reg == 0x5004;
    }
    ASSERT_TRUE(wentOnLineAgain) << "the codes of the one found were asked for";
    EXPECT_FALSE(UserLogin) << "the login granted with the code of the one before stands";
    UserLogin = false;
    auto* again = static_cast<frmLogin*>(Create_frmLogin());
    again->show();
    again->txtPassword()->setText(QStringLiteral("11"));
    again->cmdOK()->click();
    EXPECT_FALSE(UserLogin) << "the code of the one before grants the login";
}

// The multiple-commands window is open on Tarv A; the operator checks its seventh box (the Tarv's
// command 7) and, before Execute, picks Nesk B in the list. Back in the window (its activation
// lays the boxes out for the Nesk), the box stays checked, now as the Nesk's command 6, which
// also asks for a restart: Execute sends B a command and a restart the operator never chose for
// it. The check was the operator's choice of A's command; it does not carry to another command.
TEST(ControllerFiguresReviewProbe, ACommandCheckedForOneFamilyIsNotSentAsAnotherOnesCommand) {
    TwoControllers in(Family::Tarv, 10, Family::Nesk, 12);
    in.Start();
    UserLogin = true;
    in.RunFor(1000);
    MainWindow().menuItem(QStringLiteral("mnuComandiTop"))->trigger();
    in.RunFor(100);
    auto* window =
        qobject_cast<frmComandiMultipli*>(FindForm(QStringLiteral("frmComandiMultipli")));
    ASSERT_NE(window, nullptr);
    const QString tarvText = window->chkComando(6)->text();
    window->chkComando(6)->setChecked(true);
    in.Pick(2);
    in.RunFor(3000);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activate);
    ASSERT_NE(window->chkComando(6)->text(), tarvText) << "the boxes are laid out for the Nesk";
    in.Mark();
    window->findChild<QPushButton*>(QStringLiteral("cmdEsegui"))->click();
    in.RunFor(5000);
    const QStringList commands = in.Writes(2).filter(QRegularExpression(QStringLiteral("^2ff0=")));
    EXPECT_EQ(commands, QStringList{})
        << "box now reads: " << window->chkComando(6)->text().toStdString();
    delete window;
}

QStringList FftGrid() {
    QStringList out;
    auto* window = qobject_cast<frmFFT*>(FindForm(QStringLiteral("frmFFT")));
    if (window == nullptr || !window->isVisible()) {
        return out;
    }
    const QTableWidget* grid = window->GriFFT();
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = grid->item(r, c);
            out << (item != nullptr ? item->text() : QString());
        }
    }
    return out;
}

// The live spectrum window of Pelm A is open, showing A's capture; the operator picks Pelm B,
// which refuses the capture (busy). The window goes on showing A's harmonic table as B's, before
// anything is asked of B and after B refused the capture asked again (the refusal clears the
// charts and says the read failed, above A's table): going on line to another controller empties
// the harmonic-event window, not the live spectrum.
TEST(ControllerFiguresReviewProbe, TheLiveSpectrumShowsNothingOfTheControllerBefore) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    sim::SimPelmEvents::writeHarmonicEvent(
        *in.first, 8, sim::SimPelmEvents::sampleEvent(3, sim::pelmWaveSamples(2)));
    in.second->addFault(Fault::exception(6).onFunction(6).onRegister(0x300D));
    in.Start();
    in.RunFor(1000);
    in.Word("FFT");
    in.RunFor(2000);
    const QStringList shownForA = FftGrid();
    ASSERT_FALSE(shownForA.isEmpty()) << "the window shows A's spectrum";
    ASSERT_FALSE(shownForA.filter(QRegularExpression(QStringLiteral("^0*[1-9][0-9]*$"))).isEmpty())
        << "A's spectrum has figures: " << shownForA.join(' ').toStdString();
    in.Pick(2);
    in.RunFor(3000);
    const QStringList afterPick = FftGrid();
    EXPECT_TRUE(afterPick.isEmpty() || afterPick != shownForA)
        << "A's spectrum is shown once B is current, before anything is asked of B";
    in.Word("FFT");  // the operator asks for B's spectrum again
    in.RunFor(3000);
    const QStringList shownForB = FftGrid();
    EXPECT_TRUE(shownForB.isEmpty() || shownForB != shownForA)
        << "A's spectrum is shown under B's refused capture";
    delete FindForm(QStringLiteral("frmFFT"));
}

}  // namespace
}  // namespace pelm::test
