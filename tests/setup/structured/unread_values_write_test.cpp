#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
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
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// The structured setup window against one simulated controller at address 1, driven by the
// operator's clicks: a value goes to the controller only when the operator entered it or it was
// read from that controller. A menu the operator edited holds, beside the rows edited, values
// that were never read (a menu never read, or a value whose read failed): those must not go out
// as the structure's defaults.
class UnreadValuesWriteTest : public StructuredWindowTest {
  protected:
    // Every question the write may ask is answered No: nothing the operator did not give goes.
    void answerNo() {
        for (int i = 0; i < 8; ++i) {
            sim.prompts.answer(PromptAnswer::No);
        }
    }
};

// A Nesk's access codes (flat parameters 22 and 23, menu 2 parameters 2 and 3) are hidden rows:
// at the advanced level, the operator edits the capacitive cos phi of menu 2 without reading the
// menu and transmits it. The codes the window never read nor showed keep what the controller
// holds.
TEST_F(UnreadValuesWriteTest, HiddenAccessCodesOfAMenuNeverReadAreNotSentAsDefaults) {
    useNesk();
    sim::SimController* device = sim.add(1, sim::Family::Nesk, 13);
    ASSERT_NE(device, nullptr);
    CustomSettings.CtrlDir = true;
    AccessLevel = 1;
    device->parameters().set(0, 0, 22, 4711);
    device->parameters().set(0, 0, 23, 815);
    open();
    window->chkAutoRead->setChecked(false);
    click("M02");
    ASSERT_GE(window->rowCount(), 1);
    window->row(1)->BasScroll->setValue(95);  // capacitive cos phi 0.95, entered
    ASSERT_TRUE(ParamTree.MenuChanged[2]);

    answerNo();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(0, 0, 22), 4711);
    EXPECT_EQ(device->parameters().value(0, 0, 23), 815);
}

// A Tarv menu read whole but for one value (the controller refused that read, and the operator
// was told): the operator edits another row and transmits. The value that was not read keeps
// what the controller holds, not the structure's default shown in its place.
TEST_F(UnreadValuesWriteTest, AValueWhoseReadFailedIsNotSentAsTheDefault) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    device->parameters().set(2, 0, 1, 800);  // CT primary; the structure's default is 500
    open();
    device->addFault(sim::Fault::exception(4).onFunction(4).forTimes(1));
    click("M02");  // the menu is read; its first value is refused
    ASSERT_FALSE(ParamTree.MenuFromDevice[2]);
    ASSERT_NE(ParamTree.node(2, 0, 1).Value, 800);
    ASSERT_GE(window->rowCount(), 6);
    window->row(6)->BasScroll->setValue(120);  // 2.0.6, entered
    ASSERT_TRUE(ParamTree.MenuChanged[2]);

    answerNo();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().value(2, 0, 1), 800);
}

// A text the controller holds with leading blanks (a line of its display centred by hand) is read
// and shown; the operator edits another text of the menu and transmits it: the controller keeps
// its text byte for byte, as it keeps an erased one.
TEST_F(UnreadValuesWriteTest, ATextWithLeadingBlanksGoesBackAsItCame) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    const QByteArray centred = QByteArray("   LINE B").leftJustified(20, ' ');
    device->parameters().setText(5, 0, 6, centred);
    open();
    click("M05");
    ASSERT_TRUE(ParamTree.MenuFromDevice[5]);
    ASSERT_GE(window->rowCount(), 6);
    window->row(5)->BasText->setText(QStringLiteral("SITE02"));  // 5.0.5, entered
    ASSERT_TRUE(ParamTree.MenuChanged[5]);

    answerNo();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().text(5, 0, 5), QByteArray("SITE02"));
    EXPECT_EQ(device->parameters().text(5, 0, 6), centred);
}

// A value file saved at the user level holds no parameter the user level cannot see (Tarv 5.0.4,
// the plant name, needs the advanced level). Loaded at the advanced level into a menu never read
// and transmitted, the plant name the file did not hold keeps what the controller holds.
TEST_F(UnreadValuesWriteTest, AValueFileLeavesTheParametersItDoesNotHoldAsTheControllerHasThem) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    const QByteArray plant = QByteArray("PLANT 7").leftJustified(16, ' ');
    device->parameters().setText(5, 0, 4, plant);
    CustomSettings.CtrlDir = true;
    open();
    window->chkAutoRead->setChecked(false);
    ParamTree.edit(5, 0, 2).Known =
        true;  // the baud rate entered: a file holds no value never read
    const QString path = dir.file(QStringLiteral("user.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();  // at the user level
    ASSERT_TRUE(QFile::exists(path));

    AccessLevel = 1;
    dialogs.choose(path);
    window->mnuApri->trigger();
    ASSERT_TRUE(ParamTree.MenuFromFile[5]);
    click("M05");
    answerNo();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().text(5, 0, 4), plant);
}

// The operator edits the device name (5.0.4, seen only at the advanced level); the level then
// falls (Cancel in the login window). Transmit cannot send the edit: the controller keeps its
// name, the operator hears which edit stayed behind, the menu keeps its mark and closing the
// window asks as for any unsent edit.
TEST_F(UnreadValuesWriteTest, AnEditTheLevelNoLongerAllowsKeepsItsMarkAndIsNamed) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    const QByteArray name = QByteArray("TARV WEST").leftJustified(16, ' ');
    device->parameters().setText(5, 0, 4, name);
    CustomSettings.CtrlDir = true;
    AccessLevel = 1;
    open();
    click("M05");
    ASSERT_TRUE(ParamTree.MenuFromDevice[5]);
    ASSERT_GE(window->rowCount(), 4);
    window->row(4)->BasText->setText(QStringLiteral("TARV EAST"));  // 5.0.4, entered
    ASSERT_TRUE(ParamTree.MenuChanged[5]);

    AccessLevel = 0;
    sim.prompts.shown.clear();
    window->cmdTx->click();
    EXPECT_EQ(device->parameters().text(5, 0, 4), name);
    EXPECT_TRUE(ParamTree.MenuChanged[5]);
    ASSERT_FALSE(sim.prompts.shown.empty());
    EXPECT_EQ(sim.prompts.shown.back().text,
              GetText(8860) + QStringLiteral("\nP05.04 - Device name"));

    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(102));
}

// Menu 1 read, File > Save: the file holds no value of the menus never read, so a load of it
// cannot restore them. The file is written, and the operator hears which menus it leaves out.
TEST_F(UnreadValuesWriteTest, AValueFileSavedBeforeEveryMenuWasReadNamesTheMenusLeftOut) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    open();
    click("M01");
    ASSERT_TRUE(ParamTree.MenuFromDevice[1]);
    sim.prompts.shown.clear();
    const QString path = dir.file(QStringLiteral("part.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_EQ(sim.prompts.shown[0].text,
              GetText(8861) +
                  QStringLiteral("\nM02 - Measure\nM03 - Steps\nM04 - Alarms\nM05 - "
                                 "Communication\nM06 - Service\n") +
                  path);
}

// The controller holds a value outside the structure's limits (CT primary 20000, limit 10000):
// the default is shown in its place, and the operator hears which parameter. A later Transmit
// of the menu asks before leaving that value as the controller holds it.
TEST_F(UnreadValuesWriteTest, AValueOutsideItsLimitsIsNamedAndTheTransmitAsks) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    device->parameters().set(2, 0, 1, 20000);
    open();
    click("M02");
    ASSERT_TRUE(ParamTree.node(2, 0, 1).Substituted);
    ASSERT_FALSE(sim.prompts.shown.empty());
    EXPECT_EQ(sim.prompts.shown.back().text,
              GetText(8868) + QStringLiteral("\nP02.01 - CT primary"));

    ASSERT_GE(window->rowCount(), 6);
    window->row(6)->BasScroll->setValue(120);  // 2.0.6, entered
    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    window->cmdTx->click();
    ASSERT_FALSE(sim.prompts.shown.empty());
    EXPECT_EQ(sim.prompts.shown[0].text, GetText(7408));
    EXPECT_EQ(device->parameters().value(2, 0, 1), 20000);
}

}  // namespace
}  // namespace pelm::test
