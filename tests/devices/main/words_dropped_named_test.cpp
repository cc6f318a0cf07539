// Several words chosen for a controller that is left before their turn are dropped, and the one
// box of that change of controller names each of them.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "texts/Texts.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

struct Word {
    const char* item;  // its menu item
    int text;          // its menu text
};

struct Case {
    const char* name;
    std::vector<Word> words;
};

class WordsDroppedNamed : public ::testing::TestWithParam<Case> {
  protected:
    ~WordsDroppedNamed() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// A step switched for the Pelm at slot 1, then the words chosen; inside the step's write the
// operator picks slot 2. The words, asked for slot 1, reach neither controller, and the one box
// shown names every one of them.
TEST_P(WordsDroppedNamed, OneBoxNamesEachWord) {
    const Case& c = GetParam();
    SimInstallation installation;
    ASSERT_NE(InstrumentAt(installation, 1, sim::Family::Pelm, 2), nullptr);
    installation.engine.controller(1)->setManual();
    ASSERT_NE(InstrumentAt(installation, 2, sim::Family::Pelm, 2), nullptr);
    installation.engine.controller(2)->setManual();
    SlotOneCurrentAndOnLine();
    MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    PassServingRequests();
    installation.engine.clearRequests();
    installation.prompts.shown.clear();

    bool acted = false;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                         &installation.engine, [&](const sim::SimRequest& r) {
                             if (acted || r.function != 6 || r.reg != PelmRegister::StepIn) {
                                 return;
                             }
                             acted = true;
                             QTimer::singleShot(0, [&] { events->InstList_Click(1); });
                         });
    MainWindow().setStepSwitchable(0, true);
    MainWindow().cmdStepIn(0)->click();
    for (const Word& w : c.words) {
        MainWindow().menuItem(QString::fromLatin1(w.item))->trigger();
    }
    PassServingRequests();
    QObject::disconnect(hook);
    ASSERT_TRUE(acted);
    for (int pass = 0; pass < 2 + static_cast<int>(c.words.size()); ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    for (const sim::SimRequest& r : installation.engine.requests()) {
        EXPECT_FALSE(r.function == 6 &&
                     (r.reg == PelmRegister::KeypadLock || r.reg == PelmRegister::Mode))
            << r.trace().toStdString();
    }
    QStringList messages;
    for (const auto& prompt : installation.prompts.shown) {
        if (prompt.kind == RecordingPrompts::Kind::Message) {
            messages << prompt.text;
        }
    }
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    for (const Word& w : c.words) {
        const QString name = GetText(w.text).remove(QLatin1Char('&'));
        EXPECT_TRUE(messages.first().contains(name))
            << name.toStdString() << " not named in: " << messages.first().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordsDroppedNamed,
    ::testing::Values(Case{"LockAndManual", {{"mnuLock", 2159}, {"mnuModeMan", 2015}}},
                      Case{"ManualLockUnlock",
                           {{"mnuModeMan", 2015}, {"mnuLock", 2159}, {"mnuUnlock", 2160}}},
                      Case{"LockAlone", {{"mnuLock", 2159}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelm::test
