// A word run as a device job takes its place in the order asked among the requests posted: asked
// while a request posted before it waits for the pass, it waits for that pass and is served after
// the request, wherever it was asked from; a window's own work is not a word and runs as before.
#include <gtest/gtest.h>

#include <QDialog>

#include <optional>

#include "base/DeviceJob.h"
#include "base/NestedWait.h"
#include "base/WindowRequests.h"

namespace pelm::test {
namespace {

// The one request posted that the pass serves (a step switched), while it waits.
std::optional<uint64_t> requestPlace;

// As the pass finds it: the request, or a word that waits for the pass, whichever was asked first.
std::optional<uint64_t> firstRequestWaiting() {
    const std::optional<uint64_t> word = NextWaitingWord();
    if (!requestPlace || (word && *word < *requestPlace)) {
        return word;
    }
    return requestPlace;
}

// Where the word is asked from.
enum class AskedFrom { Idle, AJobsWaitForAReply, AJobsWaitForTheOperator };

struct WordCase {
    const char* name;
    bool requestWaits;  // a request was posted before the word and waits for the pass
    AskedFrom from;
    bool word;  // asked as a word (RunWordJob), else as a window's own work (RunDeviceJob)
    QStringList expected;
};

const QString kRequest = QStringLiteral("request");
const QString kWord = QStringLiteral("word");

const WordCase kCases[] = {
    {"NothingWaitingRunsAtOnce", false, AskedFrom::Idle, true, {kWord}},
    {"AfterARequestWhileIdle", true, AskedFrom::Idle, true, {kRequest, kWord}},
    {"AfterARequestInsideAWaitForAReply",
     true,
     AskedFrom::AJobsWaitForAReply,
     true,
     {kRequest, kWord}},
    {"InsideTheOperatorsWaitIsPartOfThatJob",
     true,
     AskedFrom::AJobsWaitForTheOperator,
     true,
     {kWord, kRequest}},
    {"AWindowsOwnWorkIsNoWord", true, AskedFrom::Idle, false, {kWord, kRequest}},
};

class WordJobOrder : public ::testing::TestWithParam<WordCase> {
  protected:
    WordJobOrder() : previous_(SetFirstRequestWaiting(&firstRequestWaiting)) {}
    ~WordJobOrder() override {
        requestPlace.reset();
        static_cast<void>(SetFirstRequestWaiting(previous_));
    }

    // The pass: what was asked first is served first, one word a turn.
    void pass() {
        const DeviceJob job;
        while (requestPlace || NextWaitingWord()) {
            const std::optional<uint64_t> word = NextWaitingWord();
            if (requestPlace && (!word || *requestPlace < *word)) {
                order << kRequest;
                requestPlace.reset();
                continue;
            }
            ServeWaitingWord();
        }
    }

    QStringList order;

  private:
    FirstRequestWaiting previous_;
};

TEST_P(WordJobOrder, IsServedInTheOrderAsked) {
    const WordCase& c = GetParam();
    QDialog window;
    window.show();
    if (c.requestWaits) {
        requestPlace = window_requests::TakeOrder();
    }
    const auto ask = [&] {
        const auto work = [this] { order << kWord; };
        if (c.word) {
            RunWordJob(QStringLiteral("Comando_Menu 12"), work);
        } else {
            RunDeviceJob(&window, QStringLiteral("Command1"), work);
        }
    };
    if (c.from == AskedFrom::Idle) {
        ask();
    } else {
        const DeviceJob job;
        const NestedWait wait(c.from == AskedFrom::AJobsWaitForAReply ? WaitKind::Work
                                                                      : WaitKind::User);
        ask();
    }
    pass();
    EXPECT_EQ(order, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordJobOrder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WordCase>& info) {
                             return std::string(info.param.name);
                         });

// A word asked after one that waits for the pass waits behind it, even once nothing else waits:
// it never overtakes the word asked before it.
TEST_F(WordJobOrder, AWordAskedBehindAWaitingWordWaitsBehindIt) {
    requestPlace = window_requests::TakeOrder();
    RunWordJob(QStringLiteral("Comando_Menu 1"), [this] { order << QStringLiteral("first"); });
    requestPlace.reset();
    RunWordJob(QStringLiteral("Comando_Menu 2"), [this] { order << QStringLiteral("second"); });
    EXPECT_TRUE(order.isEmpty());
    pass();
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// A word of a window that waits for the pass keeps the window frozen, and goes with the window
// when it closes.
TEST_F(WordJobOrder, AWaitingWordOfAWindowGoesWithTheWindow) {
    QDialog window;
    window.show();
    requestPlace = window_requests::TakeOrder();
    RunWordJob(&window, QStringLiteral("cmdEsegui"), [this] { order << kWord; });
    EXPECT_TRUE(DeviceJob::QueuedFor(&window));
    EXPECT_FALSE(window.isEnabled());
    window.hide();
    EXPECT_FALSE(DeviceJob::QueuedFor(&window));
    pass();
    EXPECT_EQ(order, (QStringList{kRequest}));
    EXPECT_TRUE(window.isEnabled());
}

}  // namespace
}  // namespace pelm::test
