// One controller's figures across a pick between controllers of two families, and a Nesk's
// set-point step after a pick of another Nesk. The class test compares two controllers of the same
// family; here the first and the one picked are of different families, each pairing both ways.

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

#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "core/windows/frmLogin.h"
#include "state/AccessFlags.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "state/PendingRequests.h"
#include "support/FigureRecords.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/UpDown.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

QStringList MainWindowShows() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const Label* label : w.findChildren<Label*>()) {
        if (label->objectName() == QLatin1String("Refresh")) {
            continue;
        }
        out << label->objectName() + QLatin1Char('=') + label->text() +
                   (label->isVisibleTo(&w) ? QString() : QStringLiteral(" (hidden)"));
    }
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        out << QStringLiteral("IN %1 %2").arg(i).arg(w.cmdStepIn(i)->isEnabled());
        out << QStringLiteral("OUT %1 %2").arg(i).arg(w.cmdStepOut(i)->isEnabled());
    }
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
        out << bar->objectName() + QLatin1Char('=') + QString::number(bar->floodPercent()) +
                   (bar->isVisibleTo(&w) ? QString() : QStringLiteral(" (hidden)"));
    }
    return out;
}

const std::vector<Record>& Records() {
    static const std::vector<Record> records{
        RecordOf<DeviceStatus>("DeviceStatus"),
        RecordOf<PelmSetpoint>("PelmSetpoint"),
        RecordOf<MeasuredStepKvar>("MeasuredStepKvar"),
        RecordOf<StepKvar>("StepKvar"),
        RecordOf<TarvData>("TarvData"),
        RecordOf<NeskData>("NeskData"),
        RecordOf<StepInMarks>("StepInMarks"),
        RecordOf<EventLogHead>("EventLogHead"),
        RecordOf<DeviceAccessCodes>("DeviceAccessCodes"),
        RecordOf<CustomSettings>("CustomSettings"),
        RecordOf<AlarmCount>("AlarmCount"),
        RecordOf<UserPassword>("UserPassword"),
        RecordOf<LinkSettings>("LinkSettings"),
        ShownRecord("the main window", MainWindowShows),
    };
    return records;
}

void SilenceAll(sim::SimController* c) {
    for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 20, 21, 23}) {
        c->addFault(Fault::silence().onFunction(function));
    }
}

void GiveFigures(sim::SimController* c, Family family) {
    if (family == Family::Pelm) {
        c->setStatus(0xB3);  // manual, alarm, autoset state 2, step powers, three-phase
        c->setRegister(0x200D, 105);
        return;
    }
    c->setTest();
    c->setAlarm(true);
}

struct Member {
    const char* name;
    Family family;
    int model;
};
constexpr Member kPelm{"Pelm", Family::Pelm, 2};
constexpr Member kTarv{"Tarv", Family::Tarv, 10};
constexpr Member kNesk{"Nesk", Family::Nesk, 12};

// Slot 1 (first) on line for three seconds, slot 2 (picked) picked; at slot 2's first request and
// after its readers have had their turns, the moments are told.
enum class Picked { Answers, Refuses, Silent };

void RunPick(const Member& first, const Member& picked, bool firstAnswers, Picked pickedDoes,
             const std::function<void()>& atFirstRequest, const std::function<void()>& later) {
    TwoControllers in(first.family, first.model, picked.family, picked.model);
    if (firstAnswers) {
        GiveFigures(in.first, first.family);
    }
    in.Start();
    if (!firstAnswers) {
        RefuseAll(in.first);
    }
    if (pickedDoes == Picked::Refuses) {
        RefuseAll(in.second);
    }
    if (pickedDoes == Picked::Silent) {
        SilenceAll(in.second);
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
    if (pickedDoes == Picked::Silent) {
        // A request left unanswered is told to no one: the moment is the pick's pass.
        QObject::disconnect(hook);
        in.Pick(2);
        atFirstRequest();
        in.RunFor(24000);
        later();
        return;
    }
    in.Pick(2);
    QObject::disconnect(hook);
    EXPECT_TRUE(told);
    in.RunFor(24000);
    later();
}

// Each pairing of two families, both ways, and two of each family: what the records and the main
// window hold (its texts, and which of its labels and bars it shows at all) after a pick of slot 2
// is what they hold when slot 1 gave nothing (it refused every read).
TEST(ControllerFiguresPairingsReviewProbe, NoFigureOfTheControllerBeforeOutlivesAPickOfAnyPairing) {
    const std::pair<Member, Member> pairings[] = {{kPelm, kTarv}, {kTarv, kPelm}, {kTarv, kNesk},
                                                  {kNesk, kTarv}, {kPelm, kNesk}, {kNesk, kPelm},
                                                  {kPelm, kPelm}, {kTarv, kTarv}, {kNesk, kNesk}};
    for (const auto& [first, picked] : pairings) {
        for (const bool pickedAnswers : {true, false}) {
            SCOPED_TRACE(std::string(first.name) + " then " + picked.name +
                         (pickedAnswers ? ", picked one answers" : ", picked one refuses"));
            std::vector<Taken> early;
            std::vector<Taken> later;
            const Picked does = pickedAnswers ? Picked::Answers : Picked::Refuses;
            RunPick(
                first, picked, false, does, [&] { early = TakeAll(Records()); },
                [&] { later = TakeAll(Records()); });
            RunPick(
                first, picked, true, does,
                [&] {
                    ExpectSame(Records(), early, "before the first read of the controller picked");
                },
                [&] {
                    ExpectSame(Records(), later,
                               pickedAnswers ? "after its reads" : "after reads it refused");
                });
        }
    }
}

// The same when the controller picked stays silent (not an exception: no answer at all) once it
// has been found: it goes off line, and shows nothing of the one before.
TEST(ControllerFiguresPairingsReviewProbe, NoFigureOfTheControllerBeforeOutlivesAPickOfASilentOne) {
    const std::pair<Member, Member> pairings[] = {
        {kPelm, kPelm}, {kTarv, kTarv}, {kNesk, kNesk}, {kTarv, kNesk}, {kPelm, kTarv}};
    for (const auto& [first, picked] : pairings) {
        SCOPED_TRACE(std::string(first.name) + " then a silent " + picked.name);
        std::vector<Taken> early;
        std::vector<Taken> later;
        RunPick(
            first, picked, false, Picked::Silent, [&] { early = TakeAll(Records()); },
            [&] { later = TakeAll(Records()); });
        RunPick(
            first, picked, true, Picked::Silent,
            [&] { ExpectSame(Records(), early, "after the pick's pass"); },
            [&] { ExpectSame(Records(), later, "after its reads went unanswered"); });
    }
}

// The rescan of the slow tasks finds at the current slot a controller of another family, which
// refuses every read: what the records and the main window hold is what they hold when the one
// before gave nothing (it refused every read before the rescan).
std::vector<Taken> AfterRescanFinds(const Member& first, const Member& found, bool firstAnswers,
                                    std::vector<Taken>* baseline) {
    TwoControllers in(first.family, first.model, first.family, first.model);
    if (firstAnswers) {
        GiveFigures(in.first, first.family);
    }
    in.Start();
    if (!firstAnswers) {
        RefuseAll(in.first);
    }
    in.RunFor(3000);
    const uint8_t typeBefore = InstrumentTable[1].DeviceType;
    sim::ControllerSpec spec;
    spec.family = found.family;
    spec.model = found.model;
    sim::SimController* replaced = in.sims.add(1, *sim::normalizedSpec(spec));
    EXPECT_NE(replaced, nullptr);
    if (replaced != nullptr) {
        RefuseAll(replaced);
    }
    in.RunFor(70000);
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_NE(InstrumentTable[1].DeviceType, typeBefore) << "the rescan identified the new one";
    if (baseline != nullptr) {
        ExpectSame(Records(), *baseline, "after the rescan found the other one");
        return {};
    }
    return TakeAll(Records());
}

TEST(ControllerFiguresPairingsReviewProbe,
     ARescanFindingAControllerOfAnotherFamilyKeepsNothingOfTheOneBefore) {
    const std::pair<Member, Member> pairings[] = {{kTarv, kNesk}, {kPelm, kTarv}, {kNesk, kPelm}};
    for (const auto& [first, found] : pairings) {
        SCOPED_TRACE(std::string(first.name) + " replaced by a " + found.name);
        std::vector<Taken> baseline = AfterRescanFinds(first, found, false, nullptr);
        static_cast<void>(AfterRescanFinds(first, found, true, &baseline));
    }
}

// The operator's clicks delivered while the controller picked is still going on line (its first
// requests waiting, as over a slow link), and it then refuses its status reads: a step IN, a
// set-point Up, the set-point bar moved and the "B Setup" word. The first controller (test or
// manual mode, autoset state 2, alarm) gets nothing after the pick; the one picked gets no step,
// no set-point and no setup write, and no question is asked on the first one's figures.
TEST(ControllerFiguresPairingsReviewProbe,
     ClicksWhileThePickedOneGoesOnLineActOnNothingOfTheOneBefore) {
    const std::pair<Member, Member> pairings[] = {
        {kPelm, kPelm}, {kTarv, kTarv}, {kTarv, kNesk}, {kNesk, kTarv}, {kNesk, kNesk}};
    for (const auto& [first, picked] : pairings) {
        SCOPED_TRACE(std::string(first.name) + " then " + picked.name);
        TwoControllers in(first.family, first.model, picked.family, picked.model);
        GiveFigures(in.first, first.family);
        in.second->addFault(Fault::exception(2).onFunction(7));
        in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
        in.Start();
        in.RunFor(12000);
        UserLogin = true;
        ASSERT_TRUE(DeviceStatus.Read);
        in.Mark();
        bool clicked = false;
        const QMetaObject::Connection hook = QObject::connect(
            &in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
            [&](const sim::SimRequest& r) {
                if (clicked || r.address != 2) {
                    return;
                }
                clicked = true;
                frmMain& w = MainWindow();
                w.cmdStepIn(0)->click();
                w.cmdStepIn(1)->click();
                w.udSetPoint()->upButton()->click();
                w.barSetPoint()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                PendingRequests.ToolbarCommand = QStringLiteral("B Setup");
            });
        in.Pick(2);
        QObject::disconnect(hook);
        ASSERT_TRUE(clicked);
        in.RunFor(6000);
        // The parameter window's selections are reads (the last pass of the first one may still
        // read through it); any other write is a command.
        const QRegularExpression command(QStringLiteral("^(?!500[0-4]=)"));
        EXPECT_EQ(in.Writes(1).filter(command), QStringList{}) << "reached the controller left";
        EXPECT_EQ(in.Writes(2).filter(command), QStringList{});
        EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Question), QStringList{});
        const QWidget* page = FindForm(QStringLiteral("frmSetup"));
        EXPECT_TRUE(page == nullptr || !page->isVisible()) << "a page opened on a guess";
    }
}

// A Tarv or Nesk picked refuses its set-point read for good: the main window shows no set-point
// ("---"), and an Up or Down the operator clicks has nothing to step from. Nothing is written,
// and the operator is told so, as a move of a Pelm's set-point bar is before its set-point is
// read.
TEST(ControllerFiguresPairingsReviewProbe, ASetpointStepWithNothingToStepFromIsTold) {
    for (const Member& m : {kTarv, kNesk}) {
        SCOPED_TRACE(m.name);
        TwoControllers in(m.family, m.model, m.family, m.model);
        const int shown = m.family == Family::Tarv ? 0x2000 : 0x200C;
        for (const int function : {3, 4}) {
            in.second->addFault(Fault::exception(2).onFunction(function).onRegister(shown));
        }
        in.Start();
        in.RunFor(10000);
        in.Pick(2);
        in.RunFor(12000);
        ASSERT_EQ(MainWindow().LabSetDpf()->text(), QStringLiteral("---"));
        in.Mark();
        MainWindow().udSetPoint()->upButton()->click();
        in.RunFor(1000);
        EXPECT_EQ(in.Writes(2).filter(QRegularExpression(QStringLiteral("^(3004|200c)="))),
                  QStringList{});
        EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Message).size(), 1)
            << "the Up went without a word";
    }
}

// A medium-voltage Pelm (connection type 4, 11.0 kV) picked, whose connection-type read is
// refused: its voltages are shown as they are when that read answers (in kV), or not at all; not
// read by a connection type and a full scale no read brought.
TEST(ControllerFiguresPairingsReviewProbe, AVoltageIsNotShownOnAScaleNoReadBrought) {
    QString shownWhenRead;
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "connection type refused" : "connection type read");
        TwoControllers in(Family::Pelm, 2, Family::Pelm, 2);
        for (sim::SimController* c : {in.first, in.second}) {
            c->setRegister(0x200E, 4);
            c->setRegister(0x2028, 110);
            c->setRegister(0x0022, 0);  // L2-L3, a 32-bit value
            c->setRegister(0x0023, 1100);
        }
        if (refused) {
            for (const int function : {3, 4}) {
                in.second->addFault(Fault::exception(2).onFunction(function).onRegister(0x200E));
            }
        }
        in.Start();
        in.RunFor(3000);
        in.Pick(2);
        in.RunFor(20000);
        const QString shown = MainWindow().labVolt(1)->text();
        if (!refused) {
            shownWhenRead = shown;
            ASSERT_TRUE(shown.contains(QStringLiteral("kV"))) << shown.toStdString();
            continue;
        }
        EXPECT_TRUE(shown == shownWhenRead || shown == QStringLiteral("---"))
            << shown.toStdString();
    }
}

// Nesk A holds code 95, Nesk B 90: after a pick of B, Up steps from B's own set-point (91), never
// from A's; before B's set-point is read nothing is written.
TEST(ControllerFiguresPairingsReviewProbe, ANeskSetpointStepStartsFromTheNeskPicked) {
    TwoControllers in(Family::Nesk, 12, Family::Nesk, 12);
    in.first->setRegister(0x200C, 95);
    in.second->setRegister(0x200C, 90);
    in.Start();
    in.RunFor(10000);
    ASSERT_FLOAT_EQ(NeskData.SetpointCode, 95.0F);
    in.Pick(2);
    in.Mark();
    MainWindow().udSetPoint()->upButton()->click();
    in.RunFor(100);
    const QStringList early = in.Writes(2);
    EXPECT_TRUE(early.isEmpty() || early == QStringList{QStringLiteral("200c=91")})
        << early.join(' ').toStdString();
    in.RunFor(10000);
    ASSERT_FLOAT_EQ(NeskData.SetpointCode, early.isEmpty() ? 90.0F : 91.0F);
    in.Mark();
    MainWindow().udSetPoint()->upButton()->click();
    in.RunFor(100);
    EXPECT_EQ(in.Writes(2),
              QStringList{early.isEmpty() ? QStringLiteral("200c=91") : QStringLiteral("200c=92")});
}

// The codes a Tarv (15.0.2, 15.0.3) or a Nesk (0.0.22, 0.0.23) keeps.
void GiveCodes(sim::SimController* c, Family family, int user, int advanced) {
    if (family == Family::Tarv) {
        c->parameters().set(15, 0, 2, user);
        c->parameters().set(15, 0, 3, advanced);
        return;
    }
    c->parameters().set(0, 0, 22, user);
    c->parameters().set(0, 0, 23, advanced);
}

// With the codes taken from the device, a login granted with the first controller's user or
// advanced code ends when the other one becomes current, whichever family it is of, though it
// refuses its own code reads (a Pelm gives none); and the first one's code typed there grants
// nothing.
TEST(ControllerFiguresPairingsReviewProbe,
     ALoginGrantedWithOneControllersCodeEndsAtAPickOfAnyPairing) {
    const std::pair<Member, Member> pairings[] = {
        {kTarv, kNesk}, {kNesk, kTarv}, {kNesk, kNesk}, {kNesk, kPelm}, {kTarv, kPelm}};
    for (const auto& [first, picked] : pairings) {
        for (const bool advanced : {false, true}) {
            SCOPED_TRACE(std::string(first.name) + " then " + picked.name +
                         (advanced ? ", advanced code" : ", user code"));
            TwoControllers in(first.family, first.model, picked.family, picked.model);
            CustomSettings.FromDev = true;
            GiveCodes(in.first, first.family, 511, 622);
            if (picked.family != Family::Pelm) {
                GiveCodes(in.second, picked.family, 733, 844);
                in.second->addFault(Fault::exception(2).onFunction(4).onRegister(0x5004));
            }
            in.Start();
            in.RunFor(1000);
            const QString typed = advanced ? QStringLiteral("622") : QStringLiteral("511");
            ASSERT_EQ(UserLoginPassword(), QStringLiteral("511"));
            ASSERT_EQ(AdvancedLoginPassword(), QStringLiteral("622"));
            UserLogin = false;
            auto* login = static_cast<frmLogin*>(Create_frmLogin());
            login->show();
            login->txtPassword()->setText(typed);
            login->cmdOK()->click();
            ASSERT_TRUE(UserLogin);
            ASSERT_EQ(AdvancedLogin, advanced);
            in.Pick(2);
            in.RunFor(3000);
            EXPECT_FALSE(UserLogin);
            EXPECT_FALSE(AdvancedLogin);
            EXPECT_EQ(MainWindow().statusPanel(QStringLiteral("UserLevel"))->text(),
                      QStringLiteral("---"));
            EXPECT_NE(UserLoginPassword(), QStringLiteral("511"));
            EXPECT_NE(AdvancedLoginPassword(), QStringLiteral("622"));
            UserLogin = false;
            auto* again = static_cast<frmLogin*>(Create_frmLogin());
            again->show();
            again->txtPassword()->setText(typed);
            again->cmdOK()->click();
            EXPECT_FALSE(UserLogin) << "the first controller's code granted a login on the other";
        }
    }
}

}  // namespace
}  // namespace pelm::test
