#include <gtest/gtest.h>

#include <QTreeWidget>

#include "base/OpenWindows.h"
#include "core/CommandWords.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/frmSetupX.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"

namespace pelm::test {
namespace {

class StructuredCommandsTest : public SimTarvTest {
  protected:
    void TearDown() override {
        delete FindForm(QStringLiteral("frmSetupX"));
        StructuredTest::TearDown();
    }

    static void post(const char* word) {
        PendingRequests.ToolbarCommand = QString::fromLatin1(word);
        GestioneToolbar();
    }
};

TEST_F(StructuredCommandsTest, SSetupOpensTheWindowWithTheInstrumentsStructure) {
    post("S Setup");
    frmSetupX* window = frmSetupX::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmSetupX")));
    EXPECT_TRUE(ParamTree.Loaded);
    EXPECT_EQ(ParamFileHeader[0].FileName, QStringLiteral("ParStr_10_01.dat"));
    EXPECT_EQ(window->Albero->topLevelItemCount(), 1 + ParamTree.MenuCount);
    EXPECT_EQ(window->mnuLM.size(), ParamTree.MenuCount);
}

TEST_F(StructuredCommandsTest, GeneraStrutturaWritesThePerUserFileAndHidesTheWindow) {
    post("S Setup");
    post("GeneraStruttura");
    EXPECT_FALSE(WaitCancel);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Setup/ParStr_10_01.dat"))));
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmSetupX")));
}

}  // namespace
}  // namespace pelm::test
