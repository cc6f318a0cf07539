// The main window's menus, toolbar and status bar post command words and reset words; a few
// items show a window, the commands menu runs the numbered Tarv or Nesk command, Exit ends
// the program and closing the window saves the settings first.

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "base/DeviceJob.h"
#include "base/NestedWait.h"
#include "base/PostedCommands.h"
#include "core/LoopFixture.h"
#include "devices/families/frmPageInfo.h"
#include "state/AppFolders.h"
#include "support/TempDir.h"
#include "texts/AskConfirm.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

class MainMenus : public test::LoopFixture {
  protected:
    ~MainMenus() override {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        AppFolders = {};
    }

    void Trigger(const char* item) { window_.menuItem(QString::fromLatin1(item))->trigger(); }

    struct WayOut {
        const char* name;
        std::function<void()> take;
    };

    // The operator's ways out of the main window: the Exit menu item and the close box.
    std::vector<WayOut> operatorsWaysOut() {
        return {
            {"Exit", [this] { Trigger("mnuExit"); }},
            {"close box",
             [this] {
                 window_.show();
                 window_.close();
             }},
        };
    }

    frmMain window_;
};

TEST_F(MainMenus, EachItemPostsItsCommandWord) {
    struct Case {
        const char* item;
        const char* word;
    };
    const std::vector<Case> commands{
        {"mnuViewFrontPanel", "Front"},
        {"mnuViewDatalog", "Log"},
        {"mnuViewGraph", "Graph"},
        {"mnuViewEvents", "EventLog"},
        {"mnuViewWaveFFT", "FFT"},
        {"mnuViewHarEvents", "Wave"},
        {"mnuViewProtArmoniche", "ProtArm"},
        {"mnuPassword", "Password"},
        {"mnuConfOptions", "Options"},
        {"mnuModeMan", "Man"},
        {"mnuModeAut", "Aut"},
        {"mnuCommOnline", "Online"},
        {"mnuCommOffline", "Offline"},
        {"mnuMdmCall", "MdmCall"},
        {"mnuMdmHang", "MdmHang"},
        {"mnuParBase", "B Setup"},
        {"mnuParAdv", "A Setup"},
        {"mnuParFun", "F Setup"},
        {"mnuParSta", "S Setup"},
        {"mnuParAlarm", "AlarmProp"},
        {"mnuParSetup", "S Setup"},
        {"mnuParGenera", "GeneraStruttura"},
        {"mnuParSave", "Save"},
        {"mnuParLoad", "Load"},
        {"mnuParPrint", "Print"},
        {"mnuOrologio", "Orologio"},
        {"mnuTest", "Test"},
        {"mnuLock", "Lock"},
        {"mnuUnlock", "Unlock"},
    };
    for (const Case& c : commands) {
        SCOPED_TRACE(c.item);
        PendingRequests = {};
        Trigger(c.item);
        EXPECT_EQ(PendingRequests.ToolbarCommand, QString::fromLatin1(c.word));
        EXPECT_TRUE(PendingRequests.ResetCommand.isEmpty());
    }
    const std::vector<Case> resets{
        {"mnuResetVoltPeak", "Volt"},     {"mnuResetCurrPeak", "Curr"},
        {"mnuResetWeekPF", "Week"},       {"mnuResetOvrlPeak", "Ovrl"},
        {"mnuResetTempPeak", "Temp"},     {"mnuResetCount", "Count"},
        {"mnuResetTime", "Time"},         {"mnuResetKvar", "Kvar"},
        {"mnuResetEventLog", "EventLog"}, {"mnuResetHarmEvents", "Hev"},
        {"mnuResetAll", "All"},
    };
    for (const Case& c : resets) {
        SCOPED_TRACE(c.item);
        PendingRequests = {};
        Trigger(c.item);
        EXPECT_EQ(PendingRequests.ResetCommand, QString::fromLatin1(c.word));
        EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());
    }
    EXPECT_TRUE(rec_.operations().isEmpty()) << rec_.operations().join(' ').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Two choices made before the pass serves the first are two commands, the first one first; the
// same word chosen twice meanwhile is one.
TEST_F(MainMenus, ASecondClickBeforeThePassGoesAfterTheFirst) {
    Trigger("mnuModeMan");
    Trigger("mnuParSave");
    Trigger("mnuParSave");
    EXPECT_EQ(TakeNextCommandWord().word, QStringLiteral("Man"));
    EXPECT_EQ(TakeNextCommandWord().word, QStringLiteral("Save"));
    EXPECT_TRUE(TakeNextCommandWord().word.isEmpty());
    Trigger("mnuResetAll");
    Trigger("mnuResetHarmEvents");
    EXPECT_EQ(TakeNextReset().word, QStringLiteral("All"));
    EXPECT_EQ(TakeNextReset().word, QStringLiteral("Hev"));
}

TEST_F(MainMenus, SomeItemsShowTheirWindowAtOnce) {
    for (const char* item : {"mnuLogoDisplay", "mnuInfoPage", "mnuComandiTop", "mnuHelpAbout"}) {
        Trigger(item);
    }
    EXPECT_EQ(rec_.operations(),
              (QStringList{"ShowForm(frmLogo,Free)", "ShowForm(frmPageInfo,Free)",
                           "ShowForm(frmComandiMultipli,Owned)", "ShowForm(frmSplash,Free)"}));
    EXPECT_TRUE(PendingRequests.ToolbarCommand.isEmpty());

    Trigger("mnuParModem");
    EXPECT_TRUE(PendingRequests.ModemParameters);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

TEST_F(MainMenus, EachToolbarButtonPostsItsKeyUnderTheHourglass) {
    int buttons = 0;
    for (int n = 1; n <= window_.toolbarButtonCount(); ++n) {
        QAction* button = window_.toolbarButton(n);
        if (button->isSeparator()) {
            continue;
        }
        SCOPED_TRACE(n);
        PendingRequests.ToolbarCommand = QStringLiteral("before");
        button->trigger();
        EXPECT_EQ(PendingRequests.ToolbarCommand, button->property("key").toString());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        ++buttons;
    }
    EXPECT_EQ(buttons, 34);
    for (const char* only : {"MdmWait", "C Setup", "M Setup", "Rtc Setup", "Reboot", "Autoset",
                             "Recalc", "UpdateFw"}) {
        window_.toolbarButton(QString::fromLatin1(only))->trigger();
        EXPECT_EQ(PendingRequests.ToolbarCommand, QString::fromLatin1(only));
    }
}

TEST_F(MainMenus, TheOnlineKeysPostTheirWords) {
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QTest::keyClick(&window_, Qt::Key_F6);
    EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Offline"));
    QTest::keyClick(&window_, Qt::Key_F5);
    EXPECT_EQ(PendingRequests.ToolbarCommand, QStringLiteral("Online"));
}

TEST_F(MainMenus, ADoubleClickOnAStatusPanelPostsTheWordOfTheFirstPanelWithItsText) {
    const auto panel = [this](const char* key) {
        return window_.statusPanel(QString::fromLatin1(key));
    };
    panel("UserLevel")->setText(QStringLiteral("---"));
    panel("Settings")->setText(QStringLiteral("COM1 9600"));
    panel("Online")->setText(QStringLiteral("OFF-LINE"));
    panel("ManAut")->setText(QStringLiteral("---"));
    panel("Alarm")->setText(QStringLiteral("A03"));
    struct Case {
        const char* panel;
        bool online;
        const char* word;
    };
    const std::vector<Case> cases{
        {"UserLevel", false, "Password"}, {"ManAut", false, "Password"},
        {"Settings", false, "Options"},   {"Online", false, "Online"},
        {"Online", true, "Offline"},      {"Alarm", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        PendingRequests = {};
        CurrentInstrument.Online = c.online;
        QTest::mouseDClick(panel(c.panel), Qt::LeftButton);
        EXPECT_EQ(PendingRequests.ToolbarCommand, QString::fromLatin1(c.word));
    }
}

TEST_F(MainMenus, TheCommandsMenuRunsTheNumberedCommandOfTheFamily) {
    for (int i = 1; i < frmMain::kCommandItems; ++i) {
        ASSERT_NE(window_.LoadMnuComandiList(i), nullptr);
    }
    struct Case {
        uint8_t family;
        int item;
        QStringList operations;
    };
    const std::vector<Case> cases{
        {3, 0, {"Comando_Menu(1,true)"}},
        {3, 17, {"Comando_Menu(18,true)"}},
        {3, 18, {}},
        {4, 18, {"Comando_Menu(0,true)"}},
        {4, 26, {"Comando_Menu(8,true)"}},
        {4, 0, {}},
        {4, 17, {}},
        {1, 0, {}},
        {0, 18, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.family).arg(c.item).toStdString());
        UseInstrument(c.family);
        rec_.clear();
        window_.mnuComandiList(c.item)->trigger();
        EXPECT_EQ(rec_.operations(), c.operations);
    }
}

TEST_F(MainMenus, ExitEndsWithoutSavingAndClosingSavesFirst) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    const QString settings = user.file(QStringLiteral("Options.Ini"));
    bool savedBeforeTheEnd = false;
    rec_.ops.EndProcess = [&] {
        rec_.record(QStringLiteral("EndProcess"));
        savedBeforeTheEnd = QFile::exists(settings);
    };
    // A bank test that left the test CT in the controller is offered its restore first.
    Trigger("mnuExit");
    EXPECT_EQ(rec_.operations(), (QStringList{"RestoreTestOnQuit", "EndProcess"}));
    EXPECT_FALSE(QFile::exists(settings));

    rec_.clear();
    window_.show();
    window_.close();
    EXPECT_EQ(rec_.operations(), (QStringList{"RestoreTestOnQuit", "EndProcess"}));
    EXPECT_TRUE(savedBeforeTheEnd);
}

// Every way out gives each window the operator has open its own close before the end: one with
// edits not sent asks (question 102). Kept, the window stays and the program goes on; let go, the
// window closes and the program ends as that way ends it.
TEST_F(MainMenus, EveryWayOutClosesTheOpenWindowsFirst) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    rec_.ops.AskConfirm = [](const QString& text, bool plain) { return AskConfirm(text, plain); };
    const QString dropEdits = GetText(102) + QStringLiteral(": ") + GetText(500);
    const std::vector<WayOut> ways = operatorsWaysOut();
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        const QPointer<frmPageInfo> page = new frmPageInfo(&window_);
        page->show();
        QTest::keyClicks(page->txtLine(2), QStringLiteral("Hall B"));
        rec_.clear();
        prompts_.shown.clear();
        prompts_.answer(PromptAnswer::No);
        way.take();
        ASSERT_EQ(prompts_.shown.size(), 1U);
        EXPECT_EQ(prompts_.shown.front().text, dropEdits);
        EXPECT_FALSE(rec_.called(QStringLiteral("EndProcess")));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(window_.isVisible() || std::string(way.name) == "Exit");

        prompts_.answer(PromptAnswer::Yes);
        way.take();
        EXPECT_TRUE(page == nullptr || !page->isVisible());
        EXPECT_EQ(rec_.operations(), (QStringList{"RestoreTestOnQuit", "EndProcess"}));
        delete page.data();
    }
}

// A way out chosen while a job waits for its controller asks the questions of the windows first,
// with the job running on: kept (No), the program goes on and the job was not asked to end; let
// go, the end is decided and the job is asked to end at its next request, the program ending
// once it is over.
TEST_F(MainMenus, AWayOutAsksTheWindowsBeforeItEndsAJobUnderWay) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    rec_.ops.AskConfirm = [](const QString& text, bool plain) { return AskConfirm(text, plain); };
    const std::vector<WayOut> ways = operatorsWaysOut();
    for (const WayOut& way : ways) {
        for (const bool letGo : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (letGo ? ", edits let go" : ", edits kept"));
            const QPointer<frmPageInfo> page = new frmPageInfo(&window_);
            page->show();
            QTest::keyClicks(page->txtLine(2), QStringLiteral("Hall B"));
            rec_.clear();
            prompts_.shown.clear();
            prompts_.answer(letGo ? PromptAnswer::Yes : PromptAnswer::No);
            bool endAsked = false;
            RunDeviceJob(QStringLiteral("a pass"), [&] {
                {
                    // The job waits for a reply; the operator takes the way out meanwhile.
                    const NestedWait reply(WaitKind::Work);
                    way.take();
                }
                endAsked = DeviceJob::EndAsked();
                rec_.record(QStringLiteral("the job goes on"));
            });
            for (int turn = 0; turn < 10 && !rec_.called(QStringLiteral("EndProcess")); ++turn) {
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(prompts_.shown.size(), 1U);
            EXPECT_EQ(endAsked, letGo);
            EXPECT_EQ(rec_.operations(),
                      letGo ? (QStringList{"the job goes on", "RestoreTestOnQuit", "EndProcess"})
                            : QStringList{"the job goes on"});
            EXPECT_EQ(page != nullptr && page->isVisible(), !letGo);
            EXPECT_FALSE(frmMainEvents::WayOutAsked());
            delete page.data();
        }
    }
}

// Exit or the close box chosen while a job shows a message box (the job waits for the
// operator): the way out waits until the job is over, and runs once then, never inside the job's
// wait, where the job's message box would end under it.
TEST_F(MainMenus, AWayOutChosenWhileAJobAsksRunsOnceAfterThatJob) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    struct Way {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Way> ways{
        {"Exit", [] { frmMainEvents::mnuExit_Click(); }},
        {"close box", [] { frmMainEvents::Form_QueryUnload(); }},
        {"Exit twice",
         [] {
             frmMainEvents::mnuExit_Click();
             frmMainEvents::mnuExit_Click();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        rec_.clear();
        RunDeviceJob(&window_, [this, &way] {
            {
                // The job's message box is open; the operator chooses the way out meanwhile.
                const NestedWait box(WaitKind::User);
                way.take();
            }
            rec_.record(QStringLiteral("the job goes on"));
        });
        rec_.record(QStringLiteral("the job is over"));
        for (int turn = 0; turn < 10 && !rec_.called(QStringLiteral("EndProcess")); ++turn) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(rec_.operations(), (QStringList{"the job goes on", "the job is over",
                                                  "RestoreTestOnQuit", "EndProcess"}));
    }
}

// An end asked while the way out runs (Exit chosen again, or the close box, while the way out
// asks about a window's unsent edits) is one with it: the closing path runs once.
TEST_F(MainMenus, AnEndAskedWhileTheWayOutAsksIsOneWithIt) {
    test::TempDir user;
    AppFolders.UserDataDir = user.path() + QLatin1Char('/');
    struct Way {
        const char* name;
        std::function<void()> take;
    };
    const std::vector<Way> ways{
        {"Exit", [] { frmMainEvents::mnuExit_Click(); }},
        {"close box", [] { frmMainEvents::Form_QueryUnload(); }},
    };
    for (const Way& first : ways) {
        for (const Way& second : ways) {
            for (const bool letGo : {true, false}) {
                SCOPED_TRACE(std::string(first.name) + " then " + second.name +
                             (letGo ? ", edits let go" : ", edits kept"));
                const QPointer<frmPageInfo> page = new frmPageInfo(&window_);
                page->show();
                QTest::keyClicks(page->txtLine(2), QStringLiteral("Hall B"));
                rec_.clear();
                int asked = 0;
                rec_.ops.AskConfirm = [&](const QString&, bool) {
                    if (++asked == 1) {
                        const NestedWait box(WaitKind::User);
                        second.take();
                    }
                    return letGo;
                };
                first.take();
                for (int turn = 0; turn < 10; ++turn) {
                    QCoreApplication::processEvents();
                }
                EXPECT_EQ(asked, 1);
                EXPECT_EQ(rec_.operations(),
                          letGo ? (QStringList{"RestoreTestOnQuit", "EndProcess"}) : QStringList{});
                EXPECT_EQ(page != nullptr && page->isVisible(), !letGo);
                EXPECT_FALSE(frmMainEvents::WayOutAsked());
                delete page.data();
            }
        }
    }
}

}  // namespace
}  // namespace pelm
