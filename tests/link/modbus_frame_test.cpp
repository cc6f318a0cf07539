/*
 * Checks how requests are built into the global TxBuf. It covers the CRC and byte helpers, and the
 * RTU and ASCII frames of Costruisci_Frame with the reply length it leaves in ExpectedLength. It
 * also covers its refusals, the fillers that load WriteBuf for function 16, and frames and CRCs
 * printed by a pymodbus script. Costruisci_Frame reads the globals AsciiMode and WriteBuf, so each
 * test sets them first and the fixture clears them around every test.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <vector>

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusFrame.h"

namespace pelm {
namespace {

std::vector<quint8> bytesOf(const char* hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    return {raw.begin(), raw.end()};
}

// Copies the first length bytes that the last Costruisci_Frame left in TxBuf.
std::vector<quint8> sent(int length) {
    return {TxBuf.begin(), TxBuf.begin() + length};
}

// Restores RTU framing and an empty write buffer around every test.
class ModbusFrame : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        AsciiMode = false;
        WriteBuf.clear();
    }
};

TEST(Crc16, KnownFramesAndByteHelpers) {
    const std::vector<quint8> read = bytesOf("010420000002");
    EXPECT_EQ(CRC16(static_cast<int>(read.size()), read.data()), 0x0B7A);
    EXPECT_EQ(CRC16(QByteArray::fromHex("0107")), 0xE241);
    EXPECT_EQ(CRC16(0, read.data()), 0xFFFF);
    EXPECT_EQ(CRC16(QByteArray::fromHex("313233343536373839")), 0x4B37);  // check value "123456789"

    EXPECT_EQ(Byte_Alto(-1), 0xFF);
    EXPECT_EQ(Byte_Basso(-1), 0xFF);
    // Byte_Alto takes bits 8 to 15 and Byte_Basso bits 0 to 7: 0x12345 gives 0x23 and 0x45, and -1
    // gives 0xFF for both.
    EXPECT_EQ(Byte_Alto(0x12345), 0x23);
    EXPECT_EQ(Byte_Basso(0x12345), 0x45);
}

struct FrameCase {
    int function;
    int reg;
    int countOrValue;
    const char* frame;
    int expected;
};

TEST_F(ModbusFrame, RtuFramesAndReplyLengths) {
    // The register goes out one below the number given (0x2001 as 20 00), so 0 wraps to FF FF and
    // 65537 to 00 00. A read of n registers waits for 5 + 2n bytes: 9 for 2 and 257 for 126.
    // Function 18 sends the same frame as 17 but waits for 8 bytes, not 9.
    const FrameCase cases[] = {
        {4, 0x2001, 2, "0104200000027A0B", 9},
        {7, 0, 0, "010741E2", 5},
        {6, 0x3001, 1, "010630000001470A", 8},
        {17, 0, 0, "0111C02C", 9},
        {18, 0, 0, "0111C02C", 8},
        {6, 0, 0, "0106FFFF0000", 8},      // register 0 goes out as FF FF
        {6, 65537, 0, "010600000000", 8},  // register 65537 as 00 00
        {6, 1, 40000, "010600009C40", 8},
        {6, 1, -2, "01060000FFFE", 8},
        {3, 1, 0, "010300000000", 5},  // a read of nothing waits for 5 bytes
        {3, 1, 126, "01030000007E", 257},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<quint8> want = bytesOf(c.frame);
        // The CRC goes low byte first, as 7A 0B for 0x0B7A.
        if (want.size() == 6) {  // the table gives the bytes before the CRC
            const quint16 crc = CRC16(6, want.data());
            want.push_back(Byte_Basso(crc));
            want.push_back(Byte_Alto(crc));
        }
        const qint16 length =
            Costruisci_Frame(1, static_cast<quint8>(c.function), c.reg, c.countOrValue);
        ASSERT_EQ(length, static_cast<qint16>(want.size()));
        EXPECT_EQ(sent(length), want);
        EXPECT_EQ(ExpectedLength, c.expected);
    }
}

TEST_F(ModbusFrame, FunctionSixteenCarriesTheWriteBuffer) {
    Prepara_Registri(2, 1, 0x1234);
    // WriteBuf holds 00 01 12 34. The frame is 7 header bytes (address, function, register 6 as 00
    // 05, count, byte count 04), then the 4 data bytes and the CRC, 13 in all. The reply of 8
    // bytes carries no data.
    const qint16 length = Costruisci_Frame(7, 16, 6, 2);
    ASSERT_EQ(length, 13);
    EXPECT_EQ(sent(length), bytesOf("071000050002040001123471AF"));
    EXPECT_EQ(ExpectedLength, 8);
}

TEST_F(ModbusFrame, RefusesWhatCannotTravel) {
    struct Refusal {
        const char* why;
        bool ascii;
        int function;
        int countOrValue;
        int writeBytes;
        qint16 result;
    };
    // Worked limits: a read of 127 registers would wait for 5 + 254 = 259 bytes. An ASCII reply to
    // n registers is 4n + 11 characters, 259 for 62. A write of 124 registers makes 7 + 248 + 2 =
    // 257 bytes.
    const Refusal cases[] = {
        {"unknown function", false, 5, 1, 0, kFrameUnknownFunction},
        {"value of 65536", false, 6, 65536, 0, kFrameRefused},
        {"value below -32768", false, 6, -32769, 0, kFrameRefused},
        {"count of 65536", false, 3, 65536, 0, kFrameRefused},
        {"negative count", false, 4, -1, 0, kFrameRefused},
        {"reply beyond 257 bytes", false, 4, 127, 0, kFrameRefused},
        {"ASCII reply beyond 255 characters", true, 3, 62, 0, kFrameRefused},
        {"write of 124 registers", false, 16, 124, 248, kFrameRefused},
        {"write of no register", false, 16, 0, 0, kFrameRefused},
        {"write buffer not matching the count", false, 16, 2, 2, kFrameRefused},
        {"ASCII write beyond the buffer", true, 16, 60, 120, kFrameRefused},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.why);
        AsciiMode = c.ascii;
        WriteBuf.assign(static_cast<size_t>(c.writeBytes), 0x55);
        // The 0xEE fill shows that a refusal writes only address and function and leaves byte 2
        // untouched; ExpectedLength is then 255.
        TxBuf.fill(0xEE);
        EXPECT_EQ(Costruisci_Frame(9, static_cast<quint8>(c.function), 1, c.countOrValue),
                  c.result);
        EXPECT_EQ(TxBuf[0], 9);
        EXPECT_EQ(TxBuf[1], c.function);
        EXPECT_EQ(TxBuf[2], 0xEE);
        EXPECT_EQ(ExpectedLength, 255);
    }
}

TEST_F(ModbusFrame, LargestRequestsStillFit) {
    WriteBuf.assign(246, 0x11);
    // 123 registers fill an RTU request exactly: 7 + 246 + 2 = 255 bytes.
    EXPECT_EQ(Costruisci_Frame(1, 16, 1, 123), 255);
    AsciiMode = true;
    // An ASCII read of 61 registers passes, since its reply of 4 × 61 + 11 = 255 characters fits;
    // the request is 17 characters, like any read.
    EXPECT_EQ(Costruisci_Frame(1, 4, 1, 61), 17);
    WriteBuf.assign(118, 0x11);
    // 59 registers make 2 × (7 + 118) + 5 = 255 characters; 60 registers with 120 bytes made 259
    // and were refused.
    EXPECT_EQ(Costruisci_Frame(1, 16, 1, 59), 2 * (7 + 118) + 5);
}

TEST_F(ModbusFrame, AsciiRequestText) {
    AsciiMode = true;
    const qint16 length = Costruisci_Frame(1, 4, 0x2001, 2);
    ASSERT_EQ(length, 17);
    EXPECT_EQ(AsciiRequest, QStringLiteral(":010420000002D9\r\n"));
    EXPECT_EQ(RequestLength, 17);
    // ExpectedLength is 9 here, the same as for the RTU read, not a count of characters.
    EXPECT_EQ(ExpectedLength, 9);
    const QByteArray text(reinterpret_cast<const char*>(TxBuf.data()), length);
    EXPECT_EQ(text, QByteArray(":010420000002D9\r\n"));
}

TEST_F(ModbusFrame, Fillers) {
    struct StringCase {
        const char* text;
        int width;
        bool right;
        const char* bytes;
    };
    const StringCase strings[] = {
        {"AB", 6, false, "414220202020"},
        {"AB", 6, true, "202020204142"},
        {"", 0, false, ""},
        {"ABCDEFGH", 4, false, "41424344"},              // a longer text is cut to the field
        {"\xc3\xa8\xe2\x82\xac", 4, false, "E8802020"},  // è and € in Windows-1252
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(c.text);
        // Pads with spaces to the width, after the text or, right-aligned, before it, and cuts a
        // longer text.
        Prepara_Stringa(QString::fromUtf8(c.text), static_cast<quint8>(c.width), c.right);
        EXPECT_EQ(WriteBuf, bytesOf(c.bytes));
    }

    Prepara_Registri(2, 1, 0x1234);
    EXPECT_EQ(WriteBuf, bytesOf("00011234"));
    Prepara_Registri(4, -1, 0x12345, 0, 7);
    // Each value goes in as its low 16 bits, high byte first: -1 as FF FF and 0x12345 as 23 45.
    EXPECT_EQ(WriteBuf, bytesOf("FFFF234500000007"));
    // A count that differs from the number of values, or a count of 0, leaves WriteBuf empty.
    Prepara_Registri(5, 1, 2, 3, 4);
    EXPECT_TRUE(WriteBuf.empty());
    Prepara_Registri(0, 1);
    EXPECT_TRUE(WriteBuf.empty());
}

// pymodbus is a second, independent source of truth for the CRC and the frames.
TEST_F(ModbusFrame, MatchesPymodbus) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELM_TEST_SOURCE_DIR "/link/pymodbus_frames.py")});
    ASSERT_TRUE(python.waitForFinished(60000))
        << "/usr/bin/python3 did not run: " << python.errorString().toStdString();
    ASSERT_EQ(python.exitCode(), 0) << "python3-pymodbus is needed for this test: "
                                    << python.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int frames = 0;
    int crcs = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // A line is either "crc", a message and its CRC low byte first, or seven fields read as
        // mode, f[1] as function, f[2] as address, register, count or value, data ("-" for none)
        // and the expected frame.
        const QStringList f = line.split(QLatin1Char(' '));
        if (f[0] == QLatin1String("crc")) {
            const QByteArray message = QByteArray::fromHex(f[1].toLatin1());
            const quint16 crc = CRC16(message);
            EXPECT_EQ((QByteArray(1, static_cast<char>(Byte_Basso(crc))) +
                       QByteArray(1, static_cast<char>(Byte_Alto(crc))))
                          .toHex(),
                      f[2].toLatin1());
            ++crcs;
            continue;
        }
        ASSERT_EQ(f.size(), 7);
        AsciiMode = f[0] == QLatin1String("ascii");
        const QByteArray data =
            f[5] == QLatin1String("-") ? QByteArray() : QByteArray::fromHex(f[5].toLatin1());
        WriteBuf.assign(data.begin(), data.end());
        const qint16 length =
            Costruisci_Frame(static_cast<quint8>(f[2].toInt()), static_cast<quint8>(f[1].toInt()),
                             f[3].toInt(), f[4].toInt());
        const QByteArray want = QByteArray::fromHex(f[6].toLatin1());
        ASSERT_EQ(length, want.size());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(TxBuf.data()), length).toHex(),
                  want.toHex());
        ++frames;
    }
    // The minimum counts keep a script that prints too few lines, or none, from passing unnoticed.
    EXPECT_GE(crcs, 10);
    EXPECT_GE(frames, 40);
}

}  // namespace
}  // namespace pelm
