// The Tarv clock set from the PC time.
#include <gtest/gtest.h>

#include "devices/families/FamilyLive.h"
#include "devices/families/TarvClock.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

// Checks how PC time becomes a count of seconds since 1990, and the clock write that sends that
// count. Each ClockCase pairs a date-time with its expected count. The two edge dates here yield
// 0, and for them nothing is sent. The fixture logs the user in and connects a simulated
// controller. Each test then sets the simulated clock, calls SincronizzaOrologio and checks the
// requests, the register and the single prompt shown.
struct ClockCase {
    QDateTime when;
    int64_t seconds;
};

// 2000-01-01 is 3652 days after 1990-01-01 (1992 and 1996 are leap years), and 3652 × 86400 =
// 315532800.
const ClockCase kClockCases[] = {
    {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), 315532800},
    {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 0},
    {QDateTime(QDate(2026, 1, 5), QTime(8, 0, 10)), 1136448010},
    // Past the signed 32-bit limit of 19 January 2058 03:14:07 after 1990.
    {QDateTime(QDate(2058, 1, 19), QTime(3, 14, 8)), 2147483648LL},
    {QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), 3471292799LL},
    {QDateTime(QDate(2100, 1, 1), QTime(0, 0)), 0},
};

TEST(TarvClock, SecondsSince1990ForFixedDates) {
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SecondiDal1990(c.when), c.seconds);
    }
}

class TarvClockTest : public FamilyLive {
  protected:
    // SincronizzaOrologio refuses to write when not logged in, so each test starts logged in. The
    // flag is global, so it is cleared afterwards.
    void SetUp() override { UserLogin = true; }
    void TearDown() override { UserLogin = false; }
};

TEST_F(TarvClockTest, CountGoesOutHighWordFirstAndTheOutcomeIsReported) {
    connect(Family::Tarv);
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.seconds);
        clearRequests();
        installation.prompts.shown.clear();
        installation.clock.setNow(c.when);
        SincronizzaOrologio();
        ASSERT_EQ(installation.prompts.shown.size(), 1U);
        const auto& shown = installation.prompts.shown[0];
        EXPECT_EQ(shown.title, GetText(2166));
        if (c.seconds == 0) {
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_EQ(shown.text, GetText(2168) + "\r\n" + GetText(3713));
            continue;
        }
        EXPECT_EQ(requests(), QStringList({trace(16, 0x2F12, 2)}));
        // Counts above 2147483647 fit only as unsigned. For example, 315532800 is 0x12CEA600, so
        // the data must be the bytes 12 CE A6 00, high word first.
        const auto count = static_cast<quint32>(c.seconds);
        const QByteArray data = installation.engine.requests().last().data;
        EXPECT_EQ(data, QByteArray::fromHex(QByteArray::number(count, 16).rightJustified(8, '0')));
        EXPECT_EQ(installation.engine.controller(1)->register32(0x2F12), count);
        EXPECT_EQ(shown.text, GetText(2168) + "\r\n" + GetText(3712));
    }
}

TEST_F(TarvClockTest, RefusedWithoutTheMenusConditions) {
    sim::SimController* tarv = connect(Family::Tarv);
    installation.clock.setNow(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // A single failed write to 0x2F12 must end with the same outcome text as a zero count.
    tarv->addFault(failing(0x2F12).forTimes(1));
    SincronizzaOrologio();
    ASSERT_EQ(installation.prompts.shown.size(), 1U);
    EXPECT_TRUE(installation.prompts.shown[0].text.endsWith(GetText(3713)));

    // Each refusal sends nothing and says why.
    installation.prompts.shown.clear();
    clearRequests();
    // Three refusals follow in turn: logged out, then off line, then a Nesk connected. Each must
    // show its own text, in that order.
    UserLogin = false;
    SincronizzaOrologio();
    CurrentInstrument.Online = false;
    UserLogin = true;
    SincronizzaOrologio();
    connect(Family::Nesk);
    SincronizzaOrologio();
    EXPECT_TRUE(requests().isEmpty());
    QStringList shown;
    for (const auto& s : installation.prompts.shown) {
        shown.append(s.text);
    }
    const QString head = GetText(2168) + QStringLiteral("\r\n");
    EXPECT_EQ(shown,
              QStringList({head + GetText(3711), head + GetText(3710), head + GetText(3709)}));
}

}  // namespace
}  // namespace pelm::test
