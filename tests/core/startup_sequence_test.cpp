/*
 * Tests the start-up sequence end to end by calling StartUp on a per-user folder the test has
 * prepared. The tests write settings files, hold lock files or remove databases, then check what
 * StartUp returns: std::nullopt when the program starts and stays up, kExitOk or kExitFailure when
 * it ends. They also check the settings written, the main window, the folders, the recorded
 * main-loop operations and the prompts shown. The first-installation window is driven by a hook
 * that acts on it once it is the active modal widget. Last come the rules that turn the edition's
 * company and product names into the per-user folder's path.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "base/EventPump.h"
#include "core/StartupFixture.h"
#include "core/windows/frmFirstInstall.h"
#include "datalog/DataLogTable.h"
#include "support/ScriptedSlave.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/VbColor.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The main-loop operations of a start-up that ends on the link type.
QStringList offlineStartOn(int linkType) {
    // AbilitaMenu is expected twice, before and after the link switch; the tests below pass 3 for
    // the starts on [COM]=99 settings and 1 for the serial start whose port comes from the command
    // line.
    return {QStringLiteral("GoOffline"),
            QStringLiteral("MostraLivelloUtente"),
            QStringLiteral("CreaMenuComandi"),
            QStringLiteral("AbilitaMenu"),
            QStringLiteral("CambiaConnessione(%1)").arg(linkType),
            QStringLiteral("AbilitaMenu")};
}

// Adds to the fixture a way to drive the first-installation window and a way to read the
// instrument list back.
class StartupSequence : public test::StartupFixture {
  protected:
    // The first-installation window, acted on once it is up.
    static void scriptFirstInstallation(std::function<void(frmFirst&)> act) {
        // The zero timer is queued before RunFirstInstallation runs the modal window, so act fires
        // inside that window's event loop, when activeModalWidget is the frmFirst.
        SettingsHooks.firstInstallation = [act = std::move(act)] {
            QTimer::singleShot(0, [act] {
                auto* window = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
                // An ASSERT inside a lambda only leaves the lambda: with no frmFirst up, act is
                // skipped and the failure is recorded.
                ASSERT_NE(window, nullptr);
                act(*window);
            });
            return RunFirstInstallation();
        };
    }

    // Returns the instrument list's texts in order, so a whole list can be compared in one EXPECT.
    [[nodiscard]] static QStringList listed() {
        QStringList names;
        const QComboBox* list = MainWindow().InstList();
        for (int i = 0; i < list->count(); ++i) {
            names << list->itemText(i);
        }
        return names;
    }
};

TEST_F(StartupSequence, AFirstStartGoesThroughTheFirstInstallationWindowAndWritesTheSettings) {
    scriptFirstInstallation([](frmFirst& window) {
        window.Command1[1]->click();  // Italian
        // Choosing TCP is what makes the window ask for an address and port.
        window.Option3->click();      // TCP, with the address it then asks for
        const QStringList address{"127", "0", "0", "1"};
        for (int k = 0; k < 4; ++k) {
            // txtIP takes a size_t index, so the int loop counter is cast.
            window.txtIP[static_cast<size_t>(k)]->setText(address[k]);
        }
        window.txtPort->setText(QStringLiteral("502"));
        window.OKButton->click();
    });
    // With no settings file the start is a first start and goes through the window.
    ASSERT_FALSE(QFileInfo::exists(settingsPath()));

    // std::nullopt means the program started and keeps running.
    EXPECT_EQ(StartUp({}), std::nullopt);

    const auto lines = readTextLines(settingsPath());
    ASSERT_TRUE(lines.has_value());
    ASSERT_GE(lines->size(), 2);
    EXPECT_EQ(lines->at(0), QStringLiteral("[LAN]=ITA"));
    // The TCP choice is stored as 99 on the [COM] line, as in the other TCP starts here.
    EXPECT_EQ(lines->at(1), QStringLiteral("[COM]=99,9600,n,8,1"));
    EXPECT_EQ(LanguageCode, QStringLiteral("ITA"));
    EXPECT_TRUE(FirstStart);

    // The folder fields end with '/', while LogFolder returns the log folder without it.
    EXPECT_EQ(AppFolders.UserDataDir, userDir() + QLatin1Char('/'));
    EXPECT_EQ(AppFolders.LogDir, userDir() + QStringLiteral("/Log/"));
    EXPECT_EQ(LogFolder(), userDir() + QStringLiteral("/Log"));
    EXPECT_TRUE(QFileInfo::exists(userDir() + QStringLiteral("/pelm.db")));
    EXPECT_TRUE(TextDatabaseOpen());
    // mid(0, 3) returns three items only if at least three captions were loaded.
    EXPECT_EQ(LogCaptions.mid(0, 3).size(), 3);

    // The edition's customisation is read and applied.
    EXPECT_EQ(CustomSettings.ProNaml, QStringLiteral("PELM Remote Control"));
    frmMain& window = MainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.StepPanel()->isVisible());
    EXPECT_EQ(window.backColor(), fromVbColor(CustomSettings.ColSfon));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("DEVICE 01")});
    EXPECT_EQ(window.InstList()->currentIndex(), 0);
    // The screenshot is saved next to the test binary for a person to look at; nothing compares
    // it.
    window.grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/startup_first.png"));

    EXPECT_EQ(operations(), offlineStartOn(3));
    EXPECT_FALSE(ModemState.CallRequest);
    EXPECT_TRUE(prompts.shown.empty());
}

// The main window speaks the language of the settings file from the start.
class StartupLanguage : public StartupSequence,
                        public ::testing::WithParamInterface<const char*> {};

// Each language code gets a minimal settings file, and three menu items must show the text of
// their id in that language.
TEST_P(StartupLanguage, TheMainWindowSpeaksTheStoredLanguage) {
    const QString code = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QDir().mkpath(userDir()));
    ASSERT_TRUE(writeTextLines(
        settingsPath(), {QStringLiteral("[LAN]=") + code, QStringLiteral("[COM]=99,9600,n,8,1")}));

    EXPECT_EQ(StartUp({QStringLiteral("/NO_PI")}), std::nullopt);

    EXPECT_EQ(LanguageCode, code);
    const frmMain& window = MainWindow();
    for (const auto& [name, id] : {std::pair{"mnuView", 2000}, std::pair{"mnuViewFrontPanel", 2007},
                                   std::pair{"mnuConfOptions", 2012}}) {
        SCOPED_TRACE(name);
        QAction* item = window.menuItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        // Comparing with GetTextLang at LanguageIndex makes a menu built in any other language
        // fail.
        EXPECT_EQ(item->text(), GetTextLang(id, LanguageIndex));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, StartupLanguage,
                         ::testing::Values("ENG", "ITA", "FRA", "DEU", "ESP"));

TEST_F(StartupSequence, WithTheRealOperationsTheWindowShowsTheLevelAndConnectsTheLink) {
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
    writeSettings(QStringLiteral("99,9600,n,8,1"),
                  {QStringLiteral("[IP0]=127"), QStringLiteral("[IP3]=1"),
                   QStringLiteral("[IPP]=%1").arg(peer.serverPort())});
    setLoopOps(nullptr);
    setEventPump(nullptr);

    EXPECT_EQ(StartUp({QStringLiteral("/EXPOK")}), std::nullopt);

    frmMain& window = MainWindow();
    EXPECT_EQ(window.statusPanel(QStringLiteral("UserLevel"))->text(), QStringLiteral("ADVANCED"));
    EXPECT_EQ(window.statusPanel(QStringLiteral("Settings"))->text(),
              QStringLiteral("VU42 [127.0.0.1]"));
    // The link must really connect to the local server, within 30 seconds.
    EXPECT_TRUE(peer.hasPendingConnections() || peer.waitForNewConnection(30000));
    window.grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/startup_tcp.png"));
}

// Command2 leaves the window; the program then ends with kExitOk, writes no settings and runs no
// main-loop operation.
TEST_F(StartupSequence, EndingTheFirstInstallationEndsTheProgramWithoutSettings) {
    scriptFirstInstallation([](frmFirst& window) { window.Command2->click(); });

    EXPECT_EQ(StartUp({}), kExitOk);

    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    EXPECT_FALSE(MainWindow().isVisible());
    EXPECT_TRUE(operations().isEmpty());
    EXPECT_FALSE(FirstStart);
}

// [MOD]=1 ATZ turns on modem mode, and the start asks for a call.
TEST_F(StartupSequence, StoredSettingsStartTheirLinkAndAModemCall) {
    writeSettings(QStringLiteral("99,9600,n,8,1"), {QStringLiteral("[MOD]=1 ATZ")});

    EXPECT_EQ(StartUp({QStringLiteral("/NO_PI")}), std::nullopt);

    EXPECT_FALSE(FirstStart);
    EXPECT_TRUE(LinkSettings.ModemMode);
    EXPECT_TRUE(ModemState.CallRequest);
    // Three slot lines only: the list is filled but nothing is selected.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("ALPHA"), QStringLiteral("BETA"),
                                     QStringLiteral("GAMMA")}));
    // An index of -1 means no item is current.
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), -1);
    EXPECT_EQ(operations(), offlineStartOn(3));
}

// /COM: 5 overrides the stored port 02: COM5 opens /dev/ttyS4, one below the COM number, at the
// stored 19200 baud.
TEST_F(StartupSequence, ASerialLinkOpensItsPortAfterTheSwitchOnTheCommandLinePort) {
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    writeSettings(QStringLiteral("02,19200,e,8,1"));

    EXPECT_EQ(StartUp({QStringLiteral("/COM:"), QStringLiteral("5")}), std::nullopt);

    EXPECT_EQ(operations(), offlineStartOn(1));
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS4"));
    EXPECT_EQ(port.settings.baudRate, 19200);
    EXPECT_FALSE(LinkSettings.ComOpenError);
}

// COM3 maps to /dev/ttyS2 by the same rule, and the one message names both.
TEST_F(StartupSequence, ASerialPortThatCannotBeOpenedIsReportedOnce) {
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    port.refuseOpen = true;
    writeSettings(QStringLiteral("03,9600,n,8,1"));

    EXPECT_EQ(StartUp({QStringLiteral("/NO_PI")}), std::nullopt);

    EXPECT_TRUE(LinkSettings.ComOpenError);
    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.front().text.contains(QStringLiteral("COM3 (/dev/ttyS2)")));
}

TEST_F(StartupSequence, ADatabaseThatCannotBeOpenedEndsTheProgramBeforeTheMainWindow) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    // A folder named pelm.db cannot be opened as the database, so start-up ends with a Critical
    // message before any main-loop operation.
    ASSERT_TRUE(QDir(userDir()).mkpath(QStringLiteral("pelm.db")));  // a folder in its place

    EXPECT_EQ(StartUp({}), kExitFailure);

    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(prompts.shown.front().text.startsWith(QStringLiteral("The program database ")));
    EXPECT_EQ(prompts.shown.front().icon, PromptIcon::Critical);
    EXPECT_FALSE(MainWindowLoaded());
    EXPECT_TRUE(operations().isEmpty());
}

TEST_F(StartupSequence, MissingTranslationsEndTheProgramBeforeTheMainWindow) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    // translations.db is removed from the data folder the fixture provides.
    ASSERT_TRUE(QFile::remove(QDir(dataDir()).filePath(QStringLiteral("translations.db"))));

    EXPECT_EQ(StartUp({}), kExitFailure);

    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_TRUE(
        prompts.shown.front().text.startsWith(QStringLiteral("The translations database ")));
    EXPECT_FALSE(MainWindowLoaded());
}

TEST_F(StartupSequence, ALoginFromTheCommandLineIsWrittenToTheDebugLog) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));

    EXPECT_EQ(StartUp({QStringLiteral("/LOG"), QStringLiteral("/EXPOK")}), std::nullopt);

    EXPECT_EQ(AccessLevel, 1);
    const QDate today = QDate::currentDate();
    // The debug log is Log/yyyy-MM/dd/Log <SessionId>.txt under the per-user folder, dated today.
    const QString log =
        QStringLiteral("%1/Log/%2/%3/Log %4.txt")
            .arg(userDir(), today.toString(QStringLiteral("yyyy-MM")),
                 today.toString(QStringLiteral("dd")), CommandLineOptions.SessionId);
    const auto lines = readTextLines(log);
    ASSERT_TRUE(lines.has_value()) << log.toStdString();
    EXPECT_TRUE(std::any_of(lines->begin(), lines->end(), [](const QString& line) {
        return line.endsWith(
            QStringLiteral(" - [LeggoCommandLine] /EXPOK: advanced level without a password"));
    }));
    // 0x0077 covers every group and other permission bit in QFile::Permissions, so the Log folder
    // must be private to its owner.
    EXPECT_EQ(QFileInfo(userDir() + QStringLiteral("/Log")).permissions() & 0x0077, 0);
}

// /PWOK is passed, yet no customisation, folder or login is set, which shows the refusal comes
// before all of them.
TEST_F(StartupSequence, ASecondInstanceIsRefusedBeforeAnythingElse) {
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    QLockFile first(QDir(runtimeDir()).filePath(kSingleInstanceLockName));
    ASSERT_TRUE(first.tryLock(0));

    EXPECT_EQ(StartUp({QStringLiteral("/PWOK")}), kExitFailure);

    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.front().text,
              QStringLiteral("Another instance of this software is already running!"));
    EXPECT_TRUE(CustomSettings.ProNaml.isEmpty());
    EXPECT_TRUE(AppFolders.UserDataDir.isEmpty());
    EXPECT_FALSE(UserLogin);
    EXPECT_FALSE(MainWindowLoaded());
}

// Two instances with runtime folders of their own still share the per-user folder: the second
// is refused before it opens the program database or reads the settings.
TEST_F(StartupSequence, ASecondInstanceOnTheSameUserFolderIsRefused) {
    // Here the lock is taken in the per-user folder, not in the runtime folder.
    writeSettings(QStringLiteral("99,9600,n,8,1"));
    QLockFile first(QDir(userDir()).filePath(kSingleInstanceLockName));
    ASSERT_TRUE(first.tryLock(0));

    EXPECT_EQ(StartUp({}), kExitFailure);

    ASSERT_EQ(prompts.messages(), 1);
    EXPECT_EQ(prompts.shown.front().text,
              QStringLiteral("Another instance of this software is already running!"));
    // Having no pelm.db shows the refusal came before the database was opened.
    EXPECT_FALSE(QFileInfo::exists(QDir(userDir()).filePath(QStringLiteral("pelm.db"))));
    EXPECT_FALSE(MainWindowLoaded());
    // The reset clears what the refused start left, so the next StartUp begins from fresh state.
    ResetStartupState();
    prompts.shown.clear();

    EXPECT_EQ(StartUp({QStringLiteral("/NO_PI")}), std::nullopt);
    EXPECT_TRUE(prompts.shown.empty());
}

// Drops PELM_USER_DIR so the per-user folder is built under XDG_DATA_HOME, pointed at a temporary
// home.
class StartupFolders : public test::StartupFixture {
  protected:
    StartupFolders() : savedDataHome_(qgetenv("XDG_DATA_HOME")) {
        qunsetenv("PELM_USER_DIR");
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    }
    ~StartupFolders() override {
        // isNull tells a variable that was unset from one set to empty, so each is restored as it
        // was.
        if (savedDataHome_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
    }

    test::TempDir home_;

  private:
    QByteArray savedDataHome_;
};

TEST_F(StartupFolders, ThePerUserFolderIsNamedAfterTheEdition) {
    struct Case {
        const char* company;
        const char* product;
        const char* folder;
    };
    // Worked cases: '/' and '\' become '_'; a company of ".." or a product of "." is dropped;
    // spaces are trimmed; a tab becomes '_'; two empty names give "pelm".
    const Case cases[] = {
        {"Nerbis Electric", "PELM", "Nerbis Electric/PELM"},
        {"A/B", "C\\D", "A_B/C_D"},
        {"..", " PELM ", "PELM"},
        {"", "", "pelm"},
        {"Tab\tCo", ".", "Tab_Co"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        CustomSettings.ComName = QString::fromUtf8(c.company);
        CustomSettings.ProNams = QString::fromUtf8(c.product);
        ImpostaPercorsi();
        const QString expected = home_.path() + QLatin1Char('/') + QString::fromUtf8(c.folder);
        EXPECT_EQ(AppFolders.UserDataDir, expected + QLatin1Char('/'));
        EXPECT_EQ(AppFolders.LogDir, expected + QStringLiteral("/Log/"));
        EXPECT_TRUE(AppFolders.DesktopDir.endsWith(QLatin1Char('/')));
        const QFileInfo made(expected);
        EXPECT_TRUE(made.isDir());
        // The folder it makes must not be readable by group or others.
        EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
}

// The '/' in "../.." becomes '_', so ".._.." survives as one name, while ".." alone and blanks
// give an empty name.
TEST(FolderNameOf, OneComponentOrNothing) {
    EXPECT_EQ(FolderNameOf(QStringLiteral("Nerbis Electric")), QStringLiteral("Nerbis Electric"));
    EXPECT_EQ(FolderNameOf(QStringLiteral("../..")), QStringLiteral(".._.."));
    EXPECT_EQ(FolderNameOf(QStringLiteral("  ")), QString());
    EXPECT_EQ(FolderNameOf(QStringLiteral("..")), QString());
}

}  // namespace
}  // namespace pelm
