// The structured setup window holds to "one job at a time": nothing of another job runs inside
// its reads and writes, a command word from the main window waits for the next pass, and the
// window does not go away under its transfer. A close (close box, Esc) asked meanwhile ends the
// transfer at its next parameter, as Cancel does, and then closes the window; its controls, Exit
// among them, are disabled while the transfer runs, so a click on them starts nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/InstrumentTable.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kOperatorsVoltage = 333;  // 2.0.8, rated voltage: 400 by default

// A Tarv 8 at slot 1, in manual mode, current and on line, with the user logged in; writes of menus nobody read
// are confirmed.
sim::SimController* tarvOnLine(SimInstallation& installation) {
    sim::SimController* device = installation.add(1, sim::Family::Tarv, 10);
    device->setManual();  // the structured setup opens in manual mode only
    InstrumentRecord& r = InstrumentTable[1];
    r.DeviceType = 3;
    r.ModelCode = 10;
    r.ModelSteps = 8;
    r.ParRevision = 1;
    SlotOneCurrentAndOnLine();
    installation.prompts.answer(PromptAnswer::Yes);
    static_cast<void>(MainWindow());
    return device;
}

frmSetupX* openedByTheCommandWord() {
    PendingRequests.ToolbarCommand = QStringLiteral("S Setup");
    EXPECT_TRUE(MainLoopPass());
    auto* window = qobject_cast<frmSetupX*>(FindForm(QStringLiteral("frmSetupX")));
    EXPECT_TRUE(window != nullptr && ParamTree.Loaded);
    return window;
}

void click(frmSetupX* window, const QString& key) {
    for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == key) {
            window->Albero_NodeClick(*it);
            return;
        }
    }
    ADD_FAILURE() << "no node " << key.toStdString();
}

class SetupWindowJobs : public ::testing::Test {
  protected:
    ~SetupWindowJobs() override {
        UserLogin = false;
        InitialConnectionDone = false;
        ParamTree = ParamTreeModel{};
        ParamFileHeader = {};
        SetupXState = {};
    }

    // The rows of menu 2, read from the device, with the operator's voltage typed in.
    JobScenario editedMenu2() {
        JobScenario scenario;
        scenario.setUp = [this](SimInstallation& installation) {
            device = tarvOnLine(installation);
            // A close that ends the write leaves the edits unstored: the window asks before it
            // drops them, and the operator lets it close.
            installation.prompts.defaultAnswer = PromptAnswer::Yes;
        };
        scenario.open = [](SimInstallation&) -> QWidget* {
            frmSetupX* window = openedByTheCommandWord();
            click(window, QStringLiteral("M02"));
            window->row(8)->BasScroll->setValue(kOperatorsVoltage);
            EXPECT_TRUE(ParamTree.MenuChanged[2]);
            return window;
        };
        scenario.check = [this](SimInstallation&) {
            EXPECT_EQ(device->parameters().value(2, 0, 8), kOperatorsVoltage);
            EXPECT_EQ(ParamTree.node(2, 0, 8).Value, kOperatorsVoltage);
            EXPECT_FALSE(ParamTree.MenuChanged[2]);
        };
        // A write ended by the close stores nothing: the menu keeps its mark and its value.
        scenario.endsOnClose = true;
        scenario.checkAfterClose = [](SimInstallation&) {
            EXPECT_EQ(ParamTree.node(2, 0, 8).Value, kOperatorsVoltage);
            EXPECT_TRUE(ParamTree.MenuChanged[2]);
        };
        return scenario;
    }

    sim::SimController* device = nullptr;
};

TEST_F(SetupWindowJobs, ReadAMenu) {
    JobScenario scenario;
    scenario.setUp = [this](SimInstallation& installation) {
        device = tarvOnLine(installation);
        device->parameters().set(2, 0, 8, 230);
    };
    scenario.open = [](SimInstallation&) -> QWidget* {
        frmSetupX* window = openedByTheCommandWord();
        window->chkAutoRead->setChecked(false);
        click(window, QStringLiteral("M02"));
        return window;
    };
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmSetupX*>(window)->cmdRx->click();
    };
    scenario.check = [](SimInstallation&) {
        EXPECT_EQ(ParamTree.node(2, 0, 8).Value, 230);
        EXPECT_TRUE(ParamTree.MenuFromDevice[2]);
    };
    // A read ended by the close does not count as a read of the menu.
    scenario.endsOnClose = true;
    scenario.checkAfterClose = [](SimInstallation&) { EXPECT_FALSE(ParamTree.MenuFromDevice[2]); };
    ExpectJobUndisturbed(scenario);
}

TEST_F(SetupWindowJobs, WriteAMenu) {
    JobScenario scenario = editedMenu2();
    scenario.start = [](SimInstallation&, QWidget* window) {
        qobject_cast<frmSetupX*>(window)->cmdTx->click();
    };
    ExpectJobUndisturbed(scenario);
    // Closed inside the write while the edits are not stored yet, the window asks first: kept,
    // the write goes on whole.
    ExpectJobGoesOnWhenTheCloseKeepsTheEdits(scenario);
}

// Neither the structure read again ("S Setup") nor a structure generation ("GeneraStruttura")
// may run inside the write: the one would put the values back to their defaults, the other
// move the device's menu selection under it.
TEST_F(SetupWindowJobs, WriteAllMenus) {
    for (const char* word : {"S Setup", "GeneraStruttura"}) {
        SCOPED_TRACE(word);
        JobScenario scenario = editedMenu2();
        scenario.start = [](SimInstallation&, QWidget* window) {
            qobject_cast<frmSetupX*>(window)->cmdTxAll->click();
        };
        scenario.commandWord = QString::fromLatin1(word);
        ExpectJobUndisturbed(scenario);
    }
}

// Transmit clicked while another job reads the controller: the menu is written once, as that
// job ends, however often Transmit is clicked; not at all once the window has closed.
TEST_F(SetupWindowJobs, WriteAMenuAskedWhileAnotherJobWaits) {
    JobScenario scenario = editedMenu2();
    scenario.click = [](QWidget* window) { qobject_cast<frmSetupX*>(window)->cmdTx->click(); };
    scenario.host = &AnotherJobReads;
    ExpectQueuedClickRunsOnce(scenario);
}

// Another Tarv is picked while another job waits for its reply, then a menu read and a write
// are clicked in the same wait: the tree shows slot 1's menus, so neither goes to slot 2 once
// the pick has run, and the operator is told that they were not done.
TEST_F(SetupWindowJobs, TransfersClickedAfterAPickGoToNoControllerPickedSince) {
    struct Case {
        const char* name;
        bool write;
    };
    for (const Case& c : {Case{"read", false}, Case{"write", true}}) {
        SCOPED_TRACE(c.name);
        SimInstallation installation;
        device = tarvOnLine(installation);
        sim::SimController* picked = InstrumentAt(installation, 2, sim::Family::Tarv, 10);
        ASSERT_NE(picked, nullptr);
        picked->setManual();
        InstrumentTable[2].ParRevision = 1;
        MainWindow().InstList()->addItems({QStringLiteral("BANK 1"), QStringLiteral("BANK 2")});
        frmSetupX* window = openedByTheCommandWord();
        ASSERT_NE(window, nullptr);
        window->chkAutoRead->setChecked(false);
        click(window, QStringLiteral("M02"));
        window->row(8)->BasScroll->setValue(kOperatorsVoltage);
        const int pickedVoltage = picked->parameters().value(2, 0, 8);
        installation.prompts.shown.clear();
        const bool inside = WithTheOperatorInsideAJob(
            installation, [&] { AnotherJobReads(installation); },
            [&] {
                MainEvents(MainWindow())->InstList_Click(1);
                (c.write ? window->cmdTx : window->cmdRx)->click();
            });
        EXPECT_TRUE(inside);
        PassServingRequests();
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_FALSE(ParamTree.MenuFromDevice[2]);
        EXPECT_EQ(picked->parameters().value(2, 0, 8), pickedVoltage);
        EXPECT_EQ(installation.prompts.count(RecordingPrompts::Kind::Message), 1);
        delete window;
        ParamTree = ParamTreeModel{};
        SetupXState = {};
    }
}

// The program's end (Exit, or a session's end) inside the write of a menu: the program ends
// once; the menu is written whole, or (cut short) is left as a close leaves it: unstored, still
// marked as changed, its value kept for a later Transmit.
TEST_F(SetupWindowJobs, TheProgramsEndInsideAMenuWriteLeavesItWholeOrUnstored) {
    for (const bool all : {false, true}) {
        JobScenario scenario = editedMenu2();
        scenario.start = [all](SimInstallation&, QWidget* window) {
            auto* w = qobject_cast<frmSetupX*>(window);
            (all ? w->cmdTxAll : w->cmdTx)->click();
        };
        for (const ProgramEnd end : {ProgramEnd::Exit, ProgramEnd::Session}) {
            SCOPED_TRACE(std::string(all ? "Transmit all, " : "Transmit, ") +
                         ProgramEndName(end).toStdString());
            const EndInsideAWrite run = EndTheProgramInsideTheWrite(
                scenario, end, [&scenario](SimInstallation& installation, bool whole) {
                    (whole ? scenario.check : scenario.checkAfterClose)(installation);
                });
            ASSERT_TRUE(run.asked) << "the end came after the write";
            EXPECT_EQ(run.ended, 1);
        }
    }
}

}  // namespace
}  // namespace pelm::test
