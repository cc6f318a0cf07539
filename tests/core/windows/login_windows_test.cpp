/*
 * Tests the login window and the new-password window against the shared access state: which typed
 * password gives which level in UserLogin, AdvancedLogin, AccessLevel and the level label of the
 * AccessTestWindow. It also covers what Cancel and Escape do, and how a new password is checked,
 * written encrypted to the settings file, or refused when the file cannot take it. The
 * translations database is written once per suite and reopened in each SetUp. Each test starts
 * with user password 1234, expert password KREMBID and a user folder without a settings file.
 * TearDown deletes both windows by name and resets the globals, because the windows are looked up
 * by name with FindForm and would otherwise carry over. RecordingPrompts collects beeps and
 * messages in place of showing them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/OpenWindows.h"
#include "base/TextFile.h"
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

using Kind = test::RecordingPrompts::Kind;

// A file that cannot be opened reads as empty bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps a picture of the window when PELM_SCREENSHOT_DIR is set.
void keepPicture(QWidget* w, const char* name) {
    // Nothing is saved when the variable is unset or empty, and the folder it names must already
    // exist.
    const QString dir = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name));
    }
}

class Login : public ::testing::Test {
  protected:
    // A single database serves the whole suite. Tagged rows come back with the language code in
    // front, as "ENG Password".
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        ASSERT_TRUE(test::writeTextDatabase(
            dir_->file(QStringLiteral("translations.db")),
            {test::taggedRow(27, QStringLiteral("Password")),
             test::taggedRow(28, QStringLiteral("Cancel")),
             test::taggedRow(29, QStringLiteral("New password")),
             test::taggedRow(30, QStringLiteral("Enter the new password")),
             test::taggedRow(31, QStringLiteral("Change password")),
             test::taggedRow(2277, QStringLiteral("Too short")),
             test::taggedRow(2278, QStringLiteral("Do not match")),
             test::taggedRow(8900, QStringLiteral("Not written %1 (%2).")),
             test::taggedRow(8902, QStringLiteral("no encryption")),
             test::taggedRow(8905, QStringLiteral("Password as before."))}));
    }

    static void TearDownTestSuite() {
        // dir_ is a raw pointer owned by the suite: it is made in SetUpTestSuite and freed here
        // once.
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        // The database is reopened for each test because TearDown closes it.
        ASSERT_TRUE(OpenTextDatabaseIn(dir_->path()));
        SetLanguage(QStringLiteral("ENG"));
        resetState();
        UserPassword = QStringLiteral("1234");
        CustomSettings.ExpPass = QStringLiteral("KREMBID");
        // A Tarv instrument, so that the menu tables never raise the login flags.
        InstrumentTable[CurrentInstrument.Slot].DeviceType = 3;
        AppFolders.UserDataDir = userDir_.path() + QLatin1Char('/');
        // Removing the settings file means each test starts with no stored password line.
        QFile::remove(SettingsFilePath());
    }

    void TearDown() override {
        AppFolders = {};
        // Both windows outlive a single opening and are found again by name, so they are deleted
        // here, or the next test would reuse them.
        for (const char* name : {"frmLogin", "frmNewPas"}) {
            delete FindForm(QString::fromLatin1(name));
        }
        CloseTextDatabase();
        resetState();
    }

    // resetState is called in both SetUp and TearDown, so a test that fails midway cannot leave a
    // login behind.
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

    // A login window as the "Password" command builds it, shown modeless.
    frmLogin* openLogin() {
        // Create_frmLogin hands back the window through a base pointer. The cast relies on it
        // always building a frmLogin.
        auto* w = static_cast<frmLogin*>(Create_frmLogin());
        w->show();
        return w;
    }

    // Types the password and presses OK; true when the window closed.
    static bool tryPassword(frmLogin* w, const QString& password) {
        // The QPointer turns null if OK deletes the window, so "closed" covers both a deleted
        // window and a hidden one.
        QPointer<frmLogin> guard(w);
        w->txtPassword()->setText(password);
        w->cmdOK()->click();
        return guard.isNull() || !guard->isVisible();
    }

    [[nodiscard]] QString level() const { return main_.level(); }

    static inline test::TempDir* dir_ = nullptr;
    test::RecordingPrompts prompts_;
    test::AccessTestWindow main_;
    // The settings file's password line, empty while there is no file.
    static QString storedPassword() {
        // A missing file gives an empty list and so an empty result. mid(6) drops the six
        // characters of "[PAS]=".
        const QStringList lines = readTextLines(SettingsFilePath()).value_or(QStringList{});
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("[PAS]="))) {
                return line.mid(6);
            }
        }
        return {};
    }

    test::TempDir userDir_;
};

TEST_F(Login, LoadsTranslatedWithAnEmptyMaskedBox) {
    frmLogin* w = openLogin();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ENG Password"));
    EXPECT_EQ(w->lblLabels(1)->text(), QStringLiteral("ENG Password"));
    EXPECT_EQ(w->cmdCancel()->text(), QStringLiteral("ENG Cancel"));
    EXPECT_EQ(w->NewButton()->text(), QStringLiteral("ENG New password"));
    EXPECT_TRUE(w->txtPassword()->text().isEmpty());
    EXPECT_EQ(w->txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->cmdOK()->isDefault());
    EXPECT_FALSE(w->NewButton()->isEnabled());
    keepPicture(w, "frmLogin.png");
}

TEST_F(Login, EachPasswordGivesItsLevel) {
    struct Case {
        const char* what;
        const char* user;
        const char* expert;
        const char* typed;
        bool startAdvanced;
        bool closes;
        bool userLogin;
        bool advanced;
        const char* level;
    };
    // Case is ignored both ways, whether in the stored or the typed password. An empty expert
    // password matches nothing, not even empty input. startAdvanced sets both flags, to show that
    // a user password drops the advanced level and a wrong one logs out.
    const Case cases[] = {
        {"user password", "1234", "KREMBID", "1234", false, true, true, false, "USER"},
        {"expert password typed in lower case", "1234", "KREMBID", "krembid", false, true, true,
         true, "ADVANCED"},
        {"user password typed in lower case", "ABCD", "KREMBID", "abcd", false, true, true, false,
         "USER"},
        {"stored password with lower-case letters", "abCD", "KREMBID", "ABcd", false, true, true,
         false, "USER"},
        {"expert password with lower-case letters", "1234", "KrembId", "KREMBID", false, true, true,
         true, "ADVANCED"},
        {"the advanced level drops back with the user password", "1234", "KREMBID", "1234", true,
         true, true, false, "USER"},
        {"equal passwords give the user level", "SAME", "SAME", "same", false, true, true, false,
         "USER"},
        {"empty user password, empty input", "", "KREMBID", "", false, true, true, false, "USER"},
        {"empty expert password never matches", "1234", "", "", false, false, false, false, "---"},
        {"wrong password logs out", "1234", "KREMBID", "12345", true, false, false, false, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserPassword = QString::fromLatin1(c.user);
        CustomSettings.ExpPass = QString::fromLatin1(c.expert);
        UserLogin = c.startAdvanced;
        AdvancedLogin = c.startAdvanced;
        prompts_.shown.clear();

        frmLogin* w = openLogin();
        EXPECT_EQ(tryPassword(w, QString::fromLatin1(c.typed)), c.closes);
        EXPECT_EQ(UserLogin, c.userLogin);
        EXPECT_EQ(AdvancedLogin, c.advanced);
        // AccessLevel is 1 only at the advanced level, and 0 for both the user level and a logout.
        EXPECT_EQ(AccessLevel, c.advanced ? 1 : 0);
        EXPECT_EQ(level(), QString::fromLatin1(c.level));
        // A refused password beeps exactly once, and an accepted one stays silent.
        EXPECT_EQ(prompts_.beeps(), c.closes ? 0 : 1);
        // The window is deleted by name so that the next case builds a fresh one.
        delete FindForm(QStringLiteral("frmLogin"));
    }
}

TEST_F(Login, WrongPasswordKeepsTheWindowForAnotherTry) {
    UserLogin = true;
    frmLogin* w = openLogin();
    // The New button is enabled only while the user is logged in as the window opens. A wrong try
    // logs out and disables it.
    ASSERT_TRUE(w->NewButton()->isEnabled());
    EXPECT_FALSE(tryPassword(w, QStringLiteral("nope")));
    EXPECT_EQ(prompts_.beeps(), 1);
    EXPECT_EQ(prompts_.messages(), 0);
    EXPECT_FALSE(w->NewButton()->isEnabled());
    // The wrong text is left selected, so the next typing replaces it.
    EXPECT_EQ(w->txtPassword()->selectedText(), QStringLiteral("nope"));
    EXPECT_EQ(level(), QStringLiteral("---"));

    EXPECT_TRUE(tryPassword(w, QStringLiteral("1234")));
    EXPECT_EQ(level(), QStringLiteral("USER"));
}

TEST_F(Login, AcceptedPasswordClosesTheWindowForGood) {
    QPointer<frmLogin> w = openLogin();
    ASSERT_TRUE(tryPassword(w, QStringLiteral("1234")));
    // Running the posted DeferredDelete events shows the window was scheduled for deletion, not
    // only hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(FindForm(QStringLiteral("frmLogin")), nullptr);
}

TEST_F(Login, CancelAndEscapeLogOut) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        UserLogin = true;
        AdvancedLogin = true;
        QPointer<frmLogin> w = openLogin();
        // The label is set to ADVANCED, so "---" afterwards proves Cancel or Escape rewrote it.
        main_.findChild<QLabel*>(QStringLiteral("UserLevel"))->setText(QStringLiteral("ADVANCED"));
        if (escape) {
            QTest::keyClick(w, Qt::Key_Escape);
        } else {
            w->cmdCancel()->click();
        }
        EXPECT_FALSE(UserLogin);
        EXPECT_FALSE(AdvancedLogin);
        EXPECT_EQ(AccessLevel, 0);
        EXPECT_EQ(level(), QStringLiteral("---"));
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        // Deleting a null QPointer does nothing, which covers a window that is already gone.
        delete w;
    }
}

TEST_F(Login, ThePasswordCommandShowsTheWindowModally) {
    // This runs inside the modal loop of ShowForm. Return acts as OK because OK is the default
    // button.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<frmLogin*>(FindForm(QStringLiteral("frmLogin")));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isModal());
        QTest::keyClicks(w->txtPassword(), QStringLiteral("krembid"));
        QTest::keyClick(w->txtPassword(), Qt::Key_Return);
    });
    // Ends the modal display should the window not take the password.
    QTimer::singleShot(20000, [] {
        if (QWidget* w = FindForm(QStringLiteral("frmLogin"))) {
            w->hide();
        }
    });
    ShowForm(QStringLiteral("frmLogin"), FormShow::Modal);
    EXPECT_TRUE(AdvancedLogin);
    EXPECT_EQ(level(), QStringLiteral("ADVANCED"));
}

// The operator types straight away: the cursor stands in the password box when the window
// opens, so Enter never counts as an empty password.
TEST_F(Login, TypingGoesIntoThePasswordBoxAsTheWindowOpens) {
    UserLogin = true;
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<frmLogin*>(FindForm(QStringLiteral("frmLogin")));
        ASSERT_NE(w, nullptr);
        // Focus is checked before typing. If no widget has focus, the keys go to the window so the
        // modal loop can still end.
        QWidget* focus = w->focusWidget();
        EXPECT_EQ(focus, w->txtPassword());
        QTest::keyClicks(focus != nullptr ? focus : w, QStringLiteral("krembid"));
        QTest::keyClick(focus != nullptr ? focus : w, Qt::Key_Return);
    });
    QTimer::singleShot(20000, [] {
        if (QWidget* w = FindForm(QStringLiteral("frmLogin"))) {
            w->hide();
        }
    });
    ShowForm(QStringLiteral("frmLogin"), FormShow::Modal);
    EXPECT_TRUE(AdvancedLogin);
    EXPECT_TRUE(prompts_.shown.empty()) << "no beep for an empty password";
}

TEST_F(Login, NewButtonHidesTheLoginAndOpensTheNewPasswordWindow) {
    UserLogin = true;
    frmLogin* w = openLogin();
    w->txtPassword()->setText(QStringLiteral("typed"));
    // New hides the login window without deleting it: FindForm still returns it, and its box is
    // emptied.
    w->NewButton()->click();

    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(FindForm(QStringLiteral("frmLogin")), w);
    EXPECT_TRUE(w->txtPassword()->text().isEmpty());
    EXPECT_TRUE(w->NewButton()->isEnabled());
    EXPECT_TRUE(IsFormShown(QStringLiteral("frmNewPas")));
    EXPECT_TRUE(UserLogin);
}

class NewPassword : public Login {
  protected:
    frmNewPas* openNewPassword() {
        // The window is looked up by name after being shown, and is null if no window of that name
        // exists.
        ShowNewPasswordWindow();
        return qobject_cast<frmNewPas*>(FindForm(QStringLiteral("frmNewPas")));
    }

    static void enter(frmNewPas* w, const QString& first, const QString& second) {
        w->txtPassword()->setText(first);
        w->txtSecond()->setText(second);
        w->cmdOK()->click();
    }
};

TEST_F(NewPassword, LoadsTranslatedWithTwoEmptyMaskedBoxes) {
    frmNewPas* w = openNewPassword();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ENG Change password"));
    EXPECT_EQ(w->lblLabels(0)->text(), QStringLiteral("ENG Enter the new password"));
    EXPECT_EQ(w->lblLabels(1)->text(), QStringLiteral("ENG Enter the new password"));
    EXPECT_EQ(w->cmdCancel()->text(), QStringLiteral("ENG Cancel"));
    EXPECT_EQ(w->txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txtSecond()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w->txtPassword()->text().isEmpty());
    EXPECT_TRUE(w->txtSecond()->text().isEmpty());
    keepPicture(w, "frmNewPas.png");
}

TEST_F(NewPassword, TheCursorStandsInTheFirstBoxWhenTheWindowOpens) {
    frmNewPas* w = openNewPassword();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->txtPassword());
}

TEST_F(NewPassword, ChecksLengthAndRepetition) {
    struct Case {
        const char* first;
        const char* second;
        int refusal;  // text id of the message, 0 when accepted
    };
    // Fewer than four characters, or none, are refused with 2277. Two different boxes are refused
    // with 2278. Boxes that differ only in case are accepted, and so are spaces.
    const Case cases[] = {
        {"abc", "abc", 2277}, {"", "", 2277},      {"abcd", "abce", 2278},
        {"abcd", "", 2278},   {"abcd", "ABCD", 0}, {"Pass word", "pass WORD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        UserPassword = QStringLiteral("1234");
        QFile::remove(SettingsFilePath());
        prompts_.shown.clear();
        frmNewPas* w = openNewPassword();
        enter(w, QString::fromLatin1(c.first), QString::fromLatin1(c.second));

        // Both boxes are emptied whether the password is accepted or refused, so nothing typed
        // stays on screen.
        EXPECT_TRUE(w->txtPassword()->text().isEmpty());
        EXPECT_TRUE(w->txtSecond()->text().isEmpty());
        if (c.refusal != 0) {
            ASSERT_EQ(prompts_.shown.size(), 1U);
            EXPECT_EQ(prompts_.shown[0].kind, Kind::Message);
            EXPECT_EQ(prompts_.shown[0].text, GetText(c.refusal));
            EXPECT_EQ(prompts_.shown[0].title, QStringLiteral("ENG New password"));
            EXPECT_EQ(prompts_.shown[0].icon, PromptIcon::Warning);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(UserPassword, QStringLiteral("1234"));
            EXPECT_TRUE(storedPassword().isEmpty());
        } else {
            EXPECT_TRUE(prompts_.shown.empty());
            EXPECT_FALSE(w->isVisible());
            // The password is kept in upper case: "abcd" becomes "ABCD" and "Pass word" becomes
            // "PASS WORD".
            EXPECT_EQ(UserPassword, QString::fromLatin1(c.first).toUpper());
            // Written encrypted, never in clear.
            const QString stored = storedPassword();
            EXPECT_TRUE(IsProtectedPassword(stored));
            // The stored line decrypts with the key kept under the user folder.
            EXPECT_EQ(UnprotectPassword(stored, userDir_.path()), UserPassword);
            const QByteArray file = readAll(SettingsFilePath());
            // Neither the upper-case form nor the typed form appears anywhere in the file's bytes.
            EXPECT_FALSE(file.contains(UserPassword.toLatin1()));
            EXPECT_FALSE(file.contains(QByteArray(c.first)));
        }
    }
}

TEST_F(NewPassword, CancelStoresNothingAndForgetsTheBoxes) {
    // Both passes reuse the one window, since Cancel only hides it.
    for (const bool escape : {false, true}) {
        frmNewPas* w = openNewPassword();
        w->txtPassword()->setText(QStringLiteral("secret"));
        w->txtSecond()->setText(QStringLiteral("secret"));
        if (escape) {
            QTest::keyClick(w, Qt::Key_Escape);
        } else {
            w->cmdCancel()->click();
        }
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->txtPassword()->text().isEmpty());
        EXPECT_TRUE(w->txtSecond()->text().isEmpty());
        EXPECT_EQ(UserPassword, QStringLiteral("1234"));
        // Cancel must not create a settings file.
        EXPECT_FALSE(QFile::exists(SettingsFilePath()));
    }
}

TEST_F(NewPassword, TheWindowIsHiddenNeverRebuilt) {
    frmNewPas* first = openNewPassword();
    first->cmdCancel()->click();
    // The same pointer comes back after Cancel, and the window is shown again.
    EXPECT_EQ(openNewPassword(), first);
    EXPECT_TRUE(first->isVisible());
}

// A new password the settings file cannot take is not taken: the next start would read the old
// one. The operator is told which file, why and what it means, not with a beep only.
TEST_F(NewPassword, APasswordThatCannotBeSavedIsToldAndNotTaken) {
    // A directory made at the key's path stops the key file from being written, so saving the
    // password fails.
    const QString key = PasswordKeyPath(userDir_.path());
    QFile::remove(key);
    ASSERT_TRUE(QDir().mkpath(key));
    prompts_.shown.clear();
    frmNewPas* w = openNewPassword();
    enter(w, QStringLiteral("neW1"), QStringLiteral("new1"));
    // The window still closes, and the failure is reported by message, not kept on screen.
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(QDir().rmdir(key));
    ASSERT_EQ(prompts_.shown.size(), 1U);
    EXPECT_EQ(prompts_.shown[0].kind, Kind::Message);
    // The message names the settings file, the reason (text 8902) and what it means (text 8905).
    EXPECT_TRUE(prompts_.shown[0].text.contains(SettingsFilePath()));
    EXPECT_TRUE(prompts_.shown[0].text.contains(GetText(8902)));
    EXPECT_TRUE(prompts_.shown[0].text.contains(GetText(8905)));
    EXPECT_EQ(UserPassword, QStringLiteral("1234"));
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
    // The old password still logs in and the new one does not, matching what the next start would
    // read.
    frmLogin* login = openLogin();
    EXPECT_FALSE(tryPassword(login, QStringLiteral("new1")));
    EXPECT_TRUE(tryPassword(login, QStringLiteral("1234")));
}

TEST_F(NewPassword, TheNewPasswordLogsIn) {
    // "neW1" and "new1" match regardless of case, and the password is stored as "NEW1", so
    // lower-case "new1" logs in.
    enter(openNewPassword(), QStringLiteral("neW1"), QStringLiteral("new1"));
    frmLogin* w = openLogin();
    EXPECT_TRUE(tryPassword(w, QStringLiteral("new1")));
    EXPECT_EQ(level(), QStringLiteral("USER"));
}

TEST_F(NewPassword, AStoredPasswordThatCannotBeReadLetsOnlyTheExpertInToSetANewOne) {
    // As the settings reader leaves it when the key is lost: the default, an empty text and
    // the stored value itself let no user in.
    const QString stored = QStringLiteral("{SB1}c2VhbGVkIHVuZGVyIGEgbG9zdCBrZXk=");
    CustomSettings.DefPass = QStringLiteral("0000");
    // The user password is cleared and the access codes are emptied, so only the unreadable marker
    // stands for the stored password.
    UnreadableStoredPassword = stored;
    UserPassword.clear();
    DeviceAccessCodes = {};
    for (const QString& typed : {QStringLiteral("0000"), QString(), stored}) {
        frmLogin* w = openLogin();
        EXPECT_FALSE(tryPassword(w, typed));
        EXPECT_FALSE(UserLogin);
        delete FindForm(QStringLiteral("frmLogin"));
    }
    // The expert gets in and may set a new password, which ends the matter.
    frmLogin* w = openLogin();
    EXPECT_TRUE(tryPassword(w, QStringLiteral("KREMBID")));
    delete FindForm(QStringLiteral("frmLogin"));
    // After the expert login, the New button opens up even though no user password can be read.
    ASSERT_TRUE(openLogin()->NewButton()->isEnabled());
    enter(openNewPassword(), QStringLiteral("fresh1"), QStringLiteral("fresh1"));
    // Saving a new password clears the unreadable marker and replaces the stored line.
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
    EXPECT_EQ(UnprotectPassword(storedPassword(), userDir_.path()), QStringLiteral("FRESH1"));
    delete FindForm(QStringLiteral("frmLogin"));
    EXPECT_TRUE(tryPassword(openLogin(), QStringLiteral("fresh1")));
    EXPECT_EQ(level(), QStringLiteral("USER"));
}

// ClearSecret empties the box and its undo history, so undo cannot bring the typed secret back.
TEST(ClearSecret, LeavesNothingToUndo) {
    QLineEdit box;
    QTest::keyClicks(&box, QStringLiteral("secret"));
    ASSERT_TRUE(box.isUndoAvailable());
    ClearSecret(&box);
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_FALSE(box.isUndoAvailable());
}

}  // namespace
}  // namespace pelm
