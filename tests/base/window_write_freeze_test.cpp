// A window's write waits for the dispatcher with the window frozen, so that what it sends and
// reads back is what the window held when it was asked; a read or poll leaves the window usable.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "base/DeviceJob.h"
#include "base/WindowRequests.h"

namespace pelm::test {
namespace {

class WriteWindow final : public QDialog {
  public:
    WriteWindow() {
        auto* layout = new QVBoxLayout(this);
        transmit = new QPushButton(QStringLiteral("Transmit"), this);
        layout->addWidget(transmit);
    }

    QPushButton* transmit = nullptr;
};

// Every way a write leaves the waiting: taken by the dispatcher, dropped (at a pick of another
// controller, or by the window's own close handler), the window closed or deleted, the records
// cleared whole. Posted twice, it is one request: taken once, the window is back.
TEST(WindowWriteFreeze, AWindowIsFrozenFromItsWritesPostUntilTheWriteIsTaken) {
    enum class Road { Taken, Dropped, PostedTwiceThenTaken, Closed, Deleted, AllForgotten };
    struct Case {
        const char* name;
        Road road;
    };
    const Case cases[] = {
        {"taken by the dispatcher", Road::Taken},
        {"dropped", Road::Dropped},
        {"posted twice, then taken", Road::PostedTwiceThenTaken},
        {"the window closed", Road::Closed},
        {"the window deleted", Road::Deleted},
        {"every record cleared", Road::AllForgotten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool write = false;
        auto window = std::make_unique<WriteWindow>();
        window->show();
        PostWriteFor(window.get(), write, true);
        EXPECT_FALSE(window->isEnabled());
        EXPECT_EQ(RequestOwner(write), window.get());
        switch (c.road) {
            case Road::Taken:
                EXPECT_TRUE(TakeRequest(write));
                break;
            case Road::Dropped:
                DropRequest(write);
                break;
            case Road::PostedTwiceThenTaken:
                PostWriteFor(window.get(), write, true);
                EXPECT_TRUE(TakeRequest(write));
                break;
            case Road::Closed:
                window->close();
                EXPECT_FALSE(write) << "closing the window drops its write";
                window->show();
                break;
            case Road::Deleted:
                window.reset();
                EXPECT_FALSE(write);
                break;
            case Road::AllForgotten:
                window_requests::ForgetAll();
                write = false;
                break;
        }
        if (window != nullptr) {
            EXPECT_TRUE(window->isEnabled());
            EXPECT_TRUE(window->transmit->isEnabled());
        }
    }
}

// The served write runs as the window's job, which freezes it anew; a read or a poll the window
// posts (its timer asks again, it may wait off line or for a pick) leaves it usable.
TEST(WindowWriteFreeze, TheServedWriteFreezesTheWindowAgainAndAReadNever) {
    WriteWindow window;
    window.show();
    bool write = false;
    bool read = false;
    PostFor(&window, read, true);
    EXPECT_TRUE(window.isEnabled());
    PostWriteFor(&window, write, true);
    {
        EXPECT_TRUE(TakeRequest(write));
        const DeviceJob job(&window);
        EXPECT_FALSE(window.isEnabled());
    }
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(read);
    DropRequest(read);
}

}  // namespace
}  // namespace pelm::test
