// The structured setup window: an edit made at the advanced level, whose level then falls (Cancel
// in the login window), on the roads beside Transmit. Reviewer's probes.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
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

using EditHeldBackByLevelTest = StructuredWindowTest;

// The operator edits the device name (5.0.4, advanced level only) of a menu read whole; the
// level then falls. File > Save writes the value file: the file holds only what the level lets
// the operator set, so the edit is left out of it, and the save names it (not only the menus
// never read), so that the operator does not believe the file keeps the name he typed.
TEST_F(EditHeldBackByLevelTest, AValueFileSavedAfterTheLevelFellNamesTheEditItLeavesOut) {
    useTarv();
    sim::SimController* device = sim.add(1, sim::Family::Tarv, 10);
    ASSERT_NE(device, nullptr);
    device->parameters().setText(5, 0, 4, QByteArray("TARV WEST").leftJustified(16, ' '));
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
    const QString path = dir.file(QStringLiteral("after-level-fell.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const bool held = file.readAll().contains("TARV EAST");
    EXPECT_TRUE(held || shownTexts().contains(QStringLiteral("P05.04")))
        << "the file leaves the edit out, unsaid: " << shownTexts().toStdString();
}

}  // namespace
}  // namespace pelm::test
