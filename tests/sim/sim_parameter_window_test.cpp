/*
 * Checks the parameter window: the menu, submenu, parameter and value registers through which a
 * controller's parameter tree is read and written. Link puts one controller at address 1 on its
 * own engine. It talks to it with function 6 writes, which must be echoed, and with function 4
 * reads. Each test selects a parameter by writing kWindowMenu, kWindowSubmenu and
 * kWindowParameter, then reads or writes kWindowValue, and checks the result against the
 * controller's ParameterWindow.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"

namespace pelm::sim {
namespace {

// A link to one controller that speaks as the program does.
class Link {
  public:
    Link(Family family, int model = 0) {
        ControllerSpec s;
        s.family = family;
        s.model = model;
        controller = engine.add(1, s);
    }

    void write(int reg, int value) {
        const QByteArray request = encodeRequest(1, 6, reg, value);
        ASSERT_EQ(engine.reply(request), request);
    }

    QList<quint16> read(int reg, int count) {
        const QByteArray reply = engine.reply(encodeRequest(1, 4, reg, count));
        QList<quint16> out;
        for (int i = 0; i < count; ++i) {
            // Data words start at byte 3 of the reply, after address, function and byte count,
            // high byte first; the reply is taken to hold count words.
            out.append(static_cast<quint16>((static_cast<quint8>(reply[3 + 2 * i]) << 8) |
                                            static_cast<quint8>(reply[4 + 2 * i])));
        }
        return out;
    }

    quint16 readValue() { return read(kWindowValue, 1)[0]; }

    SimEngine engine;
    SimController* controller = nullptr;
};

TEST(SimParameterWindow, TarvConsecutiveReadsWalkThroughTheMenu) {
    Link link(Family::Tarv);
    ASSERT_NE(link.controller, nullptr);
    // Fills menu 2, submenu 0, parameters 21 to 27 with 121 to 127, so each value read names its
    // parameter.
    for (int p = 21; p <= 27; ++p) {
        link.controller->parameters().set(2, 0, p, 100 + p);
    }
    // The voltage read of the nominal data: menu 2, parameter 8, then 21 onwards.
    link.write(kWindowMenu, 2);
    link.write(kWindowParameter, 8);
    EXPECT_EQ(link.readValue(), 400);
    link.write(kWindowParameter, 21);
    QList<quint16> values;
    // Each read of the value register moves to the next parameter, so seven reads after selecting
    // 21 return parameters 21 to 27 in turn.
    for (int i = 0; i < 7; ++i) {
        values.append(link.readValue());
    }
    EXPECT_EQ(values, QList<quint16>({121, 122, 123, 124, 125, 126, 127}));
    // Traces give registers in decimal: 20480, 20482 and 20484 are 0x5000, 0x5002 and 0x5004.
    EXPECT_EQ(link.engine.traces().mid(0, 3),
              QStringList({"1.6.20480.2", "1.6.20482.8", "1.4.20484.1"}));
}

TEST(SimParameterWindow, TarvSubmenusAndTheMenuWriteThatResetsThem) {
    Link link(Family::Tarv);
    ASSERT_NE(link.controller, nullptr);
    link.controller->parameters().set(3, 5, 1, 4);
    // The weight of step 5: menu 3, submenu 5, parameter 1.
    link.write(kWindowMenu, 3);
    link.write(kWindowSubmenu, 5);
    link.write(kWindowParameter, 1);
    EXPECT_EQ(link.readValue(), 4);
    // The base power that follows writes no submenu: menu 2 is at submenu 0 again.
    link.write(kWindowMenu, 2);
    link.write(kWindowParameter, 7);
    // A two-word read returns one 32-bit value, high word first, so 0 and 2500 make 2500.
    EXPECT_EQ(link.read(kWindowValue, 2), QList<quint16>({0, 2500}));
}

TEST(SimParameterWindow, NeskParametersAreFlatNumbers) {
    Link link(Family::Nesk, 14);
    ASSERT_NE(link.controller, nullptr);
    // Nesk parameters are stored under menu 0, submenu 0 with a flat number.
    link.controller->parameters().set(0, 0, 65, 321);
    link.write(kWindowMenu, 0);
    link.write(kWindowParameter, 34);
    EXPECT_EQ(link.readValue(), 49);  // no voltage transformer
    // The structured setup writes the menu first, then the flat number.
    link.write(kWindowMenu, 3);
    // Although menu 3 was written first, parameter 65 still finds the value stored under menu 0.
    link.write(kWindowParameter, 65);
    EXPECT_EQ(link.readValue(), 321);
    link.write(kWindowMenu, 0);
    link.write(kWindowParameter, 6);
    EXPECT_EQ(link.read(kWindowValue, 2), QList<quint16>({0, 2500}));
}

TEST(SimParameterWindow, ValueWritesStoreNumbersAndTexts) {
    Link link(Family::Tarv);
    ASSERT_NE(link.controller, nullptr);
    ParameterWindow& tree = link.controller->parameters();
    link.write(kWindowMenu, 4);
    link.write(kWindowParameter, 2);
    link.write(kWindowValue, -10);  // goes out as 0xFFF6
    // The word is taken as signed, so 0xFFF6 is stored as -10.
    EXPECT_EQ(tree.value(4, 0, 2), -10);

    // A function 16 write of two words sets one 32-bit value: 0xFFFE7960 is -100000 as a signed
    // 32-bit number.
    const QByteArray big = encodeRequest(1, 16, kWindowValue, 2, QByteArray::fromHex("FFFE7960"));
    EXPECT_EQ(link.engine.reply(big).size(), 8);
    EXPECT_EQ(tree.value(4, 0, 2), -100000);
    // The parameter is selected again before the value is read back.
    link.write(kWindowParameter, 2);
    EXPECT_EQ(link.read(kWindowValue, 2), QList<quint16>({0xFFFE, 0x7960}));

    link.write(kWindowParameter, 3);
    // Three words of text go in as six bytes; a four-word read returns them padded with spaces,
    // with 0x4142 as "AB" and 0x2020 as two spaces.
    EXPECT_EQ(link.engine.reply(encodeRequest(1, 16, kWindowValue, 3, "AB CD ")).size(), 8);
    EXPECT_EQ(tree.text(4, 0, 3), QByteArray("AB CD "));
    link.write(kWindowParameter, 3);
    EXPECT_EQ(link.read(kWindowValue, 4), QList<quint16>({0x4142, 0x2043, 0x4420, 0x2020}));
}

TEST(SimParameterWindow, PelmHasNoWindowItsRegistersAreStored) {
    Link link(Family::Pelm);
    ASSERT_NE(link.controller, nullptr);
    // Pelm keeps the window addresses as plain registers: the menu write reads back as 2, and the
    // unwritten value register reads 0.
    link.write(kWindowMenu, 2);
    EXPECT_EQ(link.read(kWindowMenu, 1), QList<quint16>({2}));
    EXPECT_EQ(link.readValue(), 0);
}

}  // namespace
}  // namespace pelm::sim
