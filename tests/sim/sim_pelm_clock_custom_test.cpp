/*
 * Checks two Pelm extensions. The clock words at SimPelmClock::kFirst run on the fake program
 * clock. The custom values at SimPelmCustomValues::kFirst return to the factory values on reboot
 * unless they were stored. Requests go through SimEngine::reply as function 4 reads and function 6
 * writes, and words() takes the data words out of a read reply.
 */
#include <gtest/gtest.h>

#include "sim/SimEngine.h"
#include "sim/SimPelmClock.h"
#include "sim/SimPelmCustomValues.h"
#include "support/ControllerSpecs.h"
#include "support/FakeClock.h"

namespace pelm::sim {
namespace {

QList<quint16> words(const QByteArray& reply) {
    QList<quint16> out;
    // Stopping at i + 3 < size leaves out the two CRC bytes: a one-word reply of 7 bytes yields
    // only the word at bytes 3 and 4.
    for (int i = 3; i + 3 < reply.size(); i += 2) {
        out.append(static_cast<quint16>((static_cast<quint8>(reply[i]) << 8) |
                                        static_cast<quint8>(reply[i + 1])));
    }
    return out;
}

QList<quint16> readClock(SimEngine& engine) {
    return words(engine.reply(encodeRequest(1, 4, SimPelmClock::kFirst, 7)));
}

void write(SimEngine& engine, quint16 reg, quint16 value) {
    static_cast<void>(engine.reply(encodeRequest(1, 6, reg, value)));
}

TEST(SimPelmClock, RunsOnTheProgramClockAndTakesWritesOnlyWhenApplied) {
    test::FakeClock fake;
    fake.setMonotonic(0);
    SimEngine engine;
    ASSERT_NE(engine.add(1, test::spec(Family::Pelm, 2)), nullptr);
    EXPECT_EQ(readClock(engine), QList<quint16>({20, 58, 9, 2, 3, 1, 26}));
    fake.advance(100000);
    // After 100000 ms, 20 + 100 seconds make 2 more minutes, and 58 + 2 minutes roll the hour from
    // 9 to 10.
    EXPECT_EQ(readClock(engine), QList<quint16>({0, 0, 10, 2, 3, 1, 26}));

    const QList<quint16> newTime{45, 7, 13, 29, 2, 2, 28};
    for (int k = 0; k < 7; ++k) {
        write(engine, static_cast<quint16>(SimPelmClock::kFirst + k), newTime[k]);
    }
    // Written time words leave the running clock unchanged until kApply is written.
    EXPECT_EQ(readClock(engine), QList<quint16>({0, 0, 10, 2, 3, 1, 26}));
    write(engine, SimPelmClock::kApply, 1);
    EXPECT_EQ(readClock(engine), newTime);
    fake.advance(16000);
    // Sixteen seconds on, 45 s becomes 1 s and the minute moves from 7 to 8.
    EXPECT_EQ(readClock(engine), QList<quint16>({1, 8, 13, 29, 2, 2, 28}));

    // Words that make no date stand still as written.
    write(engine, static_cast<quint16>(SimPelmClock::kFirst + 2), 25);
    write(engine, SimPelmClock::kApply, 1);
    fake.advance(5000);
    // With 25 in the hour word, the apply takes all seven stored words, the earlier ones included,
    // and the clock then stays put.
    EXPECT_EQ(readClock(engine), QList<quint16>({45, 7, 25, 29, 2, 2, 28}));
    EXPECT_EQ(engine.controller(1)->extension<SimPelmClock>()->applies(), 2);
}

TEST(SimPelmCustomValues, ARestartKeepsOnlyStoredValues) {
    test::FakeClock fake;
    SimEngine engine;
    SimController* pelm = engine.add(1, test::spec(Family::Pelm, 2));
    ASSERT_NE(pelm, nullptr);
    const auto first = static_cast<quint16>(SimPelmCustomValues::kFirst);
    EXPECT_EQ(
        words(engine.reply(encodeRequest(1, 4, first, 12))),
        QList<quint16>(SimPelmCustomValues::kFactory.begin(), SimPelmCustomValues::kFactory.end()));

    write(engine, first, 44);
    write(engine, SimPelmCustomValues::kReboot, 1);
    fake.advance(1000);
    // Without kStore, the reboot brings back the factory value 12.
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, first, 1))), QList<quint16>({12}));

    write(engine, first, 44);
    write(engine, SimPelmCustomValues::kStore, 0);
    write(engine, SimPelmCustomValues::kReboot, 1);
    fake.advance(1000);
    EXPECT_EQ(words(engine.reply(encodeRequest(1, 4, first, 1))), QList<quint16>({44}));
    EXPECT_EQ(pelm->extension<SimPelmCustomValues>()->stores(), 1);
}

}  // namespace
}  // namespace pelm::sim
