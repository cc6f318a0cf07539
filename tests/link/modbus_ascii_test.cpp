/*
 * Checks Modbus ASCII framing against fixed texts. MakeAsciiFrame turns bytes into a text with its
 * LRC. CheckAsciiFrame checks a text left in the global RxBuf and decodes it there into bytes, and
 * each refusal beeps once through the recorded prompts.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>

#include "link/LinkBuffers.h"
#include "link/ModbusAscii.h"
#include "support/RecordingPrompts.h"

namespace pelm {
namespace {

// Builds the text of a hex string's bytes: "0107" gives ":0107F8\r\n", because 01 + 07 = 08 and
// its two's complement is F8.
QString asciiOf(const char* hex) {
    const QByteArray raw = QByteArray::fromHex(hex);
    return MakeAsciiFrame(reinterpret_cast<const quint8*>(raw.constData()),
                          static_cast<int>(raw.size()));
}

int receive(const QByteArray& text) {
    // 0xFF is neither a hex digit nor CR or LF, so bytes from an earlier, longer text cannot
    // complete a shorter one.
    RxBuf.fill(0xFF);
    std::copy(text.begin(), text.end(), RxBuf.begin());
    return static_cast<int>(text.size());
}

TEST(ModbusAscii, MakeAsciiFrame) {
    EXPECT_EQ(asciiOf("010420000002"), QStringLiteral(":010420000002D9\r\n"));
    EXPECT_EQ(asciiOf("0107"), QStringLiteral(":0107F8\r\n"));
    EXPECT_EQ(asciiOf("01FF"), QStringLiteral(":01FF00\r\n"));
    // Four bytes take 8 digits, plus the ':', two LRC digits and CR LF.
    EXPECT_EQ(asciiOf("0ABCDEF0").size(), 2 * 4 + 5);
}

TEST(ModbusAscii, CheckDecodesAGoodReplyInPlace) {
    test::RecordingPrompts rec;
    const int n = receive(":0104040001000AEC\r\n");
    ASSERT_EQ(n, 19);
    EXPECT_TRUE(CheckAsciiFrame(n));
    // The 19 characters decode to 8 bytes at the start of RxBuf, including the LRC byte EC.
    const QByteArray decoded(reinterpret_cast<const char*>(RxBuf.data()), 8);
    EXPECT_EQ(decoded.toHex().toUpper(), QByteArray("0104040001000AEC"));
    EXPECT_EQ(rec.beeps(), 0);
    // Lower-case digits are hexadecimal too.
    EXPECT_TRUE(CheckAsciiFrame(receive(":0104040001000aec\r\n")));
}

TEST(ModbusAscii, CheckRefusesBadFramesWithABeep) {
    const char* bad[] = {
        ":0104040001000AED\r\n",  // wrong LRC
        "0104040001000AEC\r\n ",  // no ":"
        ":0104040001000AEC\n\n",  // no CR LF
        ":0104040001000AEC\r",    // cut short
        ":01040400G1000AEC\r\n",  // not hexadecimal
        ":0104040001000AE\r\n",   // odd number of digits
        ":FF01\r\n",              // no room for address, function and LRC
        ":\r\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        test::RecordingPrompts rec;
        EXPECT_FALSE(CheckAsciiFrame(receive(text)));
        EXPECT_EQ(rec.beeps(), 1);
    }
    test::RecordingPrompts rec;
    EXPECT_FALSE(CheckAsciiFrame(300));
    EXPECT_FALSE(CheckAsciiFrame(-1));
    EXPECT_EQ(rec.beeps(), 2);
}

}  // namespace
}  // namespace pelm
