#include <gtest/gtest.h>

#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/ClickTreeNode.h"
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

// A Nesk's access codes (flat parameters 22 and 23: menu 2, parameters 2 and 3) read by the
// structured setup are secrets: a value file the operator saves from the window outlives it, and
// must not carry them in clear (nor give them to the next controller it is loaded into).
class ValueFileAccessCodesTest : public StructuredTest {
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

    void openNode(const char* key) { ClickTreeNode(*window, key); }

    SimInstallation sim;
    sim::SimController* device = nullptr;
    frmSetupX* window = nullptr;
};

TEST_F(ValueFileAccessCodesTest, ASavedValueFileHoldsNoAccessCodeReadFromTheController) {
    constexpr int kUserCode = 4711;
    constexpr int kAdvancedCode = 6173;
    device->parameters().set(0, 0, 22, kUserCode);
    device->parameters().set(0, 0, 23, kAdvancedCode);
    device->parameters().set(0, 0, 21, 95);
    CustomSettings.CtrlDir = false;  // the editions without access control
    openNode("M02");                 // the menu is read, the two codes with it
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 95);

    const QString path = dir.file(QStringLiteral("plant.par"));
    ScriptedFileDialogs dialogs;
    dialogs.choose(path);
    window->mnuSalva->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    ASSERT_TRUE(saved.contains("P,02,00,01,#,95,"));  // the other values of the menu are there
    for (const int code : {kUserCode, kAdvancedCode}) {
        EXPECT_FALSE(saved.contains(",#," + QByteArray::number(code) + ",")) << code;
    }
}

}  // namespace
}  // namespace pelm::test
