#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/OpenWindows.h"
#include "core/CommandWords.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/frmSetupX.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "ui/main/frmMain.h"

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

    // The operator types a value into the first row of menu 2.
    static void editMenu2(frmSetupX* window) {
        window->chkAutoRead->setChecked(false);
        for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
            if ((*it)->data(0, kNodeKeyRole).toString() == QStringLiteral("M02")) {
                window->Albero_NodeClick(*it);
            }
        }
        window->row(1)->BasScroll->setValue(kEdited);
        ASSERT_TRUE(ParamTree.MenuChanged[2]);
    }

    [[nodiscard]] int questions() const {
        return sim.prompts.count(RecordingPrompts::Kind::Question);
    }

    static constexpr int kEdited = 1500;  // 2.0.1, CT primary: 500 by default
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

// "S Setup" again, or after a reconnection to the same controller, keeps the window's tree and
// the operator's edits; with another controller in use the structure is read again only after
// question 102.
TEST_F(StructuredCommandsTest, SSetupAgainKeepsTheEditsOrAsksFirst) {
    // On line the item is judged by the mode read as it is served: manual.
    device->setManual();
    static_cast<void>(MainWindow());
    post("Online");
    ASSERT_TRUE(CurrentInstrument.Online);
    post("S Setup");
    frmSetupX* window = frmSetupX::instance();
    ASSERT_NE(window, nullptr);
    editMenu2(window);

    post("S Setup");
    post("Offline");
    post("Online");
    ASSERT_TRUE(CurrentInstrument.Online);
    post("S Setup");
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, kEdited);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);
    EXPECT_EQ(frmSetupX::instance(), window);

    sim.add(2, sim::Family::Tarv, 10)->setManual();
    InstrumentTable[2] = InstrumentTable[1];
    CurrentInstrument.Slot = 2;
    sim.prompts.answer(PromptAnswer::No);
    post("S Setup");
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(sim.prompts.shown.back().text, GetText(102));
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, kEdited);
    EXPECT_TRUE(ParamTree.MenuChanged[2]);

    sim.prompts.answer(PromptAnswer::Yes);
    post("S Setup");
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
    EXPECT_FALSE(ParamTree.MenuChanged[2]);

    // Nothing edited: the structure of another controller is read without a question.
    ParamTree.edit(2, 0, 1).Value = kEdited;
    CurrentInstrument.Slot = 1;
    post("S Setup");
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);

    // Closed with its edits given up, the window opens afresh without asking again.
    editMenu2(window);
    sim.prompts.answer(PromptAnswer::Yes);
    ASSERT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmSetupX::instance(), nullptr);
    post("S Setup");
    EXPECT_EQ(questions(), 3);
    EXPECT_NE(frmSetupX::instance(), nullptr);
    EXPECT_EQ(ParamTree.node(2, 0, 1).Value, 500);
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
