// Words chosen in one wait are served in the order chosen across the queues they wait in (command
// words, mode, steps, keypad, restarts, set-point, setup jobs), not queue by queue.
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <vector>

#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/LoopFixture.h"
#include "core/MainLoop.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

using test::LoopFixture;

// What the operator chose inside one wait, in the order chosen, through the roads the main
// window's menu (a command word) and its step buttons (a step switch) post by.
struct ChosenInOneWait {
    const char* name;
    std::vector<std::function<void()>> chosen;
    QStringList servedInOrder;
};

class WordsAcrossGroups : public LoopFixture {
  protected:
    WordsAcrossGroups() {
        UseInstrument(1, 1);
        UserLogin = true;
        StatusReadsTellManualMode();
    }

    // The commands that reached the controller, in the order they were written.
    QStringList CommandsWritten() const {
        QStringList commands;
        for (const QString& call : rec_.operations()) {
            if (call.startsWith(QStringLiteral("Comando_")) ||
                call.startsWith(QStringLiteral("ScrivoDev_")) ||
                call == QLatin1String("SaveParFile")) {
                commands << call;
            }
        }
        return commands;
    }
};

TEST_F(WordsAcrossGroups, ModeWordsAndStepSwitchesAreWrittenInTheOrderChosen) {
    const auto aut = [] { PostCommandWord(QStringLiteral("Aut")); };
    const auto man = [] { PostCommandWord(QStringLiteral("Man")); };
    const auto stepIn3 = [] { PostStepSwitch(true, 3); };
    const auto stepOut3 = [] { PostStepSwitch(false, 3); };
    const auto reboot = [] { PostCommandWord(QStringLiteral("Reboot")); };
    const auto lock = [] { PostCommandWord(QStringLiteral("Lock")); };
    const auto save = [] { PostCommandWord(QStringLiteral("Save")); };
    // As the main window's Reset menu posts its item.
    const auto resetCounters = [] { PostReset(nullptr, QStringLiteral("Count")); };
    // As the main window's set-point up arrow posts it.
    const auto setpointUp = [] {
        PostForPicked(PendingRequests.SetpointValue, 1);
        PostForPicked(PendingRequests.WriteSetpoint, true);
    };
    const std::vector<ChosenInOneWait> cases{
        // Automatic, then back to Manual, then a step in: the step goes to a controller in
        // manual mode, after the Manual that puts it there.
        {"AutManStepIn",
         {aut, man, stepIn3},
         {"Comando_Automatico", "Comando_Manuale", "Comando_StepIn(2)"}},
        // A step switched in by hand, then the controller given back to its automatic.
        {"StepInThenAut", {stepIn3, aut}, {"Comando_StepIn(2)", "Comando_Automatico"}},
        {"StepOutThenAut", {stepOut3, aut}, {"Comando_StepOut(2)", "Comando_Automatico"}},
        // A set-point raised by its up arrow, then the controller restarted: the set-point is
        // written before the restart, not sent to a controller that is restarting.
        {"SetpointThenReboot", {setpointUp, reboot}, {"ScrivoDev_SetCosfi", "Comando_Reboot"}},
        // The step counters cleared from the Reset menu, then the controller restarted.
        {"ResetThenReboot", {resetCounters, reboot}, {"Comando_Reset(Count)", "Comando_Reboot"}},
        // The keypad locked, then a step switched: the keypad's word goes first.
        {"LockThenStepIn", {lock, stepIn3}, {"Comando_Lock(true)", "Comando_StepIn(2)"}},
        // The parameters saved to a file (a setup job, served after the poll), then a step
        // switched: the file holds the controller as it was when Save was chosen.
        {"SaveThenStepIn", {save, stepIn3}, {"SaveParFile", "Comando_StepIn(2)"}},
    };
    for (const ChosenInOneWait& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        UseInstrument(1, 1);
        UserLogin = true;
        rec_.clear();
        for (const auto& choose : c.chosen) {
            choose();
        }
        for (int pass = 0; pass < 8; ++pass) {
            static_cast<void>(MainLoopPass());
        }
        QStringList written = CommandsWritten();
        // Only the kinds of command chosen, as the recorder names them.
        QStringList relevant;
        for (const QString& w : written) {
            if (w.startsWith(QStringLiteral("Comando_Automatico")) ||
                w.startsWith(QStringLiteral("Comando_Reboot")) ||
                w.startsWith(QStringLiteral("Comando_Reset")) ||
                w.startsWith(QStringLiteral("ScrivoDev_SetCosfi")) ||
                w.startsWith(QStringLiteral("Comando_Manuale")) ||
                w.startsWith(QStringLiteral("Comando_Lock")) || w == QLatin1String("SaveParFile") ||
                w.startsWith(QStringLiteral("Comando_Step"))) {
                relevant << w;
            }
        }
        EXPECT_EQ(relevant, c.servedInOrder) << written.join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace
}  // namespace pelm
