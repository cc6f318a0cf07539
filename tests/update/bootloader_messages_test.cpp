/*
 * Checks the byte layout of the bootloader upload messages: the name message, the numbered
 * 1024-byte page messages that share one block counter, the page count and percent for an image
 * length, what counts as an acknowledgement, and the Modbus write that asks for bootloader entry.
 */
#include <gtest/gtest.h>

#include <array>

#include "link/Crc16.h"
#include "update/BootloaderMessages.h"
#include "update/FirmwareImage.h"

namespace pelm {
namespace {

TEST(BootloaderMessagesTest, NameMessageOfAnImage) {
    uint8_t counter = 0;
    // The counter passed by reference is the block number; making the name message moves it from 0
    // to 1, so the first page carries block 1.
    const QByteArray m = Make_str(QStringLiteral("fw.bin"), QStringLiteral("59392"), counter);
    ASSERT_EQ(m.size(), 134);
    EXPECT_EQ(m.left(16).toHex(' '), QByteArray("01 00 ff 66 77 2e 62 69 6e 00 35 39 33 39 32 00"));
    EXPECT_EQ(m.mid(16, 116), QByteArray(116, '\0'));
    EXPECT_EQ(static_cast<uint8_t>(m[132]), 0x50);
    EXPECT_EQ(m[133], '\0');
    EXPECT_EQ(counter, 1);
}

TEST(BootloaderMessagesTest, PageMessageAndBlockNumbers) {
    std::array<uint8_t, kPageSize> data{};
    data.fill(0xFF);
    uint8_t counter = 1;
    const QByteArray first = Make_1024_send(data, counter);
    // A page message is 1029 bytes: three header bytes, the 1024 data bytes, then two more; the
    // header's last two bytes are the block number and 255 minus it (01 fe, ff 00, 00 ff).
    ASSERT_EQ(first.size(), 1029);
    EXPECT_EQ(first.left(3).toHex(), QByteArray("0201fe"));
    EXPECT_EQ(static_cast<uint8_t>(first[1027]), 0x01);
    EXPECT_EQ(first[1028], '\0');
    // Page 254 carries block 255, page 255 block 0.
    counter = 255;
    // Each call advances the counter and wraps 255 to 0, so two calls starting from 255 leave it
    // at 1.
    EXPECT_EQ(Make_1024_send(data, counter).left(3).toHex(), QByteArray("02ff00"));
    EXPECT_EQ(Make_1024_send(data, counter).left(3).toHex(), QByteArray("0200ff"));
    EXPECT_EQ(counter, 1);
}

TEST(BootloaderMessagesTest, PagesSentForEachLength) {
    const struct {
        int32_t length;
        int pages;
    } cases[] = {{59000, 59}, {59392, 59},   {59500, 59},  {59904, 59},
                 {60000, 60}, {518144, 507}, {519000, 508}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // 59392 bytes fill exactly 58 pages of 1024, yet 59 pages are sent.
        EXPECT_EQ(PageCount(c.length), c.pages);
    }
    EXPECT_EQ(PagePercent(0, 59392), 0);
    // The percent is page times 1024 over the length: 29 · 1024 · 100 / 59392 = 50.
    EXPECT_EQ(PagePercent(29, 59392), 50);
    EXPECT_EQ(PagePercent(58, 59000), 100);  // 100.66 is shown as 100
}

TEST(BootloaderMessagesTest, OnlyASingleSixIsAnAck) {
    const std::array<uint8_t, 2> six{0x06, 0x06};
    const std::array<uint8_t, 1> nak{0x15};
    // Only a reply of exactly one byte equal to 0x06 is an acknowledgement; a second byte, or a
    // count of zero, makes it none.
    EXPECT_TRUE(IsAck(1, six));
    EXPECT_FALSE(IsAck(2, six));
    EXPECT_FALSE(IsAck(1, nak));
    EXPECT_FALSE(IsAck(0, six));
}

TEST(BootloaderMessagesTest, EntryRequestIsAWholeModbusWrite) {
    const QByteArray frame = BootloaderEntryRequest({0x2FFE, 0xB007});
    ASSERT_EQ(frame.size(), 8);
    EXPECT_EQ(frame.left(6).toHex(), QByteArray("01062ffeb007"));
    EXPECT_TRUE(CrcMatches(8, reinterpret_cast<const quint8*>(frame.constData())));
}

TEST(FirmwareImageTest, LengthsNamesAndWhatFitsTheNameMessage) {
    for (const int32_t ok : {59000, 60000, 518000, 519000}) {
        // Accepted lengths lie in two bands, 59000 to 60000 and 518000 to 519000, with both ends
        // included.
        EXPECT_TRUE(ValidImageLength(ok)) << ok;
    }
    for (const int32_t bad : {0, 58999, 60001, 517999, 519001}) {
        EXPECT_FALSE(ValidImageLength(bad)) << bad;
    }
    // Only the last path part counts, so a folder named fw.hex is ignored; a .hex extension in any
    // letter case becomes .bin, and a name without one gets .bin appended.
    EXPECT_EQ(ImageNameFor(QStringLiteral("/fw.hex/a.hex")), QStringLiteral("a.bin"));
    EXPECT_EQ(ImageNameFor(QStringLiteral("/x/A.HEX")), QStringLiteral("A.bin"));
    EXPECT_EQ(ImageNameFor(QStringLiteral("/x/firmware")), QStringLiteral("firmware.bin"));
    EXPECT_TRUE(NameMessageFits(QString(123, u'n'), QStringLiteral("59392")));
    EXPECT_FALSE(NameMessageFits(QString(124, u'n'), QStringLiteral("59392")));
    EXPECT_TRUE(NameMessageFits(QStringLiteral("caf\u00e9.bin"), QStringLiteral("59392")));
    EXPECT_FALSE(NameMessageFits(QStringLiteral("\u0444.bin"), QStringLiteral("59392")));
}

}  // namespace
}  // namespace pelm
