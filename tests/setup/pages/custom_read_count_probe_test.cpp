// Probe (fresh eyes on replies proven another request's afterwards), against peers on 127.0.0.1
// (a pty, a TCP peer, a TCP gateway that keeps late bytes for the connection that stands): the
// read of the twelve custom values (the custom values window's Receive). Every third read, the
// peer sends a copy of an older reply (two reads back) after 85 % of its pace, just before the
// read's own reply, as in the link's count probe (older copy late in the next read). The link
// takes the copy after its one look (it is not the answer before, and comes at about the peer's
// usual time); the read's own reply then comes early in the next read, which takes it and is
// proven out of step by its own reply following. Raw RTU cannot tell which of the two reads took
// another's reply, so both answers are void, and the read, in a pass of its own, reads them again.
// Prints its count: reads, replies altered, wrong values taken, answers the link proved void
// afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/LatePeers.h"
#include "link/LinkToPeer.h"
#include "link/ReplyLedger.h"
#include "link/SchedulePeers.h"
#include "link/SerialPort.h"
#include "link/SerialPortOpen.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupWait.h"
#include "state/CustomSettings.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

enum class Peer { Pty, Tcp, Gateway };

int wireRegisterOf(const QByteArray& request) {
    if (request.size() < 4) {
        return -1;
    }
    return (static_cast<uint8_t>(request[2]) << 8) | static_cast<uint8_t>(request[3]);
}

// The reply to a read of one register that tells which register was read.
QByteArray replyFor(int wire) {
    return rtu({1, 4, 2, (wire >> 8) & 0xFF, wire & 0xFF});
}

constexpr int kPaceMs = 300;

class CustomReadCountProbe : public ::testing::TestWithParam<Peer> {
  protected:
    void SetUp() override {
        ForgetReplies();
        InstallationRecords::enable(1);
        InstrumentTable[1].Present = 1;
        InstrumentTable[1].DeviceType = 1;
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        CustomSettings.CustPar = 0xFFF;
        CustomValues = {};
        CustomValuesFrom = {};
    }
    void TearDown() override {
        SetupWaitClose();
        CustomValues = {};
        CustomValuesFrom = {};
        CustomValuesChanged = false;
        ForgetReplies();
    }

    SchedulePeer* open() {
        if (GetParam() == Peer::Pty) {
            auto pty = std::make_unique<SchedulePtyPeer>();
            if (!pty->open()) {
                return nullptr;
            }
            LinkSettings.LinkType = 1;
            LinkSettings.ComPort = 1;
            LinkSettings.ComDevice = pty->device();
            ApriCom(1, QStringLiteral("9600,n,8,1"));
            peer_ = std::move(pty);
            return serialPort().isOpen() ? peer_.get() : nullptr;
        }
        auto tcp = std::make_unique<ScheduleTcpPeer>(GetParam() == Peer::Gateway);
        ScheduleTcpPeer* const raw = tcp.get();
        peer_ = std::move(tcp);
        LinkSettings.LinkType = 3;
        if (!raw->listen() || !LinkToPeer(raw->port(), [raw] { return raw->connected(); })) {
            return nullptr;
        }
        return raw;
    }

    InstallationRecords installation_;
    RecordingPrompts prompts_;
    LogCapture log_;
    FreshLinks links_;
    std::unique_ptr<SchedulePeer> peer_;
};

TEST_P(CustomReadCountProbe, OlderCopyLateInARead) {
    SchedulePeer* const peer = open();
    ASSERT_NE(peer, nullptr);
    int altered = 0;
    std::set<int> asked;
    std::vector<int> order;
    peer->onRequest = [&](const QByteArray& request, const SchedulePeer::Send& send) {
        const int wire = wireRegisterOf(request);
        if (asked.insert(wire).second) {
            order.push_back(wire);
            if (order.size() % 3 == 0) {
                ++altered;
                send(replyFor(order[order.size() - 3]), kPaceMs * 85 / 100);
            }
        }
        send(replyFor(wire), kPaceMs);
    };

    const bool read = ReadCustomValues(false, false);

    int wrong = 0;
    for (int i = 1; i <= kCustomValueCount; ++i) {
        const int own = (CustomValueRegister(i) - 1) & 0xFFFF;
        wrong += read && CustomValues[static_cast<size_t>(i)] != own ? 1 : 0;
    }
    // Answers the link proved another request's after it handed them over.
    const auto voided = log_.all().filter(QStringLiteral("out of step: it is void")).size();
    std::printf("[probe] custom read, older copy late in a read / %s: %d reads, %d replies "
                "altered, read %s, %d wrong values taken, %d answers proven void afterwards\n",
                GetParam() == Peer::Pty ? "pty" : GetParam() == Peer::Tcp ? "TCP" : "TCP gateway",
                kCustomValueCount, altered, read ? "whole" : "failed", wrong,
                static_cast<int>(voided));
    std::fflush(stdout);
    EXPECT_EQ(wrong, 0);
}

std::string caseName(const ::testing::TestParamInfo<Peer>& info) {
    switch (info.param) {
        case Peer::Pty:
            return "Pty";
        case Peer::Tcp:
            return "Tcp";
        default:
            return "Gateway";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CustomReadCountProbe,
                         ::testing::Values(Peer::Pty, Peer::Tcp, Peer::Gateway), caseName);

}  // namespace
}  // namespace pelm::test
