// What the main window offers and draws after a pick: its menu items and toolbar buttons (enabled,
// checked, shown), its buttons, its pictures and its title. The class test and the pairings probe
// compare the texts and bars the window shows; a figure of the controller before may also live on
// as a control it enables or a picture it draws (a mode ticked, an alarm lamp, a menu offered for
// its model or mode).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

#include "core/MainLoop.h"
#include "core/TwoControllers.h"
#include "state/AccessFlags.h"
#include "state/InstrumentTable.h"
#include "support/FigureRecords.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/Picture.h"
#include "ui/main/Shape.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

QString Flags(bool enabled, bool checked, bool shown) {
    return QStringLiteral(" e%1 c%2 v%3").arg(int(enabled)).arg(int(checked)).arg(int(shown));
}

QString ImageKey(const QPixmap& p) {
    if (p.isNull()) {
        return QStringLiteral("none");
    }
    const QImage image = p.toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                           static_cast<qsizetype>(image.sizeInBytes()));
    return QString::number(qHash(bytes), 16);
}

QStringList ControlsShown() {
    frmMain& w = MainWindow();
    QStringList out;
    out << QStringLiteral("title=") + w.windowTitle();
    for (const QString& name : w.menuItemNames()) {
        const QAction* a = w.menuItem(name);
        if (a == nullptr) {
            continue;
        }
        out << QStringLiteral("menu ") + name + QLatin1Char('=') + a->text() +
                   Flags(a->isEnabled(), a->isChecked(), a->isVisible());
    }
    for (int i = 1; i <= w.toolbarButtonCount(); ++i) {
        const QAction* a = w.toolbarButton(i);
        if (a == nullptr) {
            continue;
        }
        out << QStringLiteral("tool %1=").arg(i) + a->toolTip() +
                   Flags(a->isEnabled(), a->isChecked(), a->isVisible());
    }
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        out << QStringLiteral("button ") + b->objectName() + QLatin1Char('=') + b->text() +
                   Flags(b->isEnabled(), b->isChecked(), b->isVisibleTo(&w));
    }
    for (const Picture* p : w.findChildren<Picture*>()) {
        out << QStringLiteral("picture ") + p->objectName() + QLatin1Char('=') +
                   ImageKey(p->picture()) + Flags(p->isEnabled(), false, p->isVisibleTo(&w));
    }
    for (const Shape* s : w.findChildren<Shape*>()) {
        out << QStringLiteral("shape ") + s->objectName() + QLatin1Char('=') +
                   s->fillColor().name() + QString::number(int(s->fillSolid())) +
                   Flags(s->isEnabled(), false, s->isVisibleTo(&w));
    }
    return out;
}

QStringList LabelsShown() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const Label* label : w.findChildren<Label*>()) {
        if (label->objectName() == QLatin1String("Refresh")) {
            continue;
        }
        out << label->objectName() + QLatin1Char('=') + label->text() +
                   (label->isVisibleTo(&w) ? QString() : QStringLiteral(" (hidden)"));
    }
    return out;
}

const std::vector<Record>& Records() {
    static const std::vector<Record> records{
        ShownRecord("the main window's controls", ControlsShown),
        ShownRecord("the main window's labels", LabelsShown)};
    return records;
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

void SilenceAll(sim::SimController* c) {
    for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 20, 21, 23}) {
        c->addFault(Fault::silence().onFunction(function));
    }
}

// What the controller picked does: answers, refuses every read, stays silent, or is at a slot the
// operator switched off.
enum class Picked { Answers, Refuses, Silent, SwitchedOff };

const char* NameOf(Picked p) {
    switch (p) {
        case Picked::Answers:
            return "picked one answers";
        case Picked::Refuses:
            return "picked one refuses";
        case Picked::Silent:
            return "picked one silent";
        case Picked::SwitchedOff:
            return "picked slot switched off";
    }
    return "";
}

// Slot 1 on line for three seconds (giving its figures, or refusing every read), then slot 2
// picked; at slot 2's first request (the pick's pass where none is answered) and after its
// readers have had their turns, the moments are told.
void RunPick(const Member& first, const Member& picked, bool firstAnswers, Picked pickedDoes,
             const std::function<void()>& atFirstRequest, const std::function<void()>& later) {
    TwoControllers in(first.family, first.model, picked.family, picked.model);
    InstrumentTable[1].SlotEnable = 1;
    InstrumentTable[2].SlotEnable = 1;
    const auto slotBack = qScopeGuard([] { InstrumentTable[2].SlotEnable = 1; });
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
    if (pickedDoes == Picked::SwitchedOff) {
        InstrumentTable[2].SlotEnable = 0;
    }
    in.RunFor(3000);
    // Silent from the pick on: silent before it, the slow tick's rescan, whose turn follows the
    // pace of the first controller's reads, finds it so in one run and not in the other (with a
    // Nesk first), and the two runs would go on line to it by different roads.
    if (pickedDoes == Picked::Silent) {
        SilenceAll(in.second);
    }
    if (pickedDoes == Picked::Silent || pickedDoes == Picked::SwitchedOff) {
        in.Pick(2);
        atFirstRequest();
        in.RunFor(24000);
        later();
        return;
    }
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

// Which moments are compared: the pick's own (at the first request to the one picked, or the
// pick's pass where it is never asked anything), and after its turns.
enum class Moments { Both, LaterOnly, EarlyOnly };

void ExpectNothingOutlivesAPick(const std::pair<Member, Member>& pairing, Picked pickedDoes,
                                Moments moments) {
    const auto& [first, picked] = pairing;
    SCOPED_TRACE(std::string(first.name) + " then " + picked.name + ", " + NameOf(pickedDoes));
    std::vector<Taken> early;
    std::vector<Taken> later;
    RunPick(
        first, picked, false, pickedDoes, [&] { early = TakeAll(Records()); },
        [&] { later = TakeAll(Records()); });
    RunPick(
        first, picked, true, pickedDoes,
        [&] {
            if (moments != Moments::LaterOnly) {
                ExpectSame(Records(), early, "before the first read of the controller picked");
            }
        },
        [&] {
            if (moments != Moments::EarlyOnly) {
                ExpectSame(Records(), later, "after its turns");
            }
        });
}

const std::pair<Member, Member> kPairings[] = {{kPelm, kTarv}, {kTarv, kPelm}, {kTarv, kNesk},
                                               {kNesk, kTarv}, {kPelm, kNesk}, {kNesk, kPelm},
                                               {kPelm, kPelm}, {kTarv, kTarv}, {kNesk, kNesk}};

// Each pairing both ways and two of each family, the one picked answering or refusing every read:
// once it has had its turns, what the main window offers and draws is what it offers and draws
// when slot 1 gave nothing (it refused every read).
TEST(ControllerFiguresControlsReviewProbe, NoControlOrPictureOfTheControllerBeforeOutlivesAPick) {
    for (const auto& pairing : kPairings) {
        for (const Picked does : {Picked::Answers, Picked::Refuses}) {
            ExpectNothingOutlivesAPick(pairing, does, Moments::LaterOnly);
        }
    }
}

// While the one picked goes on line (at its first request; over a modem, the seconds of its first
// status read), neither the Manual nor the Automatic item of the mode menu, nor its toolbar
// button, stays ticked as the controller before was (a Pelm in manual mode, a Nesk in automatic):
// nothing has read the new one's mode yet.
TEST(ControllerFiguresControlsReviewProbe,
     TheModeOfTheControllerBeforeIsNotTickedWhileThePickedOneGoesOnLine) {
    for (const auto& pairing : kPairings) {
        for (const Picked does : {Picked::Answers, Picked::Refuses}) {
            ExpectNothingOutlivesAPick(pairing, does, Moments::EarlyOnly);
        }
    }
}

// A controller picked that never goes on line is current all the same:
// - at a slot switched off, the mode menu and its toolbar button are not left ticked with the mode
//   of the controller before (Manual for a Pelm left in manual, Automatic for a Nesk), nor the
//   commands menu's first item ("Reset voltage and current peaks") offered or hidden as the
//   controller before's figures left it (every pairing);
// - silent, a Tarv's or Nesk's expansion panels (their "Exp n" labels and pictures) are not left
//   shown or hidden as the controller before's read left them (Tarv then Nesk, Nesk then Tarv).
TEST(ControllerFiguresControlsReviewProbe,
     NoControlOrPictureOfTheControllerBeforeOutlivesAPickOfOneNeverOnLine) {
    for (const auto& pairing : kPairings) {
        for (const Picked does : {Picked::Silent, Picked::SwitchedOff}) {
            ExpectNothingOutlivesAPick(pairing, does, Moments::Both);
        }
    }
}

}  // namespace
}  // namespace pelm::test
