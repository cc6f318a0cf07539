// The settings the options window takes as it opens hold no password. These probes look at the
// paths beside that: what Cancel puts back, field by field; what an end while the window stands
// open writes, and whether the next start reads it back whole, password and all; a stored
// password that cannot be read (its key gone); an OK whose save cannot seal the password (a
// folder stands where the key goes). Nowhere may the password reach the file in the clear.
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <utility>
#include <vector>

#include "base/SessionEndState.h"
#include "core/OptionsFixture.h"
#include "core/PasswordStore.h"
#include "core/Startup.h"
#include "state/AccessFlags.h"

namespace pelm {
namespace {

class OptionsSnapshotReviewProbe : public test::OptionsFixture {
  protected:
    void SetUp() override {
        test::OptionsFixture::SetUp();
        UnreadableStoredPassword.reset();
        SetOperatorUserPassword(password);
        ASSERT_TRUE(SalvaOpzioni());
        key = PasswordKeyPath(dir.path());
        ASSERT_TRUE(QFile::exists(key));
        fileBefore = settingsLines();
        prompts.shown.clear();
    }

    void TearDown() override {
        if (!window.isNull()) {
            window->cmdCancel->click();
            settleAll();
        }
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        // A stored password that could not be read is a record of the whole program.
        UnreadableStoredPassword.reset();
        test::OptionsFixture::TearDown();
    }

    static void settleAll() {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    [[nodiscard]] static QStringList butPassword(QStringList lines) {
        lines.removeIf(
            [](const QString& line) { return line.startsWith(QLatin1String("[PAS]")); });
        return lines;
    }

    [[nodiscard]] static QString passwordLine(const QStringList& lines) {
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("[PAS]"))) {
                return line;
            }
        }
        return {};
    }

    // No line of the file holds the operator's password as typed.
    [[nodiscard]] bool passwordInClear() const {
        for (const QString& line : settingsLines()) {
            if (line.contains(password)) {
                return true;
            }
        }
        return false;
    }

    // The operator's changes made with the window's own controls: Italian chosen on the
    // language page, a logged item added (slot 3, entry 6), the days kept typed as 45 and the
    // page left (which takes the boxes).
    frmOptions& openAndChange() {
        frmOptions& w = open();
        w.Command1[1]->click();
        settleAll();
        w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
        settleAll();
        w.cmbInst->setCurrentIndex(2);
        w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
        w.cmdAddLog->click();
        w.txtLogDays->setText(QStringLiteral("45"));
        settleAll();
        w.SSTab1->setCurrentIndex(frmOptions::TabLanguage);
        settleAll();
        return w;
    }

    void takeSessionEnd() {
        loop.clear();
        SetProgramStage(ProgramStage::Running);
        TakeSessionEnd();
        settleAll();
    }

    // Reads the file as the next start does.
    void startAgain() {
        resetRecords();
        UserPassword.clear();
        UnreadableStoredPassword.reset();
        ASSERT_TRUE(LeggoOpzioni());
    }

    const QString password = QStringLiteral("SILVERBIRCH");
    QString key;
    QStringList fileBefore;
};

// Cancel puts back every field the file holds: written again after Cancel, the file is the one
// the window opened over (but the password's line, sealed afresh), and it reads back with the
// operator's password.
TEST_F(OptionsSnapshotReviewProbe, CancelPutsBackEveryFieldOfTheFile) {
    frmOptions& w = openAndChange();
    ASSERT_EQ(LanguageCode, QStringLiteral("ITA")) << "the language was not chosen";
    ASSERT_EQ(LogSettings.ItemCount, 3) << "the item was not added";
    ASSERT_EQ(LogSettings.Days, 45) << "the days typed were not taken";
    w.cmdCancel->click();
    settleAll();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
    EXPECT_EQ(UserPassword, password);
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(butPassword(settingsLines()), butPassword(fileBefore));
    EXPECT_FALSE(passwordInClear());
    startAgain();
    EXPECT_EQ(UserPassword, password);
    EXPECT_EQ(LogSettings.ItemCount, 2);
    EXPECT_EQ(LogSettings.Days, 30);
}

// An end while the window holds those changes writes what Cancel puts back, every field of it,
// and the next start reads it with the operator's password.
TEST_F(OptionsSnapshotReviewProbe, AnEndWhileOpenWritesWhatCancelPutsBackAndItReadsBack) {
    static_cast<void>(openAndChange());
    ASSERT_EQ(LogSettings.Days, 45);
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    takeSessionEnd();
    ASSERT_TRUE(QFile::exists(SettingsFilePath())) << "the end wrote no settings";
    EXPECT_EQ(butPassword(settingsLines()), butPassword(fileBefore));
    EXPECT_FALSE(passwordInClear());
    startAgain();
    EXPECT_EQ(UserPassword, password);
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
    EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
    EXPECT_EQ(LogSettings.ItemCount, 2);
    EXPECT_EQ(LogSettings.Days, 30);
}

// A stored password that cannot be read (its key gone before the start) stays in the file as it
// stood, both through an end while the window is open and through Cancel: neither the empty
// password in memory nor a new key's seal takes its place.
TEST_F(OptionsSnapshotReviewProbe, AStoredPasswordThatCannotBeReadGoesBackAsItStood) {
    const QString stored = passwordLine(fileBefore);
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_TRUE(QFile::remove(key));
    startAgain();
    ASSERT_TRUE(UnreadableStoredPassword.has_value()) << "the password read without its key";
    prompts.shown.clear();
    frmOptions& w = openAndChange();
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    takeSessionEnd();
    ASSERT_TRUE(QFile::exists(SettingsFilePath())) << "the end wrote no settings";
    EXPECT_EQ(passwordLine(settingsLines()), stored) << "the stored password was replaced";
    EXPECT_EQ(butPassword(settingsLines()), butPassword(fileBefore));
    if (!window.isNull()) {
        w.cmdCancel->click();
        settleAll();
    }
    EXPECT_TRUE(UnreadableStoredPassword.has_value()) << "Cancel forgot the stored password";
    EXPECT_TRUE(UserPassword.isEmpty()) << "Cancel made a password one can log in with";
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(passwordLine(settingsLines()), stored);
}

// OK while the password cannot be sealed (a folder where its key goes): the operator is told,
// with the key's path; the file stays whole as it was, never holding the password in the clear
// nor losing its line. Once the key can be made, the close's save writes the confirmed language
// and the next start reads it with the operator's password.
TEST_F(OptionsSnapshotReviewProbe, AnOkThatCannotSealIsToldAndTheEndWritesItLater) {
    ASSERT_TRUE(QFile::remove(key));
    ASSERT_TRUE(QDir().mkpath(key));
    frmOptions& w = openAndChange();
    w.cmdOK->click();
    settleAll();
    ASSERT_TRUE(closed());
    bool toldWithKey = false;
    for (const auto& shown : prompts.shown) {
        toldWithKey = toldWithKey || (shown.kind == test::RecordingPrompts::Kind::Message &&
                                      shown.text.contains(key));
    }
    EXPECT_TRUE(toldWithKey) << "the failed save was not told with the key's path";
    EXPECT_EQ(settingsLines(), fileBefore) << "the file changed though the save failed";
    EXPECT_FALSE(passwordInClear());
    EXPECT_EQ(LanguageCode, QStringLiteral("ITA")) << "the confirmed language was dropped";
    EXPECT_EQ(UserPassword, password);
    ASSERT_TRUE(QDir(key).removeRecursively());
    takeSessionEnd();
    EXPECT_FALSE(passwordInClear());
    startAgain();
    EXPECT_EQ(UserPassword, password);
    EXPECT_EQ(LanguageCode, QStringLiteral("ITA"));
    EXPECT_EQ(LogSettings.Days, 45);
}

// The key goes from the per-user folder while pelm runs (the file's password sealed with it, the
// settings unchanged since their last save). Were the end's save skipped as "nothing changed",
// the file would keep a password sealed with a key that is no more: the next start could not read
// it and no user login would be possible, though pelm held the password. The end seals it again.
TEST_F(OptionsSnapshotReviewProbe, AnEndAfterTheKeyWentSealsThePasswordAgain) {
    // The settings as last saved: the end has nothing new to write.
    ASSERT_TRUE(QFile::remove(key));
    takeSessionEnd();
    startAgain();
    EXPECT_FALSE(UnreadableStoredPassword.has_value())
        << "the next start cannot read the password: the end left it sealed with the key gone";
    EXPECT_EQ(UserPassword, password);
}

// A file with lines that do not read (a damaged key with its lines) and an earlier version's plain password: Cancel and an end while
// the window stands open give back every line as it stood but the password's, which is sealed
// now, and the next start reads the password.
TEST_F(OptionsSnapshotReviewProbe, AFileWithLinesThatDoNotReadComesBackWholeAndSealed) {
    QStringList odd;
    for (const QString& line : fileBefore) {
        if (line.startsWith(QLatin1String("[PAS]="))) {
            odd << QStringLiteral("[PAS]=") + password;
        } else {
            odd << line;
        }
    }
    odd.insert(odd.size() - 1, QStringLiteral("[Q#Z]=kept as it stood"));
    odd.insert(odd.size() - 1, QStringLiteral("a line of it"));
    ASSERT_TRUE(writeOwnTextFile(SettingsFilePath(), odd));
    startAgain();
    ASSERT_EQ(UserPassword, password);
    const QStringList kept = butPassword(odd);
    frmOptions& w = openAndChange();
    w.cmdCancel->click();
    settleAll();
    ASSERT_TRUE(closed());
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(butPassword(settingsLines()), kept) << "after Cancel";
    EXPECT_FALSE(passwordInClear());
    ASSERT_TRUE(writeOwnTextFile(SettingsFilePath(), odd));
    startAgain();
    static_cast<void>(openAndChange());
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    takeSessionEnd();
    EXPECT_EQ(butPassword(settingsLines()), kept) << "after an end";
    EXPECT_FALSE(passwordInClear()) << "the end wrote the password in the clear";
    if (!window.isNull()) {
        window->cmdCancel->click();
        settleAll();
    }
    startAgain();
    EXPECT_EQ(UserPassword, password);
}

// Other links stored: the TCP link (port 99 in the file), the modem with its init string, the
// server mode. Opened over each, the window's Cancel and an end while it stands open leave the
// file as it was (but the password's line, sealed afresh), and it reads back as the start read it.
TEST_F(OptionsSnapshotReviewProbe, OtherLinksStoredComeBackWholeThroughCancelAndAnEnd) {
    const auto tcp = [] {
        LinkSettings.LinkType = 3;
        LinkSettings.ComPort = 99;
        LinkSettings.SavedPort = 99;
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = 5020;
    };
    const auto modem = [] {
        LinkSettings.ModemMode = true;
        LinkSettings.MdmInit = QStringLiteral("ATZ&F");
    };
    const auto server = [] { LinkSettings.ServerMode = true; };
    const std::vector<std::pair<const char*, std::function<void()>>> links{
        {"tcp", tcp}, {"modem", modem}, {"server", server}};
    for (const auto& [name, setUp] : links) {
        SCOPED_TRACE(name);
        startAgain();
        setUp();
        ASSERT_TRUE(SalvaOpzioni());
        startAgain();
        const QStringList stored = settingsLines();
        ASSERT_NE(butPassword(stored), butPassword(fileBefore)) << "the link was not stored";
        frmOptions& w = openAndChange();
        w.cmdCancel->click();
        settleAll();
        ASSERT_TRUE(closed());
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(butPassword(settingsLines()), butPassword(stored)) << "after Cancel";
        static_cast<void>(openAndChange());
        ASSERT_TRUE(QFile::remove(SettingsFilePath()));
        takeSessionEnd();
        EXPECT_EQ(butPassword(settingsLines()), butPassword(stored)) << "after an end";
        if (!window.isNull()) {
            window->cmdCancel->click();
            settleAll();
        }
        ASSERT_TRUE(closed());
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        // Back to the stored serial link for the next.
        startAgain();
        LinkSettings = {};
        ASSERT_TRUE(QFile::remove(SettingsFilePath()));
        ASSERT_TRUE(writeOwnTextFile(SettingsFilePath(), fileBefore));
    }
}

}  // namespace
}  // namespace pelm
