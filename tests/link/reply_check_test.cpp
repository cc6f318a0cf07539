// One reply check for every link: the same replies through the serial link (RTU and ASCII),
// the TCP link and the adapter give the same results; a reply is judged as soon as it is a
// whole frame of a form its function allows; what the links hold is bounded; the adapter drops
// reports left from an earlier exchange.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <optional>

#include "UsbFixture.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModbusAscii.h"
#include "link/QueryResult.h"
#include "link/SerialTransaction.h"
#include "link/TcpTransaction.h"
#include "link/UsbTransaction.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::bytesOf;
using test::rtu;

QByteArray ascii(const QByteArray& body) {
    return MakeAsciiFrame(reinterpret_cast<const quint8*>(body.constData()),
                          static_cast<int>(body.size()))
        .toLatin1();
}

QByteArray spoilLast(QByteArray frame) {
    frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x01);
    return frame;
}

class EveryLink : public test::UsbFixture {
  protected:
    void SetUp() override {
        AsciiMode = false;
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        ASSERT_TRUE(FindTheHid());
        adapter.setHandler([this](const QByteArray&, int) { return adapterAnswer_; });
        // Nothing here waits in real time; a link that does (for bytes that never come) gets
        // its virtual time moved on, and fails the time checks instead of hanging.
        watchdog_.setInterval(1000);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] { fakeClock.advance(60000); });
        watchdog_.start();
    }
    void TearDown() override { AsciiMode = false; }

    // A read of two registers of slot 1 with function 4 over each link.
    int16_t overSerial(const QByteArray& reply) {
        script_.push(reply);
        return Modbus_Seriale(1, 4, 0x2001, 2, 400);
    }
    int16_t overAscii(const QByteArray& reply) {
        AsciiMode = true;
        script_.push(reply);
        const int16_t result = Modbus_Seriale(1, 4, 0x2001, 2, 400);
        AsciiMode = false;
        return result;
    }
    int16_t overTcp(const QByteArray& reply) {
        script_.push(reply);
        return Modbus_TCP(1, 4, 0x2001, 2, 4000);
    }
    int16_t overAdapter(const QByteArray& reply) {
        adapterAnswer_ = reply;
        return Modbus_USB(1, 4, 0x2001, 2, 1000);
    }

    test::ReplyScript script_{&fakeClock};
    test::ScriptedSerialPort port_{script_};
    test::ScriptedTcpSocket socket_{script_};
    test::RecordingPrompts prompts_;
    std::optional<QByteArray> adapterAnswer_;
    QTimer watchdog_;
};

// The quiet gap the serial line keeps before its next request after an ASCII request with this
// result (0: accepted): a reply judged wrong may be a late one, or be followed by one. The ASCII
// time-out is longer than the longest gap.
qint64 serialGapAfterAscii(int16_t result) {
    const bool settled = result == 0 || result <= QueryResult::Exception(0);
    return settled ? 0 : kSettleGapMaxMs;
}

TEST_F(EveryLink, TheSameRepliesGiveTheSameResultsOnEveryLink) {
    struct Case {
        const char* name;
        QByteArray body;  // address, function, data: RTU with its CRC, ASCII with its LRC
        int16_t result;   // 0: accepted
        bool spoil = false;
    };
    const Case cases[] = {
        {"sound", bytesOf({1, 4, 4, 0, 1, 0, 10}), 0},
        {"byte count beyond the read", bytesOf({1, 4, 0xFF, 0, 1, 0, 10}), QueryResult::TooLong},
        {"longer than the read", bytesOf({1, 4, 6, 0, 1, 0, 10, 0, 3}), QueryResult::TooLong},
        {"another slave", bytesOf({2, 4, 4, 0, 1, 0, 10}), QueryResult::WrongReply},
        {"another function", bytesOf({1, 3, 4, 0, 1, 0, 10}), QueryResult::WrongReply},
        {"exception", bytesOf({1, 0x84, 2}), -82},
        {"exception of another slave", bytesOf({7, 0x84, 2}), QueryResult::WrongReply},
        {"exception for another function", bytesOf({1, 0x83, 2}), QueryResult::WrongReply},
        {"exception with a bad CRC", bytesOf({1, 0x84, 2}), QueryResult::BadCrc, true},
        {"read with a bad CRC", bytesOf({1, 4, 4, 0, 1, 0, 10}), QueryResult::BadCrc, true},
    };
    qint64 gap = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frame = c.spoil ? spoilLast(test::withCrc(c.body)) : test::withCrc(c.body);
        const auto expect = [&c](int16_t result) {
            if (c.result == 0) {
                EXPECT_GT(result, 0);
            } else {
                EXPECT_EQ(result, c.result);
            }
        };
        const qint64 before = fakeClock.monotonicMs();
        expect(overSerial(frame));
        expect(overTcp(frame));
        expect(overAdapter(frame));
        // No reply of these waits for the time-out on any link: the serial pause is all, with
        // the quiet gaps that the case before left: the serial line's (after its ASCII request)
        // and the TCP connection's, made anew (after its own request, judged the same).
        EXPECT_EQ(fakeClock.monotonicMs() - before, 15 + 2 * gap);
        if (!c.spoil) {
            expect(overAscii(ascii(c.body)));
        } else {
            EXPECT_EQ(overAscii(spoilLast(ascii(c.body).chopped(2)) + "\r\n"), QueryResult::BadLrc);
        }
        gap = serialGapAfterAscii(c.result);
    }
    // The sound reply is left in RxBuf, the same from every link.
    EXPECT_EQ(overAdapter(test::withCrc(cases[0].body)), 9);
    EXPECT_EQ(test::rxBytes(9), test::withCrc(cases[0].body));
}

// The echo of a write answers it only when it repeats the register and the value (6) or the
// register count (16) sent: a frame of the right slave, function, length and CRC that names
// another register or value is refused on every link.
TEST_F(EveryLink, TheEchoOfAWriteMustRepeatWhatWasSent) {
    struct Case {
        const char* name;
        uint8_t function;
        int32_t countOrValue;
        QByteArray echo;  // address, function, register, value or count
        int16_t result;   // 0: accepted
    };
    const Case cases[] = {
        {"single write echoed", 6, 0x1234, bytesOf({1, 6, 0x20, 0x00, 0x12, 0x34}), 0},
        {"single write, another register", 6, 0x1234, bytesOf({1, 6, 0x20, 0x01, 0x12, 0x34}),
         QueryResult::WrongReply},
        {"single write, another value", 6, 0x1234, bytesOf({1, 6, 0x20, 0x00, 0x12, 0x35}),
         QueryResult::WrongReply},
        {"negative value echoed", 6, -2, bytesOf({1, 6, 0x20, 0x00, 0xFF, 0xFE}), 0},
        {"block write echoed", 16, 2, bytesOf({1, 16, 0x20, 0x00, 0x00, 0x02}), 0},
        {"block write, another register", 16, 2, bytesOf({1, 16, 0x1F, 0x00, 0x00, 0x02}),
         QueryResult::WrongReply},
        {"block write, another count", 16, 2, bytesOf({1, 16, 0x20, 0x00, 0x00, 0x01}),
         QueryResult::WrongReply},
    };
    const auto expect = [](const Case& c, int16_t result) {
        if (c.result == 0) {
            EXPECT_EQ(result, AsciiMode ? 17 : 8);
        } else {
            EXPECT_EQ(result, c.result);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray frame = test::withCrc(c.echo);
        const auto write = [&c](const auto& transaction, uint16_t timeoutMs) {
            WriteBuf.assign(static_cast<size_t>(c.function == 16 ? 2 * c.countOrValue : 0), 0);
            return transaction(1, c.function, 0x2001, c.countOrValue, timeoutMs);
        };
        script_.push(frame);
        expect(c, write(Modbus_Seriale, 400));
        script_.push(frame);
        expect(c, write(Modbus_TCP, 4000));
        adapterAnswer_ = frame;
        expect(c, write(Modbus_USB, 1000));
        AsciiMode = true;
        script_.push(ascii(c.echo));
        expect(c, write(Modbus_Seriale, 400));
        AsciiMode = false;
    }
}

TEST_F(EveryLink, MoreThanTheReplyBufferTakesIsTooLongAndLeavesRxBufUntouched) {
    const QByteArray stream(100000, '\x01');
    EXPECT_EQ(overSerial(stream), QueryResult::TooLong);
    EXPECT_EQ(overTcp(stream), QueryResult::TooLong);
    EXPECT_EQ(overAscii(QByteArray(100000, '0')), QueryResult::TooLong);
    EXPECT_TRUE(std::all_of(RxBuf.begin(), RxBuf.end(), [](quint8 b) { return b == 0xFF; }));
    // The adapter asks for no more parts than the reply buffer takes.
    const int parts = adapter.nextPartRequests;
    EXPECT_EQ(overAdapter(QByteArray(8000, '\x01')), QueryResult::TooLong);
    EXPECT_LE(adapter.nextPartRequests - parts, 5);
    // The peers behave again.
    const QByteArray good = rtu({1, 4, 4, 0, 1, 0, 10});
    EXPECT_EQ(overSerial(good), 9);
    EXPECT_EQ(overTcp(good), 9);
    EXPECT_EQ(overAdapter(good), 9);
}

TEST_F(EveryLink, AdapterReportsLeftFromEarlierExchangesAreDropped) {
    // A burst of unsolicited reports with numbers the next exchange does not expect.
    for (int i = 0; i < 20; ++i) {
        sim::SimVu41::Report report{};
        report[0] = kUsbInReportId;
        report[1] = 5;
        report[3] = static_cast<uint8_t>(200 + i);
        adapter.pushInput(report);
    }
    const QByteArray good = rtu({1, 4, 4, 0, 1, 0, 10});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(overAdapter(good), 9);
    }
}

QByteArray filler(int n) {
    return QByteArray(n, '\x07');
}

// Replies that arrive in pieces, three bytes a millisecond, each judged on the byte that
// decides it: a byte count beyond what the request allows on the third byte (too long; what
// the peer still sends of it is drained), any other reply on its own last byte. None waits for
// the time-out, and the link answers the next request as if nothing had happened.
TEST_F(EveryLink, EveryReplyIsJudgedOnTheByteThatDecidesIt) {
    // A drain ends on a quiet line, which takes real time: the watchdog must not move the
    // virtual time meanwhile, only when a link hangs.
    watchdog_.setInterval(10000);
    struct Case {
        const char* name;
        uint8_t function;
        QByteArray body;            // with its CRC or LRC, as the peer sends it
        int16_t result;             // 0: accepted
        int16_t adapterResult = 1;  // 1: as result
    };
    const Case cases[] = {
        // The peer sends all that it announced, or much less.
        {"byte count beyond the read", 4, bytesOf({1, 4, 40}) + filler(40), QueryResult::TooLong},
        {"byte count beyond the read, little sent", 4, bytesOf({1, 4, 250, 0, 1, 0, 10}),
         QueryResult::TooLong},
        {"identification beyond the reply buffer", 17, bytesOf({1, 17, 253, 'H'}) + filler(9),
         QueryResult::TooLong},
        // The adapter keeps its own code for a reply shorter than the request's.
        {"byte count short of the read", 4, bytesOf({1, 4, 2, 0, 1}), QueryResult::WrongLength,
         QueryResult::ShortReply},
        {"exception to a read", 4, bytesOf({1, 0x84, 2}), -82},
        {"exception to an identification", 17, bytesOf({1, 0x91, 1}), -81},
        {"long identification", 17, bytesOf({1, 17, 60, 'H', 5, 1, 1, 0, 0, 8}) + filler(53), 0},
    };
    const QByteArray good = rtu({1, 4, 4, 0, 2, 0, 20});
    qint64 gap = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expect = [&c](int16_t result) {
            if (c.result == 0) {
                EXPECT_GT(result, 0);
            } else {
                EXPECT_EQ(result, c.result);
            }
        };
        const QByteArray frame = test::withCrc(c.body);
        test::ScriptedReply pieces;
        for (qsizetype i = 0; i < frame.size(); i += 3) {
            pieces.push_back({frame.mid(i, 3), 1});
        }
        const qint64 pieceTime = (frame.size() + 2) / 3;

        qint64 before = fakeClock.monotonicMs();
        script_.push(pieces);
        expect(Modbus_Seriale(1, c.function, 0x2001, 2, 400));
        EXPECT_EQ(fakeClock.monotonicMs() - before, gap + 15 + pieceTime);
        script_.push(good);
        EXPECT_EQ(Modbus_Seriale(1, 4, 0x2001, 2, 400), 9);
        EXPECT_EQ(test::rxBytes(9), good);

        before = fakeClock.monotonicMs();
        script_.push(pieces);
        expect(Modbus_TCP(1, c.function, 0x2001, 2, 4000));
        EXPECT_EQ(fakeClock.monotonicMs() - before, pieceTime);
        script_.push(good);
        EXPECT_EQ(Modbus_TCP(1, 4, 0x2001, 2, 4000), 9);

        adapterAnswer_ = frame;
        if (c.adapterResult == 1) {
            expect(Modbus_USB(1, c.function, 0x2001, 2, 1000));
        } else {
            EXPECT_EQ(Modbus_USB(1, c.function, 0x2001, 2, 1000), c.adapterResult);
        }
        AsciiMode = true;
        script_.push(ascii(c.body));
        expect(Modbus_Seriale(1, c.function, 0x2001, 2, 400));
        AsciiMode = false;
        gap = serialGapAfterAscii(c.result);
    }
}

// The identification replies of the three families, in pieces as a slow line delivers them:
// each is judged on its last byte, none waits for the time-out.
TEST_F(EveryLink, IdentificationRepliesEndTheWaitOnTheirLastByte) {
    const QByteArray pelm = rtu({1, 17, 0x8C, 8, 0, 0});
    const QByteArray tarv = rtu({1, 17, 7, 'H', 5, 1, 1, 0, 0, 16});
    const QByteArray nesk = rtu({1, 17, 7, 'I', 6, 1, 1, 0, 0, 14});
    // A longer reply whose first 8 bytes happen to carry a valid CRC is read to its end.
    const QByteArray tricky =
        test::withCrc(test::withCrc(bytesOf({1, 17, 7, 'C', 5, 1})) + bytesOf({0, 3}));
    ASSERT_EQ(tricky.size(), 12);
    struct Case {
        const char* name;
        uint8_t function;
        QByteArray reply;
        int16_t result;
    };
    const Case cases[] = {
        {"Pelm to 17", 17, pelm, QueryResult::WrongLength},
        {"Pelm to 18", 18, pelm, 8},
        {"Tarv to 17", 17, tarv, 12},
        {"Nesk to 17", 17, nesk, 12},
        {"byte-counted reply with a CRC inside", 17, tricky, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedReply pieces;
        for (qsizetype i = 0; i < c.reply.size(); i += 3) {
            pieces.push_back({c.reply.mid(i, 3), 1});
        }
        const qint64 before = fakeClock.monotonicMs();
        script_.push(pieces);
        EXPECT_EQ(Modbus_TCP(1, c.function, 0, 0, 4000), c.result);
        script_.push(pieces);
        EXPECT_EQ(Modbus_Seriale(1, c.function, 0, 0, 400), c.result);
        const qint64 pieceTime = 2 * ((c.reply.size() + 2) / 3);
        EXPECT_EQ(fakeClock.monotonicMs() - before, pieceTime + 15);
    }
    // An absent slot still fails after its time-out.
    script_.push(test::ScriptedReply{{{}, 4001}});
    EXPECT_EQ(Modbus_TCP(2, 17, 0, 0, 4000), QueryResult::TimedOut);
    script_.push(test::ScriptedReply{{{}, 401}});
    EXPECT_EQ(Modbus_Seriale(2, 17, 0, 0, 400), QueryResult::TimedOut);
}

}  // namespace
}  // namespace pelm
