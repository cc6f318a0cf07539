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
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

class EditHeldBackByLevelTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        SetTransferWait({});
        WaitCancel = false;
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        window = nullptr;
        StructuredTest::TearDown();
    }

    void openWindow() {
        CurrentInstrument.Online = true;
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        ASSERT_TRUE(ParamTree.Loaded);
        sim.engine.clearRequests();
        sim.prompts.shown.clear();
    }

    void clickNode(const char* key) {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String(key)) {
                window->Albero_NodeClick(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << key;
    }

    [[nodiscard]] QString shownTexts() const {
        QStringList out;
        for (const auto& s : sim.prompts.shown) {
            out << s.text;
        }
        return out.join(QLatin1Char('|'));
    }

    SimInstallation sim;
    frmSetupX* window = nullptr;
};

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
    openWindow();
    clickNode("M05");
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
