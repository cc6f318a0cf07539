// The structured setup window left open across a pick, then Send: the values of a menu read of
// the controller before go to no other controller.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "core/TwoControllers.h"
#include "setup/structured/ClickTreeNode.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/frmSetupX.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

// Menu 2 read of Tarv (or Nesk) A; B of the same model picked with the window open, its automatic
// read off so the menu stands as A's; Send (this menu, then all menus): B keeps its own values,
// and the operator is told why nothing went.
TEST(SetupWindowPickSendReviewProbe, AMenuReadOfTheOneBeforeIsNotSentToTheOnePicked) {
    struct Case {
        const char* name;
        Family family;
        int model;
        int menu;
        const char* node;
    };
    const Case cases[] = {{"Tarv", Family::Tarv, 10, 2, "M02"}};
    for (const Case& c : cases) {
        for (const bool all : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (all ? ", Send all" : ", Send"));
            TwoControllers in(c.family, c.model, c.family, c.model);
            in.first->setManual();
            in.second->setManual();
            in.first->parameters().set(2, 0, 1, 1500);
            in.second->parameters().set(2, 0, 1, 700);
            in.sims.prompts.defaultAnswer = PromptAnswer::Yes;
            in.Start();
            in.RunFor(1000);
            in.Word("S Setup");
            frmSetupX* window = frmSetupX::instance();
            ASSERT_NE(window, nullptr);
            window->chkAutoRead->setChecked(true);
            ClickTreeNode(*window, c.node);
            ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 1500);

            window->chkAutoRead->setChecked(false);
            window->hide();
            in.Pick(2);
            in.RunFor(1000);
            ASSERT_EQ(CurrentInstrument.Slot, 2);
            window->show();
            ClickTreeNode(*window, c.node);
            in.Mark();
            (all ? window->cmdTxAll : window->cmdTx)->click();
            in.RunFor(1000);
            EXPECT_EQ(in.second->parameters().value(2, 0, 1), 700);
            EXPECT_EQ(in.Writes(1), QStringList{}) << "reached the controller left";
            EXPECT_EQ(in.Shown(RecordingPrompts::Kind::Message), QStringList{GetText(8001)});
            delete frmSetupX::instance();
        }
    }
}

}  // namespace
}  // namespace pelm::test
