// One controller's figures stay its own. After a pick of another controller (before its first
// read has answered, after its reads, and after reads it refused) nothing of the controller before
// is shown, judged, sent or used to enable a control; no controller's answer changes a program
// setting. The records checked are those that src/state/README.md classes as one controller's
// figures, and the program settings and jobs' own records a pick might carry over: a record added
// there gets its line in Figures().

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "base/ControllerPick.h"
#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "core/windows/frmLogin.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmFFT.h"
#include "datalog/frmHarEve.h"
#include "devices/families/FamilyFrontWindow.h"
#include "devices/families/FamilyTurns.h"
#include "devices/families/KeypadDrawing.h"
#include "devices/main/frmFrontOrvo.h"
#include "setup/pages/SetupTransfer.h"
#include "sim/SimPelmEvents.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "state/LoopTimes.h"
#include "state/PendingRequests.h"
#include "support/FigureRecords.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/Shape.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// A record as it stands now, and what of it has changed since (empty: nothing).
struct Figure {
    std::string name;
    std::function<std::function<QString()>()> take;
};

template <auto& record>
Figure FigureOf(const char* name) {
    return {name, [] {
                const auto copy = record;
                return std::function<QString()>(
                    [copy] { return copy == record ? QString() : QStringLiteral("differs"); });
            }};
}

// A value read through the call that tells it, for a record its own file keeps.
template <typename Read>
Figure ValueOf(const char* name, Read read) {
    return {name, [read] {
                const auto copy = read();
                return std::function<QString()>([copy, read] {
                    return copy == read() ? QString() : QStringLiteral("differs");
                });
            }};
}

// What the main window shows as figures, and which step buttons it enables (the time a cycle
// took is no figure of a controller).
QStringList MainWindowShows() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const Label* label : w.findChildren<Label*>()) {
        if (label->objectName() == QLatin1String("Refresh")) {
            continue;
        }
        out << label->objectName() + QLatin1Char('=') + label->text();
    }
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        out << QStringLiteral("IN %1 %2").arg(i).arg(w.cmdStepIn(i)->isEnabled());
    }
    // What the window shows by a position rather than a text: the set-point bar (a step is
    // taken from where it stands), sliders, progress bars and the bars flooded to a percent.
    for (const QAbstractSlider* slider : w.findChildren<QAbstractSlider*>()) {
        out << slider->objectName() + QLatin1Char('=') + QString::number(slider->value());
    }
    for (const QProgressBar* bar : w.findChildren<QProgressBar*>()) {
        out << bar->objectName() + QLatin1Char('=') + QString::number(bar->value());
    }
    for (const QAbstractSpinBox* box : w.findChildren<QAbstractSpinBox*>()) {
        out << box->objectName() + QLatin1Char('=') + box->text();
    }
    for (const Panel3D* bar : w.findChildren<Panel3D*>()) {
        out << bar->objectName() + QLatin1Char('=') + QString::number(bar->floodPercent());
    }
    return out;
}

// The records of one controller's figures (the inventory's class), and the main window.
const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures{
        FigureOf<DeviceStatus>("DeviceStatus"),
        FigureOf<PelmSetpoint>("PelmSetpoint"),
        FigureOf<MeasuredStepKvar>("MeasuredStepKvar"),
        FigureOf<StepKvar>("StepKvar"),
        FigureOf<TarvData>("TarvData"),
        FigureOf<NeskData>("NeskData"),
        FigureOf<StepInMarks>("StepInMarks"),
        FigureOf<StepSwitchMarks>("StepSwitchMarks"),
        FigureOf<EventLogHead>("EventLogHead"),
        FigureOf<DeviceAccessCodes>("DeviceAccessCodes"),
        // Program settings: no controller's answer changes one.
        FigureOf<CustomSettings>("CustomSettings"),
        FigureOf<AlarmCount>("AlarmCount"),
        FigureOf<UserPassword>("UserPassword"),
        FigureOf<LinkSettings>("LinkSettings"),
        // Jobs' own: none outlives its job into the controller picked.
        ValueOf("picksWaiting", [] { return PickWaiting(); }),
        ValueOf("ControllerHeld (the closed test's restores owed)",
                [] { return ControllerHeld(); }),
        ValueOf("lastSent", [] { return LastSentSetup().size(); }),
        // A key held in a controller is that controller's: none is claimed held in the one picked.
        ValueOf("FrontKeyHeldBy", [] { return PendingRequests.FrontKeyHeldBy.has_value(); }),
        {"the main window's figures and step buttons",
         [] {
             const QStringList copy = MainWindowShows();
             return std::function<QString()>([copy] {
                 const QStringList now = MainWindowShows();
                 QStringList changed;
                 for (qsizetype i = 0; i < now.size() && i < copy.size(); ++i) {
                     if (now[i] != copy[i]) {
                         changed << copy[i] + QStringLiteral(" -> ") + now[i];
                     }
                 }
                 return changed.join(QStringLiteral("; "));
             });
         }},
    };
    return figures;
}

using Held = std::vector<std::function<QString()>>;

Held HoldAll() {
    Held held;
    for (const Figure& f : Figures()) {
        held.push_back(f.take());
    }
    return held;
}

void ExpectStillHeld(const Held& held, const char* moment) {
    ASSERT_EQ(held.size(), Figures().size());
    for (size_t i = 0; i < held.size(); ++i) {
        const QString changed = held[i]();
        EXPECT_TRUE(changed.isEmpty())
            << Figures()[i].name << " " << moment << ": " << changed.toStdString();
    }
}

// Every request the controller is asked, but its identification, answered with an exception.
// Figures of the first controller that a fresh record would not hold.
void GiveFigures(sim::SimController* c, Family family) {
    if (family == Family::Pelm) {
        c->setStatus(0xB3);  // manual, alarm, autoset state 2, step powers, three-phase
        c->setRegister(0x200D, 105);
        return;
    }
    c->setTest();
    c->setAlarm(true);
}

// Slot 1 on line for three seconds, then slot 2 picked: at slot 2's first request, and once every
// reader of its poll has had its turn, the moments are told.
void RunPick(Family family, int model, bool firstAnswers, bool secondAnswers,
             const std::function<void()>& atFirstRequest, const std::function<void()>& later) {
    TwoControllers in(family, model, family, model);
    if (firstAnswers) {
        GiveFigures(in.first, family);
    }
    in.Start();
    if (!firstAnswers) {
        RefuseAll(in.first);
    }
    if (!secondAnswers) {
        RefuseAll(in.second);
    }
    in.RunFor(3000);
    bool told = false;
    const QMetaObject::Connection hook =
        QObject::connect(&in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
                         [&](const sim::SimRequest& r) {
                             if (told || r.address != 2) {
                                 return;
                             }
                             told = true;
                             atFirstRequest();
                         });
    in.Pick(2);
    QObject::disconnect(hook);
    EXPECT_TRUE(told);
    in.RunFor(24000);
    later();
}

// One controller of each family, the same model on both slots.
struct OneOfEachFamily {
    const char* name;
    Family family;
    int model;
};
const OneOfEachFamily kOneOfEachFamily[] = {
    {"Pelm", Family::Pelm, 2}, {"Tarv", Family::Tarv, 10}, {"Nesk", Family::Nesk, 12}};

class ControllerFigures : public ::testing::Test {};

// For each family, what the records hold after a pick of slot 2 is compared with what they hold
// when slot 1 gave nothing (it refused every read): any difference is slot 1's.
TEST_F(ControllerFigures, NoFigureOfTheControllerBeforeOutlivesAPick) {
    for (const OneOfEachFamily& c : kOneOfEachFamily) {
        for (const bool secondAnswers : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (secondAnswers ? ", picked one answers" : ", picked one refuses"));
            Held first;
            Held later;
            RunPick(
                c.family, c.model, false, secondAnswers, [&] { first = HoldAll(); },
                [&] { later = HoldAll(); });
            RunPick(
                c.family, c.model, true, secondAnswers,
                [&] { ExpectStillHeld(first, "before the first read of the controller picked"); },
                [&] {
                    ExpectStillHeld(later,
                                    secondAnswers ? "after its reads" : "after reads it refused");
                });
        }
    }
}

// For each family: the controller picked refuses every read, so none of its measures is ever
// read. Before and after those reads the main window shows no measure as a value: no fresh
// record's zero, no zero of a read refused, and nothing of the controller before.
TEST_F(ControllerFigures, NoMeasureIsShownUntilAReadOfTheControllerPickedBringsIt) {
    for (const OneOfEachFamily& c : kOneOfEachFamily) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        GiveFigures(in.first, c.family);
        in.Start();
        in.RunFor(12000);
        RefuseAll(in.second);
        in.Pick(2);
        in.RunFor(24000);
        frmMain& w = MainWindow();
        for (Label* label :
             {w.labVolt(0), w.labCurr(0), w.labOvrl(0), w.labKvar(), w.labTemp(), w.labCosf(),
              w.labIndCap(), w.LabSetDpf(), w.labSetIndCap(), w.labWeek(), w.labSfas(0)}) {
            EXPECT_EQ(label->text(), QStringLiteral("---")) << label->objectName().toStdString();
        }
        for (Panel3D* bar : {w.barVolt(), w.barCurr(), w.barOvrl(), w.barKvarPlu(), w.barKvarMin(),
                             w.barTempPlu()}) {
            EXPECT_EQ(bar->floodPercent(), 0) << bar->objectName().toStdString();
        }
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(w.ssdCosf(k)->caption(), 191) << "digit " << k;
        }
    }
}

// A Tarv in test mode, then a Nesk in manual mode picked, which refuses its status read: its step
// buttons wait for its own mode, and a click of IN writes nothing into the Nesk's keypad-lock
// register (the Tarv's test-mode step register).
TEST_F(ControllerFigures, AStepButtonWaitsForTheModeOfTheControllerPicked) {
    TwoControllers in(Family::Tarv, 10, Family::Nesk, 12);
    in.first->setTest();
    in.second->setManual();
    in.second->addFault(Fault::exception(2).onFunction(7));
    in.Start();
    in.RunFor(3000);
    ASSERT_TRUE(DeviceStatus.Test);
    in.Pick(2);
    in.RunFor(3000);
    in.Mark();
    EXPECT_FALSE(MainWindow().cmdStepIn(0)->isEnabled());
    MainWindow().cmdStepIn(0)->click();
    in.RunFor(1000);
    const QStringList steps = in.Writes(2).filter(QRegularExpression(QStringLiteral("^300[5-8]=")));
    EXPECT_EQ(steps, QStringList{});
    EXPECT_FALSE(in.second->keypadLocked());
}

// "B Setup" on the Pelm picked is judged by its own autoset state: while its status is refused,
// neither the other Pelm's state 2 asks the question and restarts it, nor the other's state 0 lets
// the page open on a Pelm in state 2.
TEST_F(ControllerFigures, TheSetupQuestionJudgesThePelmPicked) {
    struct Case {
        const char* name;
        quint8 firstStatus;
        quint8 secondStatus;
    };
    const Case cases[] = {{"the first in autoset state 2", 0x10, 0x00},
                          {"the one picked in autoset state 2", 0x00, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
        in.first->setStatus(c.firstStatus);
        in.second->setStatus(c.secondStatus);
        in.second->addFault(Fault::exception(2).onFunction(7));
        in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.Mark();
        in.Word("B Setup");

        in.RunFor(1000);
        EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Question), QStringList{});
        EXPECT_EQ(in.Writes(2), QStringList{});
        const QWidget* page = FindForm(QStringLiteral("frmSetup"));
        EXPECT_TRUE(page == nullptr || !page->isVisible()) << "a page opened on a guess";
    }
}

// Tarv A holds 95, Tarv B 90: after a pick of B, Up steps from B's own set-point (91), never from
// A's; before B's set-point is read there is nothing to step from, and nothing is written.
TEST_F(ControllerFigures, ASetpointStepStartsFromTheControllerPicked) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    in.first->setRegister(0x2000, 95 << 8);
    in.second->setRegister(0x2000, 90 << 8);
    in.Start();
    in.RunFor(10000);
    ASSERT_FLOAT_EQ(TarvData.SetpointCode, 95.0F);
    in.Pick(2);
    in.Mark();
    MainWindow().udSetPoint()->upButton()->click();
    in.RunFor(100);
    const QStringList early = in.Writes(2);
    EXPECT_TRUE(early.isEmpty() || early == QStringList{QStringLiteral("3004=91")})
        << early.join(' ').toStdString();
    // A click with nothing to step from is told; one that was written is not.
    EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Message).size(), early.isEmpty() ? 1 : 0);
    in.RunFor(10000);
    ASSERT_FLOAT_EQ(TarvData.SetpointCode, early.isEmpty() ? 90.0F : 91.0F);
    in.Mark();
    MainWindow().udSetPoint()->upButton()->click();
    in.RunFor(100);
    EXPECT_EQ(in.Writes(2),
              QStringList{early.isEmpty() ? QStringLiteral("3004=91") : QStringLiteral("3004=92")});
}

// With the codes taken from the device, a login granted with Tarv A's code ends when Tarv B
// becomes current, though B refuses its own codes.
TEST_F(ControllerFigures, ALoginGrantedWithAControllersCodeEndsWithIt) {
    struct Case {
        const char* typed;
        bool advanced;
    };
    for (const Case& c : {Case{"11", false}, Case{"22", true}}) {
        SCOPED_TRACE(c.typed);
        TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
        CustomSettings.FromDev = true;
        in.first->parameters().set(15, 0, 2, 11);
        in.first->parameters().set(15, 0, 3, 22);
        in.second->parameters().set(15, 0, 2, 33);
        in.second->parameters().set(15, 0, 3, 44);
        in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x5004));
        in.Start();
        in.RunFor(1000);
        UserLogin = false;
        auto* login = static_cast<frmLogin*>(Create_frmLogin());
        login->show();
        login->txtPassword()->setText(QLatin1String(c.typed));
        login->cmdOK()->click();
        ASSERT_TRUE(UserLogin);
        ASSERT_EQ(AdvancedLogin, c.advanced);
        in.Pick(2);
        in.RunFor(1000);
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
    }
}

// With the codes taken from the device, a login granted with Tarv A's code ends when the operator
// picks a slot that is switched off: A is no longer current, though nothing goes on line. Its code
// typed again grants nothing there.
TEST_F(ControllerFigures, ALoginGrantedWithAControllersCodeEndsAtAPickOfASlotSwitchedOff) {
    struct Case {
        const char* typed;
        bool advanced;
    };
    for (const Case& c : {Case{"11", false}, Case{"22", true}}) {
        SCOPED_TRACE(c.typed);
        TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
        CustomSettings.FromDev = true;
        in.first->parameters().set(15, 0, 2, 11);
        in.first->parameters().set(15, 0, 3, 22);
        in.Start();
        in.RunFor(1000);
        InstrumentTable[2].SlotEnable = 0;
        UserLogin = false;
        auto* login = static_cast<frmLogin*>(Create_frmLogin());
        login->show();
        login->txtPassword()->setText(QLatin1String(c.typed));
        login->cmdOK()->click();
        ASSERT_TRUE(UserLogin);
        ASSERT_EQ(AdvancedLogin, c.advanced);
        in.Pick(2);
        in.RunFor(1000);
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
        // Slot 2 current: the login window no longer knows slot 1's code.
        UserLogin = false;
        AdvancedLogin = false;
        auto* again = static_cast<frmLogin*>(Create_frmLogin());
        again->show();
        again->txtPassword()->setText(QLatin1String(c.typed));
        again->cmdOK()->click();
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
    }
}

// A rescan of the slow tasks that finds another controller at the current slot, of the same family
// and model but of another firmware revision, begins it afresh: a login granted with the code of
// the one before ends, its code grants nothing, and the revisions in use are the new one's.
TEST_F(ControllerFigures, ARescanFindingAnotherRevisionAtTheSlotBeginsItAfresh) {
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
    const uint8_t before = InstrumentTable[1].SwRevision;
    sim::ControllerSpec spec;
    spec.family = Family::Tarv;
    spec.model = 10;
    spec.swRevision = before + 1;
    sim::SimController* replaced = in.sims.add(1, *sim::normalizedSpec(spec));
    ASSERT_NE(replaced, nullptr);
    replaced->parameters().set(15, 0, 2, 33);
    replaced->parameters().set(15, 0, 3, 44);
    in.RunFor(70000);
    ASSERT_EQ(InstrumentTable[1].SwRevision, before + 1) << "the rescan identified the new one";
    EXPECT_EQ(CurrentInstrument.SwRevision, before + 1);
    EXPECT_FALSE(UserLogin);
    UserLogin = false;
    auto* again = static_cast<frmLogin*>(Create_frmLogin());
    again->show();
    again->txtPassword()->setText(QStringLiteral("11"));
    again->cmdOK()->click();
    EXPECT_FALSE(UserLogin);
}

// For each family: a rescan that finds at the current slot another controller of the same model
// but another firmware revision, which refuses every read, leaves no status of the one before
// standing as the new one's (its mode, alarm and autoset state are unknown until it answers).
TEST_F(ControllerFigures, ARescanFindingAnotherRevisionLeavesNoStatusOfTheOneBefore) {
    for (const OneOfEachFamily& c : kOneOfEachFamily) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        GiveFigures(in.first, c.family);
        in.Start();
        in.RunFor(3000);
        ASSERT_TRUE(DeviceStatus.Read);
        const uint8_t before = InstrumentTable[1].SwRevision;
        sim::ControllerSpec spec;
        spec.family = c.family;
        spec.model = c.model;
        spec.swRevision = before + 1;
        sim::SimController* replaced = in.sims.add(1, *sim::normalizedSpec(spec));
        ASSERT_NE(replaced, nullptr);
        RefuseAll(replaced);
        in.RunFor(70000);
        ASSERT_EQ(InstrumentTable[1].SwRevision, before + 1) << "the rescan identified the new one";
        EXPECT_FALSE(DeviceStatus.Read);
        EXPECT_FALSE(DeviceStatus.Manual);
    }
}

// For each family: the rescan of the slow tasks while on line to slot 1, with the controller at
// slot 2 fallen silent. A slot that answers no identification is marked absent and takes the
// program off line, whichever slot it is, though slot 1 answers throughout; slot 1 stays the one
// in use, and the later passes leave the program off line. Off line, nothing of slot 1 stays shown
// as a value or enables a step button, and nothing is asked of the silent slot but who it is.
TEST_F(ControllerFigures, ARescanWithAnotherSlotSilentGoesOffLine) {
    for (const OneOfEachFamily& c : kOneOfEachFamily) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        GiveFigures(in.first, c.family);
        in.Start();
        in.RunFor(3000);
        ASSERT_TRUE(CurrentInstrument.Online);
        ASSERT_TRUE(DeviceStatus.Read);
        in.second->addFault(Fault::silence());
        in.Mark();
        const qsizetype before = in.sims.engine.requests().size();
        in.RunFor(12000);
        QList<int> askedOfTheSilentSlot;
        const auto& requests = in.sims.engine.requests();
        for (qsizetype i = before; i < requests.size(); ++i) {
            if (requests[i].address == 2) {
                askedOfTheSilentSlot << requests[i].function;
            }
        }
        ASSERT_TRUE(askedOfTheSilentSlot.contains(17)) << "no rescan asked slot 2 who it is";
        for (const int function : askedOfTheSilentSlot) {
            EXPECT_TRUE(function == 17 || function == 18) << "function " << function;
        }
        EXPECT_EQ(InstrumentTable[2].Present, 0);
        EXPECT_FALSE(CurrentInstrument.Online);
        EXPECT_EQ(CurrentInstrument.Slot, 1);
        in.RunFor(12000);
        EXPECT_FALSE(CurrentInstrument.Online);
        frmMain& w = MainWindow();
        for (Label* label :
             {w.labVolt(0), w.labCurr(0), w.labOvrl(0), w.labKvar(), w.labTemp(), w.labCosf(),
              w.labIndCap(), w.LabSetDpf(), w.labSetIndCap(), w.labWeek(), w.labSfas(0)}) {
            EXPECT_EQ(label->text(), QStringLiteral("---")) << label->objectName().toStdString();
        }
        for (Panel3D* bar : {w.barVolt(), w.barCurr(), w.barOvrl(), w.barKvarPlu(), w.barKvarMin(),
                             w.barTempPlu()}) {
            EXPECT_EQ(bar->floodPercent(), 0) << bar->objectName().toStdString();
        }
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(w.ssdCosf(k)->caption(), 191) << "digit " << k;
        }
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            EXPECT_FALSE(w.cmdStepIn(i)->isEnabled()) << "IN " << i;
            EXPECT_FALSE(w.cmdStepOut(i)->isEnabled()) << "OUT " << i;
        }
        EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Message), QStringList{});
    }
}

// Pelm A in autoset state 2 is found replaced by the hourly rescan with a Pelm of another revision
// in state 0, which refuses its status read: "B Setup" asks nothing and writes nothing to it on A's
// autoset state.
TEST_F(ControllerFigures, TheSetupQuestionAfterARescanJudgesTheControllerFound) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    in.first->setStatus(0x10);
    in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
    in.Start();
    in.RunFor(3000);
    const uint8_t before = InstrumentTable[1].SwRevision;
    sim::ControllerSpec spec;
    spec.family = Family::Pelm;
    spec.model = 2;
    spec.swRevision = before + 1;
    sim::SimController* replaced = in.sims.add(1, *sim::normalizedSpec(spec));
    ASSERT_NE(replaced, nullptr);
    replaced->setStatus(0x00);
    replaced->addFault(Fault::exception(2).onFunction(7));
    in.RunFor(70000);
    ASSERT_EQ(InstrumentTable[1].SwRevision, before + 1) << "the rescan identified the new one";
    in.Mark();
    in.Word("B Setup");
    in.RunFor(1000);
    EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Question), QStringList{});
    EXPECT_EQ(in.Writes(1), QStringList{});
}

// The edition that blocks capacitive set-points is known by its expert password: a Tarv's advanced
// code, taken from the device, does not take its place, so a Pelm picked next that blocks them is
// still asked, and gets no capacitive set-point.
TEST_F(ControllerFigures, AControllersCodeNeverChangesTheEdition) {
    TwoControllers in(Family::Tarv, 10, Family::Pelm, 2);
    CustomSettings.FromDev = true;
    CustomSettings.ExpPass = CustomSettings.CapBlockMarker;
    in.first->parameters().set(15, 0, 3, 22);
    in.second->setRegister(0x1617, 1);  // capacitive set-points blocked
    in.Start();
    in.RunFor(1000);
    EXPECT_EQ(CustomSettings.ExpPass, CustomSettings.CapBlockMarker);
    in.Pick(2);
    in.RunFor(3000);
    in.Mark();
    QScrollBar* bar = MainWindow().barSetPoint();
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    in.RunFor(100);
    EXPECT_EQ(in.Writes(2), QStringList{});
    EXPECT_EQ(CustomSettings.ExpPass, CustomSettings.CapBlockMarker);
}

// The Pelm front panel open across a pick of a Pelm of another model: the drawn panel names the
// model picked and shows its LEDs (no fifth row of four on an 8-step model), not the one before's.
TEST_F(ControllerFigures, TheFrontPanelFollowsThePelmPicked) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 1);
    in.Start();
    in.RunFor(1000);
    in.Word("Front");
    auto* panel = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->shpLed(5, 0)->isVisibleTo(panel));
    ASSERT_EQ(panel->Image1()->familyName(), InstrumentTable[1].ModelName.trimmed());
    ASSERT_NE(InstrumentTable[2].ModelName.trimmed(), InstrumentTable[1].ModelName.trimmed());
    in.Pick(2);
    in.RunFor(1000);
    EXPECT_FALSE(panel->shpLed(5, 0)->isVisibleTo(panel));
    EXPECT_EQ(panel->Image1()->familyName(), InstrumentTable[2].ModelName.trimmed());
    delete panel;
}

// A Tarv picked with the Pelm front panel open: the panel stays dark, and keeps the Pelm's plate;
// it never shows the Tarv's name over a Pelm's keypad.
TEST_F(ControllerFigures, ThePelmFrontPanelIsNoPictureOfATarvPicked) {
    TwoControllers in(Family::Pelm, 2, Family::Tarv, 10);
    in.Start();
    in.RunFor(1000);
    in.Word("Front");
    auto* panel = qobject_cast<frmFrontOrvo*>(FindForm(QStringLiteral("frmFrontOrvo")));
    ASSERT_NE(panel, nullptr);
    const QString plate = panel->Image1()->familyName();
    in.Pick(2);
    in.RunFor(1000);
    EXPECT_EQ(panel->Image1()->familyName(), plate);
    EXPECT_NE(panel->Image1()->familyName(), InstrumentTable[2].ModelName.trimmed());
    delete panel;
}

// The harmonic events of a single-phase Pelm picked after a three-phase one are shown with its one
// voltage, already in the reload that the pick's pass serves.
TEST_F(ControllerFigures, TheHarmonicEventsOfThePelmPickedShowItsOwnPhases) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    for (sim::SimController* c : {in.first, in.second}) {
        for (int slot = 0; slot <= 8; ++slot) {
            sim::SimPelmEvents::writeHarmonicEvent(
                *c, slot, sim::SimPelmEvents::sampleEvent(slot, sim::pelmWaveSamples(2)));
        }
    }
    in.first->setStatus(0x80);  // three-phase
    in.second->setStatus(0x00);
    in.Start();
    in.RunFor(3000);
    in.Word("Wave");
    ASSERT_NE(FindForm(QStringLiteral("frmHarEve")), nullptr);
    ASSERT_EQ(VoltageChannels, 3);
    in.Pick(2);
    EXPECT_EQ(VoltageChannels, 1);
}

// The register a Tarv or a Nesk answers its step states at.
int StateRegister(Family family) {
    return family == Family::Tarv ? 0x1000 : 0x20D0;
}

// What step 1's panel offers: its picture, and whether IN and OUT act.
struct StepOffer {
    bool picture;
    bool in;
    bool out;
};

// A Tarv's steps are offered only once its insertion order is read, at the slow tick: run until
// it is, and the step display after it has drawn them (a Nesk has no order to read).
void RunUntilTheOrderIsRead(TwoControllers& in, Family family) {
    if (family != Family::Tarv) {
        return;
    }
    for (int t = 0; t < 12000 && !TarvData.SequentialInsertRead; t += 100) {
        in.RunFor(100);
    }
    in.RunFor(1000);
}

StepOffer StepOneOffers() {
    frmMain& w = MainWindow();
    return {!w.picStep(0)->picture().isNull(), w.cmdStepIn(0)->isEnabled(),
            w.cmdStepOut(0)->isEnabled()};
}

// For each family, both in manual mode with the user logged in, step 1 on in both: a state no read
// brought shows neither on nor off, and no IN or OUT button acts on it. Once after a pick of a
// controller that refuses its state read (no state of the one before, and no fresh record's
// "off"), once when the controller in use begins to refuse it (no state of an earlier read).
TEST_F(ControllerFigures, AStepStateNoReadBroughtIsNeitherOnNorOffAndSwitchesNothing) {
    for (const OneOfEachFamily& c : kOneOfEachFamily) {
        if (c.family == Family::Pelm) {
            continue;
        }
        for (const bool pick : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (pick ? ", the one picked refuses its states"
                                                     : ", the one in use refuses its states"));
            TwoControllers in(c.family, c.model, c.family, c.model);
            for (sim::SimController* sc : {in.first, in.second}) {
                sc->setManual();
                sc->setStep(0, true);
            }
            in.Start();
            UserLogin = true;
            in.RunFor(3000);
            RunUntilTheOrderIsRead(in, c.family);
            const StepOffer read = StepOneOffers();
            ASSERT_TRUE(read.picture && read.in && read.out) << "the state read shows step 1";
            sim::SimController* refusing = pick ? in.second : in.first;
            refusing->addFault(
                Fault::exception(2).onFunction(4).onRegister(StateRegister(c.family)));
            if (pick) {
                in.Pick(2);
            }
            in.RunFor(6000);
            ASSERT_TRUE(DeviceStatus.Read && DeviceStatus.Manual) << "its mode was read";
            const StepOffer unread = StepOneOffers();
            EXPECT_FALSE(unread.picture) << "a state shown";
            EXPECT_FALSE(unread.in);
            EXPECT_FALSE(unread.out);
            // Its states answered again, the step shows and switches as before.
            refusing->clearFaults();
            in.RunFor(3000);
            RunUntilTheOrderIsRead(in, c.family);
            const StepOffer again = StepOneOffers();
            EXPECT_TRUE(again.picture && again.in && again.out);
        }
    }
}

// A Tarv that inserts its steps in sequence offers the last step on and the one after it only
// where its other steps would be offered: in manual mode, from states read. In automatic mode, or
// in manual mode with its states refused, no step is offered, not even the first.
TEST_F(ControllerFigures, SequentialInsertionOffersAStepOnlyWhereTheModeAndAStateReadLetIt) {
    struct Case {
        const char* name;
        bool manual;
        bool statesRefused;
        QList<int> offered;
    };
    const Case cases[] = {{"manual", true, false, {0}},
                          {"automatic", false, false, {}},
                          {"manual, states refused", true, true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
        in.first->parameters().set(2, 0, 28, 1);  // steps inserted in sequence
        c.manual ? in.first->setManual() : in.first->setAutomatic();
        if (c.statesRefused) {
            in.first->addFault(Fault::exception(2).onFunction(4).onRegister(0x1000));
        }
        in.Start();
        UserLogin = true;
        in.RunFor(12000);  // the insertion mode is read with the slow tasks
        ASSERT_TRUE(TarvData.SequentialInsert);
        QList<int> offered;
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            if (MainWindow().cmdStepIn(i)->isEnabled()) {
                offered << i;
            }
        }
        EXPECT_EQ(offered, c.offered);
    }
}

// A Nesk's weekly power factor, and a Tarv's or a Nesk's set-point, read once and then refused:
// each shows "---" from the refused read on, and a set-point step has nothing to start from.
TEST_F(ControllerFigures, AWeeklyPowerFactorOrASetpointRefusedIsShownNoMore) {
    struct Case {
        const char* name;
        Family family;
        int model;
        int reg;
        Label* (*label)();
    };
    const Case cases[] = {
        {"Nesk weekly power factor", Family::Nesk, 12, 0x000A,
         [] { return MainWindow().labWeek(); }},
        {"Nesk set-point", Family::Nesk, 12, 0x200C, [] { return MainWindow().LabSetDpf(); }},
        {"Tarv set-point", Family::Tarv, 10, 0x2000, [] { return MainWindow().LabSetDpf(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.family, c.model, c.family, c.model);
        if (c.family == Family::Tarv) {
            in.first->setRegister(0x2000, 95 << 8);
        } else {
            in.first->setRegister(0x200C, 95);
            in.first->setRegister32(0x000A, 93);
        }
        in.Start();
        in.RunFor(12000);
        ASSERT_NE(c.label()->text(), QStringLiteral("---")) << "the first read shows it";
        in.first->addFault(Fault::exception(2).onFunction(4).onRegister(c.reg));
        in.RunFor(12000);
        EXPECT_EQ(c.label()->text(), QStringLiteral("---"));
        if (c.reg == 0x000A) {
            continue;
        }
        in.Mark();
        MainWindow().udSetPoint()->upButton()->click();
        in.RunFor(100);
        EXPECT_EQ(in.Writes(1), QStringList{});
    }
}

// A Tarv or Nesk keypad left open across a pick. For a controller its keys fit it is laid out
// afresh, plate and keys; for another it keeps its own plate, its keys go dark, and a key pressed
// there, clicked or typed, reaches no controller: the same place on the other keypad is another
// key, or the same key of another controller.
TEST_F(ControllerFigures, AKeypadLeftOpenPressesKeysOnlyOnTheControllerItIsLaidOutFor) {
    struct Case {
        const char* name;
        Family first;
        int firstModel;
        Family second;
        int secondModel;
        const char* window;
        QString sentToTheSecond;  // the key's write when the keypad fits the second
    };
    const Case cases[] = {
        {"a Nesk picked under a Tarv keypad",
         Family::Tarv,
         10,
         Family::Nesk,
         12,
         "frmFrontTarv8",
         {}},
        {"a Tarv picked under a Nesk keypad",
         Family::Nesk,
         12,
         Family::Tarv,
         10,
         "frmFrontNesk",
         {}},
        {"a Nesk of another keypad picked under a Nesk's cross",
         Family::Nesk,
         14,
         Family::Nesk,
         12,
         "frmFrontTarv8",
         {}},
        {"a Tarv picked under a Tarv keypad", Family::Tarv, 10, Family::Tarv, 10, "frmFrontTarv8",
         QStringLiteral("2200=8")},
        {"a Nesk picked under a Nesk keypad", Family::Nesk, 12, Family::Nesk, 13, "frmFrontNesk",
         QStringLiteral("300b=32")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoControllers in(c.first, c.firstModel, c.second, c.secondModel);
        in.Start();
        in.RunFor(1000);
        UserLogin = true;
        in.Word("Front");
        auto* panel = qobject_cast<FamilyFrontWindow*>(FindForm(QLatin1String(c.window)));
        ASSERT_NE(panel, nullptr);
        const QString plate = panel->ImgPanel()->title();
        const bool fits = !c.sentToTheSecond.isEmpty();
        in.Pick(2);
        in.RunFor(1000);
        in.Mark();
        // Up, clicked (Puls(1), key 2 on both keypads) and typed.
        panel->Puls_MouseDown(1);
        panel->Puls_MouseUp(1);
        panel->Form_KeyDown(Qt::Key_Up, Qt::NoModifier);
        panel->Form_KeyUp(Qt::Key_Up, Qt::NoModifier);
        in.RunFor(1000);
        const QStringList keys =
            in.Writes(2).filter(QRegularExpression(QStringLiteral("^(2200|300b)=")));
        if (fits) {
            EXPECT_EQ(keys, (QStringList{c.sentToTheSecond, c.sentToTheSecond}));
            const QString model = InstrumentTable[2].ModelName.trimmed();
            if (!model.isEmpty()) {
                EXPECT_EQ(panel->ImgPanel()->title(), model);
            }
            EXPECT_TRUE(panel->Puls(1)->isEnabled());
        } else {
            EXPECT_EQ(keys, QStringList{});
            EXPECT_EQ(panel->ImgPanel()->title(), plate);
            EXPECT_FALSE(panel->Puls(1)->isEnabled());
        }
        EXPECT_EQ(in.Writes(1), QStringList{});
        delete panel;
    }
}

// The phase legend of the harmonic-events and FFT windows left open follows the Pelm picked: the
// second and third voltage only for a three-phase one, and the variant edition's arrangement
// made once, however often the records are read again.
TEST_F(ControllerFigures, TheEventLegendFollowsThePelmPicked) {
    struct Case {
        const char* name;
        quint8 firstStatus;
        quint8 secondStatus;
        bool variantEdition;
    };
    const Case cases[] = {
        {"three-phase, then single-phase", 0x80, 0x00, false},
        {"single-phase, then three-phase", 0x00, 0x80, false},
        {"three-phase twice in the variant edition", 0x80, 0x80, true},
    };
    for (const Case& c : cases) {
        for (const char* word : {"Wave", "FFT"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + word);
            TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
            const int edition = CustomSettings.CustCod;
            if (c.variantEdition) {
                CustomSettings.CustCod = 1;
            }
            for (sim::SimController* s : {in.first, in.second}) {
                for (int slot = 0; slot <= 8; ++slot) {
                    sim::SimPelmEvents::writeHarmonicEvent(
                        *s, slot, sim::SimPelmEvents::sampleEvent(slot, sim::pelmWaveSamples(2)));
                }
            }
            in.first->setStatus(c.firstStatus);
            in.second->setStatus(c.secondStatus);
            in.Start();
            in.RunFor(3000);
            in.Word(word);
            QWidget* window = FindForm(QLatin1String(word[0] == 'W' ? "frmHarEve" : "frmFFT"));
            ASSERT_NE(window, nullptr);
            const EventLegend& legend = word[0] == 'W' ? static_cast<frmHarEve*>(window)->legend()
                                                       : static_cast<frmFFT*>(window)->legend();
            const auto lefts = [&legend] {
                QList<int> out;
                for (const QFrame* square : legend.squares) {
                    out << square->x();
                }
                return out;
            };
            const QList<int> before = lefts();
            in.Pick(2);
            in.RunFor(3000);
            if (word[0] == 'F') {
                static_cast<frmFFT*>(window)->cmdRefresh()->click();
                in.RunFor(1000);
            }
            const bool three = (c.secondStatus & 0x80) != 0;
            for (const size_t i : {size_t{2}, size_t{3}}) {
                EXPECT_EQ(legend.squares[i]->isVisibleTo(window), three) << i;
                EXPECT_EQ(legend.captions[i]->isVisibleTo(window), three) << i;
            }
            if (c.variantEdition) {
                EXPECT_EQ(lefts(), before);
            }
            CustomSettings.CustCod = edition;
            delete window;
        }
    }
}

// The access level shown follows the login at once when a pick of a switched-off slot ends the
// login a controller's code granted; it does not wait for the slow poll.
TEST_F(ControllerFigures, TheLevelShownEndsWithTheLoginAtAPickOfASlotSwitchedOff) {
    TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
    CustomSettings.FromDev = true;
    in.first->parameters().set(15, 0, 2, 11);
    in.first->parameters().set(15, 0, 3, 22);
    in.Start();
    in.RunFor(1000);
    InstrumentTable[2].SlotEnable = 0;
    auto* login = static_cast<frmLogin*>(Create_frmLogin());
    login->show();
    login->txtPassword()->setText(QStringLiteral("22"));
    login->cmdOK()->click();
    ASSERT_EQ(MainWindow().statusPanel(QStringLiteral("UserLevel"))->text(),
              QStringLiteral("ADVANCED"));
    in.Pick(2);
    EXPECT_FALSE(AdvancedLogin);
    EXPECT_EQ(AccessLevel, 0);
    EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("UserLevel"))->text(), QStringLiteral("---"));
}

// The same Tarv back on line with one of its codes changed. Each level of the login follows the
// code that grants it: a new user code ends the login whole (no advanced level stands without the
// user login), a new advanced code ends the advanced level; and the level shown follows.
TEST_F(ControllerFigures, TheLoginFollowsTheCodesOfTheControllerInUse) {
    struct Case {
        const char* typed;
        int changedCode;  // parameter 15.0.2 (user) or 15.0.3 (advanced)
        const char* shown;
    };
    const Case cases[] = {
        {"11", 2, "---"},
        {"11", 3, "USER"},
        {"22", 2, "---"},
        {"22", 3, "USER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + ", code 15.0." + std::to_string(c.changedCode));
        TwoControllers in(Family::Tarv, 10, Family::Tarv, 10);
        CustomSettings.FromDev = true;
        in.first->parameters().set(15, 0, 2, 11);
        in.first->parameters().set(15, 0, 3, 22);
        in.Start();
        in.RunFor(1000);
        auto* login = static_cast<frmLogin*>(Create_frmLogin());
        login->show();
        login->txtPassword()->setText(QLatin1String(c.typed));
        login->cmdOK()->click();
        ASSERT_TRUE(UserLogin);
        in.first->parameters().set(15, 0, c.changedCode, 33);
        in.Word("Online");
        in.RunFor(1000);
        ASSERT_EQ(CurrentInstrument.Slot, 1);
        ASSERT_TRUE(CurrentInstrument.Online);
        const QString shown = QLatin1String(c.shown);
        EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("UserLevel"))->text(), shown);
        EXPECT_EQ(UserLogin, shown != QStringLiteral("---"));
        EXPECT_EQ(AdvancedLogin, shown == QStringLiteral("ADVANCED"));
        EXPECT_EQ(AccessLevel, shown == QStringLiteral("ADVANCED") ? 1 : 0);
    }
}

// The Reset of the harmonic-events window left open shows the login of the controller in use: a
// login granted with the Pelm's code ends as another Pelm is picked, and the Reset with it; the
// other Pelm's events are not reset without a login.
TEST_F(ControllerFigures, TheHarmonicEventsResetFollowsTheLoginOfTheControllerInUse) {
    TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
    CustomSettings.FromDev = true;
    CustomSettings.DefPass = QStringLiteral("1234");
    in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
    in.Start();
    in.RunFor(1000);
    auto* login = static_cast<frmLogin*>(Create_frmLogin());
    login->show();
    login->txtPassword()->setText(QStringLiteral("1234"));
    login->cmdOK()->click();
    ASSERT_TRUE(UserLogin);
    in.Word("Wave");
    auto* window = qobject_cast<frmHarEve*>(FindForm(QStringLiteral("frmHarEve")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->btnReset()->isEnabled());
    in.Pick(2);
    in.RunFor(1000);
    ASSERT_FALSE(UserLogin);
    EXPECT_FALSE(window->btnReset()->isEnabled());
    in.Mark();
    Q_EMIT window->btnReset()->clicked();
    in.RunFor(1000);
    EXPECT_EQ(in.Writes(2), QStringList{});
    delete window;
}

}  // namespace
}  // namespace pelm::test
