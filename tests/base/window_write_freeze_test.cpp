// A window's write waits for the dispatcher with the window frozen, so that what it sends and
// reads back is what the window held when it was asked; a read or poll leaves the window usable.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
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

// The window's own code enables its controls while its work waits or runs (as an activation
// does): they stay disabled until the work is done, then take what the code asked last.
TEST(WindowWriteFreeze, TheWindowsOwnCodeEnablesNothingWhileItsWorkWaitsOrRuns) {
    struct Case {
        const char* name;
        bool wayOut;  // an Exit kept usable while the write waits: the controls are held one by one
        bool runs;    // the code asks while the write runs as the window's job
        std::initializer_list<bool> asked;
        bool after;
        bool offBefore = false;  // the window's code had the control off as the work was asked
    };
    const Case cases[] = {
        {"held whole, waiting, enabled", false, false, {true}, true},
        {"held one by one, waiting, enabled", true, false, {true}, true},
        {"held one by one, waiting, enabled then disabled", true, false, {true, false}, false},
        {"held whole, running, enabled", false, true, {true}, true},
        {"held one by one, running, disabled then enabled", true, true, {false, true}, true},
        {"held one by one, off before, waiting, enabled", true, false, {true}, true, true},
        {"held whole, off before, running, enabled", false, true, {true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWindow window;
        auto* exit = new QPushButton(QStringLiteral("Exit"), &window);
        window.layout()->addWidget(exit);
        if (c.wayOut) {
            KeepWayOutWhileWorkWaits(exit);
        }
        window.show();
        window.transmit->setEnabled(!c.offBefore);
        bool write = false;
        PostWriteFor(&window, write, true);
        const auto ask = [&] {
            window.setEnabled(true);
            for (const bool enabled : c.asked) {
                window.transmit->setEnabled(enabled);
            }
            EXPECT_FALSE(window.transmit->isEnabled());
        };
        if (!c.runs) {
            ask();
            EXPECT_TRUE(TakeRequest(write));
        } else {
            EXPECT_TRUE(TakeRequest(write));
            const DeviceJob job(&window);
            ask();
        }
        EXPECT_EQ(window.transmit->isEnabled(), c.after);
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(exit->isEnabled());
    }
}

}  // namespace
}  // namespace pelm::test
