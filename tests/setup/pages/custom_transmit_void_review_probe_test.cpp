// Probe (fresh eyes on a write back held for a value proven void): the custom values window read
// its twelve values; a frame then arrives that no request asked for, after the read's last
// answer (that answer was another request's). The operator edits value 1 and clicks Transmit.
// The write carries values read, so it must not go; the operator must hear why (the answers
// came out of step: read again), and nothing may claim that the controller failed or did not
// answer a request it was never sent. Scripted serial peer; no time passes.
#include <gtest/gtest.h>

#include <cstdio>

#include "devices/main/PelmCommands.h"
#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/ReplyLedger.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmCustom.h"
#include "state/AccessFlags.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/LogCapture.h"
#include "support/RecordingLoopOps.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

QByteArray word(int value) {
    return rtu({1, 4, 2, (value >> 8) & 0xFF, value & 0xFF});
}

class CustomTransmitVoidReviewProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reads and writes go to the link; the restart is the real command, whose going off
        // line and rescan are recorded.
        rec.ops.ModBusQuery = [](int16_t address, int16_t function, int32_t reg, int32_t value) {
            return pelm::ModBusQuery(address, function, reg, value);
        };
        rec.ops.Comando_Reboot = &pelm::Comando_Reboot;
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        CustomValues = {};
        CustomValuesFrom = {};
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        InstallationRecords::enable(1);
        InstrumentRecord& slot = InstrumentTable[1];
        slot.Present = 1;
        slot.DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CustomSettings.CustPar = 0b1;
    }
    void TearDown() override {
        while (frmCustom* form = FindCustomForm()) {
            delete form;
        }
        SetupWaitClose();
        AdvancedLogin = false;
        CustomValues = {};
        CustomValuesFrom = {};
        CustomValuesChanged = false;
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
    }

    [[nodiscard]] int writesSent() const {
        int n = 0;
        for (const QByteArray& request : script.requests) {
            n += request.size() > 1 && (request[1] == 6 || request[1] == 16) ? 1 : 0;
        }
        return n;
    }

    RecordingLoopOps rec;
    InstallationRecords installation;
    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    ReplyScript script{&clock};
    ScriptedSerialPort port{script};
};

// The proof comes at the Transmit's first write: the write is held (not sent). Nothing reached
// the controller, so it is neither restarted nor taken off line and scanned again, and the
// operator hears why nothing went, not that the controller failed or did not answer the restart.
TEST_F(CustomTransmitVoidReviewProbe, AWriteHeldForAVoidReadIsToldAsSuch) {
    auto* form = qobject_cast<frmCustom*>(Create_frmCustom());
    ASSERT_NE(form, nullptr);
    form->show();
    for (int i = 1; i <= kCustomValueCount; ++i) {
        script.push(word(10 + i));
    }
    LeggoDev_Custom(true, false);
    ASSERT_EQ(CustomValues[1], 11);
    ASSERT_TRUE(prompts.shown.empty());

    // A frame no request asked for: the last answer the read took was another request's.
    port.arrive(word(999));
    AdvancedLogin = true;
    CustomValues[1] = 44;
    CustomValuesChanged = true;
    for (int i = 0; i < 4; ++i) {
        script.push(rtu({1, 6, 0x19, 0, 0, 44}));
    }
    script.requests.clear();
    rec.clear();

    TxCustom(true);

    // Nothing was sent: the controller is not taken off line and scanned for a restart it was
    // never asked.
    EXPECT_FALSE(rec.called(QStringLiteral("ScanDevice(false)")) ||
                 rec.called(QStringLiteral("GoOffline")))
        << rec.operations().join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(writesSent(), 0) << "a write carried a value proven void";
    QStringList told;
    for (const RecordingPrompts::Shown& shown : prompts.shown) {
        told << shown.text;
    }
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(GetText(kWriteOutOfStepText)))
        << told.join(QLatin1Char('\n')).toStdString();
    for (const int claim : {2198, 8220}) {
        EXPECT_FALSE(told.join(QLatin1Char('\n')).contains(GetText(claim)))
            << "told: " << told.join(QLatin1Char('\n')).toStdString();
    }
}

// A frame shaped as a read's reply comes after the Transmit's first write's echo: the value written
// first is in use, unstored. Either the Transmit goes on whole (writes, store, restart) or the
// restart that takes the controller back to its stored values goes; no restart never sent is told
// as unanswered. (Holds: the echo naming register and value stands, and every write goes.)
TEST_F(CustomTransmitVoidReviewProbe, AFrameAfterTheFirstWritesEchoLeavesNoPartWriteInUse) {
    CustomSettings.CustPar = 0b11;
    auto* form = qobject_cast<frmCustom*>(Create_frmCustom());
    ASSERT_NE(form, nullptr);
    form->show();
    for (int i = 1; i <= kCustomValueCount; ++i) {
        script.push(word(10 + i));
    }
    LeggoDev_Custom(true, false);
    ASSERT_EQ(CustomValues[2], 12);

    AdvancedLogin = true;
    CustomValues[1] = 44;
    CustomValues[2] = 45;
    CustomValuesChanged = true;
    const int first = CustomValueRegister(1) - 1;
    const int second = CustomValueRegister(2) - 1;
    script.push(
        ScriptedReply{{rtu({1, 6, (first >> 8) & 0xFF, first & 0xFF, 0, 44})}, {}, {word(999)}});
    script.push(rtu({1, 6, (second >> 8) & 0xFF, second & 0xFF, 0, 45}));
    for (int i = 0; i < 4; ++i) {
        script.push(rtu({1, 6, 0x30, 0x03, 0, 0}));
    }
    script.requests.clear();
    rec.clear();

    TxCustom(true);

    QStringList sent;
    bool restartSent = false;
    for (const QByteArray& request : script.requests) {
        sent << QString::fromLatin1(request.toHex());
        restartSent = restartSent || (request.size() > 3 && request[1] == 6 &&
                                      static_cast<uint8_t>(request[2]) == 0x30 && request[3] == 0);
    }
    std::printf("[probe] sent after the stray frame: %s; told: %d boxes\n",
                qPrintable(sent.join(' ')), static_cast<int>(prompts.shown.size()));
    ASSERT_GE(writesSent(), 1) << "the first write went";
    EXPECT_TRUE(writesSent() >= 4 || restartSent)
        << "a part write left in use without a restart: " << sent.join(' ').toStdString();
    QStringList told;
    for (const RecordingPrompts::Shown& shown : prompts.shown) {
        told << shown.text;
    }
    EXPECT_FALSE(!restartSent && told.join(QLatin1Char('\n')).contains(GetText(8220)))
        << "told of a restart never sent: " << told.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pelm::test
