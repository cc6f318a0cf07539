/*
 * Tests the first-installation window: the link settings its OK button leaves in LinkSettings, how
 * its controls start out and enable each other, the checks on a TCP address and port, the language
 * buttons that relabel it at once, and that End and Escape leave the settings untouched. SetUp
 * writes a small translations database, so every expected text is the row's text with the language
 * code in front, as "ENG text196". runWith drives the window through RunFirstInstallation's own
 * modal display by way of a zero-delay timer. The other tests build a frmFirst directly and click
 * it without any modal loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

#include "base/TextFile.h"
#include "core/SettingsFile.h"
#include "core/windows/frmFirstInstall.h"
#include "state/AppFolders.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class FirstInstallTest : public ::testing::Test {
  protected:
    // LinkSettings starts from zero, so a LinkType of 0 afterwards means no choice was ever
    // stored. Each listed id gets a row whose text is "text" followed by the id.
    void SetUp() override {
        LinkSettings = {};
        SetLanguage(QStringLiteral("ENG"));
        const QString path = texts.file(QStringLiteral("translations.db"));
        std::vector<test::TextRow> rows;
        for (const int id : {100, 125, 126, 127, 128, 129, 160, 193, 196, 2314, 2421, 2422, 2547}) {
            rows.push_back(test::taggedRow(id, QStringLiteral("text%1").arg(id)));
        }
        ASSERT_TRUE(test::writeTextDatabase(path, rows));
        ASSERT_TRUE(OpenTextDatabase(path));
    }
    // Closing the database and going back to ENG stop a language picked by a button test from
    // leaking into the next test.
    void TearDown() override {
        CloseTextDatabase();
        LinkSettings = {};
        SetLanguage(QStringLiteral("ENG"));
    }

    // Runs the window modally as start-up does, acting on it once it is shown.
    static bool runWith(const std::function<void(frmFirst&)>& act) {
        // A zero-delay timer fires only once an event loop runs, here the one RunFirstInstallation
        // starts to show the window modally. By then the window is the active modal widget. An
        // ASSERT inside the lambda leaves only the lambda.
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            act(*window);
        });
        // This is true when the window ends with OK and false when it ends with End, as the tests
        // below expect.
        return RunFirstInstallation();
    }

    test::TempDir texts;
    test::RecordingPrompts prompts;
};

TEST_F(FirstInstallTest, OkWithoutTouchingGivesComOne) {
    EXPECT_TRUE(runWith([](frmFirst& w) { w.OKButton->click(); }));
    EXPECT_EQ(LinkSettings.LinkType, 1);
    EXPECT_EQ(LinkSettings.ComPort, 1);
    EXPECT_EQ(LinkSettings.SavedPort, 1);
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(LinkSettings.ComDevice, QString());
    EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
}

TEST_F(FirstInstallTest, LinkChoices) {
    struct Case {
        const char* what;
        std::function<void(frmFirst&)> choose;
        uint8_t linkType;
        int16_t savedPort;
    };
    // Combo index 2 is the third port, so the saved port is 3. The VU41 option gives link type 2
    // with saved port 0, and TCP gives link type 3 with the saved port left at 99.
    const Case cases[] = {
        {"COM3", [](frmFirst& w) { w.Combo1->setCurrentIndex(2); }, 1, 3},
        {"VU41", [](frmFirst& w) { w.Option2->click(); }, 2, 0},
        {"TCP",
         [](frmFirst& w) {
             w.Option3->click();
             for (size_t k = 0; k < 4; ++k) {
                 w.txtIP[k]->setText(QStringLiteral("127.0.0.1").split('.')[int(k)]);
             }
             w.txtPort->setText(QStringLiteral("502"));
         },
         3, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkSettings = {};
        // A fresh window for each case, never shown: OK alone sets the result to Accepted and
        // writes LinkSettings.
        frmFirst window;
        c.choose(window);
        window.OKButton->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(LinkSettings.LinkType, c.linkType);
        EXPECT_EQ(LinkSettings.SavedPort, c.savedPort);
    }
}

TEST_F(FirstInstallTest, LayoutListAndEnabling) {
    frmFirst window;
    // Entry n is COM(n+1) on /dev/ttyS(n). Index 0 gives COM1 on /dev/ttyS0 and index 15 gives
    // COM16 on /dev/ttyS15.
    EXPECT_EQ(window.Combo1->count() >= 16, true);
    EXPECT_TRUE(window.Combo1->itemText(0).startsWith(QStringLiteral("COM1 (/dev/ttyS0")));
    EXPECT_TRUE(window.Combo1->itemText(15).startsWith(QStringLiteral("COM16 (/dev/ttyS15")));
    EXPECT_EQ(window.Combo1->currentIndex(), 0);
    EXPECT_TRUE(window.Option1->isChecked());
    EXPECT_TRUE(window.Command1[3]->isHidden());
    window.Option2->click();
    EXPECT_FALSE(window.Combo1->isEnabled());
    window.Option1->click();
    EXPECT_TRUE(window.Combo1->isEnabled());
    EXPECT_TRUE(window.OKButton->isDefault());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

// The TCP link asks for its address and port, checked as the options window checks them; the
// window stays open until they name a controller, so nothing ever connects to 0.0.0.0.
TEST_F(FirstInstallTest, TheTcpLinkNeedsAnAddressAndAPort) {
    frmFirst window;
    window.show();
    EXPECT_FALSE(window.txtIP[0]->isEnabled());
    window.Option3->click();
    EXPECT_TRUE(window.txtIP[0]->isEnabled());
    EXPECT_TRUE(window.txtPort->isEnabled());
    struct Case {
        const char* address;
        const char* port;
    };
    for (const Case c : {Case{"0.0.0.0", "502"}, Case{"...", ""}, Case{"192.168.1.300", "502"},
                         Case{"10.0.0.5", "0"}, Case{"10.0.0.5", "70000"}}) {
        SCOPED_TRACE(c.address);
        const QStringList bytes = QString::fromLatin1(c.address).split('.');
        for (size_t k = 0; k < 4; ++k) {
            window.txtIP[k]->setText(bytes[int(k)]);
        }
        window.txtPort->setText(QString::fromLatin1(c.port));
        prompts.shown.clear();
        window.OKButton->click();
        EXPECT_EQ(window.result(), 0) << "the window stays open";
        // Exactly one prompt is shown for each refusal, and LinkType stays 0 because nothing is
        // written.
        ASSERT_EQ(prompts.shown.size(), 1U);
        EXPECT_EQ(LinkSettings.LinkType, 0);
    }
    for (size_t k = 0; k < 4; ++k) {
        window.txtIP[k]->setText(QStringLiteral("10.0.0.5").split('.')[int(k)]);
    }
    window.txtPort->setText(QStringLiteral("2000"));
    window.OKButton->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(LinkSettings.LinkType, 3);
    // The accepted address is kept as four bytes, and the port as a number.
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{10, 0, 0, 5}));
    EXPECT_EQ(LinkSettings.TcpPort, 2000);
}

TEST_F(FirstInstallTest, LanguageButtonsTranslateAtOnce) {
    frmFirst window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ENG text196"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("ENG text193"));
    // Command1[1] is ITA, with LanguageIndex 2. It relabels the title, frame and options without
    // the window being reopened.
    window.Command1[1]->click();
    EXPECT_EQ(LanguageCode, QStringLiteral("ITA"));
    EXPECT_EQ(LanguageIndex, 2);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ITA text196"));
    EXPECT_EQ(window.Frame2->title(), QStringLiteral("ITA text2422"));
    EXPECT_EQ(window.Option3->text(), QStringLiteral("ITA text2547"));
    window.Command1[4]->click();
    EXPECT_EQ(LanguageCode, QStringLiteral("ESP"));
    EXPECT_EQ(window.Command2->text(), QStringLiteral("ESP text100"));
    window.grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/frmFirst.png"));
}

TEST_F(FirstInstallTest, EndButtonEndsWithoutChangesAndEscapeDoesNothing) {
    EXPECT_FALSE(runWith([](frmFirst& w) {
        // Escape is sent straight to the window, then close() is tried: neither one ends it. Only
        // End (Command2) does, even after TCP has been picked, and it stores nothing.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        w.close();
        EXPECT_TRUE(w.isVisible());
        w.Option3->click();
        w.Command2->click();
    }));
    EXPECT_EQ(LinkSettings.LinkType, 0);
}

TEST_F(FirstInstallTest, StartWithoutSettingsGoesThroughTheWindow) {
    // A fresh user folder holds no settings file, so LeggoOpzioni runs the window. The timer picks
    // Command1[2] (FRA, LanguageIndex 3) and combo index 2, which is saved as "[COM]=03,..." and
    // opened as /dev/ttyS2.
    test::TempDir user;
    test::ReplyScript script;
    test::ScriptedSerialPort port(script);
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    CustomSettings = {};
    CustomSettings.DefLang = QStringLiteral("ENG");
    SettingsHooks = {};
    QTimer::singleShot(0, [] {
        auto* window = qobject_cast<frmFirst*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        window->Command1[2]->click();
        window->Combo1->setCurrentIndex(2);
        window->OKButton->click();
    });
    // Without a program database the data log cannot be emptied; the settings still are.
    ASSERT_TRUE(LeggoOpzioni());
    const auto lines = readTextLines(SettingsFilePath());
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->at(0), QStringLiteral("[LAN]=FRA"));
    EXPECT_EQ(lines->at(1), QStringLiteral("[COM]=03,9600,n,8,1"));
    EXPECT_EQ(LanguageIndex, 3);
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS2"));
    // TearDown does not reset these two, so the test clears them itself.
    AppFolders = {};
    CustomSettings = {};
}

}  // namespace
}  // namespace pelm
