// The Tarv and Nesk windows that talk to the device hold to "one job at a time": nothing of
// another job runs inside their device work, and they do not go away under it. A numbered menu
// command chosen from the main window runs no poll between its writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/families/frmLogo.h"
#include "devices/families/frmPageInfo.h"
#include "sim/SimEeprom.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

using sim::Family;

// The multiple-command window with the boxes checked.
QWidget* multipleCommandsChecked(std::initializer_list<int> boxes) {
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    for (const int box : boxes) {
        window->chkComando(box)->setChecked(true);
    }
    return window;
}

void execute(QWidget* window) {
    qobject_cast<frmComandiMultipli*>(window)->cmdEsegui()->click();
}

// The logo window, clicked on the spot that shows the default and disable buttons.
QWidget* logoWithItsFlagButtons() {
    QWidget* window = ShownForm("frmLogo");
    QTest::mouseClick(window->findChild<QWidget*>(QStringLiteral("Image1")), Qt::LeftButton);
    return window;
}

class FamilyWindowJobs : public ::testing::Test {
  protected:
    ~FamilyWindowJobs() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

TEST_F(FamilyWindowJobs, MultipleCommandRun) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { TarvOnLineAtSlotOne(installation, 4); };
    scenario.open = [](SimInstallation&) { return multipleCommandsChecked({0, 12, 15}); };
    scenario.start = [](SimInstallation&, QWidget* window) { execute(window); };
    // The close ends the run with the command under way.
    scenario.endsOnClose = true;
    ExpectJobUndisturbed(scenario);
}

// Execute clicked while a pass waits for the poll's reply: the commands (the restart of command
// 10 among them) go out once, as the pass ends, even if Execute is clicked twice; Cancel or a
// close before then sends nothing.
TEST_F(FamilyWindowJobs, MultipleCommandExecuteAskedWhileAPassWaits) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { TarvOnLineAtSlotOne(installation, 4); };
    scenario.open = [](SimInstallation&) { return multipleCommandsChecked({0, 9, 12}); };
    scenario.click = &execute;
    scenario.cancel = [](QWidget* window) -> QAbstractButton* {
        return qobject_cast<frmComandiMultipli*>(window)->cmdAnnulla();
    };
    ExpectQueuedClickRunsOnce(scenario);
}

// The two flag buttons of the logo window, clicked while another job reads the controller: one
// flag write, at that job's end; none once the window has closed.
TEST_F(FamilyWindowJobs, LogoFlagsAskedWhileAnotherJobWaits) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { TarvOnLineAtSlotOne(installation, 4); };
    scenario.open = [](SimInstallation&) { return logoWithItsFlagButtons(); };
    scenario.click = [](QWidget* window) {
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    };
    scenario.host = &AnotherJobReads;
    ExpectQueuedClickRunsOnce(scenario);
}

// Each flag button of the logo window writes its flag as a job of the window: a loop tick, the
// window's close, Esc or a click on any control inside the write changes nothing it sends.
TEST_F(FamilyWindowJobs, LogoFlagWrite) {
    for (const char* button : {"Command1", "Command2"}) {
        SCOPED_TRACE(button);
        JobScenario scenario;
        scenario.setUp = [](SimInstallation& installation) {
            TarvOnLineAtSlotOne(installation, 4);
        };
        scenario.open = [](SimInstallation&) { return logoWithItsFlagButtons(); };
        scenario.start = [button](SimInstallation&, QWidget* window) {
            window->findChild<QPushButton*>(QLatin1String(button))->click();
        };
        ExpectJobUndisturbed(scenario);
    }
}

// A numbered command chosen twice from the main window's menu while a pass waits: it runs once.
TEST_F(FamilyWindowJobs, MenuCommandChosenTwiceWhileAPassWaits) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation, 4);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) -> QWidget* { return &MainWindow(); };
    scenario.click = [](QWidget*) {
        MainEvents(MainWindow())->mnuComandiList_Click(11);  // command 12: store, restart
    };
    scenario.workOfNoWindow = true;
    ExpectQueuedClickRunsOnce(scenario);
}

// Activating the window refreshes its boxes and buttons: during a run, Execute stays disabled.
class Activator final : public EventPump {
  public:
    explicit Activator(frmComandiMultipli& window) : window_(window) { setEventPump(this); }
    ~Activator() override { setEventPump(nullptr); }
    Activator(const Activator&) = delete;
    Activator& operator=(const Activator&) = delete;

    void pump() override {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window_, &activate);
        executeUsable = executeUsable || window_.cmdEsegui()->isEnabled();
        ++rounds;
    }

    int rounds = 0;
    bool executeUsable = false;

  private:
    frmComandiMultipli& window_;
};

TEST_F(FamilyWindowJobs, ActivatingTheMultipleCommandWindowDuringARunLeavesExecuteDisabled) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    auto* window = qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    ASSERT_NE(window, nullptr);
    window->chkComando(9)->setChecked(true);  // command 10, with its restart
    {
        Activator activator(*window);
        window->cmdEsegui()->click();
        EXPECT_GT(activator.rounds, 0);
        EXPECT_FALSE(activator.executeUsable);
    }
    EXPECT_TRUE(window->cmdEsegui()->isEnabled());
    delete window;
}

TEST_F(FamilyWindowJobs, LogoWriteIntoBankOne) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) { TarvOnLineAtSlotOne(installation, 4); };
    scenario.open = [](SimInstallation&) { return logoWithItsFlagButtons(); };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.LogoWrite = true;
        ASSERT_TRUE(MainLoopPass());
    };
    // Inside the bytes of bank 1: the selection and 1024 bytes of bank 0 come first.
    scenario.disturbAt = 1100;
    // The controller keeps each byte as it takes it: a close inside the write waits for the last
    // byte and the flags that show the logo, which are set only once every byte was taken.
    scenario.check = [](SimInstallation& installation) {
        sim::SimController* tarv = installation.engine.controller(1);
        ASSERT_NE(tarv, nullptr);
        EXPECT_EQ(tarv->eeprom().byte(0x8012 - sim::SimEeprom::kWindowFirst), 170);
        EXPECT_EQ(tarv->eeprom().byte(0x8013 - sim::SimEeprom::kWindowFirst), 0);
    };
    ExpectJobUndisturbed(scenario);
}

// The page's typed text, written whole: the controller keeps each character as it takes it, and a
// line cut short would show half of the new text and half of the old. (A close inside the write
// asks nothing, the text being on its way: WholeWriteCloseProbe.)
TEST_F(FamilyWindowJobs, InformationPageWrite) {
    JobScenario scenario;
    scenario.setUp = [](SimInstallation& installation) {
        TarvOnLineAtSlotOne(installation, 3);
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    };
    scenario.open = [](SimInstallation&) {
        QWidget* window = ShownForm("frmPageInfo");
        auto* page = qobject_cast<frmPageInfo*>(window);
        page->txtLine(0)->setText(QStringLiteral("Operator's text"));
        // The last line typed too: it is not sent yet when the close comes, half-way.
        QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget*) {
        PendingRequests.PageInfoWrite = true;
        ASSERT_TRUE(MainLoopPass());
    };
    scenario.check = [](SimInstallation& installation) {
        sim::SimController* tarv = installation.engine.controller(1);
        ASSERT_NE(tarv, nullptr);
        QString last;
        for (int column = 1; column <= kPageInfoColumns; ++column) {
            last += QChar(tarv->eeprom().byte(PageInfoAddress(7, column)));
        }
        EXPECT_EQ(last, QStringLiteral("Operator's last line"));
    };
    ExpectJobUndisturbed(scenario);
}

// The program's end (Exit, or a session's end) inside the logo's or the information page's write:
// the controller keeps each byte as it takes it, so the end waits for the write's last request,
// and the program then ends once.
TEST_F(FamilyWindowJobs, TheProgramsEndInsideALogoOrPageWriteLeavesNoHalfWrite) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        bool PendingRequestsRecord::*write;
    };
    const Case cases[] = {
        {"the logo", [] { return logoWithItsFlagButtons(); }, &PendingRequestsRecord::LogoWrite},
        {"the information page",
         [] {
             auto* page = qobject_cast<frmPageInfo*>(ShownForm("frmPageInfo"));
             page->txtLine(0)->setText(QStringLiteral("Operator's text"));
             QTest::keyClicks(page->txtLine(7), QStringLiteral("Operator's last line"));
             return page;
         },
         &PendingRequestsRecord::PageInfoWrite},
    };
    for (const Case& c : cases) {
        JobScenario scenario;
        scenario.setUp = [](SimInstallation& installation) {
            TarvOnLineAtSlotOne(installation, 4);
            // The end asks about the text the page still holds: the operator lets it go.
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
        };
        scenario.open = [open = c.open](SimInstallation&) { return open(); };
        scenario.start = [write = c.write](SimInstallation&, QWidget*) {
            PendingRequests.*write = true;
            ASSERT_TRUE(MainLoopPass());
        };
        for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
            SCOPED_TRACE(std::string(c.name) + ", " + ProgramEndName(end).toStdString());
            const EndInsideAWrite run = EndTheProgramInsideTheWrite(scenario, end);
            ASSERT_GT(run.reference.size(), 1) << "the write has a single request";
            ASSERT_TRUE(run.asked) << "the end came after the write";
            EXPECT_EQ(run.ended, 1);
            EXPECT_EQ(run.writes.size(), run.reference.size())
                << "the write was cut short by the program's end";
        }
    }
}

// Read in the Tarv windows that read a block of the controller: the job its Read asks for.
TEST_F(FamilyWindowJobs, WindowReads) {
    struct Case {
        const char* form;
        bool PendingRequestsRecord::*read;
    };
    const Case cases[] = {
        {"frmPageInfo", &PendingRequestsRecord::PageInfoRead},
        {"frmLogo", &PendingRequestsRecord::LogoRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        JobScenario scenario;
        scenario.setUp = [](SimInstallation& installation) {
            TarvOnLineAtSlotOne(installation, 4);
        };
        scenario.open = [form = c.form](SimInstallation&) { return ShownForm(form); };
        scenario.start = [](SimInstallation&, QWidget* window) {
            auto* read = window->findChild<QPushButton*>(QStringLiteral("cmdRead"));
            ASSERT_NE(read, nullptr);
            ASSERT_TRUE(read->isEnabled());
            read->click();
            ASSERT_TRUE(MainLoopPass());
        };
        scenario.check = [read = c.read](SimInstallation&) { EXPECT_FALSE(PendingRequests.*read); };
        scenario.endsOnClose = true;
        scenario.checkAfterClose = scenario.check;
        ExpectJobUndisturbed(scenario);
    }
}

// Counts the passes that a pause of the command would have let run.
class PassInjector final : public EventPump {
  public:
    PassInjector() { setEventPump(this); }
    ~PassInjector() override { setEventPump(nullptr); }
    PassInjector(const PassInjector&) = delete;
    PassInjector& operator=(const PassInjector&) = delete;

    void pump() override {
        ++rounds;
        if (MainLoopPass()) {
            ++passes;
        }
    }

    int rounds = 0;
    int passes = 0;
};

TEST_F(FamilyWindowJobs, MenuCommandRunsNoPollBetweenItsWrites) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    installation.prompts.answer(PromptAnswer::Yes);
    installation.engine.clearRequests();
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    {
        PassInjector injector;
        events->mnuComandiList_Click(11);  // Tarv command 12: the menu word, store, restart
        EXPECT_GT(injector.rounds, 0);
        EXPECT_EQ(injector.passes, 0);
    }
    EXPECT_EQ(installation.engine.traces().join(' ').toStdString(),
              QStringList({trace(6, 0x2FF0, 12), trace(6, 0x2F03, 1), trace(6, 0x2F03, 4)})
                  .join(' ')
                  .toStdString());
    EXPECT_FALSE(DeviceJob::Running());
}

// The harness's second instrument, picked as the operator picks it: the pass makes it current
// and takes it on line.
TEST_F(FamilyWindowJobs, ASecondInstrumentPickedInTheListBecomesCurrent) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation);
    ASSERT_NE(InstrumentAt(installation, 2, Family::Nesk, 0), nullptr);
    installation.engine.clearRequests();
    PickInstrument(2);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_FALSE(installation.engine.requests().isEmpty());
    for (const sim::SimRequest& request : installation.engine.requests()) {
        EXPECT_EQ(request.trace().section(QLatin1Char('.'), 0, 0), QStringLiteral("2"));
    }
}

}  // namespace
}  // namespace pelm::test
