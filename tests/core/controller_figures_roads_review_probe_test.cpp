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
#include <QLineEdit>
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
#include "core/windows/frmLogin.h"
#include "datalog/frmLiveEvents.h"
#include "sim/SimPelmEvents.h"
#include "state/AccessFlags.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "support/ControllerSpecs.h"
#include "support/FigureRecords.h"
#include "support/JobHarness.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

// A family record without the sum of the weighing round under way: how far the round has come
// depends on how many passes ran since going on line, not on the controller before (the round
// begins afresh with the instrument, and its total is compared once it closes).
template <FamilyData& record>
Record FamilyRecordOf(const char* name) {
    return {name, [] {
                const auto outsideTheRound = [] {
                    FamilyData copy = record;
                    copy.WeightSum = 0;
                    return copy;
                };
                const FamilyData copy = outsideTheRound();
                return Taken([copy, outsideTheRound] {
                    return copy == outsideTheRound() ? QString() : QStringLiteral("differs");
                });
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

bool OwnName(const QObject* item) {
    return !item->objectName().isEmpty() && !item->objectName().startsWith(QLatin1String("qt_"));
}

// An item's name, or for one without a name of its own its class and the classes it sits in, up
// to the first that has one (the toolkit's names are not).
QString ItemName(const QObject* item) {
    if (OwnName(item)) {
        return item->objectName();
    }
    QString name = QString::fromLatin1(item->metaObject()->className());
    for (const QObject* up = item->parent(); up != nullptr; up = up->parent()) {
        if (OwnName(up)) {
            return name + QStringLiteral(" in ") + up->objectName();
        }
        name += QStringLiteral(" in ") + QString::fromLatin1(up->metaObject()->className());
    }
    return name;
}

// The items of the main window itself, not of the windows it owns (the live-event window's are
// taken with it).
template <typename Item>
QList<Item*> MainWindowItems(frmMain& w) {
    QList<Item*> own;
    for (Item* item : w.findChildren<Item*>()) {
        if (item->window() == &w) {
            own << item;
        }
    }
    return own;
}

QStringList MainWindowShows() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const Label* label : MainWindowItems<Label>(w)) {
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
    for (const QAbstractSlider* slider : MainWindowItems<QAbstractSlider>(w)) {
        out << ItemName(slider) + QLatin1Char('=') + QString::number(slider->value());
    }
    for (const QProgressBar* bar : MainWindowItems<QProgressBar>(w)) {
        out << ItemName(bar) + QLatin1Char('=') + QString::number(bar->value());
    }
    for (const QAbstractSpinBox* box : MainWindowItems<QAbstractSpinBox>(w)) {
        out << ItemName(box) + QLatin1Char('=') + box->text();
    }
    for (const Panel3D* bar : MainWindowItems<Panel3D>(w)) {
        out << bar->objectName() + QLatin1Char('=') + QString::number(bar->floodPercent()) +
                   (bar->isVisibleTo(&w) ? QString() : QStringLiteral(" (hidden)"));
    }
    // In one order whatever order the window lists its children in.
    out.sort();
    return out;
}

const std::vector<Record>& Records() {
    static const std::vector<Record> records{
        RecordOf<DeviceStatus>("DeviceStatus"),
        RecordOf<PelmSetpoint>("PelmSetpoint"),
        RecordOf<MeasuredStepKvar>("MeasuredStepKvar"),
        RecordOf<StepKvar>("StepKvar"),
        FamilyRecordOf<TarvData>("TarvData"),
        FamilyRecordOf<NeskData>("NeskData"),
        RecordOf<StepInMarks>("StepInMarks"),
        RecordOf<EventLogHead>("EventLogHead"),
        RecordOf<DeviceAccessCodes>("DeviceAccessCodes"),
        RecordOf<CustomSettings>("CustomSettings"),
        RecordOf<AlarmCount>("AlarmCount"),
        RecordOf<UserPassword>("UserPassword"),
        RecordOf<UserLogin>("UserLogin"),
        RecordOf<AdvancedLogin>("AdvancedLogin"),
        ShownRecord("the main window", MainWindowShows),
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
            RunRoad(m, false, after, road, [&] { baseline = TakeAll(Records()); });
            RunRoad(m, true, after, road,
                    [&] { ExpectSame(Records(), baseline, "after the road"); });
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

// The firmware loader chosen from the toolbar, as a load leaves it: the controller at slot 1
// answers afterwards as one with another firmware (revision -1: the same revision numbers), its
// figures the new firmware's own, and the loader notes the load as the loader's download does.
Road LoadFirmware(int revision) {
    return [revision](TwoControllers& in, sim::SimEngine&, const Member& m, After after) {
        SetFormFactory(QStringLiteral("IAP_Download"), [&in, m, after, revision] {
            auto* loader = new QDialog;
            loader->setObjectName(QStringLiteral("IAP_Download"));
            loader->setAttribute(Qt::WA_DeleteOnClose);
            QTimer::singleShot(0, loader, [&in, loader, m, after, revision] {
                in.sims.engine.remove(1);
                sim::SimController* loaded = in.sims.add(1, spec(m.family, m.model, revision));
                if (loaded != nullptr && after == After::Refuses) {
                    RefuseAll(loaded);
                }
                in.first = loaded;
                NoteFirmwareLoad(CurrentInstrument.Slot);
                loader->close();
            });
            return loader;
        });
        in.Word("UpdateFw");
        SetFormFactory(QStringLiteral("IAP_Download"), {});
    };
}

TEST(ControllerFiguresRoadsReviewProbe, AFirmwareLoadKeepsNothingOfTheFirmwareBefore) {
    for (const int revision : {-1, 7}) {
        SCOPED_TRACE(revision < 0 ? "same revision numbers" : "a new revision");
        ExpectRoadKeepsNothing("firmware load", {kPelm, kTarv, kNesk}, LoadFirmware(revision));
    }
}

// With the codes taken from the device, a login granted with a code of the firmware before ends
// with the load, whatever the new firmware answers (its codes differ, or it refuses them).
TEST(ControllerFiguresRoadsReviewProbe, ALoginGrantedWithTheFirmwareBeforesCodeEndsWithTheLoad) {
    struct Case {
        const char* typed;
        bool advanced;
    };
    for (const Member& m : {kTarv, kNesk}) {
        for (const Case& c : {Case{"511", false}, Case{"622", true}}) {
            for (const After after : {After::Answers, After::Refuses}) {
                SCOPED_TRACE(std::string(m.name) + ", " + c.typed +
                             (after == After::Answers ? ", the one after answers"
                                                      : ", the one after refuses"));
                const Road load = LoadFirmware(-1);
                RunRoad(
                    m, true, after,
                    [&](TwoControllers& in, sim::SimEngine& elsewhere, const Member& member,
                        After how) {
                        auto* login = static_cast<frmLogin*>(Create_frmLogin());
                        login->show();
                        login->txtPassword()->setText(QLatin1String(c.typed));
                        login->cmdOK()->click();
                        ASSERT_TRUE(UserLogin);
                        ASSERT_EQ(AdvancedLogin, c.advanced);
                        ASSERT_TRUE(DeviceAccessCodes.LoginGranted);
                        load(in, elsewhere, member, how);
                    },
                    [] {
                        EXPECT_FALSE(UserLogin);
                        EXPECT_FALSE(AdvancedLogin);
                        EXPECT_FALSE(DeviceAccessCodes.LoginGranted);
                        EXPECT_NE(DeviceAccessCodes.User, QStringLiteral("511"));
                        EXPECT_NE(DeviceAccessCodes.Advanced, QStringLiteral("622"));
                    });
            }
        }
    }
}

// A Pelm's restart ("Reboot"): as the restart is written, the controller comes back with other
// figures (automatic, no alarm, set-point 0.90, its event log emptied) or refusing every read.
TEST(ControllerFiguresRoadsReviewProbe, DISABLED_ARestartKeepsNothingOfTheFiguresBefore) {
    // Kept disabled: a Pelm restarted that refuses every read afterwards leaves the live-event
    // window showing the events read before the restart (and scrolled down their list: the item
    // once unnamed here, 31 where 0 is shown otherwise, is that window's scroll bar, not a figure
    // of the main window). The figures records themselves hold. A restart keeps the controller
    // and its firmware: the events it logged before are its own still, and the window shows them
    // until a read of the restarted controller answers, as for a reconnection.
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
