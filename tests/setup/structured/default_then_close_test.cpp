#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/SetupTree.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/frmSetupX.h"

namespace pelm::test {
namespace {

// The operator reads Tarv menu 2, presses Default (the CT primary 800 read becomes the default
// 500) and closes the window without transmitting: the close asks before the values the operator
// set are dropped, as it asks after any other edit.
class DefaultThenCloseTest : public SimTarvTest {
  protected:
    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window.data();
        StructuredTest::TearDown();
    }

    QPointer<frmSetupX> window;
};

TEST_F(DefaultThenCloseTest, DefaultsSetButNotSentAreNotDroppedWithoutAQuestion) {
    window = static_cast<frmSetupX*>(Create_frmSetupX());
    LeggoFile_StrutturaParametri(PercorsoFileStruttura());
    Genero_AlberoSetup();
    device->parameters().set(2, 0, 1, 800);
    for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == QLatin1String("M02")) {
            window->Albero_NodeClick(*it);
        }
    }
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 800);
    window->cmdDefault->click();
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 500);

    sim.prompts.shown.clear();
    sim.prompts.answer(PromptAnswer::No);
    const bool closed = window->close();
    EXPECT_EQ(sim.prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_FALSE(closed);
}

}  // namespace
}  // namespace pelm::test
