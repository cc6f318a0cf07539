// Probes (fresh eyes on the data log against a peer that alters replies): a controller on a pty
// holds 95, 40 and 32 in three logged items. On a schedule the reply to the last item's read is
// preceded by another read's reply: a copy of an older reply late in the read, or a copy of the
// reply before followed by a slow own reply. The sample's end looks at the link once; the own
// reply comes after that look, and the next sample's requests are what judge the sample (the
// last sample, judged by nothing, is never stored here). Each case prints: samples, replies
// altered, wrong values stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

#include "DataLogFixture.h"
#include "base/Pause.h"
#include "link/LatePeers.h"
#include "link/ReplyLedger.h"
#include "link/SchedulePeers.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "state/LinkSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm {
namespace {

constexpr int kPaceMs = 300;

int registerOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

class LastItemCopyProbe : public test::DataLogDatabase {
  protected:
    void SetUp() override {
        test::DataLogDatabase::SetUp();
        ForgetReplies();
    }
    void TearDown() override {
        ForgetReplies();
        test::DataLogDatabase::TearDown();
    }

    // The controller's three items; the reply to a read of wire register w.
    QByteArray replyFor(int wire) const {
        const auto it = values_.find(wire + 1);
        const int value = it == values_.end() ? 0 : it->second;
        return test::rtu({1, 4, 4, 0, 0, 0, static_cast<uint8_t>(value)});
    }

    bool setUpLog() {
        if (!peer_.open()) {
            return false;
        }
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 1;
        LinkSettings.ComDevice = peer_.device();
        ApriCom(1, QStringLiteral("9600,n,8,1"));
        if (!serialPort().isOpen()) {
            return false;
        }
        installation_.enable(1);
        identify(1, sim::Family::Pelm);
        int entry = 1;
        for (const auto& [reg, value] : values_) {
            defineMeasure(1, entry++, reg, 0, 0, QString());
        }
        logItems({{1, 1}, {1, 2}, {1, 3}});
        LogSettings.Interval = 0;
        return true;
    }

    // Samples taken one after another; answers how many stored a third item other than its own.
    int sample(int samples) {
        for (int s = 0; s < samples; ++s) {
            LastLogSample = TimerSec() - 1.0;
            RegistraLog();
        }
        int wrong = 0;
        for (const QStringList& record : records()) {
            const QString third = record.value(2);
            wrong += !third.isEmpty() && third != QStringLiteral("-") && third != "32" ? 1 : 0;
        }
        return wrong;
    }

    std::map<int, int> values_{{0x1000, 95}, {0x1002, 40}, {0x1004, 32}};
    test::SchedulePtyPeer peer_;
    test::InstallationRecords installation_;
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
    test::FreshLinks links_;
};

// Every second sample the last item's read gets, after three quarters of the controller's pace,
// a copy of the first item's reply, and its own reply at the pace. Shows the first item's value
// stored under the third.
TEST_F(LastItemCopyProbe, AnOlderCopyLateInTheLastReadIsNotStored) {
    ASSERT_TRUE(setUpLog());
    int altered = 0;
    int thirdReads = 0;
    peer_.onRequest = [&](const QByteArray& request, const test::SchedulePeer::Send& send) {
        const int wire = registerOf(request);
        if (wire + 1 == 0x1004 && ++thirdReads % 2 == 0) {
            ++altered;
            send(replyFor(0x1000 - 1), kPaceMs * 85 / 100);
        }
        send(replyFor(wire), kPaceMs);
    };
    constexpr int kSamples = 6;
    const int wrong = sample(kSamples);
    std::printf("[probe] data log, older copy late in the last read / pty: %d samples, %d "
                "replies altered, %d wrong values stored\n",
                kSamples, altered, wrong);
    EXPECT_EQ(wrong, 0);
}

// Every second sample the last item's read gets a copy of the reply before 5 ms after its
// request, and its own reply at three times the pace. Shows the second item's value stored under
// the third.
TEST_F(LastItemCopyProbe, ACopyBeforeASlowOwnReplyIsNotStored) {
    ASSERT_TRUE(setUpLog());
    int altered = 0;
    int thirdReads = 0;
    peer_.onRequest = [&](const QByteArray& request, const test::SchedulePeer::Send& send) {
        const int wire = registerOf(request);
        int pace = kPaceMs;
        if (wire + 1 == 0x1004 && ++thirdReads % 2 == 0) {
            ++altered;
            send(replyFor(0x1002 - 1), 5);
            pace = 3 * kPaceMs;
        }
        send(replyFor(wire), pace);
    };
    constexpr int kSamples = 6;
    const int wrong = sample(kSamples);
    std::printf("[probe] data log, copy before a slow own reply / pty: %d samples, %d replies "
                "altered, %d wrong values stored\n",
                kSamples, altered, wrong);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace pelm
