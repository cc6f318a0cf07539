#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "state/CoreFlags.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// A value file is what the operator had: a menu never read from the controller (nor entered,
// nor loaded) holds only the structure's defaults, which are no controller's values. Saved as
// values, they would go as entered into the next controller the file is loaded into.
class ValueFileUnreadValuesTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        SetTransferWait({});
        WaitCancel = false;
        useNesk();
        device = sim.add(1, sim::Family::Nesk, 13);
        ASSERT_NE(device, nullptr);
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(PercorsoFileStruttura());
        Genero_AlberoSetup();
        ASSERT_TRUE(ParamTree.Loaded);
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        StructuredTest::TearDown();
    }

    void openNode(const char* key) {
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String(key)) {
                window->Albero_NodeClick(*it);
                return;
            }
        }
        ADD_FAILURE() << "no node " << key;
    }

    SimInstallation sim;
    sim::SimController* device = nullptr;
    frmSetupX* window = nullptr;
};

TEST_F(ValueFileUnreadValuesTest, ASavedValueFileHoldsNoValueNeverRead) {
    device->parameters().set(0, 0, 21, 95);
    CustomSettings.CtrlDir = false;
    openNode("M02");  // menu 2 read; menu 1 (CT primary, default 500) never
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    ASSERT_FALSE(ParamTree.MenuFromDevice[1]);
    ASSERT_FALSE(ParamTree.node(1, 0, 1).Known);

    const QString path = dir.file(QStringLiteral("plant.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    ASSERT_TRUE(saved.contains("P,02,00,01,#,95,"));
    EXPECT_FALSE(saved.contains("P,01,00,01,#,")) << "the default CT primary saved as a value";
}

}  // namespace
}  // namespace pelm::test
