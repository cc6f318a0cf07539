/*
 * Checks the structure window of a Tarv controller. Registers 0x5000 to 0x5002 select a menu,
 * submenu and parameter, and read areas then give the menu count and shapes, submenu names,
 * descriptors, text lists and the text table built from tarvStructure(). StructureLink puts one
 * controller at address 1, expects function 6 writes to be echoed, and returns the raw data bytes
 * of function 4 reads. The last test checks starting parameter values and that Nesk reports no
 * menus.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"
#include "sim/SimStructure.h"

namespace pelm::sim {
namespace {

class StructureLink {
  public:
    explicit StructureLink(Family family) {
        ControllerSpec s;
        s.family = family;
        controller = engine.add(1, s);
    }

    void write(int reg, int value) {
        const QByteArray request = encodeRequest(1, 6, reg, value);
        ASSERT_EQ(engine.reply(request), request);
    }

    QByteArray readBytes(int reg, int count) {
        const QByteArray reply = engine.reply(encodeRequest(1, 4, reg, count));
        // Returns the 2 × count data bytes that follow address, function and byte count.
        return reply.mid(3, 2 * count);
    }

    quint16 readWord(int reg) {
        const QByteArray b = readBytes(reg, 1);
        return static_cast<quint16>((static_cast<quint8>(b[0]) << 8) | static_cast<quint8>(b[1]));
    }

    // The submenu register is written only for s above 0, so a menu without submenus is selected
    // by the menu and parameter writes alone.
    void select(int m, int s, int p) {
        write(0x5000, m);
        if (s > 0) {
            write(0x5001, s);
        }
        write(0x5002, p);
    }

    SimEngine engine;
    SimController* controller = nullptr;
};

TEST(SimStructureWindow, TarvCountsNamesAndDescriptors) {
    StructureLink link(Family::Tarv);
    // Register 0x5600 gives the number of menus in tarvStructure().
    EXPECT_EQ(link.readWord(0x5600), tarvStructure().menus.size());

    struct Shape {
        int menu;
        quint16 shape;
    };
    for (const Shape& s : {Shape{2, 0x0008}, Shape{3, 0x0C02}, Shape{4, 0x0303}}) {
        link.write(0x5000, s.menu);
        EXPECT_EQ(link.readWord(0x5640), s.shape) << s.menu;
    }
    link.write(0x5000, 3);
    link.write(0x5001, 12);
    // Five words hold the submenu name padded with spaces to 10 bytes.
    EXPECT_EQ(link.readBytes(0x5700, 5), QByteArray("Step 12   "));

    link.select(2, 0, 7);
    EXPECT_EQ(link.readBytes(0x5200, 11).toHex(), QByteArray("00000001"
                                                             "000186a0"
                                                             "000009c4"
                                                             "0000"
                                                             "0015"
                                                             "0028"
                                                             "00"
                                                             "00"
                                                             "00"
                                                             "02"));
    link.select(6, 0, 3);  // flag bit 7, access 5, spare byte 3
    // Only the last four bytes of the 22-byte descriptor, from offset 18, are compared.
    EXPECT_EQ(link.readBytes(0x5200, 11).mid(18).toHex(), QByteArray("80050300"));

    link.select(2, 0, 5);  // a short text list: 10 characters per item
    EXPECT_EQ(link.readBytes(0x5400, 15), QByteArray("AUTO      50 Hz     60 Hz     "));
    // Items are 10 bytes, or 5 registers, so reading from 0x5405 starts at the second item.
    EXPECT_EQ(link.readBytes(0x5405, 5), QByteArray("50 Hz     "));
    link.select(2, 0, 3);  // an id list: one text id per item
    EXPECT_EQ(link.readBytes(0x5300, 3).toHex(), QByteArray("000c000d000e"));
    link.select(5, 0, 4);  // a text parameter: its default in the text area
    EXPECT_EQ(link.readBytes(0x5400, 16).left(16), QByteArray("TARV            "));
}

TEST(SimStructureWindow, TextTableEndsWithItsMarker) {
    StructureLink link(Family::Tarv);
    // Writing 0x56C0 restarts the text table at entry 0; each 100-word read of 0x5500 then returns
    // the next 200-byte entry.
    link.write(0x56C0, 0);
    const auto& texts = tarvStructure().texts;
    int entries = 0;
    QByteArray entry;
    do {
        entry = link.readBytes(0x5500, 100);
        ++entries;
    } while (entry.left(20) != "- TAppo taPPO TaPpO-" && entries < 2000);
    EXPECT_EQ(entries, static_cast<int>(texts.size()) + 1);

    link.write(0x56C0, 0);
    link.readBytes(0x5500, 100);  // entry 0
    const QByteArray first = link.readBytes(0x5500, 100);
    EXPECT_EQ(first.left(20), QByteArray("M01 Set-point").leftJustified(20, ' '));
    // Entries are made of 20-byte slots, so bytes 160 to 179 are slot 8 of entry 1.
    EXPECT_EQ(first.mid(160, 20), texts[1][8].leftJustified(20, ' '));  // Russian, code page 1251
}

TEST(SimStructureWindow, ParametersStartAtTheirDefaultsAndNeskHasNoStructure) {
    StructureLink tarv(Family::Tarv);
    EXPECT_EQ(tarv.controller->parameters().value(1, 0, 1), 95);
    EXPECT_EQ(tarv.controller->parameters().text(5, 0, 4), QByteArray("TARV"));
    EXPECT_EQ(tarv.controller->parameters().value(2, 0, 1), 500);

    StructureLink nesk(Family::Nesk);
    // Nesk reports no menus in the structure window, yet its flat parameters still start at
    // defaults.
    EXPECT_EQ(nesk.readWord(0x5600), 0);
    EXPECT_EQ(nesk.controller->parameters().value(0, 0, 24), 60);  // menu 2 parameter 4
    EXPECT_EQ(nesk.controller->parameters().value(0, 0, 34), 49);
}

}  // namespace
}  // namespace pelm::sim
