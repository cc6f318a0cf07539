// One controller's figures across the other roads that make another controller current at the
// slot in use: a switch of link (another TCP address, as the options window's OK leaves it), a
// firmware load (the loader chosen from the toolbar), and a Pelm's restart. The controller before
// holds figures that differ from the one after in every record; the one after answers, or
// refuses every read. What the records and the main window hold afterwards is what they hold when
// the one before gave nothing (it refused every read).

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "base/LoopOperations.h"
#include "core/LinkSwitch.h"
#include "core/TwoControllers.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "support/ControllerSpecs.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;
using sim::Fault;

// A record as it stands now; called later, what of it changed since (empty: nothing).
using Taken = std::function<QString()>;
struct Record {
    std::string name;
    std::function<Taken()> take;
};

template <auto& record>
Record RecordOf(const char* name) {
    return {
        name, [] {
            const auto copy = record;
            return Taken([copy] { return copy == record ? QString() : QStringLiteral("differs"); });
        }};
}

// The rows the live-event window shows (open through the whole run).
QStringList LiveEventsShow() {
    auto* window = qobject_cast<frmLiveEvents*>(FindForm(QStringLiteral("frmLiveEvents")));
    if (window == nullptr) {
        return {QStringLiteral("no window")};
    }
    QStringList out{window->windowTitle()};
    const QTableWidget* grid = window->FGrid1();
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            cells << (item != nullptr ? item->text() : QString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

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
        RecordOf<UserLogin>("UserLogin"),
        RecordOf<AdvancedLogin>("AdvancedLogin"),
        {"the main window",
         [] {
             const QStringList copy = MainWindowShows();
             return Taken([copy] {
                 const QStringList now = MainWindowShows();
                 QStringList changed;
                 for (qsizetype i = 0; i < now.size() && i < copy.size(); ++i) {
                     if (now[i] != copy[i]) {
                         changed << copy[i] + QStringLiteral(" -> ") + now[i];
                     }
                 }
                 if (now.size() != copy.size()) {
                     changed << QStringLiteral("another count of items");
                 }
                 return changed.join(QStringLiteral("; "));
             });
         }},
        {"the live-event window",
         [] {
             const QStringList copy = LiveEventsShow();
             return Taken([copy] {
                 const QStringList now = LiveEventsShow();
                 return now == copy ? QString()
                                    : copy.join(QLatin1Char(';')) + QStringLiteral(" -> ") +
                                          now.join(QLatin1Char(';'));
             });
         }},
    };
    return records;
}

std::vector<Taken> TakeAll() {
    std::vector<Taken> taken;
    for (const Record& r : Records()) {
        taken.push_back(r.take());
    }
    return taken;
}

void ExpectSame(const std::vector<Taken>& taken, const char* moment) {
    ASSERT_EQ(taken.size(), Records().size());
    for (size_t i = 0; i < taken.size(); ++i) {
        const QString changed = taken[i]();
        EXPECT_TRUE(changed.isEmpty())
            << Records()[i].name << " " << moment << ": " << changed.toStdString();
    }
}

void RefuseAll(sim::SimController* c) {
    for (const int function : {1, 2, 3, 4, 5, 6, 7, 15, 16, 20, 21, 23}) {
        c->addFault(Fault::exception(2).onFunction(function));
    }
}

// The codes a Tarv (15.0.2, 15.0.3) or a Nesk (0.0.22, 0.0.23) keeps.
void GiveCodes(sim::SimController* c, Family family, int user, int advanced) {
    if (family == Family::Tarv) {
        c->parameters().set(15, 0, 2, user);
        c->parameters().set(15, 0, 3, advanced);
        return;
    }
    if (family == Family::Nesk) {
        c->parameters().set(0, 0, 22, user);
        c->parameters().set(0, 0, 23, advanced);
    }
}

void GiveFigures(sim::SimController* c, Family family) {
    if (family == Family::Pelm) {
        c->setStatus(0xB3);  // manual, alarm, autoset state 2, step powers, three-phase
        c->setRegister(0x200D, 105);
        for (int slot = 0; slot < sim::SimPelmEvents::kLogSlots; ++slot) {
            sim::SimPelmEvents::writeLogSlot(*c, slot, {10, 30, 15, 5, 3, 15, 100});
        }
        c->setRegister(sim::SimPelmEvents::kLogHead, 7);
        c->setRegister(sim::SimPelmEvents::kLogCount, sim::SimPelmEvents::kLogSlots);
        return;
    }
    c->setTest();
    c->setAlarm(true);
    c->setRegister(family == Family::Tarv ? 0x2000 : 0x200C, 95);
    GiveCodes(c, family, 511, 622);
}

struct Member {
    const char* name;
    Family family;
    int model;
};
constexpr Member kPelm{"Pelm", Family::Pelm, 2};
constexpr Member kTarv{"Tarv", Family::Tarv, 10};
constexpr Member kNesk{"Nesk", Family::Nesk, 12};

enum class After { Answers, Refuses };

// The road that puts another controller at slot 1 in use (the one after answers, or refuses every
// read); `elsewhere` is another address's engine a road may move the link to.
using Road = std::function<void(TwoControllers&, sim::SimEngine& elsewhere, const Member&, After)>;

// Slot 1 on line twelve seconds (the one before with figures, or refusing every read), the road
// taken, then 24 s of passes; `end` is called while the run's records stand.
void RunRoad(const Member& m, bool firstGives, After after, const Road& road,
             const std::function<void()>& end) {
    sim::SimEngine elsewhere;
    TwoControllers in(m.family, m.model, m.family, m.model);
    CustomSettings.FromDev = true;
    if (firstGives) {
        GiveFigures(in.first, m.family);
    }
    in.Start();
    if (!firstGives) {
        RefuseAll(in.first);
    }
    in.Word("EventLog");
    in.RunFor(12000);
    road(in, elsewhere, m, after);
    in.RunFor(24000);
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_TRUE(CurrentInstrument.Online || after == After::Refuses);
    end();
    delete FindForm(QStringLiteral("frmLiveEvents"));
}

void ExpectRoadKeepsNothing(const char* roadName, const std::vector<Member>& members,
                            const Road& road) {
    for (const Member& m : members) {
        for (const After after : {After::Answers, After::Refuses}) {
            SCOPED_TRACE(
                std::string(roadName) + ", " + m.name +
                (after == After::Answers ? ", the one after answers" : ", the one after refuses"));
            std::vector<Taken> baseline;
            RunRoad(m, false, after, road, [&] { baseline = TakeAll(); });
            RunRoad(m, true, after, road, [&] { ExpectSame(baseline, "after the road"); });
        }
    }
}

// The link moves to another TCP address where another controller of the same model answers at
// slot 1, as the options window leaves it: off line, the link changed, OK asking the next pass to
// connect afresh (scan and go on line).
TEST(ControllerFiguresRoadsReviewProbe, DISABLED_ALinkSwitchKeepsNothingOfTheControllerBefore) {
    // Inconclusive as it stands: the switch made here (off line, the port moved, the initial
    // connection asked again) does not bring the program on line to the controller at the other
    // address even when it answers, so the comparison below is of two runs off line. The road
    // needs the options window's own OK before this says anything.
    ExpectRoadKeepsNothing(
        "link switch", {kPelm, kTarv, kNesk},
        [](TwoControllers& in, sim::SimEngine& elsewhere, const Member& m, After after) {
            sim::SimController* other = elsewhere.add(1, spec(m.family, m.model));
            ASSERT_NE(other, nullptr);
            if (after == After::Refuses) {
                RefuseAll(other);
            }
            in.sims.socket.reachAt(2001, elsewhere);
            loopOps().GoOffline();
            LinkSettings.TcpPort = 2001;
            CambiaConnessione(3);
            InitialConnectionDone = false;
        });
}

// The firmware loader chosen from the toolbar: the controller at slot 1 answers afterwards as one
// with another firmware (new revision), its figures the new firmware's own.
TEST(ControllerFiguresRoadsReviewProbe, DISABLED_AFirmwareLoadKeepsNothingOfTheFirmwareBefore) {
    // Shows: with the same revision numbers, the controller loaded is taken for the same one back
    // on line. When the new firmware refuses its reads, a Tarv's or Nesk's access codes of the
    // firmware before are kept (DeviceAccessCodes), and the live-event window goes on showing
    // the event list of the firmware before (Pelm, Tarv); a Pelm's main window keeps an item
    // (unnamed, 31 where 0 is shown otherwise). With a new revision only NeskData differs when
    // the Nesk loaded answers (as with the same revision): not yet explained.
    for (const int revision : {-1, 7}) {
        SCOPED_TRACE(revision < 0 ? "same revision numbers" : "a new revision");
        ExpectRoadKeepsNothing(
            "firmware load", {kPelm, kTarv, kNesk},
            [revision](TwoControllers& in, sim::SimEngine&, const Member& m, After after) {
                SetFormFactory(QStringLiteral("IAP_Download"), [&in, m, after, revision] {
                    auto* loader = new QDialog;
                    loader->setObjectName(QStringLiteral("IAP_Download"));
                    loader->setAttribute(Qt::WA_DeleteOnClose);
                    QTimer::singleShot(0, loader, [&in, loader, m, after, revision] {
                        in.sims.engine.remove(1);
                        sim::SimController* loaded =
                            in.sims.add(1, spec(m.family, m.model, revision));
                        if (loaded != nullptr && after == After::Refuses) {
                            RefuseAll(loaded);
                        }
                        in.first = loaded;
                        loader->close();
                    });
                    return loader;
                });
                in.Word("UpdateFw");
                SetFormFactory(QStringLiteral("IAP_Download"), {});
            });
    }
}

// A Pelm's restart ("Reboot"): as the restart is written, the controller comes back with other
// figures (automatic, no alarm, set-point 0.90, its event log emptied) or refusing every read.
TEST(ControllerFiguresRoadsReviewProbe, DISABLED_ARestartKeepsNothingOfTheFiguresBefore) {
    // Shows: a Pelm restarted that refuses every read afterwards leaves the live-event window
    // showing the events read before the restart, and the main window keeps the same unnamed
    // item (31 where 0 is shown otherwise). The figures records themselves hold.
    ExpectRoadKeepsNothing(
        "restart", {kPelm}, [](TwoControllers& in, sim::SimEngine&, const Member&, After after) {
            in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
            sim::SimController* c = in.first;
            bool restarted = false;
            const QMetaObject::Connection hook =
                QObject::connect(&in.sims.engine, &sim::SimEngine::requestHandled, &in.sims.engine,
                                 [&restarted, c, after](const sim::SimRequest& r) {
                                     if (restarted || r.address != 1 || r.reg != 0x3001 ||
                                         (r.function != 6 && r.function != 16)) {
                                         return;
                                     }
                                     restarted = true;
                                     c->clearFaults();
                                     c->setStatus(0x00);
                                     c->setRegister(0x200D, 90);
                                     c->setRegister(sim::SimPelmEvents::kLogHead, 0);
                                     c->setRegister(sim::SimPelmEvents::kLogCount, 0);
                                     if (after == After::Refuses) {
                                         RefuseAll(c);
                                     }
                                 });
            in.Word("Reboot");
            in.RunFor(3000);
            QObject::disconnect(hook);
            EXPECT_TRUE(restarted) << "no restart reached the controller";
        });
}

}  // namespace
}  // namespace pelm::test
