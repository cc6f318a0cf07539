// The login window's "New password" button hides the window and opens the new-password one; the
// button is enabled for the login standing when the window is built. Once that login has ended (a
// controller's new user code ends it), the "Password" command shows the login window again: the
// button must follow the login as it stands now, or a new user password is set with no login at
// all. Held: shown by the command (modally), the hidden window goes at the end of its wait and the
// next command builds it afresh.
#include <gtest/gtest.h>

#include <QPointer>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/OpenWindows.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewPas.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "support/AccessTestWindow.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class NewPasswordAfterLoginEndedProbe : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::writeTextDatabase(
            texts_.file(QStringLiteral("translations.db")),
            {test::taggedRow(27, QStringLiteral("Password")),
             test::taggedRow(28, QStringLiteral("Cancel")),
             test::taggedRow(29, QStringLiteral("New password"))}));
        ASSERT_TRUE(OpenTextDatabaseIn(texts_.path()));
        SetLanguage(QStringLiteral("ENG"));
        resetState();
        UserPassword = QStringLiteral("1234");
        CustomSettings.ExpPass = QStringLiteral("KREMBID");
        InstrumentTable[CurrentInstrument.Slot].DeviceType = 3;
        AppFolders.UserDataDir = userDir_.path() + QLatin1Char('/');
    }

    void TearDown() override {
        for (const char* name : {"frmLogin", "frmNewPas"}) {
            delete FindForm(QString::fromLatin1(name));
        }
        AppFolders = {};
        CloseTextDatabase();
        resetState();
    }

    static void resetState() {
        UnreadableStoredPassword.reset();
        UserLogin = false;
        AdvancedLogin = false;
        AccessLevel = 0;
        UserPassword.clear();
        DeviceAccessCodes = {};
        CustomSettings = {};
        CurrentInstrument = {};
        InstrumentTable = {};
    }

    // The "Password" command: the login window shown modally; inside, act runs on it.
    static void passwordCommand(const std::function<void(frmLogin*)>& act) {
        QTimer::singleShot(0, [act] {
            auto* w = qobject_cast<frmLogin*>(FindForm(QStringLiteral("frmLogin")));
            ASSERT_NE(w, nullptr);
            act(w);
        });
        // Ends the modal display should the action leave the window up.
        QTimer::singleShot(20000, [] {
            if (QWidget* w = FindForm(QStringLiteral("frmLogin"))) {
                w->hide();
            }
        });
        ShowForm(QStringLiteral("frmLogin"), FormShow::Modal);
    }

    test::TempDir texts_;
    test::TempDir userDir_;
    test::RecordingPrompts prompts_;
    test::AccessTestWindow main_;
};

TEST_F(NewPasswordAfterLoginEndedProbe, TheLoginShownAgainOffersNoNewPasswordWithoutALogin) {
    UserLogin = true;
    passwordCommand([](frmLogin* w) { QTest::mouseClick(w->NewButton(), Qt::LeftButton); });
    auto* newPas = qobject_cast<frmNewPas*>(FindForm(QStringLiteral("frmNewPas")));
    ASSERT_NE(newPas, nullptr);
    ASSERT_TRUE(newPas->isVisible()) << "the new-password window did not open";
    QTest::mouseClick(newPas->cmdCancel(), Qt::LeftButton);
    ASSERT_FALSE(newPas->isVisible());
    // The controller's new user code ends the login.
    EndLogin();
    bool offered = false;
    passwordCommand([&offered](frmLogin* w) {
        offered = w->NewButton()->isEnabled();
        if (offered) {
            QTest::mouseClick(w->NewButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
        }
    });
    EXPECT_FALSE(offered) << "the login window offers a new password with no login";
    if (offered && newPas->isVisible()) {
        newPas->txtPassword()->setText(QStringLiteral("INTRUDER"));
        newPas->txtSecond()->setText(QStringLiteral("INTRUDER"));
        QTest::mouseClick(newPas->cmdOK(), Qt::LeftButton);
    }
    EXPECT_EQ(UserPassword, QStringLiteral("1234")) << "a new password was set with no login";
}

}  // namespace
}  // namespace pelm
