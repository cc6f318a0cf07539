/*
 * Tests the decoders that read numbers, flags and text from `RxBuf` at a given index. The fixture
 * fills the buffer with 0xFF, writes the test bytes from index 3, and sets the family of the
 * current instrument (slot 2), which decides the number format.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <cmath>

#include "link/LinkBuffers.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// RxBuf filled with 0xFF and the given bytes from index 3; the current
// instrument (slot 2) of the given family.
class ReplyDecoders : public ::testing::Test {
  protected:
    // `reply()` writes both globals, so they are reset to keep one test's family from leaking into
    // the next.
    void TearDown() override {
        InstrumentTable = {};
        CurrentInstrument = {};
    }

    static void reply(const char* hexFromIndex3, int family = 1) {
        // Bytes past the given data read as 0xFF, which the out-of-range checks rely on.
        RxBuf.fill(0xFF);
        const QByteArray data = QByteArray::fromHex(hexFromIndex3);
        std::copy(data.begin(), data.end(), RxBuf.begin() + 3);
        CurrentInstrument.Slot = 2;
        InstrumentTable[2].DeviceType = static_cast<quint8>(family);
    }
};

// Families 1 and 2 keep the sign in the top bit with a magnitude below it: 0x8005 gives -5.
// Families 3 and 4 use two's complement: 0x8005 gives 32773 - 65536 = -32763. Family 0, family 5
// and kinds 0 and 3 give 0.
TEST_F(ReplyDecoders, FamilyNumberFormats) {
    const struct {
        const char* bytes;
        int family;
        int kind;
        double value;
    } cases[] = {
        {"8005", 1, 1, -5},
        {"8005", 2, 1, -5},
        {"8005", 3, 1, -32763},
        {"8005", 4, 1, -32763},
        {"7FFF", 4, 1, 32767},
        {"FFFFFFFF", 3, 2, -1},
        {"FFFFFFFF", 4, 2, -1},
        {"FFFFFFFF", 1, 2, -2147483647},
        {"8000", 1, 1, 0},
        {"00012345", 2, 2, 74565},
        {"80000000", 4, 2, -2147483648.0},
        {"1234", 0, 1, 0},  // not identified
        {"1234", 5, 1, 0},  // unknown family
        {"1234", 1, 0, 0},  // no byte kind here
        {"1234", 3, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " family " + std::to_string(c.family) + " kind " +
                     std::to_string(c.kind));
        reply(c.bytes, c.family);
        EXPECT_EQ(RxValoreFormato(3, c.kind), c.value);
    }
    reply("8000", 1);
    // Sign and magnitude 0x8000 decodes to negative zero.
    EXPECT_TRUE(std::signbit(RxValoreFormato(3, 1)));  // -0, still equal to 0
}

// A family passed as the third argument takes the place of the current instrument's.
TEST_F(ReplyDecoders, FormatFollowsTheCurrentInstrumentOrTheGivenFamily) {
    reply("8005", 4);
    InstrumentTable[1].DeviceType = 1;  // the reply may come from slot 1
    EXPECT_EQ(RxValoreFormato(3, 1), -32763);
    EXPECT_EQ(RxValoreFormato(3, 1, 1), -5);
    EXPECT_EQ(RxValoreFormato(3, 1, InstrumentTable[1].DeviceType), -5);

    // With no table entry to take a family from, the value is 0.
    CurrentInstrument.Slot = 0;  // outside the table
    EXPECT_EQ(RxValoreFormato(3, 1), 0);
}

// For 0x85 0x01 0x02 0x03, the first byte's top bit is the sign and its low bits (5) go to
// `RxFlagBits`. The other bytes are the magnitude 0x010203 = 66051. `RxValoreModulo` drops the
// sign.
TEST_F(ReplyDecoders, FlagBits) {
    reply("85010203");
    RxFlagBits = 0;
    EXPECT_EQ(RxValoreSegnato(3, 2), -66051);
    EXPECT_EQ(RxFlagBits, 5);
    RxFlagBits = 0;
    EXPECT_EQ(RxValoreModulo(3, 2), 66051);
    EXPECT_EQ(RxFlagBits, 5);
    EXPECT_EQ(RxValoreSegnato(3, 1), -1);
    EXPECT_EQ(RxValoreModulo(3, 1), 1);
    RxFlagBits = 0;
    EXPECT_EQ(RxValoreSegnato(3, 7), 0);  // unknown kind: no value, flags still taken
    EXPECT_EQ(RxFlagBits, 5);

    // In family 3 the value uses all 16 bits of 0xC207, yet the flags still take the low 7 bits of
    // 0xC2, which is 0x42.
    reply("C207", 3);
    EXPECT_EQ(RxValoreFormato(3, 1), static_cast<double>(0xC207) - 65536);
    EXPECT_EQ(RxFlagBits, 0x42);
    RxFlagBits = 9;
    EXPECT_EQ(RxValoreFormato(3, 1, 0), 0);  // unknown family leaves the flags alone
    EXPECT_EQ(RxFlagBits, 9);
}

// `RxValore` is unsigned: kind 0 reads one byte, kind 1 two, kind 2 four, and any other kind gives
// 0. `RxInt16` is the signed reading of the same word.
TEST_F(ReplyDecoders, PlainValues) {
    reply("8005");
    EXPECT_EQ(RxValore(3, 0), 0x80);
    EXPECT_EQ(RxValore(3, 1), 32773);
    EXPECT_EQ(RxInt16(3), -32763);
    EXPECT_EQ(RxWord(3), 32773);
    reply("FFFFFFFF");
    EXPECT_EQ(RxValore(3, 2), 4294967295.0);
    EXPECT_EQ(RxValore(3, 9), 0);
    reply("8000");
    EXPECT_EQ(RxInt16(3), -32768);
}

TEST_F(ReplyDecoders, IndexesOutsideTheBufferGiveZero) {
    reply("");
    // The buffer ends at index 256: a four-byte read fails from 254 on, while two bytes still fit
    // at 255, and one byte at 256.
    for (const int index : {300, 256, 255, 254, -1}) {
        SCOPED_TRACE(index);
        const bool twoFit = index >= 0 && index <= 255;
        EXPECT_EQ(RxValore(index, 2), 0);
        EXPECT_EQ(RxValoreFormato(index, 2, 3), 0);
        EXPECT_EQ(RxValoreSegnato(index, 2), 0);
        EXPECT_EQ(RxValoreModulo(index, 2), 0);
        EXPECT_EQ(RxInt16(index), twoFit ? -1 : 0);
        EXPECT_EQ(RxWord(index), twoFit ? 65535 : 0);
    }
    EXPECT_EQ(RxValore(256, 0), 255);
}

TEST_F(ReplyDecoders, Texts) {
    // The length is counted inclusive: 9 takes ten bytes, from index 3 to 12. Trimming removes
    // only the blanks at the ends.
    reply("4142202020202020202020");
    EXPECT_EQ(RxStringa(3, 9, true), QStringLiteral("AB"));
    EXPECT_EQ(RxStringa(3, 9, false), QStringLiteral("AB        "));
    // 0xE8 becomes è and 0x80 becomes €, while NUL and CR stay in the text.
    reply("20E8000D2080");  // blank, è, NUL, CR, blank, €
    EXPECT_EQ(RxStringa(3, 5, true), QString::fromUtf8("\xc3\xa8") + QChar(0) + QChar('\r') +
                                         QStringLiteral(" ") + QString::fromUtf8("\xe2\x82\xac"));
    EXPECT_EQ(RxStringa(3, -1, false), QString());
    // Stays inside the buffer at both ends.
    RxBuf.fill('x');
    // From 250, only the seven bytes up to index 256 are read. From -2, only indexes 0 and 1 are
    // read.
    EXPECT_EQ(RxStringa(250, 20, false), QString(7, QLatin1Char('x')));
    EXPECT_EQ(RxStringa(-2, 3, false), QStringLiteral("xx"));
    EXPECT_EQ(RxStringa(400, 3, false), QString());
}

TEST_F(ReplyDecoders, DividiWord) {
    DividiWord(-1);
    EXPECT_EQ(WordHigh, 0xFF);
    EXPECT_EQ(WordLow, 0xFF);
    // Only the low 16 bits are split, so the 1 above them is dropped.
    DividiWord(0x12345);
    EXPECT_EQ(WordHigh, 0x23);
    EXPECT_EQ(WordLow, 0x45);
}

}  // namespace
}  // namespace pelm
