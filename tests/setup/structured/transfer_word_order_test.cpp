// The structured setup's Transmit is a word of its window: clicked in one wait of a pass together
// with a step switch or a numbered menu command, it reaches the Tarv in the order clicked.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "setup/structured/EditorRows.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/frmSetupX.h"
#include "state/AccessFlags.h"
#include "state/CoreFlags.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "support/JobHarness.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

constexpr int kRatedVoltage = 333;      // 2.0.8, typed in by the operator
constexpr int kTarvCommandTwelve = 11;  // its menu item
constexpr int kMenuCommandRegister = 0x2FF0;

enum class Act { Step, Command, Transmit };

struct Case {
    const char* name;
    std::vector<Act> acts;
    const char* reached;
};

class TransferWordOrder : public ::testing::TestWithParam<Case> {
  protected:
    ~TransferWordOrder() override {
        delete FindForm(QStringLiteral("frmSetupX"));
        UserLogin = false;
        InitialConnectionDone = false;
        ParamTree = ParamTreeModel{};
        ParamFileHeader = {};
        SetupXState = {};
        DeviceStatus = {};
    }

    // "step" and "command" for each step switch and numbered command, "write" for a run of the
    // parameter values written, in the order received. A value is written to the parameter
    // window's value register; the selection writes before it are a read's too (a step's status
    // read reads the Tarv's units through the window) and tell no write.
    static QString Reached(const SimInstallation& installation) {
        QStringList order;
        for (const sim::SimRequest& r : installation.engine.requests()) {
            if (r.function != 6) {
                continue;
            }
            QString what;
            if (r.reg == PelmRegister::StepIn || r.reg == PelmRegister::StepInTest) {
                what = QStringLiteral("step");
            } else if (r.reg == kMenuCommandRegister && r.count == kTarvCommandTwelve + 1) {
                what = QStringLiteral("command");
            } else if (r.reg == kParamWindowValue &&
                       (order.isEmpty() || order.last() != QStringLiteral("write"))) {
                what = QStringLiteral("write");
            }
            if (!what.isEmpty()) {
                order << what;
            }
        }
        return order.join(QLatin1Char(' '));
    }
};

void ClickNode(frmSetupX* window, const QString& key) {
    for (QTreeWidgetItemIterator it(window->Albero); *it != nullptr; ++it) {
        if ((*it)->data(0, kNodeKeyRole).toString() == key) {
            window->Albero_NodeClick(*it);
            return;
        }
    }
    ADD_FAILURE() << "no node " << key.toStdString();
}

TEST_P(TransferWordOrder, WrittenInTheOrderClicked) {
    const Case& c = GetParam();
    SimInstallation installation;
    sim::SimController* device = installation.add(1, sim::Family::Tarv, 10);
    device->setManual();  // the structured setup opens, and a step is switched, in manual mode
    InstrumentRecord& r = InstrumentTable[1];
    r.DeviceType = 3;
    r.ModelCode = 10;
    r.ModelSteps = 8;
    r.ParRevision = 1;
    SlotOneCurrentAndOnLine();
    CurrentInstrument.SwRevision = 4;
    // The poll has read the Tarv's mode: its step register is known.
    DeviceStatus.Read = true;
    installation.prompts.defaultAnswer = PromptAnswer::Yes;
    frmMainEvents* events = MainEvents(MainWindow());
    ASSERT_NE(events, nullptr);
    // Opened as its menu item opens it: the word is posted and the pass opens it.
    MainWindow().menuItem(QStringLiteral("mnuParSetup"))->trigger();
    PassServingRequests();
    auto* window = qobject_cast<frmSetupX*>(FindForm(QStringLiteral("frmSetupX")));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ParamTree.Loaded);
    window->chkAutoRead->setChecked(false);
    ClickNode(window, QStringLiteral("M02"));
    window->row(8)->BasScroll->setValue(kRatedVoltage);
    PassServingRequests();
    installation.engine.clearRequests();

    // The window pauses the poll: another job reads the Tarv, and the operator acts in its wait.
    const bool inside = WithTheOperatorInsideAJob(
        installation, [&] { AnotherJobReads(installation); },
        [&] {
            for (const Act act : c.acts) {
                switch (act) {
                    case Act::Step:
                        MainWindow().setStepSwitchable(0, true);
                        MainWindow().cmdStepIn(0)->click();
                        break;
                    case Act::Command:
                        events->mnuComandiList_Click(kTarvCommandTwelve);
                        break;
                    case Act::Transmit:
                        window->cmdTx->click();
                        break;
                }
            }
        });
    ASSERT_TRUE(inside);
    for (int pass = 0; pass < 4; ++pass) {
        PassServingRequests();
    }
    EXPECT_EQ(Reached(installation).toStdString(), c.reached);
    EXPECT_EQ(device->parameters().value(2, 0, 8), kRatedVoltage);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, TransferWordOrder,
    ::testing::Values(
        Case{"StepThenTransmit", {Act::Step, Act::Transmit}, "step write"},
        Case{"TransmitThenStep", {Act::Transmit, Act::Step}, "write step"},
        Case{"CommandThenTransmit", {Act::Command, Act::Transmit}, "command write"},
        Case{"TransmitThenCommand", {Act::Transmit, Act::Command}, "write command"},
        Case{"StepTransmitStep", {Act::Step, Act::Transmit, Act::Step}, "step write step"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelm::test
