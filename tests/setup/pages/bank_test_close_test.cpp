// The bank test's window closed (or the program quit) between a click and its work, or while
// its own work writes: what the window posted goes with it, and a close asked during the
// restore comes once the restore has recorded that the parameter file is back.

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>

#include "base/ParFileLoads.h"
#include "base/PostedCommands.h"
#include "setup/pages/BankTestFixture.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"

namespace pelm::test {
namespace {

class BankTestClose : public BankTestFixture {
  protected:
    // A test run to its end (the verdicts shown, Finish offered), the test CT stored.
    frmTest* TestAtItsFinish(const QString& parFile) {
        frmTest* form = OpenTestWindow(Inputs(parFile));
        if (form == nullptr) {
            return nullptr;
        }
        form->cmdGo()->click();
        EXPECT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
        return form;
    }

    // Every parameter file written from here on is listed in loads ("bank.par", then "bank.par
    // compared" for its check pass), and written as the program writes it.
    void RecordLoadsIn(QStringList& loads) {
        rec_.ops.LoadParFile = [&loads](const QString& path, bool compare) {
            loads << LoadName(path, compare);
            return pelm::LoadParFile(path, compare);
        };
    }

    static QString LoadName(const QString& path, bool compare) {
        return QFileInfo(path).fileName() + (compare ? QStringLiteral(" compared") : QString());
    }

    // The operator's action comes inside the wait for the reply to the next request of the
    // function that reaches the controller.
    void DuringTheNextRequest(int function, std::function<void()> action) {
        auto hook = std::make_shared<QMetaObject::Connection>();
        *hook = QObject::connect(&engine_, &sim::SimEngine::requestHandled,
                                 [hook, function, action](const sim::SimRequest& request) {
                                     if (request.function != function) {
                                         return;
                                     }
                                     QObject::disconnect(*hook);
                                     QTimer::singleShot(0, action);
                                 });
    }
};

// Fan on clicked, then the window closed (Yes to 355), both while a pass waits for the
// controller: after the restart that the close asks for, nothing turns the fan on.
TEST_F(BankTestClose, AnOutputClickedBeforeTheWindowClosedIsNotWritten) {
    const QString parFile = SaveParameterFile();
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    form->cmdFanOn()->setEnabled(true);  // a bank whose last output drives a fan
    prompts_.defaultAnswer = PromptAnswer::Yes;
    TestCtStored = false;  // nothing to write back: the close restarts the controller
    ClearRecords();
    bool acted = false;
    DuringTheNextRequest(4, [&] {
        acted = true;
        form->cmdFanOn()->click();
        form->close();
    });
    RunFor(3000);
    ASSERT_TRUE(acted);
    EXPECT_TRUE(form == nullptr || !form->isVisible());
    EXPECT_TRUE(Writes({0x3001}).contains(QStringLiteral("3001=1")));
    EXPECT_EQ(Writes({0x3003}), QStringList{});
}

// Fan on clicked, then the window closed before the pass served the click: the click goes with
// the window, so a relay switched on in the next test window does not turn the fan on with it.
TEST_F(BankTestClose, AnOutputClickDroppedWithItsWindowIsNotSentByTheNextWindow) {
    const QString parFile = SaveParameterFile();
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    form->cmdFanOn()->setEnabled(true);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    TestCtStored = false;
    form->cmdFanOn()->click();
    form->close();
    RunFor(3000);
    ASSERT_TRUE(form == nullptr || !form->isVisible());
    ASSERT_EQ(Writes({0x3003}), QStringList{});
    frmTest* again = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(again, nullptr);
    ClearRecords();
    again->cmdRelOn()->setEnabled(true);
    again->cmdRelOn()->click();
    RunFor(500);
    EXPECT_EQ(Writes({0x3003}), QStringList{"3003=4"});
}

// Finish writes the parameter file back; the window closed, or Exit chosen, while it is written
// waits for the restore, which by then has recorded that the file is back: question 3790 is not
// asked again and the file is written once.
TEST_F(BankTestClose, ACloseDuringTheRestoreDoesNotWriteTheFileAgain) {
    const QString parFile = SaveParameterFile();
    rec_.ops.RestoreTestOnQuit = &pelm::RestoreTestOnQuit;
    struct Case {
        const char* name;
        std::function<void(frmTest*)> close;
    };
    const std::vector<Case> cases{
        {"the window's close box", [](frmTest* form) { form->close(); }},
        {"menu Exit", [](frmTest*) { MainEvents(MainWindow())->mnuExit_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<frmTest> form = TestAtItsFinish(parFile);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(TestCtStored);
        prompts_.defaultAnswer = PromptAnswer::Yes;
        ClearRecords();
        bool closed = false;
        DuringTheNextRequest(6, [&] {
            closed = true;
            c.close(form);
        });
        form->cmdFinish()->click();
        RunFor(3000);
        ASSERT_TRUE(closed);
        for (const QString& question : Questions()) {
            EXPECT_FALSE(question.startsWith(T(3790))) << question.toStdString();
        }
        EXPECT_EQ(Writes({0x200D}).size(), 1) << Writes({0x200D}).join(' ').toStdString();
        EXPECT_FALSE(SetupJobs.LoadFile);
        EXPECT_FALSE(TestCtStored);
        TestState = TestStates::None;
        delete form.data();
    }
}

// "Load" chosen while a pass waits for the controller, then the window closed with Yes to writing
// the test's file back: before the word's turn, or while the chosen file is written. Each file is
// written (and compared) with its own path, in the order asked, and the test's file is back in
// the controller at the end.
TEST_F(BankTestClose, ALoadChosenBeforeTheCloseStillLetsTheTestsFileGoBack) {
    const QString parFile = SaveParameterFile();
    const QString chosen = folder_.file(QStringLiteral("chosen.par"));
    ASSERT_TRUE(QFile::copy(parFile, chosen));
    enum class CloseAt { BeforeTheWordsTurn, WhileTheChosenFileIsWritten };
    for (const CloseAt at : {CloseAt::BeforeTheWordsTurn, CloseAt::WhileTheChosenFileIsWritten}) {
        SCOPED_TRACE(static_cast<int>(at));
        const QPointer<frmTest> form = TestAtItsFinish(parFile);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(TestCtStored);
        QStringList loads;
        rec_.ops.LoadParFile = [&](const QString& path, bool compare) {
            if (at == CloseAt::WhileTheChosenFileIsWritten && !compare && path == chosen) {
                QTimer::singleShot(0, [&form] { form->close(); });
            }
            loads << LoadName(path, compare);
            return pelm::LoadParFile(path, compare);
        };
        prompts_.defaultAnswer = PromptAnswer::Yes;
        dialogs_.choose(chosen);
        ClearRecords();
        bool chose = false;
        DuringTheNextRequest(4, [&] {
            chose = true;
            QAction* load = MainWindow().menuItem(QStringLiteral("mnuParLoad"));
            load->setEnabled(true);
            load->trigger();
        });
        for (int t = 0; t < 3000 && !chose; t += 100) {
            Tick();
        }
        ASSERT_TRUE(chose);
        if (at == CloseAt::BeforeTheWordsTurn) {
            form->close();
        }
        RunFor(5000);
        EXPECT_TRUE(form == nullptr || !form->isVisible());
        EXPECT_EQ(loads, (QStringList{"chosen.par", "chosen.par compared", "bank.par",
                                      "bank.par compared"}));
        EXPECT_FALSE(SetupJobs.LoadFile);
        rec_.ops.LoadParFile = &pelm::LoadParFile;
        TestState = TestStates::None;
        delete form.data();
    }
}

// The window closed with Yes to writing the test's file back while the controller is off line:
// the restore the program asks itself waits for going on line to that controller, and is
// written then.
TEST_F(BankTestClose, ARestoreAskedOffLineWaitsForGoingOnLine) {
    const QString parFile = SaveParameterFile();
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    QStringList loads;
    RecordLoadsIn(loads);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    CurrentInstrument.Online = false;
    form->close();
    RunFor(2000);
    EXPECT_TRUE(loads.isEmpty()) << loads.join(' ').toStdString();
    EXPECT_TRUE(SetupJobs.LoadFile);
    CurrentInstrument.Online = true;
    RunFor(5000);
    EXPECT_EQ(loads, (QStringList{"bank.par", "bank.par compared"}));
    EXPECT_FALSE(SetupJobs.LoadFile);
    rec_.ops.LoadParFile = &pelm::LoadParFile;
    TestState = TestStates::None;
    delete form.data();
}

// The window closed while the controller is off line, with Yes or No to writing the test's file
// back: what the close asks of the test's controller (its file, or the restart in its place, and
// its automatic mode) waits for going on line and reaches it then. The program raised them
// itself: none is told to the operator as dropped while it waits, and the controller is not left
// in the manual mode the test put it in.
TEST_F(BankTestClose, WhatACloseOffLineAsksOfTheControllerWaitsForGoingOnLine) {
    const QString parFile = SaveParameterFile();
    for (const PromptAnswer restore : {PromptAnswer::Yes, PromptAnswer::No}) {
        SCOPED_TRACE(restore == PromptAnswer::Yes ? "file written back" : "restart only");
        const QPointer<frmTest> form = TestAtItsFinish(parFile);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(TestCtStored);
        ASSERT_TRUE(pelm_->isManual());
        const int reboots = pelm_->reboots();
        prompts_.answer(PromptAnswer::Yes);  // close the test
        prompts_.answer(restore);            // write the file back
        CurrentInstrument.Online = false;
        const int shown = prompts_.messages();
        form->close();
        RunFor(2000);
        EXPECT_EQ(prompts_.messages(), shown) << "a drop told while off line";
        CurrentInstrument.Online = true;
        RunFor(5000);
        EXPECT_FALSE(pelm_->isManual());
        EXPECT_GT(pelm_->reboots(), reboots);
        TestState = TestStates::None;
        delete form.data();
    }
}

// Yes to writing the test's file back while the controller is off line, then Exit before going
// on line: the file the operator asked back was never written, and he hears of it as the program
// ends (the controller still holds the test CT).
TEST_F(BankTestClose, ExitWhileTheRestoreWaitsForGoingOnLineIsNotSilent) {
    const QString parFile = SaveParameterFile();
    rec_.ops.RestoreTestOnQuit = &pelm::RestoreTestOnQuit;
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    CurrentInstrument.Online = false;
    form->close();
    RunFor(1000);
    ASSERT_TRUE(SetupJobs.LoadFile);
    const size_t shown = prompts_.shown.size();
    MainEvents(MainWindow())->mnuExit_Click();
    RunFor(1000);
    EXPECT_GT(prompts_.shown.size(), shown);
    TestState = TestStates::None;
    delete form.data();
}

// The window closed while the controller is off line (Yes to the close, No to the file): its
// restart and automatic mode wait for going on line. Meanwhile the operator still chooses the
// modem hang-up, then Online to reach the controller again: the main window's words are served,
// not held behind the restores that wait for the very link they would bring back.
TEST_F(BankTestClose, WordsChosenWhileTheClosedTestsRestoresWaitOffLineAreServed) {
    const QString parFile = SaveParameterFile();
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    prompts_.answer(PromptAnswer::Yes);  // close the test
    prompts_.answer(PromptAnswer::No);   // no file back: a restart instead
    CurrentInstrument.Online = false;
    form->close();
    RunFor(1000);
    ASSERT_TRUE(PendingRequests.AutoMode || PendingRequests.Reboot);
    ClearRecords();
    PostCommandWord(QStringLiteral("MdmHang"));
    PostCommandWord(QStringLiteral("Online"));
    RunFor(3000);
    EXPECT_EQ(NextCommandWord(), QString());
    EXPECT_TRUE(rec_.calls().contains(QStringLiteral("ModemHangUp")))
        << rec_.calls().join(' ').toStdString();
    TestState = TestStates::None;
    delete form.data();
}

// On line, Yes to the close and to writing the test's file back, then Exit before the next pass
// serves them: the controller can still be reached, so the end puts it back (the file written,
// the automatic mode) rather than telling the operator to do it once it is on line.
TEST_F(BankTestClose, ExitOnLineRightAfterTheClosePutsTheControllerBack) {
    const QString parFile = SaveParameterFile();
    rec_.ops.RestoreTestOnQuit = &pelm::RestoreTestOnQuit;
    QStringList loads;
    RecordLoadsIn(loads);
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    ASSERT_TRUE(pelm_->isManual());
    prompts_.defaultAnswer = PromptAnswer::Yes;
    const size_t shown = prompts_.shown.size();
    loads.clear();
    // What the controller holds as the program ends: no pass comes after it.
    std::optional<bool> manualAtEnd;
    QStringList loadsAtEnd;
    rec_.ops.EndProcess = [&] {
        if (!manualAtEnd) {
            manualAtEnd = pelm_->isManual();
            loadsAtEnd = loads;
        }
    };
    form->close();
    MainEvents(MainWindow())->mnuExit_Click();
    RunFor(3000);
    QStringList told;
    for (size_t i = shown; i < prompts_.shown.size(); ++i) {
        told << prompts_.shown[i].text;
    }
    ASSERT_TRUE(manualAtEnd.has_value());
    EXPECT_TRUE(loadsAtEnd.contains(QStringLiteral("bank.par"))) << told.join('|').toStdString();
    EXPECT_FALSE(*manualAtEnd) << told.join('|').toStdString();
    rec_.ops.LoadParFile = &pelm::LoadParFile;
    TestState = TestStates::None;
    delete form.data();
}

// Yes to writing the test's file back while the controller is off line: that restore waits for
// going on line. The operator then loads another parameter file from the menu, still off line.
// His write is dropped and told, as every write he asks off line is; it is not kept behind the
// restore to reach the controller, untold, whenever it comes back.
TEST_F(BankTestClose, ALoadTheOperatorAsksOffLineBehindAWaitingRestoreIsToldAndNotWritten) {
    const QString parFile = SaveParameterFile();
    const QString other = folder_.file(QStringLiteral("other.par"));
    ASSERT_TRUE(QFile::copy(parFile, other));
    QStringList loads;
    RecordLoadsIn(loads);
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    CurrentInstrument.Online = false;
    form->close();
    RunFor(1000);
    ASSERT_TRUE(SetupJobs.LoadFile);
    loads.clear();
    const size_t shown = prompts_.shown.size();
    dialogs_.choose(other);
    PostCommandWord(QStringLiteral("Load"));
    RunFor(2000);
    EXPECT_GT(prompts_.shown.size(), shown) << "the operator's load was not told as dropped";
    CurrentInstrument.Online = true;
    RunFor(8000);
    EXPECT_FALSE(loads.contains(QStringLiteral("other.par"))) << loads.join(' ').toStdString();
    rec_.ops.LoadParFile = &pelm::LoadParFile;
    TestState = TestStates::None;
    delete form.data();
}

// Started with a file to load ("/LOADFILE") and no controller on line: the file waits for one.
// The operator gives up and chooses Exit. The file was never written, so the caller is told the
// load failed: the program ends with the failure status, not the success one.
TEST_F(BankTestClose, ExitBeforeTheCommandLineLoadIsWrittenEndsAsFailed) {
    const QString parFile = SaveParameterFile();
    rec_.ops.RestoreTestOnQuit = &pelm::RestoreTestOnQuit;
    std::optional<int> statusAtEnd;
    rec_.ops.EndProcess = [&statusAtEnd] {
        if (!statusAtEnd) {
            statusAtEnd = ExitStatus;
        }
    };
    CommandLineOptions.LoadFileMode = true;
    CurrentInstrument.Online = false;
    PostParFileLoad(parFile, std::nullopt);
    RunFor(1000);
    EXPECT_TRUE(SetupJobs.LoadFile);
    MainEvents(MainWindow())->mnuExit_Click();
    RunFor(1000);
    CommandLineOptions.LoadFileMode = false;
    DropRequest(SetupJobs.LoadFile);
    ASSERT_TRUE(statusAtEnd.has_value());
    EXPECT_EQ(*statusAtEnd, kExitFailure);
    ExitStatus = kExitOk;
}

// Started with a file to load ("/LOADFILE"), the operator runs a bank test meanwhile; its test CT
// is stored and the controller left in manual when the file named on the command line is written.
// The end after that load takes the program's one way out, as Exit
// (ExitOnLineRightAfterTheClosePutsTheControllerBack) does: the windows are closed (the test's
// close answered Yes) and the bank test's restores on quitting put the controller back before the
// process ends. It once ended the process at once after the windows' closes, skipping them.
TEST_F(BankTestClose, TheEndAfterTheCommandLineLoadPutsTheControllerBack) {
    const QString parFile = SaveParameterFile();
    const QString other = folder_.file(QStringLiteral("other.par"));
    ASSERT_TRUE(QFile::copy(parFile, other));
    bool restoreOnQuit = false;
    rec_.ops.RestoreTestOnQuit = [&restoreOnQuit] {
        restoreOnQuit = true;
        pelm::RestoreTestOnQuit();
    };
    QStringList loads;
    RecordLoadsIn(loads);
    const QPointer<frmTest> form = TestAtItsFinish(parFile);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(TestCtStored);
    ASSERT_TRUE(pelm_->isManual());
    prompts_.defaultAnswer = PromptAnswer::Yes;
    loads.clear();
    std::optional<bool> manualAtEnd;
    QStringList loadsAtEnd;
    rec_.ops.EndProcess = [&] {
        if (!manualAtEnd) {
            manualAtEnd = pelm_->isManual();
            loadsAtEnd = loads;
        }
    };
    CommandLineOptions.LoadFileMode = true;
    PostParFileLoad(other, std::nullopt);
    RunFor(8000);
    CommandLineOptions.LoadFileMode = false;
    ASSERT_TRUE(manualAtEnd.has_value()) << "the program did not end after the load";
    EXPECT_TRUE(restoreOnQuit) << "the end skipped the bank test's restores on quitting";
    EXPECT_FALSE(*manualAtEnd) << loadsAtEnd.join(' ').toStdString();
    rec_.ops.LoadParFile = &pelm::LoadParFile;
    TestState = TestStates::None;
    ExitStatus = kExitOk;
    delete form.data();
}

}  // namespace
}  // namespace pelm::test
