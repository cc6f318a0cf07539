#pragma once

// Building a Pelm setup page from its table and moving its values between the device and the
// rows of the setup window: the read (function 4 per parameter), the display of a value in its
// row and back, the write (function 6 per one-register parameter, function 16 per two-register
// one) with the store command, the comparisons after a write, and the two jobs of the main
// loop that wrap them for the window.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

#include "link/ReplyLedger.h"

namespace pelm {

// Builds the page ("B", "A", "F" or "S") from its table in the data folder: a fresh setup
// window, hidden, with a row per parameter; SetupPage describes the page, its changed flag is
// clear and the read job is raised. A table that cannot be read whole gives "Error in
// ShowSetup" and raises no job. A page shown with unsent edits stays, and nothing is built,
// unless the operator lets the edits go (question 102).
void ShowSetup(const QString& page);

// ShowSetup for the routines that go on with the page themselves (the base read, the parameter
// file, the printout): false when the table failed, and then SetupPage still describes the page
// built before, so the caller must stop rather than read, write or print it.
[[nodiscard]] bool BuildSetup(const QString& page);

// True while the setup window is shown with edits not yet sent.
[[nodiscard]] bool SetupEditsUnsent();

// Before a routine builds a page of its own over the shown one: true when it shows no unsent
// edits, or the operator agrees to lose them (question 102).
[[nodiscard]] bool MayDropSetupEdits();

// Reads every parameter of the page into its row; wait shows the progress, show shows the
// setup window at the end. False at the first failed request.
[[nodiscard]] bool ReadSetup(bool show, bool wait);

// Puts SetupPage.Value(i) into row i's control, then UpdateSetupValue(i). A value outside the
// row's limits is kept as read and marked (OutOfRange) rather than clamped into the control.
void DisplaySetup(int i);

// Takes row i's value from its control into SetupPage.Value(i), writes the value text and the
// default marking. A row marked out of range keeps its value.
void UpdateSetupValue(int i);

// The operator set row i's control (slider, list, default, input dialog): the row holds what
// the control holds from now on.
void TakeSetupRow(int i);

// Whether the window lets the operator set row i: a slider or list row that is not locked.
// The others (the keypad code, the Modbus address) hold what was read from the controller:
// no default, parameter file or bulk action replaces them, and no write sends them.
[[nodiscard]] bool SetupRowSettable(int i);

// Whether row i of the page holds an access code (the keypad code).
[[nodiscard]] bool SetupRowSecret(int i);

// Overwrites the access codes the page holds (its value and the text of its row) with zeros: the
// page's window goes, a page is built over it, or a routine that read the page in a hidden
// window ends.
void ForgetSetupSecrets();

// For the routines that read pages in a hidden window (the printout, the parameter file): the
// access codes are forgotten when the routine ends, however it ends.
class SetupSecretsForgotten {
  public:
    SetupSecretsForgotten() = default;
    ~SetupSecretsForgotten() { ForgetSetupSecrets(); }
    SetupSecretsForgotten(const SetupSecretsForgotten&) = delete;
    SetupSecretsForgotten& operator=(const SetupSecretsForgotten&) = delete;
};

// UpdateSetupValue for every temperature row (type 5).
void RefreshScaledValues();

// What a page write sent: each parameter's register, register count and the value on the
// wire (16 or 32 bits), in order.
struct SentParameter {
    int32_t reg = 0;
    int16_t words = 1;
    uint32_t value = 0;
};
using SentSetup = QList<SentParameter>;

// The parameters of the last write that WriteSetup sent.
[[nodiscard]] const SentSetup& LastSentSetup();

// What a page write came to: every parameter and the store accepted; refused by the checks
// before anything was sent (they told the operator why); or failed part-way, nothing stored.
enum class SetupWriteOutcome { Written, Refused, Failed };

// Writes every parameter of the page the window lets the operator set, then the store command.
[[nodiscard]] SetupWriteOutcome WriteSetup(bool wait);

// Reads the page again and compares the rows the window lets the operator set with the values
// held before the read.
[[nodiscard]] bool VerifySetup();

// Reads each sent parameter back from the device and compares it with what was sent; the
// page rows are not touched. False at a difference or a failed read. A parameter whose answer
// proved another request's is read again once; proven out of step again, it compares as unread.
[[nodiscard]] bool VerifySentSetup(const SentSetup& sent);

// The read job (SetupJobs.ReadPage).
void RxSetup(bool show);

// The write job (SetupJobs.WritePage): write, restart the instrument, and after a write that
// succeeded compare the device with what was sent.
void TxSetup();

// Restarts the controller (its restart command, then off line, a rescan and on line again);
// true when the controller answered the restart command.
[[nodiscard]] bool RestartController();

// What the restart after a failed write did: the controller keeps its stored parameters when
// it took the restart, and may still use what was written when it did not answer.
[[nodiscard]] QString RestartOutcomeText(bool restarted);

// The writes of a page, alarm or custom-value job, which write back values their window read:
// while they run, those values are carried (WritesCarry), so that no write goes once one of them
// is proven void. They end before the restart that follows, which carries none.
class CarriedWrites {
  public:
    explicit CarriedWrites(const AnswerWatch& read);
    CarriedWrites(const CarriedWrites&) = delete;
    CarriedWrites& operator=(const CarriedWrites&) = delete;

    // The writes are over: what they carried is let go.
    void end();
    // They were held back, unsent from some point on, because a value they carry was proven void.
    [[nodiscard]] bool heldForVoid() const { return held_; }
    // Any write reached the link: the controller may use a part of what was sent.
    [[nodiscard]] bool anyWent() const { return went_; }

  private:
    std::optional<WritesCarry> carry_;
    uint64_t writesBefore_ = 0;
    bool held_ = false;
    bool went_ = false;
};

// After a page, alarm or custom-value write that failed or was stopped (writes: ended): a write
// takes effect at once and only the store command keeps it, so the controller is restarted back
// to its stored parameters; then the failure is shown with what the restart did, unless the stop
// was asked (the window's close, the program's end). Writes held back for a value proven void are
// no failure of the controller: the operator is told why (read again), and the controller is
// restarted only when a part of the writes went before.
void RestartAfterFailedWrite(const CarriedWrites& writes);

// Three significant digits of value / 100 with a "k" (x 10^3) or "M" (x 10^6) flag; values
// of 10^10 and above leave the outputs as they were.
void FormatKM(double value, QString& text, int16_t& kFlag, int16_t& mFlag);

// The colours of a row's value: light yellow when it differs from the default, white when it
// equals it, light red while it holds a value read outside its limits.
inline constexpr unsigned kChangedColour = 0xFFFF80;
inline constexpr unsigned kDefaultColour = 0xFFFFFF;
inline constexpr unsigned kOutOfRangeColour = 0xFF9090;

}  // namespace pelm
