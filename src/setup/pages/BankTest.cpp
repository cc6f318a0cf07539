#include "setup/pages/BankTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/EndTelling.h"
#include "base/JobFailure.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OwnRequests.h"
#include "base/ParFileLoads.h"
#include "base/Prompts.h"
#include "base/StatusKnown.h"
#include "base/WindowRequests.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/frmTest.h"
#include "state/CommandLineOptions.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "state/InstrumentTable.h"
#include "state/MeasuredStepKvar.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

constexpr int32_t kTestCtRegister = 0x1600;
constexpr int32_t kTestOutputsRegister = 0x3003;
constexpr int32_t kCountersRegister = 0x100;
constexpr int32_t kPowersRegister = 0x300;
constexpr int32_t kBlockOffset = 0x0C;
constexpr int kBlockSteps = 6;
constexpr int16_t kAutosetMeasure = 128;
constexpr int16_t kWaitTicks = 10;  // 2 s of the window's 200 ms timer
constexpr int16_t kFanBit = 2;
constexpr int16_t kAlarmBit = 4;

constexpr int kMeasuringText = 337;
constexpr int kPassText = 335;
constexpr int kFailText = 336;
constexpr int kNotTestedText = 353;
constexpr int kPowerUnreadText = 8843;
constexpr int kCountersQuestion = 346;
constexpr int kCountersUnreadQuestion = 9130;
constexpr int kLoadFailedText = 2143;
constexpr int kErrorTitle = 104;
constexpr int kRestoreQuestion = 3790;
constexpr int kCtRefusedText = 8025;
constexpr int kLeftInTestStateText = 8027;
constexpr int kLeftAtEndText = 8028;
constexpr int kFileLeftAtEndText = 8029;
constexpr int kMeasureRefusedText = 8221;
constexpr int kPowersNotReadText = 9622;
constexpr int kSilentWhileMeasuringText = 9625;
constexpr int kModeNotReadText = 8800;
constexpr int kOutputsRefusedText = 9131;

const QColor kWhite{255, 255, 255};
const QColor kGreen{0, 255, 0};
const QColor kRed{255, 0, 0};
const QColor kYellow{255, 255, 0};

using Next = std::optional<int16_t>;  // the state after the step; empty: stay

// Reads of the measured step powers in a row that met the controller's silence.
int silentPowerReads = 0;

// The outputs that the click waiting to be served asks for. They become the outputs only as the
// request is served: a click dropped with its window (or asked for another controller) leaves
// them as last sent, and the next test window does not send it.
int16_t askedOutputs = 0;

// The requests since the measurement was asked (the polls that look for its busy bit): the waits
// for the bit end when the controller stops answering them.
std::optional<JobSilence> measuring;

void colourStepLabel(int step, const QColor& colour) {
    if (!MainWindowLoaded()) {
        return;
    }
    Label* label = MainWindow().labStepKvar(step);
    label->setOpaque(true);
    label->setBackColor(colour);
}

void setResult(const QColor& colour, const QString& caption) {
    if (frmTest* form = FindTestForm()) {
        form->labTestResult()->setBackColor(colour);
        form->labTestResult()->setText(caption);
    }
}

template <typename... Buttons>
void enable(bool on, QPushButton* (frmTest::*first)() const, Buttons... rest) {
    frmTest* form = FindTestForm();
    if (form == nullptr) {
        return;
    }
    (form->*first)()->setEnabled(on);
    ((form->*rest)()->setEnabled(on), ...);
}

// The test's file replaces what the loads asked before it began would write: they all go, and the
// operator is told, once for them all. A load asked during its waits keeps its turn, as do the
// reads and writes asked then.
void clearSetupJobs(const OwnRequests& own, uint64_t loadBegan) {
    if (DropParFileLoadsAskedBy(loadBegan) > 0) {
        TellDropped(DroppedWork::LoadsReplacedByTestFile);
    }
    own.dropOwn(SetupJobs.ReadPage);
    own.dropOwn(SetupJobs.WritePage);
    own.dropOwn(SetupJobs.ReadAlarms);
}

[[nodiscard]] bool delayRunning() {
    return TestDelay > 0;
}

// A step that talks to the controller runs as a job of the test window: the window waits,
// disabled, so that neither a click nor its close comes between the step's requests; a close
// asked meanwhile follows once the step has ended.
void reconnect() {
    const DeviceJob job(FindTestForm());
    loopOps().GoOffline();
    loopOps().GoOnline();
}

void takeTolerances() {
    const frmTest* form = FindTestForm();
    const QString plusText = form ? form->txtTestTolerancePlu()->text() : QString();
    const QString minusText = form ? form->txtTestToleranceMin()->text() : QString();
    TestUpperFactor = static_cast<float>((Val(plusText) + 100) / 100);
    TestLowerFactor = static_cast<float>((100 - Val(minusText)) / 100);
    TestJudgedWith = {};
    TestJudgedWith.TolerancePlu = plusText;
    TestJudgedWith.ToleranceMin = minusText;
}

// The file the test writes back: the one it wrote, or, before it wrote any, the window's.
QString fileToWriteBack() {
    return TestWrittenParFile.isEmpty() ? TestParFile : TestWrittenParFile;
}

// After its test, a controller other than the current one may still hold the test CT (a write
// back that failed, then another controller picked or another link chosen): nothing of the test
// goes to the current one, and the operator is told, with the file that puts the first right.
[[nodiscard]] bool tellLeftInTestElsewhere(const QString& file) {
    if (TestController == CurrentController()) {
        return false;
    }
    WriteLog(QStringLiteral("[TestStep] the controller left in test is not current: ") + file +
             QStringLiteral(" is not written into another"));
    prompts().message(GetText(kLeftInTestStateText) + QLatin1Char(' ') + file, GetText(kErrorTitle),
                      PromptIcon::Critical);
    return true;
}

// The instrument is identified and connected again first, so that state 2 finds out whether
// it is still on line.
Next resetDisplay() {
    silentPowerReads = 0;
    measuring.reset();
    // The outputs are this test's own: they begin off, whatever a test before (of this controller
    // or another) switched on.
    TestFanOn = false;
    TestAlarmOn = false;
    askedOutputs = 0;
    // The test is one job from here to its Finish or its window's close: it holds the controller
    // it began with (a test started again keeps it).
    if (TestSlot == 0) {
        // An earlier test left its test CT in another controller: said now, before this test's
        // own file takes the place of the one that puts that controller right.
        if (TestCtStored && tellLeftInTestElsewhere(fileToWriteBack())) {
            TestCtStored = false;
            TestWrittenParFile.clear();
        }
        TestSlot = CurrentInstrument.Slot;
        TestController = CurrentController();
        // A file an earlier test could not write back is still the one that puts its test CT
        // right.
        if (!TestCtStored) {
            TestWrittenParFile.clear();
        }
    }
    reconnect();
    setResult(QPalette().color(QPalette::Button), QString());
    enable(false, &frmTest::cmdTestRep, &frmTest::cmdFinish);
    for (int i = 0; i < kTestLabelSteps; ++i) {
        TestStepResult[static_cast<size_t>(i)] = kStepNotJudged;
    }
    WhiteStepLabels();
    return 2;
}

// Whether the test puts the controller in manual mode (and so takes it back to automatic mode at
// its end) is judged by the mode this controller reports: read now when going on line again left
// it unknown. Without it the test does not start.
Next manualMode() {
    if (!CurrentInstrument.Online) {
        return TestStates::Restore;
    }
    const bool statusKnown = [] {
        const DeviceJob job(FindTestForm());
        return CurrentStatusKnown();
    }();
    if (!statusKnown) {
        WriteLog(QStringLiteral("[TestStep] the controller's mode was not read; the test stops"));
        TellJobFailure(GetText(kModeNotReadText), GetText(kErrorTitle), PromptIcon::Critical);
        TestSlot = 0;
        return TestStates::Ready;
    }
    // A test started again keeps the mode the controller had before the first one.
    TestSetManual = TestSetManual || !DeviceStatus.Manual;
    PostRaisedByProgram(FindTestForm(), PendingRequests.ManualMode, true, CurrentControllerAsked());
    TestDelay = kWaitTicks;
    return 3;
}

Next checkCounters() {
    if (delayRunning()) {
        return std::nullopt;
    }
    // A count not read is no count of 0: the bank may have been in service, and the operator is
    // asked as for one that was.
    const std::optional<int64_t> counts = SumTestStepCounters();
    if (!counts) {
        WriteLog(QStringLiteral("[TestStep] the operation counters were not read"));
    }
    const int question = counts ? kCountersQuestion : kCountersUnreadQuestion;
    if ((!counts || *counts > CurrentInstrument.StepCount) &&
        !loopOps().AskConfirm(GetText(question), false)) {
        return TestStates::Close;
    }
    enable(false, &frmTest::cmdGo);
    takeTolerances();
    return 4;
}

// The file written back, the controller no longer holds the test CT. That is recorded inside the
// job: a close or Exit asked while the file was written comes as the job ends, and must not
// offer to write it again.
// A file counts as written into the controller only once its write pass succeeded: one that
// failed is neither offered nor named as the file to write back.
[[nodiscard]] bool loadTestFile(const QString& file) {
    const DeviceJob job(FindTestForm());
    const OwnRequests own;
    const uint64_t began = window_requests::LastPostedOrder();
    if (!loopOps().LoadParFile(file, false)) {
        return false;
    }
    clearSetupJobs(own, began);
    TestWrittenParFile = file;
    TestCtStored = false;
    return true;
}

Next loadFile() {
    const QString file = TestParFile;
    if (!loadTestFile(file)) {
        TellJobFailure(GetText(kLoadFailedText) + QLatin1Char(' ') + file, GetText(kErrorTitle),
                       PromptIcon::Critical);
        return TestStates::Restore;
    }
    TestJudgedWith.ParFile = file;
    TestDelay = kWaitTicks;
    return 5;
}

Next waitThenReconnect() {
    if (delayRunning()) {
        return std::nullopt;
    }
    reconnect();
    return 6;
}

Next storeTestCt() {
    const DeviceJob job(FindTestForm());
    const frmTest* form = FindTestForm();
    const int position = form ? form->txtTestCT()->currentIndex() : 0;
    TestJudgedWith.Ct = form ? form->txtTestCT()->currentText() : QString();
    // Marked before the write: a window closed while it is under way still offers the restore.
    TestCtStored = true;
    SendTestCT(static_cast<int16_t>(std::max(position, 0)));
    // Judged with another CT than the one chosen, every verdict and the report would be wrong:
    // the test stops, and the parameter file is written back.
    if (!QueryOk || !CommitSetup(kStoreBase)) {
        TellJobFailure(GetText(kCtRefusedText), GetText(kErrorTitle), PromptIcon::Critical);
        return TestStates::Restore;
    }
    loopOps().Comando_Reboot();
    TestDelay = kWaitTicks;
    return TestStates::CtStored;
}

Next startMeasuring() {
    if (delayRunning()) {
        return std::nullopt;
    }
    const DeviceJob job(FindTestForm());
    QueryOk = false;
    loopOps().Comando_Autoset(kAutosetMeasure);
    // Without the measurement the next state would wait for the busy bit for ever.
    if (!QueryOk) {
        TellJobFailure(GetText(kMeasureRefusedText), GetText(kErrorTitle), PromptIcon::Critical);
        return TestStates::Restore;
    }
    measuring.emplace();
    return 8;
}

// The busy bit comes from the polls: a controller that stopped answering them would hold the
// test in its wait for ever, with no word.
Next stopSilentMeasurement() {
    measuring.reset();
    WriteLog(QStringLiteral("[TestStep] the controller stopped answering while it measured"));
    setResult(QPalette().color(QPalette::Button), QString());
    TellJobFailure(GetText(kSilentWhileMeasuringText), GetText(kErrorTitle), PromptIcon::Critical);
    return TestStates::Restore;
}

[[nodiscard]] bool measurementSilenced() {
    return measuring && measuring->silenced();
}

Next waitBusy() {
    if (measurementSilenced()) {
        return stopSilentMeasurement();
    }
    if (!DeviceStatus.Busy) {
        return std::nullopt;
    }
    setResult(kYellow, GetText(kMeasuringText));
    return 9;
}

Next waitMeasured() {
    if (measurementSilenced()) {
        return stopSilentMeasurement();
    }
    // Busy, or a status read refused since (the busy bit unknown): not known to be done yet.
    if (DeviceStatus.Busy || !DeviceStatus.Read) {
        return std::nullopt;
    }
    measuring.reset();
    return 10;
}

// The verdicts are given on powers read now, never on an older reading. A read the controller
// did not answer is tried again at the next step, a few times; one it refused, or silence that
// lasts, stops the test with a message and writes the parameter file back: without the powers
// the test would wait for ever.
Next judge() {
    const DeviceJob job(FindTestForm());
    const JobSilence silence(1);
    if (ReadTestStepPowers()) {
        silentPowerReads = 0;
        EvaluateTest();
        TestJudgedWith.Known = true;
        return 11;
    }
    if (silence.lastUnanswered() && ++silentPowerReads < kSilentRequestsInARow) {
        WriteLog(QStringLiteral("[TestStep] step powers not read; judged at the next step"));
        return std::nullopt;
    }
    silentPowerReads = 0;
    WriteLog(QStringLiteral("[TestStep] step powers not read; the test stops"));
    setResult(QPalette().color(QPalette::Button), QString());
    TellJobFailure(GetText(kPowersNotReadText), GetText(kErrorTitle), PromptIcon::Critical);
    return TestStates::Restore;
}

// The numbers of the steps left unjudged because their nominal power was not read, or empty.
QString unreadSteps() {
    QStringList steps;
    for (int i = 0; i < kTestSteps; ++i) {
        if (TestStepPowerUnread[static_cast<size_t>(i)]) {
            steps << QString::number(i + 1);
        }
    }
    return steps.join(QStringLiteral(", "));
}

// The verdict is given on the steps judged only: a bank passes when those were all inside the
// band and no step was left unjudged for want of its nominal power (a step whose power could not
// be read is no step of power 0); those steps are named. With no step judged it was not tested,
// which is no pass.
Next showResult() {
    const bool judged = std::any_of(TestStepResult.begin(), TestStepResult.end(),
                                    [](int16_t r) { return r != kStepNotJudged; });
    const QString unread = unreadSteps();
    QString note;
    if (!unread.isEmpty()) {
        note = QLatin1Char('\n') + GetText(kPowerUnreadText).arg(unread);
    }
    if (TestFailCount > 0) {
        setResult(kRed, GetText(kFailText) + note);
    } else if (judged && unread.isEmpty()) {
        setResult(kGreen, GetText(kPassText));
    } else {
        setResult(QPalette().color(QPalette::Button),
                  GetText(judged ? kPassText : kNotTestedText) + note);
    }
    return 15;
}

// The fan and alarm-relay buttons serve the special outputs that the identification reports
// on the last two step outputs.
Next enableOutputs() {
    enable(true, &frmTest::cmdGo, &frmTest::cmdTestRep);
    const InstrumentRecord* r = CurrentSlotRecord();
    const int16_t uses[] = {r ? r->PenultimateStepUse : int16_t{0},
                            r ? r->LastStepUse : int16_t{0}};
    const bool fan = uses[0] == 3 || uses[1] == 3;
    const bool relay = uses[0] == 1 || uses[0] == 2 || uses[1] == 1 || uses[1] == 2;
    enable(fan, &frmTest::cmdFanOn, &frmTest::cmdfanOff);
    enable(relay, &frmTest::cmdRelOn, &frmTest::cmdRelOff);
    return 16;
}

// One job: a close asked while the file is written comes once the mode is back as well.
Next restore() {
    const DeviceJob job(FindTestForm());
    static_cast<void>(loadTestFile(fileToWriteBack()));
    RestoreTestMode(true);
    TestSlot = 0;
    // Not written back, the file stays the one the close offers for the test CT.
    if (!TestCtStored) {
        TestWrittenParFile.clear();
    }
    return TestStates::Ready;
}

// The report of the test just finished stays at hand (the button keeps its state) until the
// next test starts.
Next ready() {
    enable(true, &frmTest::cmdGo);
    enable(false, &frmTest::cmdFinish, &frmTest::cmdRelOn, &frmTest::cmdRelOff, &frmTest::cmdFanOn,
           &frmTest::cmdfanOff);
    WhiteStepLabels();
    return std::nullopt;
}

// The test ends before anything was written but the manual mode (No to question 346): the mode
// goes back, and there is nothing to write back or restart.
Next closeWindow() {
    {
        const DeviceJob job(FindTestForm());
        RestoreTestMode(true);
    }
    if (frmTest* form = FindTestForm()) {
        form->CloseFromTest();
    } else {
        TestState = TestStates::None;
        TestSlot = 0;
    }
    return std::nullopt;
}

Next runState(int16_t state) {
    switch (state) {
        case 1:
            return resetDisplay();
        case 2:
            return manualMode();
        case 3:
            return checkCounters();
        case 4:
            return loadFile();
        case 5:
            return waitThenReconnect();
        case 6:
            return storeTestCt();
        case 7:
            return startMeasuring();
        case 8:
            return waitBusy();
        case 9:
            return waitMeasured();
        case 10:
            return judge();
        case 11:
        case 12:
        case 13:
            return static_cast<int16_t>(state + 1);
        case 14:
            return showResult();
        case 15:
            return enableOutputs();
        case 16:
            enable(true, &frmTest::cmdFinish);
            return TestStates::WaitFinish;
        case TestStates::Restore:
            return restore();
        case TestStates::Ready:
            return ready();
        case TestStates::Close:
            return closeWindow();
        default:
            return std::nullopt;
    }
}

}  // namespace

void TestStep() {
    // Held, the controller can only have changed under the test with the link itself (another
    // installation reached at the same slot): nothing more of the test goes there, neither its
    // steps nor a restore.
    if (TestSlot != 0 && TestController != CurrentController()) {
        WriteLog(QStringLiteral("[TestStep] the test's controller is not current; test stopped"));
        // What the test left in its controller stays there: the operator is told, with the file
        // that puts it right.
        if (TestCtStored || TestSetManual) {
            static_cast<void>(tellLeftInTestElsewhere(fileToWriteBack()));
        }
        TestSlot = 0;
        TestCtStored = false;
        TestSetManual = false;
        TestState = TestStates::Ready;
        return;
    }
    const int16_t started = TestState;
    const Next next = runState(started);
    if (next && TestState == started) {
        TestState = *next;
    }
}

void SendTestCT(int16_t index) {
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, kTestCtRegister, index);
}

void PostTestOutput(QWidget* window, bool fan, bool on) {
    const int16_t bit = fan ? kFanBit : kAlarmBit;
    const int16_t sent =
        static_cast<int16_t>((TestFanOn ? kFanBit : 0) + (TestAlarmOn ? kAlarmBit : 0));
    const int16_t outputs = PendingRequests.TestOutputs ? askedOutputs : sent;
    askedOutputs = static_cast<int16_t>(on ? (outputs | bit) : (outputs & ~bit));
    PostFor(window, PendingRequests.TestOutputs, true);
}

void SendTestOutputs() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    const int16_t value = askedOutputs;
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, kTestOutputsRegister, value);
    // Only a write the controller answered switched them: a refused or unanswered one leaves the
    // outputs as last confirmed, and the next click starts from those.
    if (!QueryOk) {
        TellJobFailure(GetText(kOutputsRefusedText), GetText(kErrorTitle), PromptIcon::Warning);
        return;
    }
    TestFanOn = (value & kFanBit) != 0;
    TestAlarmOn = (value & kAlarmBit) != 0;
}

std::optional<int64_t> SumTestStepCounters() {
    const DeviceJob job(FindTestForm());
    // The sum decides whether the operator is asked, so it is read in a pass of its own: a block
    // whose answer proves another request's is read again once, the link quiet.
    int64_t sum = 0;
    const bool stands = ReadInStep(
        QStringLiteral("[TestStep] operation counters"), [&](const std::function<void()>& voided) {
            sum = 0;
            for (int block = 0; block < 2; ++block) {
                const int steps =
                    std::clamp(CurrentInstrument.StepCount - block * kBlockSteps, 0, kBlockSteps);
                if (steps == 0) {
                    break;
                }
                QueryOk = loopOps().ModBusQuery(
                    CurrentInstrument.Slot, 4, kCountersRegister + block * kBlockOffset, 2 * steps);
                if (!QueryOk) {
                    return false;
                }
                TookFromLastAnswer(u"the operation counters", block, voided);
                for (int i = 0; i < steps; ++i) {
                    sum += static_cast<int64_t>(RxValore(3 + 4 * i, 2));
                }
            }
            return true;
        });
    if (!stands) {
        return std::nullopt;
    }
    return sum;
}

bool ReadTestStepPowers() {
    // The verdicts are given on these at once, so they are read in a pass of their own and taken
    // into MeasuredStepKvar only when they stand: a block whose answer proves another request's
    // is read again once, the link quiet.
    auto measured = MeasuredStepKvar;
    const bool stands = ReadInStep(
        QStringLiteral("[TestStep] step powers"), [&](const std::function<void()>& voided) {
            for (int block = 0; block < 2; ++block) {
                // The second block holds steps 6 to 11: only those the controller has are asked
                // for, so that an 8-step controller is not asked for registers beyond its steps.
                const int steps = block == 0 ? kBlockSteps
                                             : std::clamp(CurrentInstrument.StepCount - kBlockSteps,
                                                          0, kBlockSteps);
                if (steps == 0) {
                    break;
                }
                QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 4,
                                                kPowersRegister + block * kBlockOffset, 2 * steps);
                if (!QueryOk) {
                    return false;
                }
                TookFromLastAnswer(u"the step powers", block, voided);
                for (int i = 0; i < steps; ++i) {
                    measured[static_cast<size_t>(block * kBlockSteps + i)] =
                        static_cast<float>(RxValore(3 + 4 * i, 2) / 10);
                }
            }
            return true;
        });
    if (!stands) {
        return false;
    }
    MeasuredStepKvar = measured;
    return true;
}

void EvaluateTest() {
    TestFailCount = 0;
    TestStepPowerUnread = {};
    for (int i = 0; i < CurrentInstrument.StepCount && i < kTestSteps; ++i) {
        const auto s = static_cast<size_t>(i);
        TestStepMeasured[s] = MeasuredStepKvar[s];
        TestStepPowerUnread[s] = !StepKvar[s].has_value();
        const int32_t nominal = StepKvar[s].value_or(0);
        TestStepNominal[s] = nominal;
        if (nominal <= 0) {
            continue;
        }
        TestStepRatio[s] = static_cast<float>(static_cast<double>(MeasuredStepKvar[s]) / nominal);
        const bool inside =
            TestStepRatio[s] <= TestUpperFactor && TestStepRatio[s] >= TestLowerFactor;
        TestStepResult[s] = inside ? kStepInside : kStepOutside;
        colourStepLabel(i, inside ? kGreen : kRed);
        if (!inside) {
            ++TestFailCount;
        }
    }
}

void WhiteStepLabels() {
    for (int i = 0; i < kTestLabelSteps; ++i) {
        colourStepLabel(i, kWhite);
    }
}

namespace {

// The file to write back, when the test left its test CT in the current controller and the
// operator wants it back.
std::optional<QString> askTestRestore() {
    if (!TestCtStored) {
        return std::nullopt;
    }
    TestCtStored = false;
    const QString file = fileToWriteBack();
    // Only the controller the test wrote into takes its file back; another one picked since (or
    // reached over another link) is left alone, and the operator told what the first still holds.
    if (tellLeftInTestElsewhere(file)) {
        return std::nullopt;
    }
    if (!loopOps().AskConfirm(GetText(kRestoreQuestion) + QLatin1Char(' ') + file, false)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace

bool OfferTestRestore() {
    const std::optional<QString> file = askTestRestore();
    if (!file) {
        return false;
    }
    PostParFileLoad(*file, CurrentControllerAsked(), 0, true);
    return true;
}

void RestoreTestMode(bool now) {
    if (!TestSetManual) {
        return;
    }
    TestSetManual = false;
    if (TestController != CurrentController()) {
        WriteLog(QStringLiteral("[TestStep] the test's controller is not current: its mode stays"));
        return;
    }
    if (now) {
        static_cast<void>(loopOps().Comando_Automatico());
        return;
    }
    PostRaisedByProgram(nullptr, PendingRequests.AutoMode, true, CurrentControllerAsked());
}

namespace {

// What a closed test's window left to be put back in its controller (its file, its automatic
// mode, its restart) waits for going on line: the program's end drops it, and the operator is
// told, with the file he asked back and that was not written.
void tellRestoresLeftAtEnd() {
    const QString file = ParFileLoadRaisedByProgramPending();
    const PendingRequestsRecord& r = PendingRequests;
    const bool modeOrRestart = (r.AutoMode && RequestRaisedByProgram(r.AutoMode)) ||
                               (r.Reboot && RequestRaisedByProgram(r.Reboot));
    if (file.isEmpty() && !modeOrRestart) {
        return;
    }
    WriteLog(QStringLiteral("[TestStep] the program ends before the test's restores were served"));
    QString text = GetText(kLeftAtEndText);
    if (!file.isEmpty()) {
        text += QLatin1Char('\n') + GetText(kFileLeftAtEndText) + QLatin1Char(' ') + file;
    }
    TellOrLogAtEnd(QStringLiteral("[TestStep]"), text, GetText(kErrorTitle), PromptIcon::Critical);
}

// On line, what a closed test's window left waiting is written now, within a job, before the
// program ends: the file the operator asked back, the automatic mode, the restart. What was
// written waits no more; what could not be written is left to be told.
void writeRestoresLeftAtEnd() {
    if (!CurrentInstrument.Online) {
        return;
    }
    const QString file = ParFileLoadRaisedByProgramPending();
    PendingRequestsRecord& r = PendingRequests;
    const bool autoMode = r.AutoMode && RequestRaisedByProgram(r.AutoMode);
    const bool reboot = r.Reboot && RequestRaisedByProgram(r.Reboot);
    if (file.isEmpty() && !autoMode && !reboot) {
        return;
    }
    WriteLog(QStringLiteral("[TestStep] the program ends: the closed test's restores are written"));
    const DeviceJob job(nullptr);
    if (!file.isEmpty() && loopOps().LoadParFile(file, false)) {
        DropParFileLoadRaisedByProgram();
    }
    if (autoMode && loopOps().Comando_Automatico()) {
        DropRequest(r.AutoMode);
    }
    // A restart the controller did not answer stays to be told at the end.
    if (reboot) {
        loopOps().Comando_Reboot();
        if (QueryOk) {
            DropRequest(r.Reboot);
        }
    }
}

// The test's file offered back and its mode put back now, within the caller's job.
void restoreTestNow() {
    if (const std::optional<QString> file = askTestRestore()) {
        static_cast<void>(loopOps().LoadParFile(*file, false));
    }
    RestoreTestMode(true);
}

}  // namespace

void RestoreTestOnQuit() {
    writeRestoresLeftAtEnd();
    tellRestoresLeftAtEnd();
    restoreTestNow();
}

void EndTestBeforeLinkSwitch() {
    if (TestSlot == 0) {
        return;
    }
    WriteLog(QStringLiteral("[TestStep] the link switches: the test ends with its restores"));
    {
        const DeviceJob job(FindTestForm());
        restoreTestNow();
    }
    TestSlot = 0;
    TestState = TestStates::Ready;
}

}  // namespace pelm
