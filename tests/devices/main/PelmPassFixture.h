#pragma once

// A Pelm in slot 1 on a scripted serial peer, the main window's pass run by hand: each piece of
// a reply on a round of events of its own; no time passes.

#include <gtest/gtest.h>
#include <vector>
#include "core/MeasureTable.h"
#include "core/SettingsFile.h"
#include "devices/main/PelmCycle.h"
#include "link/LinkReply.h"
#include "link/ReplyLedger.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LoopTimes.h"
#include "state/PelmSetpoint.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// A reply of the measure block (weekly power factor, overload, temperature, step states, angle),
// each a 32-bit value.
inline QByteArray blockReply(int week, int temperature, int steps, int angle) {
    return rtu({1, 4, 20,          0, 0, 0, week,  0, 0, 0, 0,    0,
                0, 0, temperature, 0, 0, 0, steps, 0, 0, 0, angle});
}

inline QByteArray statusReply(int status) {
    return rtu({1, 7, status});
}

// A reply taken, then another frame a round of events after the link's own look.
inline ScriptedReply followed(const QByteArray& taken, const QByteArray& after) {
    return ScriptedReply{{taken}, {}, {after}};
}

class PelmPassFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        DeviceStatus = {};
        PelmViewCache = {};
        PendingRequests = {};
        PelmSetpoint = kPelmSetpointUnknown;
        LoopTimes = {};
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        DataFolder = QStringLiteral(PELM_DATA_BUILD_DIR) + QLatin1Char('/');
        ASSERT_TRUE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstrumentTable = {};
        InstrumentRecord& slot = InstrumentTable[1];
        slot.SlotEnable = 1;
        slot.Present = 1;
        slot.DeviceType = 1;
        slot.ModelCode = 1;
        slot.ModelSteps = 8;
        slot.VoltageFullScale = 1000;
        slot.CtPrimary = 500;
        CurrentInstrument = {};
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CurrentInstrument.StepCount = 8;
        CurrentInstrument.NormalSteps = 8;
    }
    void TearDown() override {
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        UnloadMainWindow();
        CloseTextDatabase();
        InstrumentTable = {};
        CurrentInstrument = {};
        DeviceStatus = {};
        PelmViewCache = {};
        PendingRequests = {};
        PelmSetpoint = kPelmSetpointUnknown;
        LinkSettings = {};
    }

    [[nodiscard]] QString text(const char* control) const {
        auto* label = MainWindow().findChild<QLabel*>(QLatin1String(control));
        return label == nullptr ? QStringLiteral("(none)") : label->text();
    }

    [[nodiscard]] QStringList voidLines() const {
        return log.lines(QStringLiteral("[LeggoDev_Ciclo]")).filter(QStringLiteral("out of step"));
    }

    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

}  // namespace pelm::test
