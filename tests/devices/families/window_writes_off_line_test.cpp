// A write the operator asks of a Tarv or Nesk window (the multiple commands, the logo and its
// flags, the page of information) after taking the program off line with the window open. Over a
// serial link the port stays open off line (this fixture's link stands for it): nothing may reach
// the controller the operator took off line, and the operator is told it was not sent, once a
// spell off line, as every command dropped off line.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <memory>

#include "base/DroppedWork.h"
#include "base/OpenWindows.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/families/frmLogo.h"
#include "devices/families/frmPageInfo.h"
#include "state/PendingRequests.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

class WindowWritesOffLine : public FamilyLive {
  protected:
    void SetUp() override { UserLogin = true; }
    void TearDown() override {
        UserLogin = false;
        ForgetDropsTold();
    }
};

// The window opened on line; what it answers is the operator's click of its write.
using Open = std::function<std::function<void()>(std::unique_ptr<QWidget>&)>;

std::function<void()> commandsChecked(std::unique_ptr<QWidget>& held, int box) {
    auto* window = new frmComandiMultipli;
    held.reset(window);
    window->Form_Activate();
    window->chkComando(box)->setChecked(true);
    return [window] { window->cmdEsegui_Click(); };
}

frmLogo* logoWindow(std::unique_ptr<QWidget>& held) {
    CurrentInstrument.SwRevision = 4;
    ShowForm(QStringLiteral("frmLogo"), FormShow::Free);
    frmLogo* window = LogoWindow();
    held.reset(window);
    return window;
}

struct Case {
    const char* name;
    Family family;
    Open open;
};

TEST_F(WindowWritesOffLine, NothingReachesTheControllerAndTheOperatorIsToldOnce) {
    const Case cases[] = {
        {"multiple commands, Tarv", Family::Tarv,
         [](std::unique_ptr<QWidget>& held) { return commandsChecked(held, 9); }},
        {"multiple commands, Nesk", Family::Nesk,
         [](std::unique_ptr<QWidget>& held) { return commandsChecked(held, 0); }},
        {"logo default", Family::Tarv,
         [](std::unique_ptr<QWidget>& held) {
             frmLogo* window = logoWindow(held);
             window->Image1_Click();
             return std::function<void()>([window] { window->Command1_Click(); });
         }},
        {"logo off", Family::Tarv,
         [](std::unique_ptr<QWidget>& held) {
             frmLogo* window = logoWindow(held);
             window->Image1_Click();
             return std::function<void()>([window] { window->Command2_Click(); });
         }},
        {"logo write", Family::Tarv,
         [](std::unique_ptr<QWidget>& held) {
             frmLogo* window = logoWindow(held);
             window->setImgNorm(window->ImgNorm());
             return std::function<void()>([window] { window->cmdWrite_Click(); });
         }},
        {"page of information write", Family::Tarv,
         [](std::unique_ptr<QWidget>& held) {
             CurrentInstrument.SwRevision = 3;
             ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
             frmPageInfo* window = PageInfoWindow();
             held.reset(window);
             window->cmdDemo_Click();
             return std::function<void()>([window] { window->cmdWrite_Click(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connect(c.family);
        ForgetDropsTold();
        PendingRequests = {};
        installation.prompts.shown.clear();
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
        std::unique_ptr<QWidget> window;
        const std::function<void()> write = c.open(window);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(write);
        CurrentInstrument.Online = false;
        write();
        write();
        EXPECT_EQ(requests(), QStringList());
        EXPECT_FALSE(PendingRequests.LogoWrite);
        EXPECT_FALSE(PendingRequests.PageInfoWrite);
        const std::vector<RecordingPrompts::Shown>& shown = installation.prompts.shown;
        EXPECT_EQ(shown.size(), 1U);
        if (!shown.empty()) {
            EXPECT_EQ(shown.front().text, GetText(8605));
            EXPECT_EQ(shown.front().title, GetText(104));
        }
    }
}

}  // namespace
}  // namespace pelm::test
