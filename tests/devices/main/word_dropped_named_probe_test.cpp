// Reviewer's probe: a word chosen for a controller that is left before the word's turn is dropped,
// and the operator is told which word was dropped.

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

class WordDroppedNamed : public ::testing::Test {
  protected:
    ~WordDroppedNamed() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

// FAULT. A step switched and Lock chosen for the Pelm at slot 1; inside the step's write the
// operator picks slot 2. The Lock, asked for slot 1, is dropped at its turn (rightly: it reaches
// neither controller), but the one box shown is the generic "asked for another controller"
// (StillAskedController tells DroppedWork::AskedForControllerLeft, once per change of
// controller): nothing names the Lock, so the operator cannot tell which of his words went.
TEST_F(WordDroppedNamed, ALockDroppedAfterAPickIsToldByName) {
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
    MainWindow().menuItem(QStringLiteral("mnuLock"))->trigger();
    PassServingRequests();
    QObject::disconnect(hook);
    ASSERT_TRUE(acted);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    for (const sim::SimRequest& r : installation.engine.requests()) {
        EXPECT_FALSE(r.function == 6 && r.reg == PelmRegister::KeypadLock)
            << r.trace().toStdString();
    }
    // The Lock's own name (its menu text, as its question shows it).
    const QString lockName = GetText(2159);
    bool named = false;
    QStringList shown;
    for (const auto& prompt : installation.prompts.shown) {
        shown << prompt.text;
        named = named || prompt.text.contains(lockName);
    }
    EXPECT_TRUE(named) << "shown: " << shown.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace pelm::test
