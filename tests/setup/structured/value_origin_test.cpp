#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredWindowFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// Where a value came from decides where it may go: read from a controller, entered by the
// operator or loaded from a value file. The structured setup window against simulated Tarv
// controllers, driven by the operator's clicks.
class ValueOriginTest : public StructuredWindowTest {
  protected:
    void SetUp() override {
        StructuredWindowTest::SetUp();
        first = sim.add(1, sim::Family::Tarv, 10);
        ASSERT_NE(first, nullptr);
    }

    void TearDown() override {
        AdvancedLogin = false;
        StructuredWindowTest::TearDown();
    }

    [[nodiscard]] int questions() const {
        return sim.prompts.count(RecordingPrompts::Kind::Question);
    }

    sim::SimController* first = nullptr;
};

// A value file saved from one controller holds its Modbus address (Tarv 5.0.1). Loaded at the
// advanced level into the window of another controller and written whole, every value of the
// file goes, but the other controller keeps its own address.
TEST_F(ValueOriginTest, AValueFileNeverCarriesOneControllersAddressIntoAnother) {
    first->parameters().set(5, 0, 1, 7);
    first->parameters().set(2, 0, 1, 800);
    CustomSettings.CtrlDir = true;
    AccessLevel = 1;
    open();
    click("M02");
    click("M05");
    ASSERT_EQ(ParamTree.node(5, 0, 1).Value, 7);
    const QString path = dir.file(QStringLiteral("first.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();

    sim::SimController* second = sim.add(2, sim::Family::Tarv, 10);
    ASSERT_NE(second, nullptr);
    second->parameters().set(5, 0, 1, 2);
    InstrumentTable[2] = InstrumentTable[1];
    CurrentInstrument.Slot = 2;
    open();
    dialogs.choose(path);
    window->mnuApri->trigger();
    sim.prompts.answer(PromptAnswer::Yes);
    window->cmdTxAll->click();
    EXPECT_EQ(second->parameters().value(2, 0, 1), 800);  // the file's values went
    EXPECT_EQ(second->parameters().value(5, 0, 1), 2);
}

// A menu read whole, then a value file loaded for another menu: the menu read is still the
// controller's, and its Transmit asks nothing.
TEST_F(ValueOriginTest, AValueFileLoadedLeavesTheMenusReadAsRead) {
    open();
    click("M02");
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    const QString path = writeFile(QStringLiteral("menu5.par"),
                                   "',File valore parametri\r\nE,BegFile,\r\n"
                                   "I,1.0.0,01,1,1,TARV 8,today,PELM,N,\r\n"
                                   "M,05,$,M05 Communication\r\n    P,05,00,02,#,2,$,Baud rate\r\n"
                                   "E,EndFile,\r\n");
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuApri->trigger();
    ASSERT_EQ(ParamTree.node(5, 0, 2).Value, 2);
    EXPECT_TRUE(ParamTree.MenuFromDevice[2]);

    click("M02");
    window->row(1)->BasScroll->setValue(1500);
    sim.prompts.shown.clear();
    sim.engine.clearRequests();
    window->cmdTx->click();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(first->parameters().value(2, 0, 1), 1500);
}

// The debug frame's write of all menus sends what the operator had and nothing else: it asks
// before leaving out the values nobody read, and a No sends nothing.
TEST_F(ValueOriginTest, TheDebugWriteSendsNoValueNobodyRead) {
    first->parameters().set(1, 0, 1, 90);
    first->parameters().set(2, 0, 1, 800);
    open();
    window->chkAutoRead->setChecked(false);
    AdvancedLogin = true;
    window->Find->setText(StructuredSettings.DebugAccessText);
    window->FindNextClick();
    ASSERT_FALSE(window->FrameDebug->isHidden());
    click("M01");
    window->row(2)->BasScroll->setValue(40);  // 1.0.2, entered

    sim.prompts.answer(PromptAnswer::Yes);  // write all menus
    sim.prompts.answer(PromptAnswer::No);   // not with values nobody read left out
    window->Command5->click();
    EXPECT_EQ(questions(), 2);
    EXPECT_TRUE(sim.engine.traces().isEmpty());

    sim.prompts.answer(PromptAnswer::Yes);
    sim.prompts.answer(PromptAnswer::Yes);
    window->Command5->click();
    EXPECT_EQ(first->parameters().value(1, 0, 2), 40);
    EXPECT_EQ(first->parameters().value(1, 0, 1), 90);
    EXPECT_EQ(first->parameters().value(2, 0, 1), 800);
}

}  // namespace
}  // namespace pelm::test
