/*
 * Checks how controllers answer register reads and writes, status polls, and malformed and ASCII
 * requests. It also covers the command registers that switch mode and steps, the per-family step
 * and set-point registers, and the request log limit. Each test builds its own SimEngine and adds
 * controllers through addController. It sends frames made by encodeRequest or frameReply and
 * compares the replies, the words decoded by words(), the controller's state and the logged
 * requests.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"
#include "sim/SimRegisterMap.h"
#include "support/ControllerSpecs.h"
#include "support/FakeClock.h"

namespace pelm::sim {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

SimController* addController(SimEngine& engine, int address, Family family, int model = 0) {
    return engine.add(address, test::spec(family, model));
}

// The data words of a read reply.
QList<quint16> words(const QByteArray& reply) {
    QList<quint16> out;
    // Stops before the two CRC bytes, so a 7-byte one-word reply yields only bytes 3 and 4.
    for (int i = 3; i + 3 < reply.size(); i += 2) {
        out.append(static_cast<quint16>((static_cast<quint8>(reply[i]) << 8) |
                                        static_cast<quint8>(reply[i + 1])));
    }
    return out;
}

TEST(SimRegisters, ReadsAnswerTheMapAndZeroWhereNothingIsSet) {
    SimEngine engine;
    SimController* pelm = addController(engine, 1, Family::Pelm);
    ASSERT_NE(pelm, nullptr);
    // CT primary 500 at register 0x2014: the frame asks for 0x2013.
    EXPECT_EQ(engine.reply(encodeRequest(1, 4, 0x2014, 1)),
              frameReply(hex("01 04 02 01 F4"), false));
    EXPECT_EQ(engine.reply(encodeRequest(1, 3, 0x2014, 1)),
              frameReply(hex("01 03 02 01 F4"), false));
    // The logged frame carries 0x2013 for register 0x2014, so register numbers go out one lower
    // than the number given to encodeRequest.
    EXPECT_EQ(engine.requests()[0].raw.left(6), hex("01 04 20 13 00 01"));
    // Registers never set read as 0.
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, 0x4321, 3))), QList<quint16>({0, 0, 0}));
    pelm->clearRegisters();
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, 0x2014, 1))), QList<quint16>({0}));
    pelm->setRegister32(0x0100, 1234567);
    // 1234567 is 0x0012D687, split high word first.
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, 0x0100, 2))),
              QList<quint16>({0x0012, 0xD687}));
    // Register 0 goes out as 0xFFFF and is register 0 again here.
    pelm->setRegister(0, 77);
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, 0, 1))), QList<quint16>({77}));
}

TEST(SimRegisters, WritesAreEchoedStoredAndLogged) {
    test::FakeClock fake;
    fake.setMonotonic(5000);
    SimEngine engine;
    ASSERT_NE(addController(engine, 7, Family::Pelm), nullptr);
    const QByteArray single = encodeRequest(7, 6, 0x200D, 98);
    EXPECT_EQ(engine.reply(single), single);  // function 6 echoes the request
    EXPECT_EQ(words(engine.reply(encodeRequest(7, 4, 0x200D, 1))), QList<quint16>({98}));

    const QByteArray multi = encodeRequest(7, 16, 0x1600, 2, hex("00 05 FF FE"));
    // The function 16 reply holds the start register, sent one lower as 0x15FF, and the count 2.
    EXPECT_EQ(engine.reply(multi), frameReply(hex("07 10 15 FF 00 02"), false));
    EXPECT_EQ(words(engine.reply(encodeRequest(7, 4, 0x1600, 2))), QList<quint16>({5, 0xFFFE}));

    // Trace registers are decimal: 8205 is 0x200D and 5632 is 0x1600.
    EXPECT_EQ(engine.traces(),
              QStringList({"7.6.8205.98", "7.4.8205.1", "7.16.5632.2", "7.4.5632.2"}));
    EXPECT_EQ(engine.requests()[2].data, hex("00 05 FF FE"));
    EXPECT_EQ(engine.requests()[0].reply, single);
    // Log times come from the fake monotonic clock, which is set to 5000.
    EXPECT_EQ(engine.requests()[3].timeMs, 5000);
}

TEST(SimRegisters, StatusByteAndMalformedRequests) {
    SimEngine engine;
    SimController* nesk = addController(engine, 3, Family::Nesk, 14);
    ASSERT_NE(nesk, nullptr);
    nesk->setStatus(0x45);
    EXPECT_EQ(engine.reply(encodeRequest(3, 7)), frameReply(hex("03 07 45"), false));
    // Unknown function: exception 1; no registers or too many: exception 3.
    EXPECT_EQ(engine.reply(frameReply(hex("03 2B 0E 01 00"), false)),
              frameReply(hex("03 AB 01"), false));
    EXPECT_EQ(engine.reply(encodeRequest(3, 4, 0x2001, 0)), frameReply(hex("03 84 03"), false));
    EXPECT_EQ(engine.reply(encodeRequest(3, 4, 0x2001, 128)), frameReply(hex("03 84 03"), false));
    // The header asks for 2 registers but carries a byte count of 2 and only one word, so the
    // reply is exception 3.
    EXPECT_EQ(engine.reply(frameReply(hex("03 10 00 00 00 02 02 00 01"), false)),
              frameReply(hex("03 90 03"), false));
}

TEST(SimRegisters, AsciiRequestsGetAsciiReplies) {
    SimEngine engine;
    ASSERT_NE(addController(engine, 1, Family::Pelm), nullptr);
    const QByteArray request = encodeRequest(1, 4, 0x2014, 1, {}, true);
    EXPECT_TRUE(request.startsWith(':'));
    // LRC: 0x01 + 0x04 + 0x02 + 0x01 + 0xF4 = 0xFC, and its two's complement is 0x04.
    EXPECT_EQ(engine.reply(request), QByteArray(":01040201F404\r\n"));
    EXPECT_TRUE(engine.requests().last().ascii);
    EXPECT_EQ(engine.requests().last().trace(), QStringLiteral("1.4.8212.1"));
    // A wrong LRC or a broken text is not answered.
    for (const QByteArray& bad : {spoilChecksum(request, true), request.left(request.size() - 2),
                                  QByteArray(":01G4\r\n")}) {
        // Each bad frame goes unanswered and is logged with checksumOk false: the wrong LRC, the
        // frame cut before its CR LF, and the one with a non-hex character.
        EXPECT_TRUE(engine.handle(bad).silent());
        EXPECT_FALSE(engine.requests().last().checksumOk);
    }
}

// A command register write, then what a later poll sees.
struct CommandCase {
    const char* name;
    Family family;
    // Puts the controller into a mode (none, manual, test, or manual with step 2 in) before the
    // command is written.
    void (*prepare)(SimController&);
    quint16 reg;
    quint16 value;
    quint8 status;  // status byte afterwards
    int step;       // step index to look at, -1 none
    bool stepOn;
};

void none(SimController&) {}
void manual(SimController& c) {
    c.setManual();
}
void test(SimController& c) {
    c.setTest();
}
void manualWithStep2(SimController& c) {
    c.setManual();
    c.setStep(2, true);
}

// Register 0x3000 selects the mode and 0x3005 switches a step in; 0x3006 switches a Pelm step out.
// 0x3007 switches steps in test mode on Tarv and Nesk and is a keypad lock on Pelm and, in
// automatic, on Nesk. The step checked is the written value, so 12 on Pelm or 20 on Tarv switches
// nothing.
const CommandCase kCommands[] = {
    {"Pelm to manual", Family::Pelm, none, 0x3000, 1, 0x89, -1, false},
    {"Pelm back to automatic", Family::Pelm, manual, 0x3000, 2, 0x88, -1, false},
    {"Pelm step in, manual", Family::Pelm, manual, 0x3005, 2, 0x89, 2, true},
    {"Pelm step in ignored in automatic", Family::Pelm, none, 0x3005, 2, 0x88, 2, false},
    {"Pelm step out, manual", Family::Pelm, manualWithStep2, 0x3006, 2, 0x89, 2, false},
    {"Pelm step beyond the steps", Family::Pelm, manual, 0x3005, 12, 0x89, 12, false},
    {"Pelm keypad lock is only stored", Family::Pelm, manual, 0x3007, 1, 0x89, 1, false},
    {"Tarv to manual", Family::Tarv, none, 0x3000, 1, 0x02, -1, false},
    {"Tarv to automatic from test", Family::Tarv, test, 0x3000, 2, 0x04, -1, false},
    {"Tarv step in, manual", Family::Tarv, manual, 0x3005, 0, 0x02, 0, true},
    {"Tarv step in, test register in test mode", Family::Tarv, test, 0x3007, 4, 0x08, 4, true},
    {"Tarv test register ignored in manual", Family::Tarv, manual, 0x3007, 4, 0x02, 4, false},
    {"Tarv step not available", Family::Tarv, manual, 0x3005, 20, 0x02, 20, false},
    {"Nesk to manual", Family::Nesk, none, 0x3000, 1, 0x01, -1, false},
    {"Nesk step in, manual", Family::Nesk, manual, 0x3005, 1, 0x01, 1, true},
    {"Nesk step in, test mode", Family::Nesk, test, 0x3007, 1, 0x40, 1, true},
    {"Nesk keypad lock in automatic switches nothing", Family::Nesk, none, 0x3007, 1, 0x00, 1,
     false},
};

TEST(SimRegisters, CommandRegistersChangeWhatTheNextPollReads) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        SimEngine engine;
        SimController* ctl = addController(engine, 1, c.family);
        ASSERT_NE(ctl, nullptr);
        // The preparation runs before the write, so the status poll afterwards shows the mode the
        // command left behind.
        c.prepare(*ctl);
        const QByteArray write = encodeRequest(1, 6, c.reg, c.value);
        EXPECT_EQ(engine.reply(write), write);
        EXPECT_EQ(engine.reply(encodeRequest(1, 7)),
                  frameReply(QByteArray("\x01\x07", 2) + QByteArray(1, static_cast<char>(c.status)),
                             false));
        // The command register reads back the written value even where the command was ignored.
        EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, c.reg, 1))), QList<quint16>({c.value}));
        if (c.step >= 0) {
            EXPECT_EQ(ctl->stepOn(c.step), c.stepOn);
        }
    }
}

TEST(SimRegisters, StepStatesShowInEachFamilysRegisters) {
    SimEngine engine;
    SimController* pelm = addController(engine, 1, Family::Pelm);
    SimController* tarv = addController(engine, 2, Family::Tarv);
    SimController* nesk = addController(engine, 3, Family::Nesk, 13);
    for (SimController* c : {pelm, tarv, nesk}) {
        ASSERT_NE(c, nullptr);
        // Manual mode lets the two 0x3005 writes switch in steps 0 and 2 on each controller.
        c->setManual();
        EXPECT_EQ(engine.reply(encodeRequest(c->address(), 6, 0x3005, 0)).size(), 8);
        EXPECT_EQ(engine.reply(encodeRequest(c->address(), 6, 0x3005, 2)).size(), 8);
    }
    // Pelm: the step word of the main measure block.
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, 0x0012, 2))), QList<quint16>({0, 0x0005}));
    // Tarv: one state byte per step; steps 13 to 32 are not there (12 in use).
    const QList<quint16> tarvStates = words(engine.reply(encodeRequest(2, 4, 0x1000, 16)));
    // Each word holds two step bytes with the lower step in the high byte, so 0x0100 twice means
    // steps 0 and 2 in and steps 1 and 3 out. Word 5 covers two steps in use that are off, and
    // word 15 two absent steps shown as 0x02 each.
    EXPECT_EQ(tarvStates.mid(0, 2), QList<quint16>({0x0100, 0x0100}));
    EXPECT_EQ(tarvStates[5], 0x0000);
    EXPECT_EQ(tarvStates[15], 0x0202);
    // Nesk: switched-in, requested and available bitmaps (7 steps in use).
    EXPECT_EQ(words(engine.reply(encodeRequest(3, 4, 0x20D0, 4))),
              QList<quint16>({0x0005, 0x0005, 0x007F, 0}));
}

TEST(SimRegisters, TarvSetpointWriteShowsInTheSetpointRegister) {
    SimEngine engine;
    ASSERT_NE(addController(engine, 2, Family::Tarv), nullptr);
    EXPECT_EQ(engine.reply(encodeRequest(2, 6, 0x3004, 100)).size(), 8);
    // The Tarv set-point register holds the code in its high byte, so 100 reads as 100 << 8.
    EXPECT_EQ(words(engine.reply(encodeRequest(2, 4, 0x2000, 1))), QList<quint16>({100 << 8}));
}

// The set-point is one value: written as its parameter (Tarv P01.01, Nesk parameter 4) it shows
// in the set-point register the main window polls, and written as a set-point command it reads
// back as the parameter.
TEST(SimRegisters, TheSetpointParameterAndTheSetpointRegisterAreOneValue) {
    struct Case {
        Family family;
        int address;
        int parameter;    // as the window selects it
        quint16 shown;    // the register the program polls
        int shift;        // of the code in it
        quint16 written;  // the set-point write register
    };
    const Case cases[] = {{Family::Tarv, 2, 1, 0x2000, 8, 0x3004},
                          {Family::Nesk, 3, 4, 0x200C, 0, 0x200C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        SimEngine engine;
        ASSERT_NE(addController(engine, c.address, c.family), nullptr);
        // Reads the polled register and takes the set-point code from it with the family's shift;
        // -1 marks a reply without exactly one word.
        const auto shownCode = [&] {
            const QList<quint16> w = words(engine.reply(encodeRequest(c.address, 4, c.shown, 1)));
            return w.size() == 1 ? (w[0] >> c.shift) & 0xFF : -1;
        };
        // Selects menu 1 and the set-point parameter through the window, then reads the value with
        // function 3.
        const auto parameterValue = [&] {
            EXPECT_EQ(engine.reply(encodeRequest(c.address, 6, kWindowMenu, 1)).size(), 8);
            EXPECT_EQ(
                engine.reply(encodeRequest(c.address, 6, kWindowParameter, c.parameter)).size(), 8);
            const QList<quint16> w =
                words(engine.reply(encodeRequest(c.address, 3, kWindowValue, 1)));
            return w.size() == 1 ? static_cast<int>(w[0]) : -1;
        };
        // Both families start at a set-point of 95, seen the same in both places.
        EXPECT_EQ(shownCode(), 95);
        EXPECT_EQ(parameterValue(), 95);
        // The parameter written through the window, as the structured setup writes it.
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 6, kWindowMenu, 1)).size(), 8);
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 6, kWindowParameter, c.parameter)).size(),
                  8);
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 6, kWindowValue, 93)).size(), 8);
        EXPECT_EQ(shownCode(), 93);
        // The set-point command.
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 6, c.written, 102)).size(), 8);
        EXPECT_EQ(parameterValue(), 102);
        EXPECT_EQ(shownCode(), 102);
    }
}

}  // namespace
}  // namespace pelm::sim

namespace pelm::sim {
namespace {

TEST(SimRegisters, TheLogCanKeepOnlyTheNewestRequests) {
    SimEngine engine;
    ASSERT_NE(addController(engine, 1, Family::Pelm), nullptr);
    // With a limit of 2, older entries drop out as new ones arrive, so of five reads only those of
    // registers 4 and 5 remain.
    engine.setRequestLogLimit(2);
    for (int reg = 1; reg <= 5; ++reg) {
        // A one-word read reply is 7 bytes: address, function, byte count, two data bytes and two
        // CRC bytes.
        EXPECT_EQ(engine.reply(encodeRequest(1, 4, reg, 1)).size(), 7);
    }
    EXPECT_EQ(engine.traces(), QStringList({"1.4.4.1", "1.4.5.1"}));
}

}  // namespace
}  // namespace pelm::sim
