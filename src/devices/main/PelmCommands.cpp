#include "devices/main/PelmCommands.h"
#include "devices/main/PelmCycle.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "base/DebugLog.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "base/WindowRequests.h"
#include "devices/main/CommandMayGo.h"
#include "devices/main/ResetWords.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/InstrumentTable.h"
#include "state/PelmSetpoint.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/SetpointBar.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int16_t kFamilySetpointMin = 50;
constexpr int16_t kFamilySetpointMax = 150;
constexpr int16_t kUnitySetpoint = 100;
constexpr int kCapLockedText = 2195;
constexpr int kCapBlockedText = 2274;
constexpr int kCapRuleNotReadText = 9060;
constexpr int kLockNotSentText = 9020;
constexpr int32_t kCapLockBit = 0x02;

bool IsAnyFamily(uint8_t family) {
    return family >= 1 && family <= 4;
}

// One write of function 6 to the current slot; its answer is kept in QueryOk.
bool WriteRegister(int32_t reg, int32_t value) {
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, reg, value);
    return QueryOk;
}

void LogName(const char* name) {
    WriteLog(QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']'));
}

// A write the controller answered as taken and still at work on is done: sent again, it would
// be done twice.
bool WriteTaken(int32_t reg, int32_t value) {
    return WriteRegister(reg, value) || LastRequestAcknowledged();
}

bool WriteMode(const char* name, int32_t mode) {
    if (!IsAnyFamily(CurrentDeviceType())) {
        return false;
    }
    LogName(name);
    const bool ok = WriteRegister(PelmRegister::Mode, mode);
    MostraModo(false);
    return ok;
}

// One register of the current controller, read for a check that judges it now; nothing when the
// read failed. Judged at once, the value may not be one the link proves another request's
// afterwards: it is read in a pass of its own, and once more when its answer proved void; void
// again, it is not read (the check refuses, in words, as after a failed read).
std::optional<int32_t> readForCheck(int32_t reg, int32_t (*decode)(int)) {
    std::optional<int32_t> value;
    const bool read =
        ReadInStep(QStringLiteral("[ReadForCheck]"),
                   [&value, reg, decode](const std::function<void()>& voided) {
                       if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, reg, 1)) {
                           return false;
                       }
                       TookFromLastAnswer(u"register", reg, [&value, voided] {
                           value.reset();
                           voided();
                       });
                       value = decode(3);
                       return true;
                   });
    QueryOk = read && value.has_value();
    return QueryOk ? value : std::nullopt;
}

int32_t wordAt(int index) {
    return RxWord(index);
}

int32_t int16At(int index) {
    return RxInt16(index);
}

// The lock just read stands in the current slot's record, so that the record says what the
// controller held when last asked.
void keepCapLock(bool locked) {
    const int16_t slot = CurrentInstrument.Slot;
    if (slot < 0 || static_cast<size_t>(slot) >= InstrumentTable.size()) {
        return;
    }
    InstrumentTable[static_cast<size_t>(slot)].CapSetpointLocked = locked;
}

void ShowSetpointOutOfRange() {
    prompts().message(QStringLiteral("Write setpoint out of range"), QString(), PromptIcon::None);
}

// A step's register, and whether it may go at all, depend on the controller's mode: the
// dispatcher reads the status at the step's turn and writes the step only when that read tells a
// mode that takes it. Judged here again on what that read left, so that no step goes on a mode
// that is not known (a Pelm has no test mode: only manual takes its steps).
bool StepMayGo(const char* name) {
    if (ModeTakes(ModeNeeded::StepSwitch)) {
        return true;
    }
    WriteLog(QLatin1Char('[') + QLatin1String(name) +
             QStringLiteral("] the controller's mode read does not take a step: nothing written"));
    return false;
}

// A Nesk takes the keypad lock's register as the step to switch in while it is in test mode: the
// lock and unlock go only to a Nesk whose status, read now, tells another mode. A Pelm has no
// test mode: only its being the controller asked for is judged.
bool KeypadLockMayGo(uint8_t family, const AskedController& asked) {
    const ModeNeeded need = IsPelmFamily(family) ? ModeNeeded::None : ModeNeeded::NotTest;
    return MayGoNow(asked, {"Comando_Lock", need, QString(), kLockNotSentText});
}

// The step registers of a family: a Pelm has no test mode, so a test flag that a Tarv or
// Nesk left behind does not send its step commands to the keypad-lock register.
int32_t StepInRegister(uint8_t family) {
    if (IsPelmFamily(family) || !DeviceStatus.Test) {
        return PelmRegister::StepIn;
    }
    return PelmRegister::StepInTest;
}

int32_t StepOutRegister(uint8_t family) {
    if (family == 3 && DeviceStatus.Test) {
        return PelmRegister::StepOutTest;
    }
    return PelmRegister::StepOut;
}

// The absolute code is used up here, so that it is not taken for a change when a Tarv or
// Nesk becomes current.
// One write's own: renewed by every set-point write of a Pelm.
bool setpointWriteRefused = false;
// The last write was refused because the controller locks capacitive set-points now; the bar's
// road takes it (SetpointBarFollowsLock), no other.
bool setpointLockedAtWrite = false;

void SetpointPelm() {
    setpointWriteRefused = false;
    setpointLockedAtWrite = false;
    const int16_t code = TakeRequest(PendingRequests.SetpointValue);
    if (code < kPelmSetpointMin || code > kPelmSetpointMax) {
        ShowSetpointOutOfRange();
        setpointWriteRefused = true;
        return;
    }
    if (const int refusal = SetpointRefusal(code); refusal != 0) {
        setpointWriteRefused = true;
        setpointLockedAtWrite = refusal == kCapLockedText;
        TellSetpointRefusal(refusal);
        // Nothing was written: a caller that asks QueryOk does not take the code as written.
        QueryOk = false;
        // The bar goes back to the set-point the controller holds (read, or written and
        // confirmed since); a move made by the program posts nothing, so the device keeps its
        // own set-point.
        if (MainWindowLoaded()) {
            ShowPelmSetpointOnBar();
        }
        return;
    }
    // A write answered is the controller's set-point now: a refusal later puts the bar back on
    // it, also while the poll that reads it is paused (a setup window open).
    if (WriteRegister(PelmRegister::Setpoint, code)) {
        PelmSetpoint = code;
    }
    PostFor(nullptr, PendingRequests.ReadSetpoint, true);
}

// The change is taken before the write: a change clicked while it is written waits for the next
// pass, and steps from the code this write asks for (until the set-point is read again), not
// from the one read before it.
void SetpointFamily(uint8_t family) {
    const int16_t change = TakeRequest(PendingRequests.SetpointValue);
    if (change == 0) {
        return;
    }
    FamilyData& data = family == 3 ? TarvData : NeskData;
    // Until a read of this controller brings its set-point there is nothing to step from: the
    // code left there is none of its own.
    if (!data.SetpointKnown()) {
        WriteLog(QStringLiteral("Nuovo CosFi: the set-point has not been read yet"));
        return;
    }
    const int32_t from = data.SetpointWritten != 0 ? data.SetpointWritten
                                                   : RoundHalfEvenTo<int32_t>(data.SetpointCode);
    const int32_t code = from + change;
    WriteLog(QStringLiteral("Nuovo CosFi= ") + QString::number(code));
    if (code < kFamilySetpointMin || code > kFamilySetpointMax) {
        ShowSetpointOutOfRange();
        return;
    }
    if (WriteRegister(family == 3 ? PelmRegister::TarvSetpoint : PelmRegister::NeskSetpoint,
                      code)) {
        data.SetpointWritten = static_cast<int16_t>(code);
    }
    PostFor(nullptr, PendingRequests.ReadSetpoint, true);
}

}  // namespace

bool Comando_Manuale() {
    return WriteMode("Comando_Manuale", 1);
}

bool Comando_Automatico() {
    return WriteMode("Comando_Automatico", 2);
}

bool Comando_StepIn(int16_t step) {
    const uint8_t family = CurrentDeviceType();
    if (!IsAnyFamily(family)) {
        return false;
    }
    LogName("Comando_StepIn");
    if (!StepMayGo("Comando_StepIn")) {
        return false;
    }
    return WriteRegister(StepInRegister(family), step);
}

bool Comando_StepOut(int16_t step) {
    const uint8_t family = CurrentDeviceType();
    if (!IsAnyFamily(family)) {
        return false;
    }
    LogName("Comando_StepOut");
    if (!StepMayGo("Comando_StepOut")) {
        return false;
    }
    return WriteRegister(StepOutRegister(family), step);
}

void Comando_Lock(bool lock) {
    const uint8_t family = CurrentDeviceType();
    if (!IsPelmFamily(family) && family != 4) {
        return;
    }
    LogName("Comando_Lock");
    // Judged before the question (no question for a lock that could not go), and again on its
    // answer: while the box stood, the controller may have been left or changed its mode.
    const AskedController asked = CurrentControllerAsked();
    if (!KeypadLockMayGo(family, asked)) {
        return;
    }
    if (!loopOps().AskConfirm(GetText(lock ? 2159 : 2160), false)) {
        return;
    }
    if (!KeypadLockMayGo(family, asked)) {
        return;
    }
    (void)WriteRegister(PelmRegister::KeypadLock, lock ? 1 : 0);
}

FrontKeyWrite Comando_Tasto(int16_t key, bool release) {
    // No Pelm panel to press: nothing is sent.
    if (!IsPelmFamily(CurrentDeviceType())) {
        return FrontKeyWrite::Sent;
    }
    std::optional<AskedController>& heldBy = PendingRequests.FrontKeyHeldBy;
    if (key != 0) {
        LogName("Comando_Tasto");
        const bool taken = WriteTaken(PelmRegister::FrontKey, key);
        if (!taken && LastRequestRefused()) {
            return FrontKeyWrite::KeyRefused;
        }
        // A write not answered may have reached the controller all the same.
        heldBy = CurrentControllerAsked();
        if (!taken) {
            return FrontKeyWrite::KeyNotSent;
        }
    }
    if (!release) {
        return FrontKeyWrite::Sent;
    }
    // A release goes even where no key is held: it lets go of nothing there, and one left unsent
    // on a record that missed a key would leave that key held. Only where a key may be held does
    // a release that fails lose anything.
    const bool keyHeld = heldBy == CurrentControllerAsked();
    if (WriteTaken(PelmRegister::FrontKey, 0)) {
        heldBy.reset();
        return FrontKeyWrite::Sent;
    }
    if (!keyHeld) {
        return FrontKeyWrite::Sent;
    }
    if (!LastRequestRefused()) {
        return FrontKeyWrite::ReleaseNotSent;
    }
    // Refused, it would be refused again: the operator hears that the key may be held still.
    heldBy.reset();
    return FrontKeyWrite::ReleaseRefused;
}

void Comando_Reboot() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    LogName("Comando_Reboot");
    if (MainWindowLoaded()) {
        if (Label* panel = MainWindow().statusPanel(QStringLiteral("Online"))) {
            panel->setText(QStringLiteral("REBOOTING.."));
        }
    }
    const bool answered = WriteRegister(PelmRegister::Reboot, 1);
    Pausa(1);
    loopOps().GoOffline();
    loopOps().ScanDevice(false);
    loopOps().GoOnline();
    // The rescan keeps its own answers there; the restart's is the one its callers ask for.
    QueryOk = answered;
}

void Comando_Autoset(int16_t value) {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    LogName("Comando_Autoset");
    (void)WriteRegister(PelmRegister::Autoset, value);
}

void Comando_Recalc() {
    if (!IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    LogName("Comando_Recalc");
    (void)WriteRegister(PelmRegister::Autoset, kRecalcValue);
    loopOps().GoOffline();
    Pausa(0.5);
    loopOps().GoOnline();
}

void Comando_Reset(const QString& word) {
    if (!IsPelmFamily(CurrentDeviceType()) || !CurrentInstrument.Online) {
        return;
    }
    const ResetWord* reset = FindResetWord(word);
    if (reset == nullptr) {
        WriteLog(QStringLiteral("[Comando_Reset] unknown word ") + word);
        return;
    }
    LogName("Comando_Reset");
    const AskedController asked = CurrentControllerAsked();
    const QString question = GetText(2) + QStringLiteral(" - ") + GetText(reset->textId);
    if (!loopOps().AskConfirm(question, false)) {
        return;
    }
    // The answer goes to the controller the question was asked for, not one picked meanwhile.
    if (!MayGoNow(asked, {"Comando_Reset", ModeNeeded::None, QString(), 0})) {
        return;
    }
    RaiseResetFollowUp(*reset);
    (void)WriteRegister(PelmRegister::Reset, reset->mask);
}

void ScrivoDev_SetCosfi() {
    const uint8_t family = CurrentDeviceType();
    if (IsPelmFamily(family)) {
        SetpointPelm();
        return;
    }
    if (family == 3 || family == 4) {
        SetpointFamily(family);
    }
}

bool CapBlockEdition() {
    const QString& marker = CustomSettings.CapBlockMarker;
    return !marker.isEmpty() && CustomSettings.ExpPass == marker;
}

bool LastSetpointWriteRefused() {
    return setpointWriteRefused;
}

void SetpointBarFollowsLock() {
    if (!std::exchange(setpointLockedAtWrite, false) || !MainWindowLoaded()) {
        return;
    }
    {
        const QSignalBlocker quiet(MainWindow().barSetPoint());
        MainWindow().barSetPoint()->setValue(0);
    }
    // A move the operator made meanwhile is his newer choice: it stands.
    if (PendingRequests.SetpointValue != 0) {
        return;
    }
    PostFor(nullptr, PendingRequests.SetpointValue, kUnitySetpoint);
    PostFor(nullptr, PendingRequests.WriteSetpoint, true);
}

int SetpointRefusal(int16_t code) {
    if (code <= kUnitySetpoint) {
        return 0;
    }
    // The lock may have been set or cleared on the controller since going on line.
    const std::optional<int32_t> flags = readForCheck(PelmRegister::SetpointFlags, wordAt);
    if (!flags) {
        return kCapRuleNotReadText;
    }
    const bool locked = (*flags & kCapLockBit) != 0;
    keepCapLock(locked);
    if (locked) {
        return kCapLockedText;
    }
    if (!CapBlockEdition()) {
        return 0;
    }
    const std::optional<int32_t> block = readForCheck(PelmRegister::CapSetpointBlock, wordAt);
    if (!block) {
        return kCapRuleNotReadText;
    }
    return *block > 0 ? kCapBlockedText : 0;
}

void TellSetpointRefusal(int textId) {
    if (textId == kCapLockedText) {
        prompts().message(GetText(kCapLockedText), GetText(57), PromptIcon::Information);
        return;
    }
    prompts().message(GetText(textId), GetText(104), PromptIcon::Warning);
}

std::optional<int16_t> ReadControllerSetpoint() {
    const std::optional<int32_t> code = readForCheck(PelmRegister::Setpoint, int16At);
    if (!code) {
        return std::nullopt;
    }
    return static_cast<int16_t>(*code);
}

}  // namespace pelm
