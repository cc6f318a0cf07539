// One controller's figures across modem calls: a call dialled to one station, hung up, and
// another station dialled, whose controller at slot 1 is of the same model; and an answered call
// after a dialled one. The program goes on line over each call as its loop does (the station
// scanned, then on line), and polls it. What the records and the main window hold after the call
// to the second station is what they hold when the first station gave nothing (it refused every
// read).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "core/windows/frmLogin.h"
#include "modem/ModemFixture.h"
#include "modem/frmMdmCall.h"
#include "state/AccessFlags.h"
#include "state/ControllerFigures.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/LoopTimes.h"
#include "support/FigureRecords.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

using sim::Family;

QStringList MainWindowShows() {
    frmMain& w = MainWindow();
    QStringList out;
    for (const Label* label : w.findChildren<Label*>()) {
        if (label->objectName() == QLatin1String("Refresh") ||
            label->objectName() == QLatin1String("Modem")) {
            continue;
        }
        out << label->objectName() + QLatin1Char('=') + label->text();
    }
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        out << QStringLiteral("IN %1 %2").arg(i).arg(w.cmdStepIn(i)->isEnabled());
        out << QStringLiteral("OUT %1 %2").arg(i).arg(w.cmdStepOut(i)->isEnabled());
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
        RecordOf<UserPassword>("UserPassword"),
        ShownRecord("the main window", MainWindowShows),
    };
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
    c->setRegister(family == Family::Tarv ? 0x2000 : 0x200C, 95);
    if (family == Family::Tarv) {
        c->parameters().set(15, 0, 2, 511);
        c->parameters().set(15, 0, 3, 622);
    } else {
        c->parameters().set(0, 0, 22, 511);
        c->parameters().set(0, 0, 23, 622);
    }
}

struct Member {
    const char* name;
    Family family;
    int model;
};

class ModemCallFiguresReviewProbe : public ModemFixture {
  protected:
    void SetUp() override {
        ModemFixture::SetUp();
        static_cast<void>(MainWindow());
        InstallationRecords::enable(1);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        CustomSettings.FromDev = true;
        // The program's own going on and off line, scan and hang-up.
        setLoopOps(nullptr);
    }
    void TearDown() override {
        setLoopOps(&ops);
        CustomSettings = {};
        DeviceAccessCodes = {};
        UserLogin = false;
        AdvancedLogin = false;
        InitialConnectionDone = false;
        ModemFixture::TearDown();
    }

    // The station at the number: its controller at address 1, of the member's model, with the
    // figures given (or none: refusing every read; or the model's own: answering).
    enum class Gives { Figures, Nothing, Own };
    void station(const Member& m, Gives gives) {
        engine.remove(1);
        sim::SimController* c = engine.add(1, spec(m.family, m.model));
        ASSERT_NE(c, nullptr);
        if (gives == Gives::Figures) {
            GiveFigures(c, m.family);
        }
        if (gives == Gives::Nothing) {
            RefuseAll(c);
        }
    }

    // Dialled from the call window, then scanned and taken on line as the loop does once the
    // window closes with carrier; then polled for a while.
    void dial(const QString& number) {
        const QPointer<frmMdmCall> call = new frmMdmCall;
        call->show();
        call->TelNum()->setText(number);
        call->ModemDial();
        delete call.data();
        ASSERT_TRUE(ModemState.Connected);
        loopOps().ScanDevice(false);
        loopOps().GoOnline();
        poll();
    }

    void poll() {
        InitialConnectionDone = true;
        LoopTimes = {};
        for (int i = 0; i < 120; ++i) {
            clock.sleepMs(100);
            static_cast<void>(MainLoopPass());
        }
    }

    void hangUp() {
        loopOps().ModemHangUp();
        ASSERT_FALSE(ModemState.Connected);
    }
};

// Station A (0301) with figures, codes and a login, hung up; station B (0302), the same model,
// dialled: nothing of A is kept, whether B answers or refuses its reads.
TEST_F(ModemCallFiguresReviewProbe, AnotherStationDialledKeepsNothingOfTheStationBefore) {
    for (const Member m : {Member{"Pelm", Family::Pelm, 2}, Member{"Tarv", Family::Tarv, 10},
                           Member{"Nesk", Family::Nesk, 12}}) {
        for (const Gives second : {Gives::Own, Gives::Nothing}) {
            SCOPED_TRACE(std::string(m.name) +
                         (second == Gives::Own ? ", B answers" : ", B refuses"));
            std::vector<Taken> baseline;
            for (const Gives first : {Gives::Nothing, Gives::Figures}) {
                station(m, first);
                dial(QStringLiteral("0301"));
                if (first == Gives::Figures && m.family != Family::Pelm) {
                    EXPECT_EQ(UserLoginPassword(), QStringLiteral("511"));
                    // Logged in with A's advanced code, typed in the login window.
                    auto* login = static_cast<frmLogin*>(Create_frmLogin());
                    login->show();
                    login->txtPassword()->setText(QStringLiteral("622"));
                    login->cmdOK()->click();
                    EXPECT_TRUE(AdvancedLogin);
                    delete login;
                }
                hangUp();
                station(m, second);
                dial(QStringLiteral("0302"));
                if (first == Gives::Nothing) {
                    baseline = TakeAll(Records());
                } else {
                    ExpectSame(Records(), baseline, "after the call to B");
                    if (m.family != Family::Pelm) {
                        EXPECT_FALSE(UserLogin) << "a login granted with A's code holds on B";
                    }
                }
                UserLogin = false;
                AdvancedLogin = false;
                hangUp();
            }
        }
    }
}

}  // namespace
}  // namespace pelm::test
