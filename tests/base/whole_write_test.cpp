// A write that the controller keeps request by request goes whole: while it is under way the
// end asked of its job (its window's close, the program's end) is not seen, and it is seen again
// once the write is over, so that the close or the end still comes.
#include <gtest/gtest.h>

#include <QWidget>

#include "base/DeviceJob.h"
#include "base/WholeWrite.h"
#include "base/WindowClose.h"

namespace pelm::test {
namespace {

TEST(WholeWrite, TheEndAskedWaitsForTheWriteAndIsSeenOnceItIsOver) {
    struct Case {
        const char* name;
        void (*askEnd)(QWidget& window);
    };
    const Case cases[] = {
        {"the program's end", [](QWidget&) { AskEndOfJobs(); }},
        {"the window's close",
         [](QWidget& window) { DeviceJob::CloseAfterJob(&window, CloseWaits::OwnJob); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        const DeviceJob job(&window);
        EXPECT_FALSE(WholeWrite::UnderWay());
        {
            const WholeWrite whole(QStringLiteral("test pages"));
            EXPECT_TRUE(WholeWrite::UnderWay());
            c.askEnd(window);
            EXPECT_FALSE(DeviceJob::EndAsked()) << "the write would stop half-way";
            {
                // A write inside another (a part of it) ends with it, not before.
                const WholeWrite part(QStringLiteral("a part of them"));
                EXPECT_FALSE(DeviceJob::EndAsked());
            }
            EXPECT_TRUE(WholeWrite::UnderWay());
            EXPECT_FALSE(DeviceJob::EndAsked());
        }
        EXPECT_FALSE(WholeWrite::UnderWay());
        EXPECT_TRUE(DeviceJob::EndAsked()) << "the end asked was lost";
    }
}

}  // namespace
}  // namespace pelm::test
