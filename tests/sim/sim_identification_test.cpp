/*
 * Checks the function 17 identification reply of each controller family, how requests to an absent
 * address or with a bad CRC are logged, and which specs and addresses SimEngine::add refuses. Each
 * test builds its own engine and adds controllers made by test::spec. It then compares the framed
 * reply bytes, the trace strings and the request log entries.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"
#include "support/ControllerSpecs.h"

namespace pelm::sim {
namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

struct IdCase {
    const char* name;
    ControllerSpec spec;
    int address;
    const char* replyBody;  // address, function and data, without the CRC
};

using test::spec;

// The Pelm reply is 8 bytes with no byte count (the program's "18"); the Tarv and
// Nesk reply is 12 bytes with a byte count of 7 and the model letter first.
const IdCase kIdCases[] = {
    {"Pelm 8 steps rev 7", spec(Family::Pelm, 1, 7, 0, 0, 8), 1, "01 11 88 07 00 00"},
    {"Pelm 12 steps rev 8", spec(Family::Pelm, 2, 8, 0, 0, 12), 5, "05 11 8C 08 00 00"},
    {"Pelm variant 2, 8 steps", spec(Family::Pelm, 3, 8), 1, "01 11 C8 08 00 00"},
    {"Pelm variant 2, 12 steps, special outputs", spec(Family::Pelm, 4, 8, 1, 3, 12), 32,
     "20 11 CC 08 01 03"},
    {"Tarv", spec(Family::Tarv, 10, 5, 0, 0, 16), 2, "02 11 07 48 05 01 01 00 00 10"},
    {"Nesk model 12", spec(Family::Nesk, 12, 4, 0, 0, 5), 3, "03 11 07 43 04 01 01 00 00 05"},
    {"Nesk model 13", spec(Family::Nesk, 13), 3, "03 11 07 45 05 01 01 00 00 07"},
    {"Nesk model 14", spec(Family::Nesk, 14, 6, 0, 0, 14), 3, "03 11 07 49 06 01 01 00 00 0E"},
};

TEST(SimIdentification, EachFamilyAndModelAnswersFunction17AsTheDeviceDoes) {
    for (const IdCase& c : kIdCases) {
        SCOPED_TRACE(c.name);
        SimEngine engine;
        ASSERT_NE(engine.add(c.address, c.spec), nullptr);
        // The expected reply is the body framed with its CRC; comparing spaced hex strings makes a
        // mismatch readable.
        const QByteArray expected = frameReply(hex(c.replyBody), false);
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 17)).toHex(' '), expected.toHex(' '));
        // The program's "18" goes out as the same 4-byte function-17 request.
        EXPECT_EQ(engine.reply(encodeRequest(c.address, 18)).toHex(' '), expected.toHex(' '));
        // Both requests are logged in the form address.function.register.count as function 17 with
        // register and count 0, because the function 18 request goes out as a function 17 frame.
        EXPECT_EQ(engine.traces(), QStringList({QStringLiteral("%1.17.0.0").arg(c.address),
                                                QStringLiteral("%1.17.0.0").arg(c.address)}));
    }
}

TEST(SimIdentification, ReplyLengthsAreThoseTheProgramWaitsFor) {
    SimEngine engine;
    ASSERT_NE(engine.add(1, spec(Family::Pelm, 1)), nullptr);
    ASSERT_NE(engine.add(2, spec(Family::Tarv, 10)), nullptr);
    const QByteArray pelm = engine.reply(encodeRequest(1, 17));
    const QByteArray tarv = engine.reply(encodeRequest(2, 17));
    EXPECT_EQ(pelm.size(), 8);
    EXPECT_EQ(tarv.size(), 12);
    // The count byte plus 5 framing bytes (address, function, count and two CRC bytes) gives the
    // length: 7 + 5 = 12.
    EXPECT_EQ(static_cast<quint8>(tarv[2]) + 5, tarv.size());
}

TEST(SimIdentification, AbsentSlaveAndBadCrcAreSilentButRecorded) {
    SimEngine engine;
    ASSERT_NE(engine.add(1, spec(Family::Pelm, 1)), nullptr);
    // No controller sits at address 3, so the well-formed frame is logged with checksumOk true but
    // gets no answer.
    EXPECT_TRUE(engine.handle(encodeRequest(3, 17)).silent());
    QByteArray spoiled = encodeRequest(1, 17);
    // Flipping the low bit of byte 3 breaks the CRC, yet the request is still logged with its raw
    // bytes and an empty reply.
    spoiled[3] = static_cast<char>(spoiled[3] ^ 0x01);
    EXPECT_TRUE(engine.handle(spoiled).silent());
    ASSERT_EQ(engine.requests().size(), 2);
    EXPECT_EQ(engine.requests()[0].address, 3);
    EXPECT_TRUE(engine.requests()[0].checksumOk);
    EXPECT_FALSE(engine.requests()[1].checksumOk);
    EXPECT_EQ(engine.requests()[1].raw, spoiled);
    EXPECT_TRUE(engine.requests()[1].reply.isEmpty());
}

TEST(SimIdentification, AnOddDeviceCanBeGivenItsOwnReply) {
    SimEngine engine;
    SimController* c = engine.add(4, spec(Family::Nesk, 12));
    ASSERT_NE(c, nullptr);
    const QByteArray odd = hex("04 11 07 4C 05 01 01 00 00 08");  // model letter "L"
    // setIdentification replaces the body the family would build; the reply is that body framed
    // with its CRC.
    c->setIdentification(odd);
    EXPECT_EQ(engine.reply(encodeRequest(4, 17)), frameReply(odd, false));
}

TEST(SimIdentification, SpecsOutsideTheFamiliesAreRefused) {
    SimEngine engine;
    QString error;
    // A revision of -1 is refused, and add fills the error text when it is given a pointer.
    EXPECT_EQ(engine.add(1, spec(Family::Pelm, 1, -1, 0, 0, 12), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // Models outside each family's set are refused, as is Nesk model 13 with 9 steps. Addresses 0
    // and 248 lie outside the range add takes.
    EXPECT_EQ(engine.add(1, spec(Family::Pelm, 5)), nullptr);
    EXPECT_EQ(engine.add(1, spec(Family::Tarv, 12)), nullptr);
    EXPECT_EQ(engine.add(1, spec(Family::Nesk, 11)), nullptr);
    EXPECT_EQ(engine.add(1, spec(Family::Nesk, 13, -1, 0, 0, 9)), nullptr);
    EXPECT_EQ(engine.add(0, spec(Family::Pelm, 1)), nullptr);
    EXPECT_EQ(engine.add(248, spec(Family::Pelm, 1)), nullptr);
    // Fills addresses 1 to kMaxControllers. After that, add refuses the new address 33 but accepts
    // address 32, which already holds a controller and is replaced, so the count stays at the
    // limit.
    for (int a = 1; a <= SimEngine::kMaxControllers; ++a) {
        ASSERT_NE(engine.add(a, spec(Family::Pelm, 1)), nullptr);
    }
    EXPECT_EQ(engine.add(33, spec(Family::Pelm, 1), &error), nullptr);
    EXPECT_NE(engine.add(32, spec(Family::Tarv, 10)), nullptr);  // replacing is fine
    EXPECT_EQ(engine.controllerCount(), SimEngine::kMaxControllers);
}

}  // namespace
}  // namespace pelm::sim
