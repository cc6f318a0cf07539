#include "setup/pages/CustomTransfer.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "base/LoopOperations.h"
#include "base/Prompts.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmCustom.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int kErrorTitle = 104;
constexpr int kNeedsAdvancedLogin = 8022;

void startWait(bool wait) {
    if (wait) {
        SetupWaitStart(kCustomValueCount, FindCustomForm());
    }
}

// Reads value i into values. Should its answer prove another request's, the value takes back
// what it held and voided() is called, to read it once more.
[[nodiscard]] bool readValue(int i, std::array<uint16_t, 13>& values,
                             const std::function<void()>& voided) {
    if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, CustomValueRegister(i), 1)) {
        return false;
    }
    uint16_t& value = values[static_cast<size_t>(i)];
    TookFromLastAnswer(u"custom value", i, [&value, before = value, voided] {
        value = before;
        voided();
    });
    value = static_cast<uint16_t>(RxWord(3));
    return true;
}

// Reads every register into values, in a pass of their own, and reads again once those whose
// answers proved another request's; false at the first failed read of a value in the mask, a
// value in the mask out of step again or, with verify, a value in the mask that differs from
// CustomValues. A register outside the mask is neither written nor compared: its refusal judges
// nothing a transmit sends, and it keeps its value; the controller's silence ends the read all
// the same. A value read again is compared once more.
[[nodiscard]] bool readAll(bool verify, std::array<uint16_t, 13>& values) {
    const JobSilence silence;
    std::vector<int> again;
    {
        LivePass pass(QStringLiteral("[ReadCustom]"));
        for (int i = 1; i <= kCustomValueCount; ++i) {
            const bool failed = SetupTransferEnding() || (!readValue(i, values, [&again, i] {
                                    again.push_back(i);
                                }) && (CustomValueExists(i) || silence.stop()));
            // A value that differs stops the verify at once: judged on an answer voided later,
            // it fails a verify that might have passed, never the other way round.
            if (failed ||
                (verify && CustomValueExists(i) &&
                 values[static_cast<size_t>(i)] != CustomValues[static_cast<size_t>(i)])) {
                // What was taken before the failure is judged all the same.
                static_cast<void>(pass.commit());
                return false;
            }
            SetupWaitStep(i);
        }
        static_cast<void>(pass.commit());
    }
    const auto unread =
        ReadAgainOnce(QStringLiteral("[ReadCustom]"), again,
                      [&values](int i, const std::function<void()>& voided) {
                          return !SetupTransferEnding() && readValue(i, values, voided);
                      });
    if (std::any_of(unread.begin(), unread.end(), CustomValueExists)) {
        return false;
    }
    if (!verify) {
        return true;
    }
    for (int i = 1; i <= kCustomValueCount; ++i) {
        if (CustomValueExists(i) &&
            values[static_cast<size_t>(i)] != CustomValues[static_cast<size_t>(i)]) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] bool writeAll() {
    const int16_t slot = CurrentInstrument.Slot;
    for (int i = 1; i <= kCustomValueCount; ++i) {
        if (!CustomValueExists(i)) {
            continue;
        }
        // Stopped part-way, nothing is stored: the restart after a failed write takes the
        // controller back to its stored values.
        if (SetupTransferEnding() || !loopOps().ModBusQuery(slot, 6, CustomValueRegister(i),
                                                            CustomValues[static_cast<size_t>(i)])) {
            return false;
        }
        SetupWaitStep(i);
    }
    return CommitSetup(kStoreOther);
}

}  // namespace

bool CustomValueExists(int i) {
    return i >= 1 && i <= kCustomValueCount && (CustomSettings.CustPar & (1 << (i - 1))) != 0;
}

bool ForgetOtherControllersCustomValues() {
    if (!CustomValuesFrom.Known() || CustomValuesFrom == CurrentController()) {
        return false;
    }
    CustomValues = {};
    CustomValuesFrom = {};
    return true;
}

bool ReadCustomValues(bool wait, bool verify) {
    // A read that fails leaves nothing of another controller on show as this one's values.
    if (!verify) {
        if (frmCustom* form = FindCustomForm()) {
            form->ReadBegins();
        }
        if (ForgetOtherControllersCustomValues()) {
            ShowCustom();
            CustomValuesChanged = false;
        }
    }
    startWait(wait);
    // A read that fails half-way must not leave values behind that the window does not show
    // and the next write would send.
    std::array<uint16_t, 13> values = CustomValues;
    const bool read = readAll(verify, values);
    SetupWaitClose();
    if (!read) {
        return false;
    }
    if (!verify) {
        CustomValues = values;
        CustomValuesFrom = CurrentController();
    }
    if (frmCustom* form = FindCustomForm()) {
        form->ReadSucceeded();
    }
    ShowCustom();
    CustomValuesChanged = false;
    return true;
}

void LeggoDev_Custom(bool wait, bool verify) {
    // Opened again while it shows unsent edits, the window keeps them unless the operator lets
    // them go.
    if (!MayDropUnsentEdits({FindCustomForm()})) {
        return;
    }
    const WindowTransfer transfer;
    static_cast<void>(ReadCustomValues(wait, verify));
}

bool ScrivoDev_Custom(bool wait) {
    if (!AdvancedLogin) {
        return false;
    }
    startWait(wait);
    const bool written = writeAll();
    SetupWaitClose();
    return written;
}

void TxCustom(bool wait) {
    // The login may have ended between the click and the job.
    if (!AdvancedLogin) {
        prompts().message(GetText(kNeedsAdvancedLogin), GetText(kErrorTitle), PromptIcon::Warning);
        return;
    }
    // Only values read from this controller since the window opened may be sent: never the
    // zeros or discarded edits held from before, nor another controller's values.
    const frmCustom* form = FindCustomForm();
    if (form == nullptr || !form->MayTransmit()) {
        return;
    }
    // A value read whose answer a later request proves void holds every write back.
    CarriedWrites writes(form->ReadAnswers());
    const WindowTransfer transfer;
    const bool written = ScrivoDev_Custom(wait);
    writes.end();
    if (!written) {
        RestartAfterFailedWrite(writes);
        return;
    }
    loopOps().Comando_Reboot();
    // A comparison stopped by the window's close or the program's end compared nothing.
    if (!ReadCustomValues(true, true) && !SetupTransferEnding()) {
        prompts().message(GetText(332), GetText(97), PromptIcon::Critical);
    }
}

}  // namespace pelm
