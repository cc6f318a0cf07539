#pragma once

// The capacitor-bank test of a Pelm controller: a state machine that the Pelm poll cycle
// advances by one step per fast-poll tick while TestState is not 0. It puts the controller in
// manual mode, writes the test's parameter file and test CT, lets the controller measure its
// steps, judges every step against the tolerance band and, at Finish, writes the parameter
// file back. The test window only changes TestState, the delay and the output flags.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "state/ControllerIdentity.h"
#include "state/SetupJobs.h"

class QWidget;

namespace pelm {

inline constexpr int kTestSteps = 13;  // steps 0 to 12
inline constexpr int kTestLabelSteps = 12;

// States with a meaning of their own beside the numbered steps.
namespace TestStates {
inline constexpr int16_t None = 0;
inline constexpr int16_t Start = 1;
inline constexpr int16_t CtStored = 7;  // the test CT was written and stored
inline constexpr int16_t WaitFinish = 80;
inline constexpr int16_t Restore = 90;
inline constexpr int16_t Ready = 91;
inline constexpr int16_t Close = 100;
}  // namespace TestStates

// Step results.
inline constexpr int16_t kStepNotJudged = 0;
inline constexpr int16_t kStepOutside = 1;
inline constexpr int16_t kStepInside = 2;

inline int16_t TestDelay = 0;  // ticks of the test window's 200 ms timer still to wait
inline QString TestParFile;
// The parameter file the test wrote into the controller: Finish, and the window's close, write
// this one back, whatever path the window was given since. Empty before the test wrote one.
inline QString TestWrittenParFile;
inline float TestUpperFactor = 0;  // (100 + plus tolerance) / 100
inline float TestLowerFactor = 0;  // (100 - minus tolerance) / 100
inline std::array<float, kTestSteps> TestStepRatio{};
inline std::array<int16_t, kTestSteps> TestStepResult{};
// The measured power (tenths of kvar) behind each step's last verdict.
inline std::array<float, kTestSteps> TestStepMeasured{};
// The nominal power (tenths of kvar) behind each step's last verdict.
inline std::array<int32_t, kTestSteps> TestStepNominal{};
inline int16_t TestFailCount = 0;
// The steps the last verdicts left unjudged because their nominal power was not read.
inline std::array<bool, kTestSteps> TestStepPowerUnread{};
// What the verdicts of the last test were judged with, as the window showed it then: the
// report states these, whatever the window's inputs say since.
struct TestJudgedInputs {
    bool Known = false;
    QString ParFile;
    QString Ct;  // the CT's text, in amperes
    QString TolerancePlu;
    QString ToleranceMin;
};
inline TestJudgedInputs TestJudgedWith;
inline bool TestFanOn = false;
inline bool TestAlarmOn = false;
// The test CT is in the controller and the parameter file has not been written back since.
inline bool TestCtStored = false;
// The controller the test began with (TestSlot's): every step of the test goes to it.
inline ControllerIdentity TestController;
// The test switched the controller from automatic to manual mode: it goes back when the test
// ends.
inline bool TestSetManual = false;

// One step of the test (the Pelm poll cycle calls it while TestState is not 0). The next
// state follows from the state the step started in; when a button of the test window changed
// TestState meanwhile (closing the window, a new start), the button's state stands.
void TestStep();

// Register 0x1600 := the position of the test CT in the CT list.
void SendTestCT(int16_t index);

// A test window's output click: the fan (or the alarm relay) on or off, with the other output as
// last asked, for the pass to send.
void PostTestOutput(QWidget* window, bool fan, bool on);

// Pelm only: register 0x3003 := 2 for the fan plus 4 for the alarm relay, as the click served
// asked; TestFanOn and TestAlarmOn then hold them once the controller has answered the write (a
// write refused or unanswered leaves them, and is told).
void SendTestOutputs();

// Reads the measured step powers (registers 0x300 and 0x30C) into MeasuredStepKvar; true when
// both blocks answered, in step (a block proven another request's is read again once). On false
// MeasuredStepKvar is as it was.
[[nodiscard]] bool ReadTestStepPowers();

// The sum of the operation counts of the controller's steps (registers 0x100 and 0x10C), read by
// the test itself (the main window's row may be of a read refused, or not yet come round), in
// step as the step powers are; unknown when a block is not read. Only the steps the controller
// has are asked for.
[[nodiscard]] std::optional<int64_t> SumTestStepCounters();

// Judges each step 0 to StepCount - 1 from MeasuredStepKvar and the nominal powers, colours the
// main window's step-power labels and counts the failures.
void EvaluateTest();

// Sets the main window's step-power labels 0 to 11 back to white.
void WhiteStepLabels();

// Asks whether the parameter file should be written back; on Yes the setup-file job does it
// (and reboots the controller). True when it was queued.
[[nodiscard]] bool OfferTestRestore();

// The test has ended: a controller that the test put in manual mode goes back to automatic
// mode, now (from a test step, or at quit) or through the request of the next pass (when the
// window closes).
void RestoreTestMode(bool now);

// The program is quitting: while the controller still holds the test CT, asks the same
// question, and on Yes writes the parameter file back now, since no later pass will; the mode
// goes back as well. What a closed test left waiting for going on line (its file, its mode, its
// restart) is told as not done: no later pass serves it.
void RestoreTestOnQuit();

// The link is about to leave the controller that a running test holds (another link, address or
// port chosen in the options window, the firmware loader): the test ends first, with its own
// restores on the link it began on, as at quit (the parameter file back on Yes to the same
// question, the mode it had), so that no controller is left in its test state unasked. Nothing
// while no test holds a controller.
void EndTestBeforeLinkSwitch();

}  // namespace pelm
