#include "setup/pages/AlarmTransfer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmSetup.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int kErrorTitle = 104;
constexpr int kNoTableText = 8237;
// The flag bits a row shows; the others go back to the controller as they came from it.
constexpr int32_t kShownFlags =
    AlarmFlag::Enabled | AlarmFlag::Relay | AlarmFlag::Disconnect | AlarmFlag::Minutes;

const frmAlarmProp::Row* formRow(int i) {
    const frmAlarmProp* form = FindAlarmForm();
    return form != nullptr ? form->row(i) : nullptr;
}

int alarms() {
    return std::min<int>(AlarmCount, kMaxAlarmRows);
}

[[nodiscard]] bool readRegister(int32_t reg, int32_t& value) {
    if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, reg, 1)) {
        return false;
    }
    value = RxWord(3);
    return true;
}

void showOvrSte() {
    if (const frmAlarmProp* form = FindAlarmForm()) {
        form->txtOvrSte()->setText(FormatNumber(AlarmTable.OvrSte, QStringLiteral("#0")));
    }
}

// Without the rows of every alarm there is nothing to transfer: a message instead of
// requests to register 0.
[[nodiscard]] bool refuseWithoutTable() {
    if (AlarmTableReady()) {
        return false;
    }
    prompts().message(GetText(kNoTableText), GetText(kErrorTitle), PromptIcon::Warning);
    return true;
}

// The A07 value the operator typed, held to 0 to the normal steps; one left as read stays.
void getOvrSteFromForm() {
    const frmAlarmProp* form = FindAlarmForm();
    if (form == nullptr || !CurrentInstrument.OvrSteOption) {
        return;
    }
    const QString text = form->txtOvrSte()->text();
    if (AlarmTable.OvrSteHeld && text == FormatNumber(AlarmTable.OvrSte, QStringLiteral("#0"))) {
        return;
    }
    AlarmTable.OvrSte = std::clamp<int32_t>(RoundHalfEvenTo<int16_t>(Val(text)), 0,
                                            std::max<int32_t>(CurrentInstrument.NormalSteps, 0));
    AlarmTable.OvrSteHeld = true;
    showOvrSte();
}

}  // namespace

int16_t TestBit(int32_t value, int32_t mask) {
    return (value & mask) != 0 ? 1 : 0;
}

int32_t AlarmSettableFlags(int i) {
    return AlarmTable.EditMask[i] & kShownFlags;
}

bool AlarmDelaySettable(int i) {
    return TestBit(AlarmTable.EditMask[i], AlarmFlag::DelayEditable) != 0;
}

bool AlarmRowLocked(int i) {
    return AlarmSettableFlags(i) == 0 && !AlarmDelaySettable(i);
}

namespace {

// The flags row i holds, with the bits the operator may set taken from flags: a locked bit stays
// as read.
int32_t withSettableFlags(int i, int32_t flags) {
    const int32_t settable = AlarmSettableFlags(i);
    return (AlarmTable.Flags[i] & ~settable) | (flags & settable);
}

}  // namespace

void TakeAlarmSettings(int i, int32_t flags, int32_t delay) {
    const bool unitSettable = (AlarmSettableFlags(i) & AlarmFlag::Minutes) != 0;
    const bool sameUnit = ((flags ^ AlarmTable.Flags[i]) & AlarmFlag::Minutes) == 0;
    AlarmTable.Flags[i] = withSettableFlags(i, flags);
    // A delay counts in its unit: one given in the other unit than the locked one held is not
    // taken.
    if (AlarmDelaySettable(i) && (unitSettable || sameUnit)) {
        AlarmTable.Delay[i] = delay;
    }
}

bool AlarmTableReady() {
    return AlarmCount >= 1 && AlarmTable.RowCount >= alarms();
}

void ShowAlarmProp(const QString& page) {
    if (!MayDropUnsentEdits({FindAlarmForm()})) {
        return;
    }
    static_cast<void>(BuildAlarmProp(page));
}

bool SetupWindowsShowEdits() {
    const frmAlarmProp* alarms = FindAlarmForm();
    return SetupEditsUnsent() || (alarms != nullptr && alarms->ShowsUnsentEdits());
}

bool MayDropSetupWindowsEdits() {
    return MayDropUnsentEdits({FindSetupForm(), FindAlarmForm()});
}

bool BuildAlarmProp(const QString& page) {
    frmAlarmProp* form = ReloadAlarmForm();
    AlarmTable.RowCount = 0;
    AlarmTable.RowsRead = 0;
    AlarmTable.OvrSteHeld = false;
    const AlarmTableFile table = LoadAlarmTable(page);
    for (const AlarmTableRow& r : table.rows) {
        form->AddRow(r);
    }
    for (const double y : table.separators) {
        form->AddSeparator(y);
    }
    if (table.title) {
        form->SetTitle(*table.title);
    }
    if (!table.error.isEmpty()) {
        prompts().beep();
        // The table's error names its file and why.
        prompts().message(QStringLiteral("Error in ShowAlarmProp\n") + table.error, QString(),
                          PromptIcon::None);
        return false;
    }
    form->FitScrollBar(table.lastY);
    for (int i = 1; i <= table.rows.size(); ++i) {
        const AlarmTableRow& r = table.rows[i - 1];
        AlarmTable.Text[i] = r.text;
        AlarmTable.DefFlags[i] = r.defFlags;
        AlarmTable.DefDelay[i] = r.defDelay;
        AlarmTable.FlagsReg[i] = r.flagsReg;
        AlarmTable.DelayReg[i] = r.delayReg;
        AlarmTable.EditMask[i] = r.editMask;
    }
    AlarmTable.RowCount = static_cast<int16_t>(table.rows.size());
    AlarmTable.Changed = false;
    PostFor(form, SetupJobs.ReadAlarms, true);
    return true;
}

namespace {

// The A07 value's place among the rows read again.
constexpr int kOvrSteRow = 0;

// A register read into value. Should its reply prove another request's (bytes that follow it,
// found before the next request or at the look that ends the read), value takes back what it
// held and unknown() runs.
template <typename Unknown>
[[nodiscard]] bool readNoted(int32_t reg, int32_t& value, QStringView what, int row,
                             Unknown unknown) {
    const int32_t before = value;
    if (!readRegister(reg, value)) {
        return false;
    }
    const auto restore = [&value, before, unknown] {
        value = before;
        unknown();
    };
    if (row == kOvrSteRow) {
        TookFromLastAnswer(what, restore);
    } else {
        TookFromLastAnswer(what, row, restore);
    }
    return true;
}

// Alarm i's flags and delay read into the table. Should a reply prove another request's, the
// alarm takes back what it held, no longer counts as read, and voided() is called (once for each
// reply).
bool readAlarm(int i, const std::function<void()>& voided) {
    const auto unknown = [i, voided] {
        AlarmTable.RowsRead = static_cast<int16_t>(std::min<int>(AlarmTable.RowsRead, i - 1));
        DisplayAlarmProp(i);
        voided();
    };
    return readNoted(AlarmTable.FlagsReg[i], AlarmTable.Flags[i], u"the flags of alarm", i,
                     unknown) &&
           !SetupTransferEnding() &&
           readNoted(AlarmTable.DelayReg[i], AlarmTable.Delay[i], u"the delay of alarm", i,
                     unknown);
}

bool readOvrSte(const std::function<void()>& voided) {
    const bool held = AlarmTable.OvrSteHeld;
    if (!readNoted(kOvrSteRegister, AlarmTable.OvrSte, u"the A07 value", kOvrSteRow,
                   [held, voided] {
                       AlarmTable.OvrSteHeld = held;
                       showOvrSte();
                       voided();
                   })) {
        return false;
    }
    AlarmTable.OvrSteHeld = true;
    showOvrSte();
    return true;
}

bool readAlarmRow(int row, const std::function<void()>& voided) {
    if (row == kOvrSteRow) {
        return readOvrSte(voided);
    }
    if (!readAlarm(row, voided)) {
        return false;
    }
    DisplayAlarmProp(row);
    return true;
}

// Notes row among those to read again, once however many of its replies proved out of step.
std::function<void()> againLater(std::vector<int>& again, int row) {
    return [&again, row] {
        if (std::find(again.cbegin(), again.cend(), row) == again.cend()) {
            again.push_back(row);
        }
    };
}

// The rows whose replies proved another request's, read again once the link has fallen quiet
// (it waits for that before the next request). A row that fails, or proves out of step again,
// fails the read: the table never keeps a value of another request.
bool readAlarmsAgain(const std::vector<int>& rows) {
    const auto unread = ReadAgainOnce(
        QStringLiteral("[ReadAlarmProp]"), rows, [](int row, const std::function<void()>& voided) {
            return !SetupTransferEnding() && readAlarmRow(row, voided);
        });
    if (!unread.empty()) {
        return false;
    }
    AlarmTable.RowsRead = static_cast<int16_t>(alarms());
    return true;
}

}  // namespace

bool ReadAlarmProp(bool show, bool wait) {
    AlarmTable.RowsRead = 0;
    // A read that fails leaves the A07 value held as it was, like the rows it did not reach: the
    // window still shows it, and Transmit sends it unchanged unless the operator typed another.
    // Building the rows anew forgets it.
    if (refuseWithoutTable()) {
        return false;
    }
    frmAlarmProp* form = FindAlarmForm();
    if (wait) {
        SetupWaitStart(alarms(), form);
    }
    if (form != nullptr) {
        form->ReadBegins();
    }
    std::vector<int> again;
    {
        // The pass's end judges what it took, on a failure too: an alarm taken before it and
        // proven another request's holds what it held.
        LivePass pass(QStringLiteral("[ReadAlarmProp]"));
        for (int i = 1; i <= alarms(); ++i) {
            if (SetupTransferEnding() || !readAlarm(i, againLater(again, i))) {
                return false;
            }
            AlarmTable.RowsRead = static_cast<int16_t>(i);
            DisplayAlarmProp(i);
            SetupWaitStep(i);
        }
        if (CurrentInstrument.OvrSteOption &&
            (SetupTransferEnding() || !readOvrSte(againLater(again, kOvrSteRow)))) {
            return false;
        }
    }
    if (!readAlarmsAgain(again)) {
        return false;
    }
    if (form != nullptr) {
        form->ReadSucceeded();
    }
    if (wait) {
        SetupWaitClose();
    }
    if (show) {
        loopOps().ShowForm(QStringLiteral("frmAlarmProp"), FormShow::Owned);
    }
    AlarmTable.Changed = false;
    return true;
}

void DisplayAlarmProp(int i) {
    const frmAlarmProp::Row* r = formRow(i);
    if (r == nullptr || i > kMaxAlarmRows) {
        return;
    }
    const int32_t f = AlarmTable.Flags[i];
    const int32_t m = AlarmTable.EditMask[i];
    r->chkAlaEnable->setChecked(TestBit(f, AlarmFlag::Enabled) != 0);
    r->chkAlaRelay->setChecked(TestBit(f, AlarmFlag::Relay) != 0);
    r->chkAlaSlow->setChecked(TestBit(f, AlarmFlag::Disconnect) != 0);
    (TestBit(f, AlarmFlag::Minutes) != 0 ? r->optAlaMin : r->optAlaSec)->setChecked(true);
    r->txtAlaDelay->setText(FormatNumber(AlarmTable.Delay[i], QStringLiteral("000")));
    const bool atDefault = AlarmTable.Delay[i] == AlarmTable.DefDelay[i];
    QPalette palette = r->txtAlaDelay->palette();
    palette.setColor(QPalette::Base,
                     atDefault ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xFF, 0xFF, 0x80));
    r->txtAlaDelay->setPalette(palette);
    r->chkAlaEnable->setEnabled(TestBit(m, AlarmFlag::Enabled) != 0);
    r->chkAlaRelay->setEnabled(TestBit(m, AlarmFlag::Relay) != 0);
    r->chkAlaSlow->setEnabled(TestBit(m, AlarmFlag::Disconnect) != 0);
    r->optAlaMin->setEnabled(TestBit(m, AlarmFlag::Minutes) != 0);
    r->optAlaSec->setEnabled(TestBit(m, AlarmFlag::Minutes) != 0);
    r->txtAlaDelay->setEnabled(TestBit(m, AlarmFlag::DelayEditable) != 0);
}

bool DelayTyped(int i, const QString& text) {
    return i < 1 || i > kMaxAlarmRows ||
           text != FormatNumber(AlarmTable.Delay[i], QStringLiteral("000"));
}

void GetAlarmPropFromForm() {
    for (int i = 1; i <= alarms(); ++i) {
        const frmAlarmProp::Row* r = formRow(i);
        if (r == nullptr) {
            continue;
        }
        // Only what the row lets the operator set comes from its controls; a locked bit, unit or
        // delay stays as read, and a unit or a delay is turned into seconds only where both may
        // be set.
        const bool unitSettable = (AlarmSettableFlags(i) & AlarmFlag::Minutes) != 0;
        const bool delaySettable = AlarmDelaySettable(i);
        int32_t boxes = r->chkAlaEnable->isChecked() ? AlarmFlag::Enabled : 0;
        boxes |= r->chkAlaRelay->isChecked() ? AlarmFlag::Relay : 0;
        boxes |= r->chkAlaSlow->isChecked() ? AlarmFlag::Disconnect : 0;
        int32_t flags = withSettableFlags(i, boxes);
        const bool heldMinutes = TestBit(AlarmTable.Flags[i], AlarmFlag::Minutes) != 0;
        const bool minutes = unitSettable ? r->optAlaMin->isChecked() : heldMinutes;
        const bool delayTyped = delaySettable && DelayTyped(i, r->txtAlaDelay->text());
        const bool unitChosen = minutes != heldMinutes;
        int32_t d = AlarmTable.Delay[i];
        if (delayTyped) {
            d = std::clamp<int32_t>(RoundHalfEvenTo<int32_t>(Val(r->txtAlaDelay->text())), 0,
                                    kMaxAlarmDelay);
        }
        if (minutes && unitSettable && delaySettable && d < 5 && (delayTyped || unitChosen)) {
            // Turned into seconds: sent with the seconds flag, the unit it now counts in.
            d *= 60;
            flags &= ~AlarmFlag::Minutes;
            r->optAlaSec->setChecked(true);
        } else if (minutes) {
            flags |= AlarmFlag::Minutes;
        } else {
            flags &= ~AlarmFlag::Minutes;
        }
        r->txtAlaDelay->setText(FormatNumber(d, QStringLiteral("000")));
        AlarmTable.Flags[i] = flags;
        AlarmTable.Delay[i] = d;
    }
    getOvrSteFromForm();
}

SetupWriteOutcome WriteAlarmProp(bool wait) {
    if (refuseWithoutTable()) {
        return SetupWriteOutcome::Refused;
    }
    if (wait) {
        SetupWaitStart(alarms(), FindAlarmForm());
    }
    const int16_t slot = CurrentInstrument.Slot;
    for (int i = 1; i <= alarms(); ++i) {
        // A row that lets the operator set nothing keeps in the controller what it holds.
        if (AlarmRowLocked(i)) {
            SetupWaitStep(i);
            continue;
        }
        // Stopped part-way, nothing is stored: the restart after a failed write takes the
        // controller back to its stored values.
        if (SetupTransferEnding() ||
            !loopOps().ModBusQuery(slot, 6, AlarmTable.FlagsReg[i], AlarmTable.Flags[i]) ||
            SetupTransferEnding() ||
            !loopOps().ModBusQuery(slot, 6, AlarmTable.DelayReg[i], AlarmTable.Delay[i])) {
            return SetupWriteOutcome::Failed;
        }
        SetupWaitStep(i);
    }
    if (CurrentInstrument.OvrSteOption && AlarmTable.OvrSteHeld) {
        if (SetupTransferEnding() ||
            !loopOps().ModBusQuery(slot, 6, kOvrSteRegister, AlarmTable.OvrSte)) {
            return SetupWriteOutcome::Failed;
        }
    }
    if (!CommitSetup(kStoreOther)) {
        return SetupWriteOutcome::Failed;
    }
    AlarmTable.Changed = false;
    return SetupWriteOutcome::Written;
}

bool VerifyAlarmProp() {
    const auto flags = AlarmTable.Flags;
    const auto delay = AlarmTable.Delay;
    const int32_t ovrSte = AlarmTable.OvrSte;
    const bool compareOvrSte = CurrentInstrument.OvrSteOption && AlarmTable.OvrSteHeld;
    if (!ReadAlarmProp(false, true)) {
        SetupWaitClose();
        return false;
    }
    // Only what a row lets the operator set is sent as held; the rest is the controller's own.
    for (int i = 1; i <= alarms(); ++i) {
        const auto at = static_cast<size_t>(i);
        const bool flagsDiffer = ((flags[at] ^ AlarmTable.Flags[i]) & AlarmSettableFlags(i)) != 0;
        const bool delayDiffers = AlarmDelaySettable(i) && delay[at] != AlarmTable.Delay[i];
        if (flagsDiffer || delayDiffers) {
            return false;
        }
    }
    return !compareOvrSte || ovrSte == AlarmTable.OvrSte;
}

void RxAlarmProp(bool show) {
    const WindowTransfer transfer;
    if (AlarmTable.Changed && !loopOps().AskConfirm(GetText(102), false)) {
        return;
    }
    // A read stopped by the window's close or the program's end failed nothing.
    if (!ReadAlarmProp(show, true) && !SetupTransferEnding()) {
        prompts().beep();
        prompts().message(GetText(103), GetText(kErrorTitle), PromptIcon::Warning);
    }
    SetupWaitClose();
}

void TxAlarmProp() {
    const frmAlarmProp* form = FindAlarmForm();
    if (form == nullptr || !form->MayTransmit()) {
        return;
    }
    // A value read whose answer a later request proves void holds every write back.
    CarriedWrites writes(form->ReadAnswers());
    const WindowTransfer transfer;
    const SetupWriteOutcome outcome = WriteAlarmProp(true);
    writes.end();
    SetupWaitClose();
    // Refused before anything was sent (the operator was told why): there is nothing to undo.
    if (outcome == SetupWriteOutcome::Refused) {
        return;
    }
    if (outcome == SetupWriteOutcome::Failed) {
        RestartAfterFailedWrite(writes);
        return;
    }
    loopOps().Comando_Reboot();
    const bool same = VerifyAlarmProp();
    // A comparison stopped by the window's close or the program's end compared nothing.
    if (SetupTransferEnding()) {
        return;
    }
    prompts().message(GetText(same ? 331 : 332), GetText(97),
                      same ? PromptIcon::Information : PromptIcon::Critical);
}

}  // namespace pelm
