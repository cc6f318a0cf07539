// The structured setup window left open while the operator picks another controller in the list:
// the login granted with the codes of the controller before ends with it, and the window follows
// (the rows it lays out, its debug functions); a menu read of the controller before is not shown
// as the new controller's values.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/TwoControllers.h"
#include "core/windows/frmLogin.h"
#include "setup/structured/ClickTreeNode.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"

namespace pelm::test {
namespace {

using sim::Family;

// Tarv A (access codes 11/22) at slot 1, Tarv B (33/44) at slot 2, the edition taking the codes
// from the device; on line to A, the advanced login granted with A's own code, the setup window
// open.
class SetupWindowAcrossAPick : public ::testing::Test {
  protected:
    SetupWindowAcrossAPick() {
        CustomSettings.FromDev = true;
        CustomSettings.CtrlDir = true;
        in.first->parameters().set(15, 0, 2, 11);
        in.first->parameters().set(15, 0, 3, 22);
        in.second->parameters().set(15, 0, 2, 33);
        in.second->parameters().set(15, 0, 3, 44);
        // In manual mode, where the structured setup opens.
        in.first->setManual();
        in.second->setManual();
    }

    ~SetupWindowAcrossAPick() override {
        delete frmSetupX::instance();
        CustomSettings.CtrlDir = false;
        CustomSettings.FromDev = false;
    }

    // On line to A, logged in with A's advanced code, the setup window open.
    frmSetupX& OpenLoggedInOnA() {
        in.Start();
        in.RunFor(1000);
        auto* login = static_cast<frmLogin*>(Create_frmLogin());
        login->show();
        login->txtPassword()->setText(QStringLiteral("22"));
        login->cmdOK()->click();
        EXPECT_TRUE(AdvancedLogin);
        EXPECT_EQ(AccessLevel, 1);
        in.Word("S Setup");
        frmSetupX* window = frmSetupX::instance();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The window hidden as the operator goes back to the list, B picked: the login ended with A.
    void PickB(frmSetupX& window) {
        window.hide();
        in.Pick(2);
        in.RunFor(1000);
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
        EXPECT_EQ(AccessLevel, 0);
    }

    TwoControllers in{Family::Tarv, 10, Family::Tarv, 10};
};

bool Editable(const frmSetupX& window, QWidget* box) {
    return box->isEnabled() && box->isVisibleTo(&window);
}

// Menu 5 laid out at the advanced level: the device-name box (5.0.4, shown at the advanced level
// only) is there to edit. After the pick the rows are laid out at the level now, without it,
// and so again when the menu is clicked.
TEST_F(SetupWindowAcrossAPick, TheRowsShownFollowTheLevelAsTheLoginEnds) {
    frmSetupX& window = OpenLoggedInOnA();
    window.chkAutoRead->setChecked(false);
    ClickTreeNode(window, "M05");
    ASSERT_GE(window.rowCount(), 4);
    ASSERT_EQ(ParamTree.node(5, 0, 4).Access, 4);
    ASSERT_TRUE(Editable(window, window.row(4)->BasText));

    PickB(window);
    EXPECT_FALSE(Editable(window, window.row(4)->BasText))
        << "the advanced-only row stays editable after the login ended";
    ClickTreeNode(window, "M05");
    EXPECT_FALSE(Editable(window, window.row(4)->BasText));
}

// The debug functions, opened by their find word at the advanced level, close with the login.
TEST_F(SetupWindowAcrossAPick, TheDebugFunctionsCloseAsTheLoginEnds) {
    frmSetupX& window = OpenLoggedInOnA();
    window.Find->setText(QStringLiteral("SETUPXDEBUGS"));
    window.FindNextClick();
    ASSERT_TRUE(window.FrameDebug->isVisibleTo(&window));

    PickB(window);
    EXPECT_FALSE(window.FrameDebug->isVisibleTo(&window))
        << "the debug functions stay open after the login that opened them ended";
}

// Menu 2 read of A (CT primary 2.0.1 = 1500); B (700) picked, the window still open. Clicked
// again, the menu shows B's value as the device's, or A's as no device's: the read of A counts
// as no read of B.
TEST_F(SetupWindowAcrossAPick, AMenuReadOfTheOneBeforeIsNotShownAsTheDevices) {
    CustomSettings.FromDev = false;
    CustomSettings.CtrlDir = false;
    in.first->parameters().set(2, 0, 1, 1500);
    in.second->parameters().set(2, 0, 1, 700);
    in.Start();
    in.RunFor(1000);
    in.Word("S Setup");
    frmSetupX* window = frmSetupX::instance();
    ASSERT_NE(window, nullptr);
    window->chkAutoRead->setChecked(true);
    ClickTreeNode(*window, "M02");
    ASSERT_TRUE(ParamTree.MenuFromDevice[2]);
    ASSERT_EQ(ParamTree.node(2, 0, 1).Value, 1500);
    ASSERT_TRUE(window->Frame1->title().contains(QStringLiteral("Device Value")));

    in.Pick(2);
    in.RunFor(1000);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ClickTreeNode(*window, "M02");
    const QString title = window->Frame1->title();
    const int value = ParamTree.node(2, 0, 1).Value;
    EXPECT_TRUE(value == 700 || !title.contains(QStringLiteral("Device Value")))
        << "value " << value << " shown as " << title.toStdString();

    // With automatic reading off, the values of A stand as local ones.
    window->chkAutoRead->setChecked(false);
    in.Pick(1);
    in.RunFor(1000);
    ClickTreeNode(*window, "M02");
    EXPECT_FALSE(window->Frame1->title().contains(QStringLiteral("Device Value")))
        << "value " << ParamTree.node(2, 0, 1).Value << " shown as "
        << window->Frame1->title().toStdString();
}

}  // namespace
}  // namespace pelm::test
