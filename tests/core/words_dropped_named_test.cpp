// Words the operator chose by name and that the program drops without writing them (their
// controller left, or off line at their turn) are told by their names, once, whatever kind of word
// they are: a request posted from a menu, a step switch, a numbered menu command.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QStringList>

#include "base/DroppedWork.h"
#include "core/MainLoop.h"
#include "core/RequestDispatch.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace words_dropped_named {

constexpr int kMenuCommandRegister = 0x2FF0;
constexpr int kCommandTwelve = 11;  // the item's index in the commands menu
constexpr int kWordsDroppedText = 9046;
constexpr int kWordDroppedOffLineText = 9048;

QStringList Messages(const SimInstallation& installation) {
    QStringList out;
    for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
        if (s.kind == RecordingPrompts::Kind::Message) {
            out << s.text;
        }
    }
    return out;
}

// The operator's writes (mode, steps, keypad, front key, a numbered command) that reached any
// controller.
QStringList CommandWrites(const SimInstallation& installation) {
    QStringList out;
    for (const sim::SimRequest& r : installation.engine.requests()) {
        const bool write = r.function == 6 || r.function == 16;
        const bool command = (r.reg >= PelmRegister::Mode && r.reg <= PelmRegister::FrontKey) ||
                             r.reg == kMenuCommandRegister;
        if (write && command) {
            out << r.trace();
        }
    }
    return out;
}

QString MenuName(const char* item) {
    return MainWindow().menuItem(QLatin1String(item))->text().remove(QLatin1Char('&'));
}

QString CommandTwelve() {
    return GetText(CommandTextId(true, kCommandTwelve + 1)).remove(QLatin1Char('&'));
}

class WordsDroppedNamed : public ::testing::Test {
  protected:
    ~WordsDroppedNamed() override {
        PendingRequests = {};
        UserLogin = false;
        InitialConnectionDone = false;
    }

    // Two Tarvs at slots 1 and 2, slot 1 current and on line, its commands menu built.
    void TwoTarvs() {
        TarvOnLineAtSlotOne(installation_, 4);
        ASSERT_NE(InstrumentAt(installation_, 2, sim::Family::Tarv), nullptr);
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        installation_.prompts.defaultAnswer = PromptAnswer::Yes;
        events_ = MainEvents(MainWindow());
        ASSERT_NE(events_, nullptr);
        CreaMenuComandi();
        MostraMenuComandi();
        ASSERT_FALSE(CommandTwelve().isEmpty());
        PassServingRequests();
        installation_.engine.clearRequests();
        installation_.prompts.shown.clear();
    }

    SimInstallation installation_;
    frmMainEvents* events_ = nullptr;
};

// Manual chosen for slot 1, then command 12 (it waits for the pass behind Manual), then slot 2
// picked outside any job: the pass switches first, and both words, asked for slot 1, go to neither
// controller. The one box of the change names both, in the order chosen: the numbered command as
// well as the request.
TEST_F(WordsDroppedNamed, ANumberedCommandLeftBehindByAPickIsNamedWithTheOtherWords) {
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    const QString manual = MenuName("mnuModeMan");
    MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger();
    MainWindow().mnuComandiList(kCommandTwelve)->trigger();
    events_->InstList_Click(1);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    const QStringList names{manual, CommandTwelve()};
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordsDroppedText).arg(names.join(QLatin1Char('\n')))});
}

// Off line, each kind of word chosen by name is dropped at its turn and told by its name: the
// operator knows which word to give again once the controller is on line.
struct OffLineWord {
    const char* name;
    void (*choose)(frmMainEvents& events);
    QString (*named)();
};

class WordDroppedOffLine : public WordsDroppedNamed,
                           public ::testing::WithParamInterface<OffLineWord> {};

TEST_P(WordDroppedOffLine, IsToldByItsName) {
    const OffLineWord word = GetParam();
    ASSERT_NO_FATAL_FAILURE(TwoTarvs());
    MainWindow().setStepSwitchable(2, true);
    MainWindow().menuItem(QStringLiteral("mnuCommOffline"))->trigger();
    PassServingRequests();
    ASSERT_FALSE(CurrentInstrument.Online);
    installation_.engine.clearRequests();
    installation_.prompts.shown.clear();

    word.choose(*events_);
    for (int pass = 0; pass < 3; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(CommandWrites(installation_), QStringList{});
    EXPECT_EQ(Messages(installation_),
              QStringList{GetText(kWordDroppedOffLineText).arg(word.named())});
}

INSTANTIATE_TEST_SUITE_P(
    WordsDroppedNamed, WordDroppedOffLine,
    ::testing::Values(
        OffLineWord{
            "Manual",
            [](frmMainEvents&) { MainWindow().menuItem(QStringLiteral("mnuModeMan"))->trigger(); },
            [] { return MenuName("mnuModeMan"); }},
        OffLineWord{"NumberedCommand",
                    [](frmMainEvents&) { MainWindow().mnuComandiList(kCommandTwelve)->trigger(); },
                    [] { return CommandTwelve(); }},
        OffLineWord{"StepIn", [](frmMainEvents& events) { events.cmdStepIn_Click(2); },
                    [] { return StepSwitchName(3, true); }}),
    [](const ::testing::TestParamInfo<OffLineWord>& info) { return std::string(info.param.name); });

}  // namespace words_dropped_named
}  // namespace pelm::test
