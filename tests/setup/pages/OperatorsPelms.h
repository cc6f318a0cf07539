#pragma once

// Simulated Pelms at slots 1 and 2 on virtual time, driven as the operator drives pelm: a
// toolbar word, a click or a pick in the instrument list, then the main loop's pass that serves
// it. Everything between (opening the windows, the transfers, the switch of instrument with its
// reconnection) is the program's own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinter>
#include <QStringList>

#include "base/OpenWindows.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/MainLoop.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/PelmClock.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmClock.h"
#include "setup/pages/frmCustom.h"
#include "setup/pages/frmSetup.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/SetupJobs.h"
#include "support/ControllerSpecs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SimInstallation.h"
#include "support/TempDir.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {

class OperatorsPelms {
  public:
    // Pelms of 12 steps and the firmware revision at slots 1 and 2 (-1: the simulator's own),
    // slot 1 current and on line with its base page read, the user logged in.
    explicit OperatorsPelms(int revision = -1) {
        freshRecords();
        AppFolders.UserDataDir = user.path() + QLatin1Char('/');
        SetPrinterChooser([] { return std::unique_ptr<QPrinter>(); });  // cancelled
        for (const int slot : {1, 2}) {
            installation.add(slot, spec(sim::Family::Pelm, 2, revision));
        }
        ScanDevice(false);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        GoOnline();
        EXPECT_TRUE(CurrentInstrument.Online);
        InitialConnectionDone = true;
        UserLogin = true;
        Mark();
    }

    ~OperatorsPelms() {
        for (const char* name : {"frmSetup", "frmAlarmProp", "frmCustom", "frmClock"}) {
            while (QWidget* window = FindForm(QLatin1String(name))) {
                delete window;
            }
        }
        freshRecords();
        UserLogin = false;
        AdvancedLogin = false;
        InitialConnectionDone = false;
        AppFolders = {};
        SetPrinterChooser({});
    }

    OperatorsPelms(const OperatorsPelms&) = delete;
    OperatorsPelms& operator=(const OperatorsPelms&) = delete;

    // One pass of the main loop, a little later.
    void Pass() {
        installation.clock.advance(100);
        EXPECT_TRUE(MainLoopPass());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A toolbar word, served by the next pass.
    void Word(const char* word) {
        PendingRequests.ToolbarCommand = QLatin1String(word);
        Pass();
    }

    // The operator picks the instrument of the slot in the list; the next pass switches to it.
    void MakeCurrent(int slot) {
        MainEvents(MainWindow())->InstList_Click(slot - 1);
        Pass();
        EXPECT_EQ(CurrentInstrument.Slot, slot);
        EXPECT_TRUE(CurrentInstrument.Online);
    }

    // From now on Writes, Requests, Messages and Questions count.
    void Mark() {
        mark_ = installation.engine.requests().size();
        installation.prompts.shown.clear();
    }

    // The register writes that reached the controller at the address since the mark, as
    // "register(hex)=value"; a two-register write as "register=high,low".
    [[nodiscard]] QStringList Writes(int address) const {
        QStringList out;
        const auto& requests = installation.engine.requests();
        for (qsizetype i = mark_; i < requests.size(); ++i) {
            const sim::SimRequest& r = requests[i];
            if (r.address != address || (r.function != 6 && r.function != 16)) {
                continue;
            }
            QString line = QString::number(r.reg, 16) + QLatin1Char('=');
            if (r.function == 6) {
                line += QString::number(r.count);
            } else {
                QStringList words;
                for (qsizetype k = 0; k + 1 < r.data.size(); k += 2) {
                    words << QString::number((static_cast<quint8>(r.data[k]) << 8) |
                                             static_cast<quint8>(r.data[k + 1]));
                }
                line += words.join(QLatin1Char(','));
            }
            out << line;
        }
        return out;
    }

    // Every request since the mark.
    [[nodiscard]] qsizetype Requests() const {
        return installation.engine.requests().size() - mark_;
    }

    [[nodiscard]] QStringList Messages() const { return shown(RecordingPrompts::Kind::Message); }
    [[nodiscard]] QStringList Questions() const { return shown(RecordingPrompts::Kind::Question); }

    SimInstallation installation;
    TempDir user;
    ScriptedFileDialogs dialogs;

  private:
    static void freshRecords() {
        SetupPage = {};
        SetupJobs = {};
        AlarmTable = {};
        CustomValues = {};
        CustomValuesFrom = {};
        CustomValuesChanged = false;
        ClockRegisters = {};
    }

    [[nodiscard]] QStringList shown(RecordingPrompts::Kind kind) const {
        QStringList out;
        for (const RecordingPrompts::Shown& s : installation.prompts.shown) {
            if (s.kind == kind) {
                out << s.text;
            }
        }
        return out;
    }

    qsizetype mark_ = 0;
};

// The question asked before unsent edits are dropped, as the operator reads it.
inline QString DropEditsQuestion() {
    return GetText(102) + QStringLiteral(": ") + GetText(500);
}

}  // namespace pelm::test
