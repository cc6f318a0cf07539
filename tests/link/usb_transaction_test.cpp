/*
 * Runs Modbus_USB against a scripted HID adapter and checks three things: the result code, the
 * request block the adapter got, and what RxBuf holds afterwards. The fixture's handler records
 * each request block in requests and answers with answer, where nullopt means no reply.
 */
#include <gtest/gtest.h>

#include "UsbFixture.h"
#include "link/LinkBuffers.h"
#include "link/UsbTransaction.h"
#include "state/LinkSettings.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::withCrc;

class UsbTransaction : public test::UsbFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(FindTheHid());
        adapter.setHandler([this](const QByteArray& block, int) -> std::optional<QByteArray> {
            requests.append(block);
            return answer;
        });
    }
    // AsciiMode is cleared here so that the ASCII-mode test cannot leak into later tests.
    void TearDown() override { AsciiMode = false; }

    std::optional<QByteArray> answer;
    QList<QByteArray> requests;
};

TEST_F(UsbTransaction, RepliesAreCheckedAndCopiedIntoRxBuf) {
    const QByteArray good = withCrc(QByteArray::fromHex("0104040001000a"));
    QByteArray badCrc = good;
    // The reply is 7 bytes plus a 2-byte CRC, so index 8 is the last CRC byte, and flipping its
    // low bit breaks only the CRC.
    badCrc[8] = static_cast<char>(badCrc[8] ^ 0x01);
    struct Case {
        const char* name;
        std::optional<QByteArray> answer;
        int16_t result;
        QByteArray rxStart;  // RxBuf from index 0; 0xFF after it
    };
    const QByteArray exception = withCrc(QByteArray::fromHex("018402"));
    // rxStart is the prefix that RxBuf must hold; the bytes after it must still be 0xFF. The last
    // two cases have an empty rxStart, so all of RxBuf must stay 0xFF.
    const std::vector<Case> cases = {
        {"good reply", good, 9, good},
        {"wrong CRC", badCrc, -3, badCrc},
        {"exception, at once", exception, -82, exception},
        {"short reply with a good CRC", withCrc(QByteArray::fromHex("010402")), -4,
         withCrc(QByteArray::fromHex("010402"))},
        {"no answer from the instrument", std::nullopt, -4, {}},
        {"too long for RxBuf", QByteArray(300, '\x01'), -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        requests.clear();
        EXPECT_EQ(Modbus_USB(1, 4, 1, 2, 1000), c.result);
        ASSERT_EQ(requests.size(), 1);
        // Every case sends the same request: register 1 goes out as 0000, the number before it,
        // with a count of 2.
        EXPECT_EQ(requests[0], withCrc(QByteArray::fromHex("010400000002")));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(RxBuf.data()), c.rxStart.size()),
                  c.rxStart);
        EXPECT_TRUE(std::all_of(RxBuf.begin() + c.rxStart.size(), RxBuf.end(),
                                [](quint8 b) { return b == 0xFF; }));
    }
}

TEST_F(UsbTransaction, SilentAdapterAnswersShortAfterItsWait) {
    adapter.answering = false;
    const qint64 t0 = fakeClock.monotonicMs();
    EXPECT_EQ(Modbus_USB(1, 7, 0, 0, 1000), -4);
    // On the fake clock, a silent adapter costs exactly one report wait.
    EXPECT_EQ(fakeClock.monotonicMs() - t0, kReadReportWaitMs);
}

// The adapter numbers its exchanges: a reply that comes after its request gave up, while the
// next request waits, carries the earlier number. It is dropped, and the request waits on for
// its own reply, which it takes.
TEST_F(UsbTransaction, AReplyThatComesDuringTheNextRequestIsNotTakenForItsReply) {
    const QByteArray first = withCrc(QByteArray::fromHex("0104040001000a"));
    const QByteArray second = withCrc(QByteArray::fromHex("01040400020014"));
    adapter.answering = false;
    EXPECT_EQ(Modbus_USB(1, 4, 1, 2, 1000), -4);
    // The number the timed-out exchange used; the late report below carries it in byte 3, its
    // length in byte 1 and its frame from byte 4.
    const uint8_t firstSeq = UsbExpectedSeq;
    adapter.answering = true;
    adapter.setHandler([&](const QByteArray&, int) -> std::optional<QByteArray> {
        sim::SimVu41::Report late{};
        late[0] = kUsbInReportId;
        late[1] = static_cast<uint8_t>(first.size());
        late[3] = firstSeq;
        std::copy(first.cbegin(), first.cend(), late.begin() + 4);
        adapter.pushInput(late);
        return second;
    });
    EXPECT_EQ(Modbus_USB(1, 4, 1, 2, 1000), 9);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(RxBuf.data()), 9), second);
}

TEST_F(UsbTransaction, WithoutAnAdapterFailsAtOnceAndLeavesRxBuf) {
    answer = withCrc(QByteArray::fromHex("0107a5"));
    ASSERT_EQ(Modbus_USB(1, 7, 0, 0, 1000), 5);
    CloseUSB();
    UsbDeviceFound = false;
    const qint64 t0 = fakeClock.monotonicMs();
    // Without a device the call fails at -1 with no wait, and RxBuf keeps the earlier reply's 0xA5
    // at index 2.
    EXPECT_EQ(Modbus_USB(1, 7, 0, 0, 1000), -1);
    EXPECT_EQ(fakeClock.monotonicMs(), t0);
    EXPECT_EQ(RxBuf[2], 0xA5);
}

TEST_F(UsbTransaction, RequestsThatCannotBeBuiltAreNotSent) {
    // The call gives -6, nothing reaches the adapter, and RxBuf stays all 0xFF.
    EXPECT_EQ(Modbus_USB(1, 5, 1, 1, 1000), -6);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(std::all_of(RxBuf.begin(), RxBuf.end(), [](quint8 b) { return b == 0xFF; }));
}

TEST_F(UsbTransaction, AdapterLinkAlwaysFramesRtu) {
    answer = withCrc(QByteArray::fromHex("010630000001"));
    AsciiMode = true;
    LinkSettings.ModemMode = true;
    // Even with ASCII and modem mode set, the frame goes out as RTU with a CRC. Register 0x3001
    // goes out as 3000.
    EXPECT_EQ(Modbus_USB(1, 6, 0x3001, 1, 1000), 8);
    // LinkSettings is reset before the assertions, so a failed ASSERT cannot leave modem mode set.
    LinkSettings = {};
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], withCrc(QByteArray::fromHex("010630000001")));
}

}  // namespace
}  // namespace pelm
