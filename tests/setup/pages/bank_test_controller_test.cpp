// The capacitor-bank test is one job from its start to its Finish or its window's close: a
// second Pelm picked in the instrument list meanwhile waits for the test's end, and nothing of
// the test (its verdicts, its Finish) goes to the controller picked.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "base/ControllerPick.h"
#include "base/DeviceJob.h"
#include "base/OpenWindows.h"
#include "base/PostedCommands.h"
#include "base/WindowRequests.h"
#include "core/CommandWords.h"
#include "core/windows/frmOptions.h"
#include "devices/main/PelmCommands.h"
#include "setup/pages/BankTestFixture.h"
#include "setup/pages/SetupTransfer.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "ui/main/AccessTables.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

constexpr quint16 kChangedRegister = 0x2121;  // 60 in the parameter file

// The simulated 12-step bank's nominal powers (tenths of kvar) in hundredths: all of them, or
// half of each.
QList<quint32> Powers(int percent) {
    const std::array<quint32, 12> nominal{250,  250,  500,  500,  1000, 1000,
                                          1000, 1000, 1000, 1000, 1000, 1000};
    QList<quint32> out;
    for (const quint32 tenths : nominal) {
        out << tenths * 10 * static_cast<quint32>(percent) / 100;
    }
    return out;
}

class BankTestOfOneController : public BankTestFixture {
  protected:
    void SetUp() override {
        BankTestFixture::SetUp();
        second_ = engine_.add(2, spec(sim::Family::Pelm, 2, 8));
        ASSERT_NE(second_, nullptr);
        InstrumentTable[2] = InstrumentTable[1];
        CurrentInstrument.SlotCount = 2;
        MainWindow().InstList()->addItems({QStringLiteral("PELM01"), QStringLiteral("PELM02")});
        ASSERT_EQ(CurrentInstrument.RequestedSlot, 1);
    }

    // The operator picks the slot in the list while a pass of the main loop waits for a reply.
    void PickDuringAPass(int slot) {
        bool asked = false;
        bool insideAJob = false;
        const QMetaObject::Connection hook = QObject::connect(
            &engine_, &sim::SimEngine::requestHandled, &engine_, [&](const sim::SimRequest&) {
                if (asked) {
                    return;
                }
                asked = true;
                QTimer::singleShot(0, [&insideAJob, slot] {
                    insideAJob = DeviceJob::Running();
                    MainEvents(MainWindow())->InstList_Click(slot - 1);
                });
            });
        for (int t = 0; t < 5000 && !asked; t += 100) {
            Tick();
        }
        QObject::disconnect(hook);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(insideAJob);
        EXPECT_EQ(CurrentInstrument.RequestedSlot, slot);
    }

    // What the status bar tells of a pick that waits: empty while its word is hidden.
    [[nodiscard]] static QString PickWaitsShown() {
        const Label* panel = MainWindow().lblPickWaits();
        return panel->isVisibleTo(&MainWindow()) ? panel->text() : QString();
    }

    // The one message a pick made while the test holds its controller shows: why it waits.
    [[nodiscard]] static QString PickWaitsTold() { return QLatin1Char('|') + T(8820); }

    // The requests that reached the controller at the address since the last clear; writes
    // only, when asked.
    [[nodiscard]] QStringList RequestsTo(int address, bool writesOnly = false) const {
        QStringList out;
        for (const sim::SimRequest& r : engine_.requests()) {
            if (r.address == address && (!writesOnly || r.function == 6 || r.function == 16)) {
                out << r.trace();
            }
        }
        return out;
    }

    // The test waits for Finish in manual mode; a setting is changed on the tested controller
    // since, so that only the parameter file written back sets it again.
    void ChangeTheTestedController() {
        ASSERT_TRUE(pelm_->isManual());
        pelm_->setRegister(kChangedRegister, 300);
        ClearRecords();
    }

    // The link moves to another installation under the test: the test lets go of its
    // controller and names the file that puts it right.
    void MoveTheLinkAndExpectTheFileNamed(const QString& parFile) {
        LinkSettings.IpAddress[3] = 2;
        RunFor(1000);
        EXPECT_EQ(TestSlot, 0);
        EXPECT_EQ(Messages(),
                  QStringList{T(104) + QLatin1Char('|') + T(8027) + QLatin1Char(' ') + parFile});
    }

    // A test waits for Finish; slot 2 is picked, then post() asks work for it: the work reaches
    // slot 2 as the write given once the test has ended, and no message says it was dropped.
    void ExpectWaitingForThePick(const std::function<void()>& post, const QString& write) {
        const QString parFile = SaveParameterFile();
        frmTest* form = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
        ClearRecords();
        PickDuringAPass(2);
        post();
        RunFor(2000);
        form->cmdFinish()->click();
        ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
        RunFor(3000);
        EXPECT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_TRUE(RequestsTo(2, true).contains(write))
            << "slot 2 got: " << RequestsTo(2, true).join(' ').toStdString();
        EXPECT_EQ(Messages(), QStringList{PickWaitsTold()})
            << "a message said the work was not done";
    }

    sim::SimController* second_ = nullptr;
};

// Slot 1's bank measures half its nominal power; slot 2 is picked while slot 1 measures: the
// test goes on with slot 1 and fails every step, and slot 2 becomes current only after Finish.
TEST_F(BankTestOfOneController, APickDuringTheMeasurementWaitsForTheTestsEnd) {
    const QString parFile = SaveParameterFile();
    Bank().setPowers(Powers(50));
    second_->extension<sim::SimPelmBankTest>()->setPowers(Powers(100));
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, 9, form));
    ClearRecords();

    PickDuringAPass(2);
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
    EXPECT_EQ(PickWaitsShown(), QStringLiteral("T9031b PELM02"));
    EXPECT_EQ(TestFailCount, 12);
    EXPECT_EQ(TestStepResult[0], kStepOutside);
    EXPECT_EQ(form->labTestResult()->text(), T(336));
    EXPECT_EQ(RequestsTo(2), QStringList{});

    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    RunFor(1000);
    EXPECT_EQ(CurrentInstrument.Slot, 2);  // the pick, once the test has ended
    EXPECT_TRUE(CurrentInstrument.Online);
    EXPECT_EQ(PickWaitsShown(), QString());
}

// A test waits for Finish; slot 2 (in manual mode on purpose) is picked, then Finish pressed:
// the parameter file, the restart and the automatic mode go back to slot 1, the test's
// controller, and slot 2 gets nothing.
TEST_F(BankTestOfOneController, FinishAfterAPickRestoresTheTestsOwnController) {
    const QString parFile = SaveParameterFile();
    second_->setManual();
    second_->setRegister(kChangedRegister, 300);
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ASSERT_TRUE(pelm_->isManual());
    pelm_->setRegister(kChangedRegister, 300);
    const int reboots = second_->reboots();
    ClearRecords();

    PickDuringAPass(2);
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    RunFor(1000);
    EXPECT_EQ(pelm_->registerValue(kChangedRegister), 60);
    EXPECT_FALSE(pelm_->isManual());
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    EXPECT_EQ(second_->registerValue(kChangedRegister), 300);
    EXPECT_TRUE(second_->isManual());
    EXPECT_EQ(second_->reboots(), reboots);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
}

// Closed while the controller still holds the test CT, the window posts the restores for the
// next pass; a pick made right after the close waits until they have reached the test's
// controller.
TEST_F(BankTestOfOneController, APickAfterTheCloseWaitsForTheRestores) {
    const QString parFile = SaveParameterFile();
    second_->setRegister(kChangedRegister, 300);
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, 9, form));
    pelm_->setRegister(kChangedRegister, 300);
    ClearRecords();

    prompts_.answer(PromptAnswer::Yes);  // stop the test
    prompts_.answer(PromptAnswer::Yes);  // write the parameter file back
    form->cmdExit()->click();
    MainEvents(MainWindow())->InstList_Click(1);
    RunFor(3000);
    EXPECT_EQ(pelm_->registerValue(kChangedRegister), 60);
    EXPECT_FALSE(pelm_->isManual());
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    EXPECT_EQ(second_->registerValue(kChangedRegister), 300);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
}

// The closed test holds its controller while its restores wait, and no longer: once they have
// reached slot 1, the operator asks a restart of slot 1 (as the Reboot word posts it) and picks
// slot 2 before the next pass. His own restart is no restore of the test: the pick is made as any
// pick is (the list shows slot 2, he hears of no held controller), slot 2 becomes current at the
// next pass and gets nothing of slot 1's. Asking whether the controller is held changes nothing.
TEST_F(BankTestOfOneController, TheClosedTestHoldsItsControllerOnlyWhileItsRestoresWait) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ASSERT_NO_FATAL_FAILURE(ChangeTheTestedController());
    prompts_.defaultAnswer = PromptAnswer::Yes;
    form->close();
    for (int query = 0; query < 3; ++query) {
        EXPECT_TRUE(ControllerHeld()) << "query " << query;
    }
    RunFor(3000);
    ASSERT_EQ(pelm_->registerValue(kChangedRegister), 60);
    ASSERT_FALSE(pelm_->isManual());
    ClearRecords();

    PostAsked(nullptr, PendingRequests.Reboot, true, CurrentControllerAsked());
    for (int query = 0; query < 3; ++query) {
        EXPECT_FALSE(ControllerHeld()) << "query " << query;
    }
    MainWindow().InstList()->setCurrentIndex(1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 1);
    EXPECT_FALSE(Messages().contains(PickWaitsTold())) << Messages().join(' ').toStdString();
    RunFor(2000);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    EXPECT_FALSE(ControllerHeld());
}

// Off line, the test's window closed with its restores waiting for going on line: slot 2 picked
// in the list cannot be served yet. The list goes on showing the controller in use, the operator
// hears why the pick waits, and Online connects the controller the list shows; once the restores
// have reached it, the pick is served.
TEST_F(BankTestOfOneController, APickWhileTheClosedTestsRestoresWaitShowsTheControllerInUse) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    const QPointer<frmTest> window = form;
    pelm_->setRegister(kChangedRegister, 300);
    prompts_.defaultAnswer = PromptAnswer::Yes;
    CurrentInstrument.Online = false;
    form->close();
    RunFor(1000);
    ASSERT_TRUE(SetupJobs.LoadFile);
    ClearRecords();

    MainWindow().InstList()->setCurrentIndex(1);
    RunFor(1000);
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(MainWindow().InstList()->currentIndex(), 0);
    EXPECT_EQ(Messages(), QStringList{PickWaitsTold()});

    // Online's scan finds both Pelms; going on line goes to the controller the list shows.
    rec_.ops.ScanDevice = [](bool) { InstrumentsFound = 2; };
    PostCommandWord(QStringLiteral("Online"));
    RunFor(3000);
    EXPECT_EQ(pelm_->registerValue(kChangedRegister), 60) << "the restores reached slot 1";
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    TestState = TestStates::None;
    delete window.data();
}

// A test waits for Finish; slot 2 is picked (its switch waits for the test's end), then the
// operator chooses the manual mode from the main window. That is asked for slot 2, the controller
// picked: it waits with the pick and reaches slot 2 once the test has ended; it is neither written
// into slot 1 nor dropped as asked for another controller.
TEST_F(BankTestOfOneController, WorkAskedForTheControllerPickedDuringATestWaitsForThePick) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ClearRecords();

    PickDuringAPass(2);
    QAction* manual = MainWindow().menuItem(QStringLiteral("mnuModeMan"));
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(manual->isEnabled());
    manual->trigger();
    RunFor(2000);
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    RunFor(3000);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    const QString manualToSlotTwo = QStringLiteral("2.6.%1.1").arg(PelmRegister::Mode);
    EXPECT_TRUE(RequestsTo(2, true).contains(manualToSlotTwo))
        << "slot 2 got: " << RequestsTo(2, true).join(' ').toStdString();
    EXPECT_FALSE(RequestsTo(1, true).contains(QStringLiteral("1.6.%1.1").arg(PelmRegister::Mode)))
        << "slot 1 got: " << RequestsTo(1, true).join(' ').toStdString();
    EXPECT_EQ(Messages(), QStringList{PickWaitsTold()})
        << "a message said the manual mode was not done";
}

// As above, for the requests the main window posts for the controller picked other than command
// words: each waits with the pick and reaches slot 2 (the write given) once the test has ended,
// while the test's own restores for slot 1 are served meanwhile.
TEST_F(BankTestOfOneController, AModeRequestedForTheControllerPickedDuringATestWaitsForThePick) {
    ExpectWaitingForThePick([] { PostForPicked(PendingRequests.ManualMode, true); },
                            QStringLiteral("2.6.%1.1").arg(PelmRegister::Mode));
}

TEST_F(BankTestOfOneController, AStepSwitchedForTheControllerPickedDuringATestWaitsForThePick) {
    loopOps().Comando_StepIn = &pelm::Comando_StepIn;
    second_->setStatus(0x01);  // in manual mode, where its steps are switched from the program
    ExpectWaitingForThePick([] { PostStepSwitch(true, 3); },
                            QStringLiteral("2.6.%1.2").arg(PelmRegister::StepIn));
}

// The set-point bar and the reset menu ask for the controller picked as well.
TEST_F(BankTestOfOneController, ASetpointAskedForTheControllerPickedDuringATestWaitsForThePick) {
    loopOps().ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
    ExpectWaitingForThePick(
        [] {
            PostForPicked(PendingRequests.SetpointValue, int16_t{99});
            PostForPicked(PendingRequests.WriteSetpoint, true);
        },
        QStringLiteral("2.6.%1.99").arg(PelmRegister::Setpoint));
}

TEST_F(BankTestOfOneController, AResetAskedForTheControllerPickedDuringATestWaitsForThePick) {
    loopOps().Comando_Reset = &pelm::Comando_Reset;
    ExpectWaitingForThePick(
        [this] {
            PostReset(nullptr, QStringLiteral("Volt"));
            prompts_.answer(PromptAnswer::Yes);  // the reset's confirmation, once slot 2 is current
        },
        QStringLiteral("2.6.%1.1").arg(PelmRegister::Reset));
}

// The modem-parameters menu item asks for the controller picked too: while the test holds slot 1
// and slot 2's switch waits, its window does not open for slot 1; it opens once slot 2 is current.
TEST_F(BankTestOfOneController,
       ModemParametersAskedForTheControllerPickedDuringATestWaitForThePick) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ClearRecords();

    PickDuringAPass(2);
    MainEvents(MainWindow())->mnuParModem_Click();
    RunFor(2000);
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_FALSE(IsFormShown(QStringLiteral("frmMdmPar")))
        << "slot 2's modem parameters opened while slot 1 is current";
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    RunFor(3000);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
}

// The numbered commands are of the Tarv and Nesk families, and the bank test is a Pelm's: while a
// test holds its controller and slot 2's switch waits, the commands menu is not offered, and an
// item of it that still came would neither reach a controller nor be told as dropped.
TEST_F(BankTestOfOneController, NoNumberedCommandIsChosenWhileATestHoldsItsController) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ClearRecords();

    PickDuringAPass(2);
    // The menus as the program sets them for the controller current (the fixture's start went
    // on line without them).
    AbilitaMenu();
    const QAction* commands = FindMenuItem(MainWindow(), QStringLiteral("mnuComandi"));
    ASSERT_NE(commands, nullptr);
    EXPECT_FALSE(commands->isVisible() && commands->isEnabled());
    MainEvents(MainWindow())->mnuComandiList_Click(11);
    RunFor(2000);
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    RunFor(3000);
    EXPECT_EQ(CurrentInstrument.Slot, 2);
    for (const int slot : {1, 2}) {
        for (const QString& write : RequestsTo(slot, true)) {
            EXPECT_FALSE(write.contains(QStringLiteral(".6.%1.").arg(0x2FF0)))
                << "slot " << slot << " got " << write.toStdString();
        }
    }
    EXPECT_EQ(Messages(), QStringList{PickWaitsTold()});
}

// A test waits for Finish and slot 2 is picked: slot 1 stays current until the test's end. A setup
// page built meanwhile, whatever entry the list shows, holds slot 1's values and is titled with
// slot 1's name, so that what it shows and what its Transmit writes are named alike.
TEST_F(BankTestOfOneController, ASetupPageBuiltWhileAPickWaitsIsTitledWithTheCurrentController) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    PickDuringAPass(2);
    {
        // The list showing the entry the operator chose (the pick above came as its click).
        const QSignalBlocker quiet(MainWindow().InstList());
        MainWindow().InstList()->setCurrentIndex(1);
    }
    ASSERT_EQ(MainWindow().InstList()->currentText(), QStringLiteral("PELM02"));
    ASSERT_EQ(CurrentInstrument.Slot, 1);
    ASSERT_TRUE(BuildSetup(QStringLiteral("B")));
    const QWidget* page = FindForm(QStringLiteral("frmSetup"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->windowTitle().endsWith(QStringLiteral(" - PELM01")))
        << page->windowTitle().toStdString();
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
}

// A test waits for Finish; the operator opens the options window and chooses another link on its
// connection page. The link would leave the test's controller in its test state (the test CT,
// manual mode): the test ends first, on the link it began on, with its own restores (the
// parameter file back on Yes to the question, the automatic mode), and says so by the question.
TEST_F(BankTestOfOneController, ALinkChosenInTheOptionsEndsTheTestWithItsRestoresFirst) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ASSERT_NO_FATAL_FAILURE(ChangeTheTestedController());

    prompts_.answer(PromptAnswer::Yes);  // write the parameter file back
    auto* options = new frmOptions;
    options->show();
    options->SSTabCom->setCurrentIndex(1);  // the adapter
    EXPECT_EQ(LinkSettings.LinkType, 2);
    delete options;

    EXPECT_EQ(Questions().size(), 1);
    EXPECT_TRUE(!Questions().isEmpty() && Questions()[0].contains(T(3790)))
        << Questions().join('|').toStdString();
    EXPECT_EQ(pelm_->registerValue(kChangedRegister), 60);
    EXPECT_FALSE(pelm_->isManual());
    EXPECT_EQ(TestSlot, 0);
    EXPECT_FALSE(TestCtStored);
}

// A modem call or hang-up chosen while a test waits for Finish moves off the station tested: the
// test's restores go first, over the line it runs on, as for a link chosen in the options.
class BankTestAndTheModemLine : public BankTestOfOneController,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(BankTestAndTheModemLine, ACallOrHangUpEndsTheTestWithItsRestoresFirst) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ASSERT_NO_FATAL_FAILURE(ChangeTheTestedController());

    prompts_.answer(PromptAnswer::Yes);  // write the parameter file back
    const QLatin1String word(GetParam());
    for (const CommandWord& w : CommandWords()) {
        if (word == QLatin1String(w.word)) {
            w.action();
        }
    }
    ModemState.CallRequest = false;

    EXPECT_TRUE(!Questions().isEmpty() && Questions()[0].contains(T(3790)))
        << Questions().join('|').toStdString();
    EXPECT_EQ(pelm_->registerValue(kChangedRegister), 60);
    EXPECT_FALSE(pelm_->isManual());
    EXPECT_EQ(TestSlot, 0);
}

INSTANTIATE_TEST_SUITE_P(Words, BankTestAndTheModemLine, ::testing::Values("MdmHang", "MdmCall"));

// The link reaches another installation under a test that waits for Finish (the TCP link moved to
// another address by a path that does not end the test first): nothing more of the test goes
// there, and the operator is told that the controller tested may still hold the test CT and the
// manual mode, with the file that puts it right.
TEST_F(BankTestOfOneController, ATestWhoseControllerWentAwayTellsWhatItLeftThere) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ClearRecords();

    MoveTheLinkAndExpectTheFileNamed(parFile);
}

// The same after the operator typed the path of the next test's file while this one waited for
// Finish: the file that puts the controller right is the one the test wrote into it.
TEST_F(BankTestOfOneController, ATestWhoseControllerWentAwayNamesTheFileItWrote) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    const QString other = parFile + QStringLiteral(".next.par");
    TypeParFile(form, other);
    ASSERT_EQ(form->txtParFile()->text(), other);
    ClearRecords();

    MoveTheLinkAndExpectTheFileNamed(parFile);
}

// Finish could not write the file back (it was away); the operator puts it back, picks slot 2
// and closes the window, answering Yes to whatever is asked: slot 1's file goes into no other
// controller, and the operator is told that slot 1 may still hold the test CT, with its file.
TEST_F(BankTestOfOneController, AFileNotWrittenBackGoesIntoNoOtherController) {
    const QString parFile = SaveParameterFile();
    QFile saved(parFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    saved.close();
    second_->setRegister(kChangedRegister, 300);
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ASSERT_TRUE(QFile::remove(parFile));
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    ASSERT_TRUE(TestCtStored);
    QFile back(parFile);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(bytes);
    back.close();
    MainEvents(MainWindow())->InstList_Click(1);
    RunFor(2000);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ClearRecords();
    prompts_.defaultAnswer = PromptAnswer::Yes;
    form->close();
    RunFor(3000);
    EXPECT_EQ(RequestsTo(2, true), QStringList{});
    EXPECT_EQ(second_->registerValue(kChangedRegister), 300);
    EXPECT_TRUE(
        Messages().contains(T(104) + QLatin1Char('|') + T(8027) + QLatin1Char(' ') + parFile))
        << Messages().join(QLatin1Char('/')).toStdString();
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// Slot 1's test ends with its fan switched on; slot 2 is picked and its own test switches only the
// alarm relay on: slot 2 gets the relay alone. The outputs are each test's own and begin off.
TEST_F(BankTestOfOneController, TheOutputsOfOneTestDoNotReachTheNextControllersTest) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    form->cmdFanOn()->setEnabled(true);  // a bank whose last output drives a fan
    form->cmdFanOn()->click();
    RunFor(500);
    ASSERT_TRUE(RequestsTo(1, true).contains(QStringLiteral("1.6.12291.2")));
    form->cmdFinish()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;

    MainEvents(MainWindow())->InstList_Click(1);
    RunFor(1000);
    ASSERT_EQ(CurrentInstrument.Slot, 2);
    ClearRecords();
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::WaitFinish)) << "stuck in state " << TestState;
    form->cmdRelOn()->setEnabled(true);  // and whose other output drives the alarm relay
    form->cmdRelOn()->click();
    RunFor(500);
    QStringList outputs;
    for (const QString& write : RequestsTo(2, true)) {
        if (write.startsWith(QStringLiteral("2.6.12291."))) {
            outputs << write;
        }
    }
    EXPECT_EQ(outputs, QStringList{QStringLiteral("2.6.12291.4")});
}

// The fan switched on is refused by the controller, then the alarm relay is switched on: the
// relay's write keeps the fan as last confirmed (off), and the operator is told that the outputs
// were not confirmed, as of the test's other writes refused.
TEST_F(BankTestOfOneController, AnOutputWriteRefusedLeavesTheOutputsAsLastConfirmed) {
    const QString parFile = SaveParameterFile();
    frmTest* form = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartTestUntil(parFile, TestStates::WaitFinish, form));
    ClearRecords();
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x3003).forTimes(1));
    form->cmdFanOn()->setEnabled(true);  // a bank whose last output drives a fan
    form->cmdFanOn()->click();
    RunFor(500);
    EXPECT_EQ(Messages(), QStringList{T(104) + QLatin1Char('|') + T(9131)});
    form->cmdRelOn()->setEnabled(true);  // and whose other output drives the alarm relay
    form->cmdRelOn()->click();
    RunFor(500);
    QStringList outputs;
    for (const QString& write : RequestsTo(1, true)) {
        if (write.startsWith(QStringLiteral("1.6.12291."))) {
            outputs << write;
        }
    }
    EXPECT_EQ(outputs, (QStringList{QStringLiteral("1.6.12291.2"), QStringLiteral("1.6.12291.4")}));
}

}  // namespace
}  // namespace pelm::test
