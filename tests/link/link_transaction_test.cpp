// The serial and TCP transactions and ModBusQuery against a scripted slave, for
// what no real peer does on demand: bad CRC and LRC, over-long, late, split and
// misaddressed replies, and replies that complete exactly as the time runs out.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <functional>

#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/ModBusQuery.h"
#include "link/ModbusAscii.h"
#include "link/QueryResult.h"
#include "link/SecretRequest.h"
#include "link/SerialTransaction.h"
#include "link/TcpTransaction.h"
#include "modem/LinkBufferProbe.h"
#include "state/CommandLineOptions.h"
#include "state/LinkSettings.h"
#include "support/FakeClock.h"
#include "support/FreedBytesProbe.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"

namespace pelm {
namespace {

using test::bytesOf;
using test::rtu;
using test::rxBytes;

bool restIsFF(int from) {
    return std::all_of(RxBuf.begin() + from, RxBuf.end(), [](quint8 b) { return b == 0xFF; });
}

QByteArray ascii(const QByteArray& bytes) {
    return MakeAsciiFrame(reinterpret_cast<const quint8*>(bytes.constData()),
                          static_cast<int>(bytes.size()))
        .toLatin1();
}

// The reply to a read of two registers of slot 1 with function 4.
const QByteArray kReadReply = rtu({1, 4, 4, 0, 1, 0, 10});

class LinkTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LinkSettings = LinkSettingsRecord{};
        CommandLineOptions.DtGiven = false;
        AsciiMode = false;
        RxBuf.fill(0);
        TxBuf.fill(0);
    }
    void TearDown() override {
        LinkSettings = LinkSettingsRecord{};
        CommandLineOptions.DtGiven = false;
        CommandLineOptions.DtPause = 0;
        AsciiMode = false;
    }

    test::FakeClock clock_;
    test::ReplyScript script_{&clock_};
    test::RecordingPrompts prompts_;
    test::LogCapture log_;
};

class SerialTransactionTest : public LinkTransactionTest {
  protected:
    void SetUp() override {
        LinkTransactionTest::SetUp();
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
    }

    int16_t readTwo() { return Modbus_Seriale(1, 4, 0x2001, 2, 400); }

    test::ScriptedSerialPort port_{script_};
};

TEST_F(SerialTransactionTest, AGoodReplyIsLeftInRxBuf) {
    script_.push(kReadReply);
    EXPECT_EQ(readTwo(), 9);
    EXPECT_EQ(rxBytes(9), kReadReply);
    EXPECT_TRUE(restIsFF(9));
    ASSERT_EQ(script_.requests.size(), 1U);
    EXPECT_EQ(script_.requests[0], bytesOf({0x01, 0x04, 0x20, 0x00, 0x00, 0x02, 0x7A, 0x0B}));
    EXPECT_TRUE(log_.contains(QStringLiteral(">> .1.4.32.0.0.2.122.11")));
    // The request waits 15 ms first; the reply's wait is not a pause.
    EXPECT_EQ(clock_.sleeps, std::vector<qint64>{15});
}

TEST_F(SerialTransactionTest, TheDtSwitchAddsItsPause) {
    CommandLineOptions.DtGiven = true;
    CommandLineOptions.DtPause = 250;
    script_.push(kReadReply);
    EXPECT_EQ(readTwo(), 9);
    EXPECT_EQ(clock_.sleeps, (std::vector<qint64>{15, 250}));
}

TEST_F(SerialTransactionTest, RepliesThatFailTheirChecks) {
    QByteArray badCrc = kReadReply;
    badCrc[8] = static_cast<char>(badCrc[8] ^ 0x01);
    struct Case {
        const char* name;
        test::ScriptedReply reply;
        int16_t result;
    };
    const Case cases[] = {
        {"bad CRC", {{badCrc}}, QueryResult::BadCrc},
        {"another slave", {{rtu({2, 4, 4, 0, 1, 0, 10})}}, QueryResult::WrongReply},
        {"another function", {{rtu({1, 3, 4, 0, 1, 0, 10})}}, QueryResult::WrongReply},
        {"300 bytes", {{QByteArray(300, '\x01')}}, QueryResult::TooLong},
        // An exception reply is a whole frame of its own: judged at once.
        {"exception to a read", {{rtu({1, 0x84, 2})}}, -82},
        {"silence", {{{}, 401}}, QueryResult::TimedOut},
        // The last bytes come in the pass in which the time runs out.
        {"complete too late",
         {{kReadReply.left(5), 100}, {kReadReply.mid(5), 301}},
         QueryResult::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_.push(c.reply);
        EXPECT_EQ(readTwo(), c.result);
        if (c.result == QueryResult::BadCrc) {
            EXPECT_EQ(rxBytes(9), badCrc);
        }
        if (c.result == QueryResult::TooLong || c.result == QueryResult::TimedOut) {
            EXPECT_TRUE(restIsFF(0));
        }
    }
}

TEST_F(SerialTransactionTest, AReplyCompleteAtTheTimeOutIsTaken) {
    script_.push({{kReadReply.left(5), 100}, {kReadReply.mid(5), 300}});
    EXPECT_EQ(readTwo(), 9);
}

TEST_F(SerialTransactionTest, ExceptionRepliesGiveTheirCode) {
    script_.push(rtu({1, 0x87, 2}));
    EXPECT_EQ(Modbus_Seriale(1, 7, 0, 0, 400), -82);
    // Only the addressed slave's exception counts.
    script_.push(rtu({5, 0x87, 2}));
    EXPECT_EQ(Modbus_Seriale(1, 7, 0, 0, 400), QueryResult::WrongReply);
}

TEST_F(SerialTransactionTest, AFunction17ReplyIsReadToItsByteCount) {
    const QByteArray reply = rtu({1, 17, 12, 'H', 5, 1, 7, 0, 0, 8, 0, 0, 0, 0, 0xFF});
    ASSERT_EQ(reply.size(), 17);
    script_.push({{reply.left(2)}, {reply.mid(2, 5)}, {reply.mid(7)}});
    EXPECT_EQ(Modbus_Seriale(1, 17, 0, 0, 400), 17);
    EXPECT_EQ(rxBytes(17), reply);
    // The Pelm answers function 17 in 8 bytes; its identification code is no
    // byte count, so function 17 fails, at once, and function 18 is what reads it.
    const QByteArray pelm = rtu({1, 17, 136, 5, 0, 0});
    script_.push(pelm);
    const qint64 before = clock_.monotonicMs();
    EXPECT_EQ(Modbus_Seriale(1, 17, 0, 0, 400), QueryResult::WrongLength);
    EXPECT_EQ(clock_.monotonicMs() - before, 15);  // the pause before the request, no wait
    script_.push(pelm);
    EXPECT_EQ(Modbus_Seriale(1, 18, 0, 0, 400), 8);
    EXPECT_EQ(script_.requests.back(), rtu({1, 17}));
    // The same 8 bytes with a bad CRC are no whole frame: waited out as before.
    QByteArray spoiled = pelm;
    spoiled[7] = static_cast<char>(spoiled[7] ^ 0x01);
    script_.push({{spoiled}, {{}, 401}});
    EXPECT_EQ(Modbus_Seriale(1, 17, 0, 0, 400), QueryResult::TimedOut);
}

TEST_F(SerialTransactionTest, ALateReplyIsNotTakenIntoTheNextOne) {
    script_.push({{{}, 401}, {kReadReply}});  // the reply comes after the time-out
    EXPECT_EQ(readTwo(), QueryResult::TimedOut);
    const QByteArray second = rtu({1, 4, 4, 0, 2, 0, 20});
    script_.push(second);
    EXPECT_EQ(readTwo(), 9);
    EXPECT_EQ(rxBytes(9), second);
}

TEST_F(SerialTransactionTest, AClosedPortOrAnUnknownFunctionSendsNothing) {
    RxBuf.fill(0x55);
    port_.close();
    EXPECT_EQ(readTwo(), QueryResult::NotOpen);
    EXPECT_EQ(clock_.sleeps, std::vector<qint64>{15});
    EXPECT_TRUE(std::all_of(RxBuf.begin(), RxBuf.end(), [](quint8 b) { return b == 0x55; }));

    QString error;
    ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
    EXPECT_EQ(Modbus_Seriale(1, 5, 1, 1, 400), QueryResult::NotBuilt);
    EXPECT_TRUE(restIsFF(0));
    EXPECT_TRUE(script_.requests.empty());
}

TEST_F(SerialTransactionTest, AsciiRepliesAreDecodedAndChecked) {
    AsciiMode = true;
    const QByteArray good = QByteArrayLiteral(":0104040001000AEC\r\n");
    QByteArray badLrc = good;
    badLrc[16] = 'D';
    struct Case {
        const char* name;
        test::ScriptedReply reply;
        int16_t result;
    };
    const Case cases[] = {
        {"good", {{good.left(6)}, {good.mid(6)}}, 19},
        // ASCII framing waits 6000 ms.
        {"slow but in time", {{{}, 5000}, {good}}, 19},
        {"bad LRC", {{badLrc}}, QueryResult::BadLrc},
        {"exception", {{ascii(bytesOf({1, 0x84, 2}))}}, -82},
        {"exception of another slave", {{ascii(bytesOf({3, 0x84, 2}))}}, QueryResult::WrongReply},
        {"another slave", {{ascii(bytesOf({2, 4, 4, 0, 1, 0, 10}))}}, QueryResult::WrongReply},
        {"too short for the read", {{ascii(bytesOf({1, 4, 2, 0, 1}))}}, QueryResult::WrongLength},
        {"too long for the read",
         {{ascii(bytesOf({1, 4, 6, 0, 1, 0, 10, 0, 3}))}},
         QueryResult::TooLong},
        {"300 characters", {{QByteArray(298, '0') + "\r\n"}}, QueryResult::TooLong},
        {"no line end", {{good.left(17)}, {{}, 6001}}, QueryResult::TimedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int beeps = prompts_.beeps();
        script_.push(c.reply);
        EXPECT_EQ(readTwo(), c.result);
        EXPECT_EQ(prompts_.beeps() - beeps, c.result == QueryResult::BadLrc ? 1 : 0);
        if (c.result == 19) {
            EXPECT_EQ(rxBytes(8), bytesOf({1, 4, 4, 0, 1, 0, 10, 0xEC}));
        }
    }
    EXPECT_EQ(script_.requests[0], QByteArrayLiteral(":010420000002D9\r\n"));
}

class TcpTransactionTest : public LinkTransactionTest {
  protected:
    int16_t readTwo() { return Modbus_TCP(1, 4, 0x2001, 2, 4000); }

    test::ScriptedTcpSocket socket_{script_};
};

// Bytes waiting before a request show a peer out of step: they are dropped, and the request goes
// out on a connection made anew, once the link has been quiet for a gap as long as its time-out;
// its reply is held for the gap a peer out of step earns before it is handed over.
TEST_F(TcpTransactionTest, StaleBytesAreDroppedAndTheConnectionIsMadeAnew) {
    socket_.arrive(QByteArrayLiteral("\x01\x04\x04stale"));
    script_.push(kReadReply);
    EXPECT_EQ(readTwo(), 9);
    EXPECT_EQ(rxBytes(9), kReadReply);
    EXPECT_EQ(socket_.connects, 1);
    EXPECT_EQ(clock_.sleeps, (std::vector<qint64>{kSettleGapMaxMs, kOutOfStepGapMs}));
    EXPECT_FALSE(log_.contains(QStringLiteral(">> ")));
}

// A peer out of step sends its reply again: once at once, while the link still holds the reply it
// took, and once more a few rounds of events later, when the next request would be on the wire;
// its own reply to that request comes later still. The copies have the form of the next
// request's reply. The copy that follows the reply proves it out of step: it is void, and the
// link is left unsettled as by a time-out, so the next request takes its own reply, never the
// copy.
template <typename Query>
void expectTheRequestAfterARepeatedReplyTakesItsOwn(test::ReplyScript& script, Query query) {
    const QByteArray first = rtu({1, 4, 4, 0, 1, 0, 1});
    const QByteArray second = rtu({1, 4, 4, 0, 1, 0, 2});
    script.push({{first}, {first}, {}, {}, {first}});
    script.push({{}, {}, {}, {second}});
    ASSERT_EQ(query(), QueryResult::OutOfStep);
    ASSERT_NE(rxBytes(9), first);
    const int16_t result = query();
    EXPECT_EQ(result, 9);
    EXPECT_EQ(rxBytes(9), second) << (rxBytes(9) == first ? "took the copy" : "");
    EXPECT_EQ(script.requests.size(), 2U);
}

TEST_F(SerialTransactionTest, TheRequestAfterARepeatedReplyTakesItsOwn) {
    expectTheRequestAfterARepeatedReplyTakesItsOwn(script_, [this] { return readTwo(); });
    // The quiet gap after the copy was found: as long as the time-out.
    EXPECT_NE(std::find(clock_.sleeps.begin(), clock_.sleeps.end(), 400), clock_.sleeps.end());
}

TEST_F(TcpTransactionTest, TheRequestAfterARepeatedReplyTakesItsOwn) {
    expectTheRequestAfterARepeatedReplyTakesItsOwn(script_, [this] { return readTwo(); });
    EXPECT_EQ(socket_.connects, 1);
}

TEST_F(TcpTransactionTest, RepliesAndTheirResults) {
    const QByteArray tarv = rtu({1, 17, 8, 'H', 5, 1, 7, 0, 0, 8, 0xFF});
    struct Case {
        const char* name;
        uint8_t function;
        test::ScriptedReply reply;
        int16_t result;
    };
    const Case cases[] = {
        // A function-17 reply is read to its byte count, however it is split.
        {"function 17 whole", 17, {{tarv}}, 13},
        {"function 17 split", 17, {{tarv.left(9)}, {tarv.mid(9)}}, 13},
        {"exception to a read", 4, {{rtu({1, 0x84, 2})}}, -82},
        {"exception to function 7", 7, {{rtu({1, 0x87, 1})}}, -81},
        {"300 bytes", 4, {{QByteArray(300, '\x01')}}, QueryResult::TooLong},
        {"another slave", 4, {{rtu({9, 4, 4, 0, 1, 0, 10})}}, QueryResult::WrongReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script_.push(c.reply);
        EXPECT_EQ(Modbus_TCP(1, c.function, 0x2001, 2, 4000), c.result);
    }
}

TEST_F(TcpTransactionTest, OnlyAConnectedLinkIsUsed) {
    socket_.setState(QAbstractSocket::ConnectingState);
    EXPECT_EQ(readTwo(), QueryResult::NotOpen);
    EXPECT_TRUE(script_.requests.empty());
    socket_.setState(QAbstractSocket::ConnectedState);
    // The connection drops while the reply is awaited.
    script_.push(test::ScriptedReply{{kReadReply.left(3)}});
    QTimer::singleShot(0, [this] { socket_.setState(QAbstractSocket::UnconnectedState); });
    EXPECT_EQ(readTwo(), QueryResult::TcpFailure);
}

class ModBusQueryTest : public LinkTransactionTest {
  protected:
    void SetUp() override {
        LinkTransactionTest::SetUp();
        QString error;
        ASSERT_TRUE(port_.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
    }

    test::ScriptedSerialPort port_{script_};
    test::ScriptedTcpSocket socket_{script_};
};

TEST_F(ModBusQueryTest, AFailureLeavesOneTraceLine) {
    script_.push(test::ScriptedReply{{{}, 401}});
    EXPECT_FALSE(ModBusQuery(1, 4, 8193, 2));
    EXPECT_EQ(log_.lines(QStringLiteral("[SER] Err ")),
              QStringList{QStringLiteral("[SER] Err -2 (1.4.8193.2)")});

    script_.push(rtu({1, 0x87, 2}));
    EXPECT_FALSE(ModBusQuery(1, 7, 0, 0));
    EXPECT_TRUE(log_.contains(QStringLiteral("[SER] Err -82 (1.7.0.0)")));

    port_.close();
    EXPECT_FALSE(ModBusQuery(1, 3, 1, 1.5));
    EXPECT_TRUE(log_.contains(QStringLiteral("[SER] Err -1 (1.3.1.1.5)")));

    LinkSettings.LinkType = 3;
    script_.push(test::ScriptedReply{{{}, 4001}});
    EXPECT_FALSE(ModBusQuery(1, 6, 12288, 1));
    EXPECT_TRUE(log_.contains(QStringLiteral("[TCP] Err -2 (1.6.12288.1)")));

    LinkSettings.LinkType = 2;
    EXPECT_FALSE(ModBusQuery(1, 6, 12288, 1));
    EXPECT_TRUE(log_.contains(QStringLiteral("[USB] Err -1 (1.6.12288.1)")));
}

TEST_F(ModBusQueryTest, AWriteAnswersTrueOnItsEcho) {
    const QByteArray frame = bytesOf({0x01, 0x06, 0x30, 0x00, 0x00, 0x01, 0x47, 0x0A});
    script_.push(frame);
    EXPECT_TRUE(ModBusQuery(1, 6, 0x3001, 1));
    EXPECT_EQ(script_.requests.back(), frame);
    EXPECT_FALSE(log_.contains(QStringLiteral("Err")));
}

TEST_F(ModBusQueryTest, CountsAreWholeNumbersAndTrailingArgumentsChangeNothing) {
    for (int i = 0; i < 4; ++i) {
        script_.push(kReadReply);
    }
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2.0));
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2.5));  // halves to even
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2, 9, true));
    ASSERT_EQ(script_.requests.size(), 4U);
    for (const QByteArray& request : script_.requests) {
        EXPECT_EQ(request, script_.requests[0]);
    }
}

TEST_F(ModBusQueryTest, OtherLinkTypesAndAddressesSendNothing) {
    RxBuf.fill(0x11);
    TxBuf.fill(0x22);
    for (const uint8_t type : {0, 4}) {
        LinkSettings.LinkType = type;
        EXPECT_FALSE(ModBusQuery(1, 4, 1, 1));
    }
    EXPECT_TRUE(log_.all().isEmpty());
    EXPECT_TRUE(RxBuf[0] == 0x11 && TxBuf[0] == 0x22);

    // An address or a function that is no byte is refused rather than cut to one.
    LinkSettings.LinkType = 1;
    EXPECT_FALSE(ModBusQuery(257, 4, 1, 1));
    EXPECT_FALSE(ModBusQuery(1, 260, 1, 1));
    EXPECT_TRUE(log_.contains(QStringLiteral("[SER] Err -4 (257.4.1.1)")));
    EXPECT_TRUE(script_.requests.empty());
}

TEST_F(ModBusQueryTest, ModemAndServerModesUseAsciiAndLongerWaits) {
    const QByteArray reply = ascii(bytesOf({1, 4, 4, 0, 1, 0, 10}));
    LinkSettings.ModemMode = true;
    script_.push({{{}, 5500}, {reply}});
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    EXPECT_EQ(script_.requests.back(), QByteArrayLiteral(":010420000002D9\r\n"));

    LinkSettings.ModemMode = false;
    LinkSettings.ServerMode = true;
    LinkSettings.LinkType = 3;
    script_.push({{{}, 5500}, {reply}});
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    EXPECT_EQ(script_.requests.back(), QByteArrayLiteral(":010420000002D9\r\n"));

    // Framing follows the settings on every call.
    LinkSettings.ServerMode = false;
    script_.push(kReadReply);
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    EXPECT_FALSE(AsciiMode);
}

TEST_F(ModBusQueryTest, ARequestDuringAnotherOnesWaitIsRefused) {
    const QByteArray reply = rtu({1, 4, 4, 0, 1, 0, 10});
    script_.push({{reply.left(4)}, {reply.mid(4), 50}});
    // Once the first bytes are in, a window handler asks for something else.
    bool inner = true;
    QMetaObject::Connection once;
    once = QObject::connect(&port_, &SerialPort::readyRead, [&] {
        QObject::disconnect(once);
        QTimer::singleShot(0, [&] { inner = ModBusQuery(2, 3, 100, 1); });
    });
    EXPECT_TRUE(ModBusQuery(1, 4, 0x2001, 2));
    EXPECT_FALSE(inner);
    EXPECT_EQ(rxBytes(9), reply);
    EXPECT_TRUE(restIsFF(9));
    ASSERT_EQ(script_.requests.size(), 1U);
    EXPECT_EQ(log_.lines(QStringLiteral("[SER] Err ")),
              QStringList{QStringLiteral("[SER] Err -7 (2.3.100.1)")});
}

// A password read and one written, over the serial port and over TCP (query sends function 4 or
// 16 for four registers): once each secret request ends, no copy of it is left in the link's
// buffers, the bytes the link sent and received among them.
template <typename Query>
void expectSecretsWiped(test::ReplyScript& script, Query query) {
    const QByteArray read("READCODE");
    {
        const SecretRequest secret;
        script.push(rtu({1, 4, 8, 'R', 'E', 'A', 'D', 'C', 'O', 'D', 'E'}));
        ASSERT_EQ(query(4), 13);
        ASSERT_TRUE(test::LinkBuffersHold(read));
    }
    EXPECT_FALSE(test::LinkBuffersHold(read));
    EXPECT_TRUE(test::LinkBuffersWiped());

    const QByteArray written("SENTCODE");
    {
        const SecretRequest secret;
        WriteBuf.assign(written.begin(), written.end());
        script.push(rtu({1, 16, 0x20, 0x00, 0, 4}));
        ASSERT_EQ(query(16), 8);
        ASSERT_TRUE(test::LinkBuffersHold(written));
    }
    EXPECT_FALSE(test::LinkBuffersHold(written));
    EXPECT_TRUE(test::LinkBuffersWiped());
}

TEST_F(SerialTransactionTest, ASecretLeavesNothingInTheLinksBuffers) {
    expectSecretsWiped(
        script_, [](uint8_t function) { return Modbus_Seriale(1, function, 0x2001, 4, 400); });
}

TEST_F(TcpTransactionTest, ASecretLeavesNothingInTheLinksBuffers) {
    expectSecretsWiped(script_,
                       [](uint8_t function) { return Modbus_TCP(1, function, 0x2001, 4, 4000); });
}

// Bytes a link drops rather than take as a reply may carry a secret: the late reply to a secret
// request that timed out, dropped before the next request, and the rest of a secret's reply too
// long, drained. Nothing of them is let go unwiped.
template <typename Link>
void expectDroppedSecretsWiped(Link& link, test::ReplyScript& script, qint64 timeoutMs,
                               const std::function<int16_t()>& readTwo) {
    using Blocks = test::FreedBytesProbe::Blocks;
    {
        const SecretRequest secret;
        script.push(test::ScriptedReply{{{}, timeoutMs + 1}});
        ASSERT_EQ(readTwo(), QueryResult::TimedOut);
    }
    link.arrive(rtu({1, 4, 8, 'L', 'A', 'T', 'E', 'C', 'O', 'D', 'E'}));
    {
        const test::FreedBytesProbe probe("LATECODE", Blocks::HandedOut);
        script.push(kReadReply);
        EXPECT_EQ(readTwo(), 9);
        EXPECT_FALSE(probe.found()) << "the late reply";
    }
    {
        const test::FreedBytesProbe probe("RESTCODE", Blocks::HandedOut);
        const SecretRequest secret;
        script.push(test::ScriptedReply{{bytesOf({1, 4, 200})}, {QByteArray("RESTCODE")}});
        EXPECT_EQ(readTwo(), QueryResult::TooLong);
        EXPECT_FALSE(probe.found()) << "the rest of a reply too long";
    }
}

TEST_F(SerialTransactionTest, BytesDroppedAreWiped) {
    if (!test::FreedBytesProbe::available()) {
        GTEST_SKIP() << "the probe needs the address sanitizer";
    }
    expectDroppedSecretsWiped(port_, script_, 400, [this] { return readTwo(); });
}

TEST_F(TcpTransactionTest, BytesDroppedAreWiped) {
    if (!test::FreedBytesProbe::available()) {
        GTEST_SKIP() << "the probe needs the address sanitizer";
    }
    expectDroppedSecretsWiped(socket_, script_, 4000, [this] { return readTwo(); });
    // Bytes that came between two requests are dropped before the next one.
    socket_.arrive(QByteArray("STALECODE"));
    const test::FreedBytesProbe probe("STALECODE", test::FreedBytesProbe::Blocks::HandedOut);
    script_.push(kReadReply);
    EXPECT_EQ(readTwo(), 9);
    EXPECT_FALSE(probe.found());
}

// A failed request is traced with its value in the log; while the log is shut for a secret, the
// text of the value written is not even made.
TEST_F(ModBusQueryTest, AFailedSecretWriteMakesNoTextOfItsValue) {
    if (!test::FreedBytesProbe::available()) {
        GTEST_SKIP() << "the probe needs the address sanitizer";
    }
    // The value as the text of the trace would hold it, in an array that outlives the probe.
    const char16_t* text = u".4711)";
    const QByteArray value(reinterpret_cast<const char*>(text), 6 * sizeof(char16_t));
    const test::FreedBytesProbe probe(value, test::FreedBytesProbe::Blocks::Any);
    {
        const SecretRequest secret;
        script_.push(test::ScriptedReply{{{}, 401}});
        EXPECT_FALSE(ModBusQuery(1, 6, 0x212D, 4711));
    }
    EXPECT_FALSE(probe.found());
    EXPECT_TRUE(log_.lines(QStringLiteral("[SER] Err ")).isEmpty());
}

}  // namespace
}  // namespace pelm
