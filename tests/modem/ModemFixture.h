#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include "base/Clock.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/ProgramDb.h"
#include "base/SignalWait.h"
#include "core/ProgramDatabase.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "modem/ModemEngine.h"
#include "sim/SimEngine.h"
#include "sim/modem/SimModem.h"
#include "sim/modem/SimModemPort.h"
#include "state/AppFolders.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "state/SlotLinesKept.h"
#include "support/ControllerSpecs.h"
#include "support/RecordingPrompts.h"
#include "support/SimInstallation.h"
#include "texts/Texts.h"

namespace pelm::test {

// Virtual time for the modem's waits: every sleep moves the clock, then runs the test's script
// step for the new time and lets the pty carry what is under way (a few real milliseconds at
// most).
class ModemClock final : public Clock {
  public:
    ModemClock() { setClock(this); }
    ~ModemClock() override { setClock(nullptr); }
    ModemClock(const ModemClock&) = delete;
    ModemClock& operator=(const ModemClock&) = delete;

    qint64 monotonicMs() const override { return monotonic_; }
    QDateTime now() const override { return wall_.addMSecs(monotonic_); }
    void sleepMs(qint64 ms) override {
        monotonic_ += std::max<qint64>(ms, 0);
        pass();
    }

    // One round: the script, then the bytes in flight.
    void pass() {
        if (onStep) {
            onStep();
        }
        SignalWait wait;
        wait.wakeOn(&serialPort(), &SerialPort::readyRead);
        wait.sleep(3);
        QCoreApplication::processEvents();
    }

    std::function<void()> onStep;
    QDateTime wall_ = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));

  private:
    qint64 monotonic_ = 1000;
};

// The program's serial port on a simulated modem whose line reaches simulated controllers,
// in modem mode, with the shipped texts, a per-user folder of its own and recorded prompts.
// Going on and off line are recorded (and set Online) unless a test binds the real ones.
class ModemFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        AppFolders.UserDataDir = dir.path() + QStringLiteral("/");
        ASSERT_TRUE(modem.open(dir.filePath(QStringLiteral("carrier"))))
            << modem.errorString().toStdString();
        LinkSettings.LinkType = 1;
        LinkSettings.ModemMode = true;
        LinkSettings.ComDevice = modem.slavePath();
        setSerialPort(&port);
        QString error;
        ASSERT_TRUE(port.open(modem.slavePath(), *ParseSerialSettings(QStringLiteral("9600,n,8,1")),
                              &error))
            << error.toStdString();
        SetModemIdle([this](qint64 ms) { clock.sleepMs(ms); });
        ops = loopOps();
        ops.GoOnline = [this] {
            calls << QStringLiteral("GoOnline");
            CurrentInstrument.Online = true;
        };
        ops.GoOffline = [this] {
            calls << QStringLiteral("GoOffline");
            CurrentInstrument.Online = false;
        };
        ops.Comando_Reboot = [this] { calls << QStringLiteral("Comando_Reboot"); };
        ops.ScanDevice = [this](bool show) {
            calls << (show ? QStringLiteral("ScanDevice shown") : QStringLiteral("ScanDevice"));
        };
        setLoopOps(&ops);
        ModemState = {};
    }

    void TearDown() override {
        WatchModemCarrier(false);
        SetModemIdle({});
        setLoopOps(nullptr);
        port.close();
        setSerialPort(nullptr);
        CloseProgramDatabase();
        AppFolders = {};
        ModemState = {};
        LinkSettings = {};
        Comm1 = {};
        ForgetUnreadSlotLines();
    }

    // The phone book with the given stations (description, number, devices), in that order.
    void phoneBook(const QList<std::tuple<QString, QString, int>>& stations);

    // A call dialled and answered: the modem says CONNECT and the link is through it.
    [[nodiscard]] bool callAnswered() {
        ModemState.PendingCmd = QStringLiteral("ATD 1");
        if (!SendAtCommand(QStringLiteral("CONNECT"), 5.0)) {
            return false;
        }
        ModemState.Connected = true;
        return true;
    }

    // Puts a Pelm at the address with its identification text and phone number in its modem
    // parameter registers.
    sim::SimController* pelmCaller(int address, const QString& id, const QString& phone);

    // The device requests (function.register) that reached the controllers, in order.
    [[nodiscard]] QStringList deviceTraces() const { return engine.traces(); }

    // Reads values from the controller at slot 1 (read), makes another controller current in
    // each way an operator meets (another instrument picked; another controller answering at
    // slot 1, as after dialling another station), and transmits (transmit): no request reaches
    // any controller, and the operator is told once that the values belong to another one.
    void expectRefusedIntoAnotherController(const std::function<void()>& read,
                                            const std::function<void()>& transmit);

    InstallationRecords records;
    QTemporaryDir dir;
    ModemClock clock;
    RecordingPrompts prompts;
    sim::SimEngine engine;
    sim::SimModem modem{engine};
    sim::SimModemPort port{dir.filePath(QStringLiteral("carrier"))};
    LoopOperations ops;
    QStringList calls;
};

inline void ModemFixture::phoneBook(const QList<std::tuple<QString, QString, int>>& stations) {
    ASSERT_TRUE(OpenProgramDatabase(dir.filePath(QStringLiteral("pelm.db"))));
    QSqlQuery query(LogDb());
    for (const auto& [desc, tel, stat] : stations) {
        query.prepare(
            QStringLiteral("INSERT INTO Dial (Code, \"Desc\", Tel, Stat) VALUES (?, ?, ?, ?)"));
        query.addBindValue(QStringLiteral("C"));
        query.addBindValue(desc);
        query.addBindValue(tel);
        query.addBindValue(stat);
        ASSERT_TRUE(query.exec());
    }
}

inline void ModemFixture::expectRefusedIntoAnotherController(
    const std::function<void()>& read, const std::function<void()>& transmit) {
    InstallationRecords::enable(2);
    const uint8_t model = InstrumentTable[1].ModelCode;
    const std::pair<const char*, std::function<void()>> switches[] = {
        {"another instrument picked", [] { CurrentInstrument.Slot = 2; }},
        {"another controller at the same slot",
         [model] { InstrumentTable[1].ModelCode = static_cast<uint8_t>(model + 1); }},
    };
    for (const auto& [name, switchOver] : switches) {
        SCOPED_TRACE(name);
        CurrentInstrument.Slot = 1;
        InstrumentTable[1].ModelCode = model;
        read();
        switchOver();
        engine.clearRequests();
        prompts.shown.clear();
        transmit();
        EXPECT_EQ(engine.traces(), QStringList());
        ASSERT_EQ(prompts.messages(), 1);
        EXPECT_EQ(prompts.shown.back().text, GetText(8001));
    }
    InstrumentTable[1].ModelCode = model;
}

// Writes a Pelm's identification text and phone number into its modem parameter registers,
// blank-filled.
inline void SetCallerRegisters(sim::SimController* pelm, const QString& id, const QString& phone) {
    for (int i = 0; i < 30; ++i) {
        pelm->setRegister(static_cast<quint16>(0x1100 + i),
                          i < id.size() ? static_cast<quint16>(id[i].unicode()) : quint16{32});
    }
    for (int i = 0; i < 15; ++i) {
        pelm->setRegister(
            static_cast<quint16>(0x1100 + 140 + i),
            i < phone.size() ? static_cast<quint16>(phone[i].unicode()) : quint16{32});
    }
}

inline sim::SimController* ModemFixture::pelmCaller(int address, const QString& id,
                                                    const QString& phone) {
    sim::SimController* c = engine.add(address, spec(sim::Family::Pelm, 1));
    InstallationRecords::enable(address);
    SetCallerRegisters(c, id, phone);
    return c;
}

}  // namespace pelm::test
