// A file written over many turns of the event loop holds the work asked meanwhile (the program's
// way out) until the outermost such write is over; none under way, nothing is held.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "base/LongFileWrite.h"
#include "support/LogCapture.h"

namespace pelm::test {
namespace {

TEST(LongFileWrite, WorkAskedDuringAWriteRunsOnceTheOutermostIsOverInTheOrderAsked) {
    QStringList ran;
    EXPECT_FALSE(LongFileWrite::UnderWay());
    EXPECT_FALSE(LongFileWrite::WaitForIt(QStringLiteral("none"), [&ran] { ran << "none"; }))
        << "held with no write under way";
    {
        const LogCapture log;
        const LongFileWrite outer(QStringLiteral("/tmp/outer.txt"));
        EXPECT_TRUE(LongFileWrite::UnderWay());
        EXPECT_TRUE(LongFileWrite::WaitForIt(QStringLiteral("first"), [&ran] { ran << "first"; }));
        {
            const LongFileWrite inner(QStringLiteral("/tmp/inner.txt"));
            EXPECT_TRUE(
                LongFileWrite::WaitForIt(QStringLiteral("second"), [&ran] { ran << "second"; }));
        }
        EXPECT_TRUE(ran.isEmpty()) << "ran before the outermost write was over";
        EXPECT_TRUE(LongFileWrite::UnderWay());
        EXPECT_FALSE(log.all().filter(QStringLiteral("/tmp/outer.txt")).isEmpty())
            << "the wait is not logged with the file it waits for";
    }
    EXPECT_EQ(ran, QStringList({"first", "second"}));
    EXPECT_FALSE(LongFileWrite::UnderWay());
}

// Work that starts a write of its own when it runs is not held by the write just over.
TEST(LongFileWrite, WorkThatStartsAWriteWhenItRunsIsNotHeldAgain) {
    int runs = 0;
    {
        const LongFileWrite write(QStringLiteral("a"));
        ASSERT_TRUE(LongFileWrite::WaitForIt(QStringLiteral("work"), [&runs] {
            ++runs;
            const LongFileWrite own(QStringLiteral("b"));
            EXPECT_TRUE(LongFileWrite::UnderWay());
        }));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(LongFileWrite::UnderWay());
}

}  // namespace
}  // namespace pelm::test
