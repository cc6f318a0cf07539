// The Pelm setup windows left open while the login ends (the login window's Cancel, a pick whose
// controller's codes had granted it): what the login lets the operator write or edit is off at
// once, not only when the window is next activated.
#include <gtest/gtest.h>

#include <QPushButton>

#include <functional>

#include "core/windows/frmLogin.h"
#include "setup/pages/OperatorsPelms.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

struct LoginCase {
    const char* name;
    const char* word;
    // The window opened by the word, and the control the login lets the operator use.
    std::function<QWidget*()> control;
    std::function<void()> activate;
};

// The control stays before the login ends: the window is laid out as its activation does.
TEST(WindowsFollowTheLogin, WhatTheLoginOffersIsOffAsItEnds) {
    const std::vector<LoginCase> cases = {
        {"setup page", "A Setup", [] { return FindSetupForm()->TxButton(); },
         [] { FindSetupForm()->Form_Activate(); }},
        {"alarm page", "AlarmProp", [] { return FindAlarmForm()->TxButton(); },
         [] { FindAlarmForm()->Form_Activate(); }},
        {"clock", "Rtc Setup", [] { return FindClockForm()->TxButton(); },
         [] { FindClockForm()->Form_Activate(); }},
        {"custom values", "C Setup", [] { return FindCustomForm()->CusVal(1); },
         [] { FindCustomForm()->Form_Activate(); }},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        CustomSettings.CustPar = 0b1;
        AdvancedLogin = true;
        pelms.Word(c.word);
        pelms.Pass();
        c.activate();
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isEnabled());

        auto* login = static_cast<frmLogin*>(Create_frmLogin());
        login->show();
        login->cmdCancel()->click();
        ASSERT_FALSE(UserLogin);
        EXPECT_FALSE(control->isEnabled()) << "still offered after the login ended";
        delete FindForm(QStringLiteral("frmLogin"));
        CustomSettings.CustPar = 0;
    }
}

}  // namespace
}  // namespace pelm::test
