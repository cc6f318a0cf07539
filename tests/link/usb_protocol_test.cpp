/*
 * Tests the report protocol with the VU41 adapter; the simulated adapter records the blocks and
 * commands it rebuilds, and the fixture's fake clock measures waits. Blocks go out cut into
 * 64-byte output reports with id 1, a count byte, a kind byte, a sequence number and up to 60 data
 * bytes. Commands take one report each. Replies come back as input reports with id 7 that must
 * echo the expected number. Read_USB and Status_USB process events while waiting, so several tests
 * queue a call with QMetaObject::invokeMethod that runs inside that wait.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

#include "UsbFixture.h"

namespace pelm {
namespace {

using test::UsbFixture;

class UsbProtocol : public UsbFixture {
  protected:
    // Every test needs the adapter open; a failed search stops the test before any report goes
    // out.
    void SetUp() override { ASSERT_TRUE(FindTheHid()); }

    // The reports written since the given index.
    std::vector<UsbReport> writtenFrom(std::size_t first) const {
        return {hid.written.begin() + static_cast<std::ptrdiff_t>(first), hid.written.end()};
    }

    // The header bytes in order are id, count, more and seq; the data area stays zero.
    static sim::SimVu41::Report inputReport(uint8_t id, uint8_t count, uint8_t more, uint8_t seq) {
        sim::SimVu41::Report r{};
        r[0] = id;
        r[1] = count;
        r[2] = more;
        r[3] = seq;
        return r;
    }
};

TEST_F(UsbProtocol, SequenceNumbersStartAtOneAndSkipZero) {
    Send_USB(3, bytes("abc"));
    EXPECT_EQ(hid.written.back()[3], 1);
    UsbSeq = 254;
    Send_USB(1, bytes("x"));
    // The wrap skips 0: after 255 comes 1.
    EXPECT_EQ(hid.written.back()[3], 255);
    Send_USB(1, bytes("y"));
    EXPECT_EQ(hid.written.back()[3], 1);
    EXPECT_EQ(UsbExpectedSeq, 1);
}

struct BlockCase {
    int size;
    std::vector<uint8_t> countBytes;  // byte 1 of each report
    uint8_t kind;
};

TEST_F(UsbProtocol, BlocksAreCutIntoNumberedReports) {
    // A block that fits one report has kind 0 and its length in byte 1, even when empty. A longer
    // block has kind 1 and byte 1 zero in all but the last report, which holds the rest: 134 is 60
    // + 60 + 14, and 1029 is 17 × 60 + 9, so 18 reports.
    const std::vector<BlockCase> cases = {
        {0, {0}, 0},          {1, {1}, 0},
        {60, {60}, 0},        {61, {0, 1}, 1},
        {134, {0, 0, 14}, 1}, {1029, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 1},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.size);
        const std::size_t first = hid.written.size();
        const uint8_t seq0 = UsbSeq;
        const QByteArray block = pattern(c.size, c.size);
        Send_USB(static_cast<int16_t>(c.size), bytes(block));
        const auto reports = writtenFrom(first);
        ASSERT_EQ(reports.size(), c.countBytes.size());
        QByteArray carried;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const UsbReport& r = reports[i];
            EXPECT_EQ(r[0], 0x01);
            EXPECT_EQ(r[1], c.countBytes[i]);
            EXPECT_EQ(r[2], c.kind);
            EXPECT_EQ(r[3], static_cast<uint8_t>(seq0 + 1 + i));
            // Report i carries 60 bytes, or what is left for the last report; every byte after
            // them must be zero.
            const int n = std::min(60, c.size - static_cast<int>(i) * 60);
            carried.append(reinterpret_cast<const char*>(r.data() + 4), n);
            for (int k = 4 + n; k < 64; ++k) {
                ASSERT_EQ(r[k], 0) << "report " << i << " byte " << k;
            }
        }
        EXPECT_EQ(carried, block);
        EXPECT_EQ(adapter.blocks.back(), block);  // the adapter put it together again
        EXPECT_EQ(UsbExpectedSeq, UsbSeq);
    }
}

TEST_F(UsbProtocol, BlocksBeyondTheReportCountOrTheDataAreRefused) {
    // 255 reports of 60 bytes is the most a block may fill, so one byte more is refused. A length
    // above the bytes given is refused too, as is a negative one. No report goes out and no number
    // is used.
    const QByteArray big = pattern(255 * 60 + 1);
    Send_USB(static_cast<int16_t>(big.size()), bytes(big));
    Send_USB(10, bytes("short"));
    Send_USB(-1, bytes("x"));
    EXPECT_TRUE(hid.written.empty());
    EXPECT_EQ(UsbSeq, 0);
}

TEST_F(UsbProtocol, CommandsCarryTheirArgumentsHighByteFirst) {
    ASSERT_TRUE(SetTimeout_USB(5000));
    const uint8_t s = UsbSeq;
    const UsbReport& r = hid.written.back();
    // Byte 1 is 5 for a code and four argument bytes, byte 2 is kind 2 and byte 4 is the code 3,
    // followed by 5000 as 0x00001388.
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 1, r.begin() + 9),
              (std::vector<uint8_t>{5, 2, s, 3, 0x00, 0x00, 0x13, 0x88}));
    EXPECT_EQ(r[0], 0x01);
    EXPECT_TRUE(std::all_of(r.begin() + 9, r.end(), [](uint8_t b) { return b == 0; }));

    ASSERT_TRUE(SetParam4_USB(20));
    ASSERT_TRUE(Reset_USB());
    ASSERT_TRUE(Command_USB(2, 6, 0, 0, 0));
    // Four commands give four records, each a code plus four argument bytes, one report each, so
    // the last report carries s + 3.
    ASSERT_EQ(adapter.commands.size(), 4U);
    EXPECT_EQ(adapter.commands[1], (std::array<uint8_t, 5>{4, 0, 0, 0, 20}));
    EXPECT_EQ(adapter.commands[2], (std::array<uint8_t, 5>{6, 0, 0, 0, 0}));
    EXPECT_EQ(adapter.timeoutMs, 5000U);
    EXPECT_EQ(adapter.param4, 20U);
    EXPECT_EQ(adapter.resets, 1);
    EXPECT_EQ(adapter.modeArg, 6);
    EXPECT_EQ(hid.written.back()[3], s + 3);
    EXPECT_TRUE(logLines().contains(QStringLiteral("[Reset_USB]")));
}

TEST_F(UsbProtocol, MultiReportReplyAsksForEachPartWithItsOwnNumber) {
    // 150 bytes take three input reports (60 + 60 + 30), so Read_USB asks twice for a further
    // part.
    const QByteArray answer = pattern(150, 7);
    adapter.setHandler([&](const QByteArray&, int) { return answer; });
    Send_USB(8, bytes("request!"));
    const uint8_t s = UsbSeq;
    const std::size_t first = hid.written.size();
    EXPECT_EQ(Read_USB(), 150);
    EXPECT_EQ(replyBytes(150), answer);
    const auto nextParts = writtenFrom(first);
    ASSERT_EQ(nextParts.size(), 2U);
    // Each request for a part has count 0 and kind 0; the first repeats the request's number s,
    // and the second carries s + 1.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(nextParts[i][1], 0);
        EXPECT_EQ(nextParts[i][2], 0);
        EXPECT_EQ(nextParts[i][3], static_cast<uint8_t>(s + i));
    }
    Send_USB(1, bytes("z"));
    EXPECT_EQ(hid.written.back()[3], static_cast<uint8_t>(s + 3));
}

TEST_F(UsbProtocol, RepliesOfEverySizeUpToTheBuffer) {
    struct Case {
        int size;
        int16_t answer;
    };
    // Replies up to 8001 bytes return their length; 8002 and more give 0.
    const std::vector<Case> cases = {{0, 0},     {1, 1},       {60, 60},  {61, 61},
                                     {120, 120}, {8001, 8001}, {8002, 0}, {8040, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray answer = pattern(c.size, 3);
        adapter.setHandler([&](const QByteArray&, int) { return answer; });
        Send_USB(1, bytes("q"));
        EXPECT_EQ(Read_USB(), c.answer);
        if (c.answer > 0) {
            EXPECT_EQ(replyBytes(c.answer), answer);
        }
    }
}

TEST_F(UsbProtocol, FaultyInputReportsAnswerZeroAtOnce) {
    struct Case {
        const char* name;
        sim::SimVu41::Report first;
        bool secondPart;  // the fault sits in the part after a good first one
    };
    // With answering off, the adapter replies to nothing, so the only input is what each case
    // pushes.
    adapter.answering = false;
    Send_USB(1, bytes("q"));
    const uint8_t s = UsbSeq;
    const std::vector<Case> cases = {
        {"wrong sequence", inputReport(0x07, 5, 0, static_cast<uint8_t>(s + 1)), false},
        {"wrong report id", inputReport(0x06, 5, 0, s), false},
        {"count above 60", inputReport(0x07, 61, 0, s), false},
        {"second part with the first part's number", inputReport(0x07, 5, 0, s), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsbExpectedSeq = s;
        UsbSeq = s;
        const std::size_t first = hid.written.size();
        // A good first part with byte 2 set makes Read_USB write one request for the next part
        // before the faulty one arrives.
        if (c.secondPart) {
            adapter.pushInput(inputReport(0x07, 0, 1, s));
            // the next part should echo s (the request repeats s) - give it s + 1
            adapter.pushInput(inputReport(0x07, 5, 0, static_cast<uint8_t>(s + 1)));
        } else {
            adapter.pushInput(c.first);
        }
        const qint64 t0 = fakeClock.monotonicMs();
        EXPECT_EQ(Read_USB(), 0);
        EXPECT_EQ(fakeClock.monotonicMs(), t0) << "answered without waiting";
        EXPECT_EQ(hid.written.size() - first, c.secondPart ? 1U : 0U);
        // The queue is empty: the faulty report was consumed, not left for a later read.
        EXPECT_FALSE(adapter.takeInput().has_value());
    }
}

TEST_F(UsbProtocol, SilenceIsWaitedOutForFiveSecondsWithoutSpinning) {
    adapter.answering = false;
    Send_USB(1, bytes("q"));
    int events = 0;
    QMetaObject::invokeMethod(
        qApp, [&] { ++events; }, Qt::QueuedConnection);
    const qint64 t0 = fakeClock.monotonicMs();
    EXPECT_EQ(Read_USB(), 0);
    // With no answer, the read lasts exactly kReadReportWaitMs on the fake clock and returns 0.
    EXPECT_EQ(fakeClock.monotonicMs() - t0, kReadReportWaitMs);
    EXPECT_EQ(events, 1) << "window events run during the wait";
    // The wait sleeps in slices: a handful of reads, not a busy loop.
    EXPECT_LE(hid.reads, kReadReportWaitMs / 10);
}

TEST_F(UsbProtocol, StatusIsDecoded) {
    adapter.timeoutMs = 5000;
    adapter.param4 = 20;
    adapter.mode = 6;
    adapter.modeArg = 6;
    const qint64 t0 = fakeClock.monotonicMs();
    // Status_USB sends command 7 and takes over 100 ms of fake-clock time.
    ASSERT_TRUE(Status_USB());
    EXPECT_GT(fakeClock.monotonicMs() - t0, 100);
    EXPECT_EQ(adapter.commands.back()[0], 7);
    EXPECT_EQ(UsbAdapterStatus.Mode, 6);
    EXPECT_EQ(UsbAdapterStatus.LedOk, 1);
    EXPECT_EQ(UsbAdapterStatus.Cmd3Value, 5000);
    EXPECT_EQ(UsbAdapterStatus.Cmd4Value, 20);
    EXPECT_EQ(UsbAdapterStatus.ModeArg, 6);
    EXPECT_EQ(UsbAdapterStatus.SwRev, adapter.swRev);
    EXPECT_EQ(UsbAdapterStatus.HwRev, adapter.hwRev);
    EXPECT_EQ(logLines().back(), QStringLiteral("[Status_USB]= True"));
}

TEST_F(UsbProtocol, StatusFieldsFromRawBytes) {
    struct Case {
        std::array<uint8_t, 12> data;
        uint8_t ledOk;
        int32_t cmd3;
        int32_t cmd4;
    };
    // Bytes 1 to 4 and 5 to 8 are read high byte first and divided by eight: 0x00009C40 is 40000,
    // giving 5000; 0xFFFFFFFF gives 536870911.875, rounded to 536870912; 4 gives 0.5, rounded to
    // 0.
    const std::vector<Case> cases = {
        {{0, 0x00, 0x00, 0x9C, 0x40, 0, 0, 0, 0, 0, 1, 2}, 0, 5000, 0},
        {{1, 0, 0, 0, 12, 0, 0, 0, 20, 0, 1, 2}, 0, 2, 2},  // 1.5 and 2.5: halves to even
        {{5, 0, 0, 0, 13, 0, 0, 0, 11, 0, 1, 2}, 0, 2, 1},  // 1.625 and 1.375
        {{4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 4, 9, 1, 2}, 1, 536870912, 0},
        {{200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.data[0]});
        adapter.setHandler({});
        adapter.answering = false;
        const std::size_t first = hid.written.size();
        // The reply is pushed from inside Status_USB's wait, so it echoes the UsbSeq that
        // Status_USB has already taken.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                auto r = inputReport(0x07, 12, 0, UsbSeq);
                std::copy(c.data.begin(), c.data.end(), r.begin() + 4);
                adapter.pushInput(r);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(Status_USB());
        ASSERT_EQ(hid.written.size() - first, 1U);
        EXPECT_EQ(UsbAdapterStatus.Mode, c.data[0]);
        EXPECT_EQ(UsbAdapterStatus.LedOk, c.ledOk);
        EXPECT_EQ(UsbAdapterStatus.Cmd3Value, c.cmd3);
        EXPECT_EQ(UsbAdapterStatus.Cmd4Value, c.cmd4);
        EXPECT_EQ(UsbAdapterStatus.ModeArg, c.data[9]);
    }
}

TEST_F(UsbProtocol, ShortOrMissingStatusLeavesTheLastOne) {
    adapter.mode = 6;
    ASSERT_TRUE(Status_USB());
    const UsbAdapterStatusRecord before = UsbAdapterStatus;
    adapter.mode = 0;
    // An 11-byte status is too short; it and a missing reply both fail and leave the last good
    // values, LedOk included.
    adapter.statusLength = 11;
    EXPECT_FALSE(Status_USB());
    adapter.statusLength = 12;
    adapter.answering = false;
    EXPECT_FALSE(Status_USB());
    EXPECT_EQ(UsbAdapterStatus.Mode, before.Mode);
    EXPECT_EQ(UsbAdapterStatus.LedOk, 1);
    EXPECT_EQ(UsbAdapterStatus.Cmd3Value, before.Cmd3Value);
}

TEST_F(UsbProtocol, AnExchangeStartedDuringTheWaitIsRefused) {
    adapter.answering = false;
    Send_USB(1, bytes("q"));
    const uint8_t s = UsbSeq;
    bool statusAnswer = true;
    std::size_t writtenInHandler = 0;
    // Runs inside Read_USB's wait: Status_USB and Send_USB started there are refused without
    // writing or taking a number, and the pushed two-byte reply lets the read end.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            const std::size_t before = hid.written.size();
            statusAnswer = Status_USB();
            Send_USB(1, bytes("r"));
            writtenInHandler = hid.written.size() - before;
            adapter.pushInput(inputReport(0x07, 2, 0, s));
        },
        Qt::QueuedConnection);
    EXPECT_EQ(Read_USB(), 2);
    EXPECT_FALSE(statusAnswer);
    EXPECT_EQ(writtenInHandler, 0U);
    EXPECT_EQ(UsbSeq, s);
}

TEST_F(UsbProtocol, TextBlocksAreWindows1252) {
    Send_Text_USB(QStringLiteral("DOWNLOAD_FW"));
    EXPECT_EQ(adapter.blocks.back(), QByteArray("DOWNLOAD_FW"));
    Send_Text_USB(QString::fromUtf8("\u00e9\u20ac"));
    // In Windows-1252, é is 0xE9 and € is 0x80.
    EXPECT_EQ(adapter.blocks.back(), QByteArray("\xE9\x80"));
}

TEST(UsbPause, WaitsMoreThanAskedAcrossTheTickWrap) {
    // The second start is 50 below 2^32, so the 100 ms pause crosses a 32-bit tick wrap and still
    // lasts 101 to 102 ms.
    for (const qint64 start : {qint64{1000}, (qint64{1} << 32) - 50}) {
        test::FakeClock fake(QDateTime(QDate(2026, 1, 5), QTime(8, 0)), start);
        Pausa_ms(100);
        EXPECT_GT(fake.monotonicMs() - start, 100);
        EXPECT_LE(fake.monotonicMs() - start, 102);
    }
    test::FakeClock fake;
    const qint64 t0 = fake.monotonicMs();
    // A zero pause still waits at least 1 ms.
    Pausa_ms(0);
    EXPECT_GE(fake.monotonicMs() - t0, 1);
}

TEST(UsbCopyBytes, CopiesInsideBothArraysOnly) {
    const std::array<uint8_t, 5> src{1, 2, 3, 4, 5};
    std::array<uint8_t, 6> dst{};
    // The arguments are source, destination, count, source index and destination index, so three
    // bytes from src[1] land at dst[2]; a copy that would run past either array does nothing.
    Copy_Bytes(src, dst, 3, 1, 2);
    EXPECT_EQ(dst, (std::array<uint8_t, 6>{0, 0, 2, 3, 4, 0}));
    Copy_Bytes(src, dst, 3, 3, 0);  // source overrun: nothing
    Copy_Bytes(src, dst, 3, 0, 4);  // destination overrun: nothing
    EXPECT_EQ(dst, (std::array<uint8_t, 6>{0, 0, 2, 3, 4, 0}));
}

TEST(UsbModeNames, AsTheLoaderShowsThem) {
    EXPECT_EQ(UsbModeName(0), QStringLiteral("CHECK_CONNECTION_TX"));
    EXPECT_EQ(UsbModeName(6), QStringLiteral("VIRTUAL_COM"));
    // A number with no name, such as 7, gives an empty string.
    EXPECT_TRUE(UsbModeName(7).isEmpty());
}

}  // namespace
}  // namespace pelm
