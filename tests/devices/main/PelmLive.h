#pragma once

// A Pelm controller of the simulator on a TCP port of 127.0.0.1, the device link connected to
// it, and the main window set up as going on line leaves it, so that the Pelm readers run as
// in the program and their requests reach the simulator.
//
// The clock is a fake one, which the link's reply time-out does not see move: a failed request
// is made with a bad checksum (refused at once), never with silence or a short reply.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "core/MeasureTable.h"
#include "core/SettingsFile.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "sim/SimTcpServer.h"
#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LoopTimes.h"
#include "state/MeasuredStepKvar.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "state/TickFlags.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompts.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// The Pelm registers as the readers take them.
namespace pelmreg {
inline constexpr quint16 kWeekPf = 0x000C;
inline constexpr quint16 kOverload = 0x000E;
inline constexpr quint16 kTemperature = 0x0010;
inline constexpr quint16 kSteps = 0x0012;
inline constexpr quint16 kAngle = 0x0014;
inline constexpr quint16 kAlarmWord = 0x0016;
inline constexpr quint16 kPeakVoltage = 0x0018;
inline constexpr quint16 kPeakCurrent = 0x001A;
inline constexpr quint16 kPeakOverload = 0x001C;
inline constexpr quint16 kPeakTemperature = 0x001E;
inline constexpr quint16 kVoltages = 0x0022;
inline constexpr quint16 kOverloads = 0x0028;
inline constexpr quint16 kCounters = 0x0100;
inline constexpr quint16 kTimes = 0x0200;
inline constexpr quint16 kPowers = 0x0300;
inline constexpr quint16 kStepValues = 0x1E00;
inline constexpr quint16 kSetpoint = 0x200D;
inline constexpr quint16 kDiagnostics = 0x202A;
}  // namespace pelmreg

// A sign bit and a magnitude, as the Pelm sends signed values.
[[nodiscard]] inline quint32 signMagnitude(int value) {
    return value < 0 ? 0x80000000U | static_cast<quint32>(-value) : static_cast<quint32>(value);
}

// Every shared record the readers use, back to its start value.
inline void resetPelmState() {
    DeviceStatus = {};
    PelmViewCache = {};
    PelmSetpoint = 0;
    PendingRequests = {};
    LoopTimes = {};
    TickFlags = {};
    CurrentInstrument = {};
    InstrumentTable = {};
    StepKvar = {};
    MeasuredStepKvar = {};
    TestState = 0;
    UserLogin = false;
    AdvancedLogin = false;
    CommandLineOptions.DebugMode = false;
    CustomSettings.CustCod = 0;
    CustomSettings.HidePwr = false;
}

class PelmLive : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = 20000;  // only a broken link waits this long

    // model 1 has 8 steps, model 2 twelve.
    void SetUp() override { connectPelm(2); }

    void TearDown() override {
        static_cast<void>(Close_TCP());
        UnloadMainWindow();
        CloseTextDatabase();
        resetPelmState();
        LinkSettings = {};
    }

    void connectPelm(int model, int penultimateUse = 0, int lastUse = 0) {
        resetPelmState();
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        DataFolder = QStringLiteral(PELM_DATA_BUILD_DIR) + QLatin1Char('/');
        ASSERT_TRUE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));

        sim::ControllerSpec spec;
        spec.family = sim::Family::Pelm;
        spec.model = model;
        spec.penultimateStepUse = penultimateUse;
        spec.lastStepUse = lastUse;
        const auto normal = sim::normalizedSpec(spec);
        ASSERT_TRUE(normal.has_value());
        pelm = engine.add(1, *normal);
        ASSERT_NE(pelm, nullptr);
        if (server.port() == 0) {
            ASSERT_TRUE(server.listen());
        }

        LinkSettings.LinkType = 3;
        static_cast<void>(Close_TCP());
        ASSERT_EQ(Set_TCP(QStringLiteral("127.0.0.1"), server.port()), 1);
        ASSERT_EQ(Connect_TCP(), 1);
        ASSERT_TRUE(QTest::qWaitFor([] { return Stato_TCP() == TcpState::Connected; }, kWaitMs));

        InstrumentRecord& slot = InstrumentTable[1];
        slot.SlotEnable = 1;
        slot.DeviceType = 1;
        slot.ModelCode = static_cast<uint8_t>(model);
        slot.ModelSteps = static_cast<uint8_t>(normal->steps);
        slot.PenultimateStepUse = static_cast<int16_t>(penultimateUse);
        slot.LastStepUse = static_cast<int16_t>(lastUse);
        slot.VoltageFullScale = 1000;
        slot.CtPrimary = 500;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CurrentInstrument.StepCount = static_cast<uint8_t>(normal->steps);
        CurrentInstrument.NormalSteps =
            static_cast<int16_t>(normal->steps - (penultimateUse > 0 ? 2 : (lastUse > 0 ? 1 : 0)));
        CurrentInstrument.RefreshAll = true;

        // The step panels as going on line lays them out.
        frmMain& w = MainWindow();
        for (int i = 0; i < frmMain::kStepCount; ++i) {
            const bool present = i < normal->steps;
            w.panStep(i)->setEnabled(present);
            w.labStep(i)->setEnabled(present);
        }
        engine.clearRequests();
    }

    [[nodiscard]] frmMain& window() const { return MainWindow(); }

    [[nodiscard]] QString text(const QString& control) const {
        if (auto* l = window().findChild<QLabel*>(control)) {
            return l->text();
        }
        if (auto* p = window().findChild<Panel3D*>(control)) {
            return p->caption();
        }
        ADD_FAILURE() << "no control " << control.toStdString();
        return {};
    }

    [[nodiscard]] int fill(const QString& bar) const {
        auto* p = window().findChild<Panel3D*>(bar);
        if (p == nullptr) {
            ADD_FAILURE() << "no bar " << bar.toStdString();
            return -1;
        }
        return p->floodPercent();
    }

    [[nodiscard]] QStringList requests() const { return engine.traces(); }

    FakeClock clock{QDateTime(QDate(2026, 1, 5), QTime(8, 0, 10))};
    RecordingPrompts prompts;
    sim::SimEngine engine;
    sim::SimTcpServer server{engine};
    sim::SimController* pelm = nullptr;
};

}  // namespace pelm::test
