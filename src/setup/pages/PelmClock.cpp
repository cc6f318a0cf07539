#include "setup/pages/PelmClock.h"

#include <QDate>

#include <cmath>
#include <functional>

#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "setup/pages/frmClock.h"
#include "state/CurrentDevice.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int kYearBase = 2000;
constexpr int kLastYear = kYearBase + 255;  // the controller keeps year - 2000 in one byte
constexpr int kErrorTitle = 104;
constexpr int kNotADate = 8021;
constexpr int kNotTaken = 3713;

struct Range {
    int min;
    int max;
};

// The limits of each field but the day, whose last day follows the month and the year.
constexpr std::array<Range, kClockFields> kRanges{{
    {0, 59},                 // seconds
    {0, 59},                 // minutes
    {0, 23},                 // hours
    {1, 31},                 // day
    {1, 12},                 // month
    {0, 255},                // hidden field: kept as read
    {kYearBase, kLastYear},  // year
}};

bool isPelm() {
    return IsPelmFamily(CurrentDeviceType());
}

// The whole number the text begins with, or nothing (a fraction, or beyond the field's limits).
std::optional<int> fieldValue(const QString& text, Range range) {
    const double v = Val(text);
    if (v != std::floor(v) || v < range.min || v > range.max) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

}  // namespace

std::optional<std::array<int16_t, kClockFields>> ClockFromTexts(
    const std::array<QString, kClockFields>& texts) {
    std::array<int16_t, kClockFields> values{};
    for (int k = 0; k < kClockFields; ++k) {
        const auto v = fieldValue(texts[static_cast<size_t>(k)], kRanges[static_cast<size_t>(k)]);
        if (!v) {
            return std::nullopt;
        }
        values[static_cast<size_t>(k)] = static_cast<int16_t>(*v);
    }
    if (!QDate::isValid(values[Year], values[Month], values[Day])) {
        return std::nullopt;
    }
    return values;
}

void LeggoDev_Rtc() {
    if (!isPelm()) {
        return;
    }
    // The window's fields belong to the controller last read into them: a read of another one
    // forgets that, whatever it brings.
    frmClock* form = FindClockForm();
    const bool shows = form != nullptr && form->Refreshing();
    if (shows) {
        form->ReadBegins();
    }
    // What is read goes back with the window's Transmit (the hidden field only ever as read): a
    // clock whose answer proves another request's is read again, and void again, not read.
    const bool read =
        ReadInStep(QStringLiteral("[LeggoDev_Rtc]"), [](const std::function<void()>& voided) {
            if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, PelmClockRegister::First,
                                       kClockFields)) {
                return false;
            }
            TookFromLastAnswer(u"clock", [before = ClockRegisters, voided] {
                ClockRegisters = before;
                voided();
            });
            for (int k = 0; k < kClockFields; ++k) {
                ClockRegisters[static_cast<size_t>(k)] =
                    static_cast<int16_t>(RxValore(4 + 2 * k, 0));
            }
            return true;
        });
    form = FindClockForm();  // the wait may have closed it
    if (!shows || form == nullptr || !form->Refreshing()) {
        return;
    }
    if (read) {
        form->ShowClock(ClockRegisters);
        form->ReadSucceeded();
        return;
    }
    // A failed read shows the values of the last good one again, when that one was of this
    // controller; the clock of another controller is not shown as this one's, nor sent to it.
    if (form->ValuesRead()) {
        form->ShowClock(ClockRegisters);
    } else {
        form->ShowNoClock();
    }
}

bool ScrivoDev_Rtc() {
    frmClock* form = FindClockForm();
    if (!isPelm() || form == nullptr) {
        return false;
    }
    // Fields that show another controller's clock (the hidden field among them) go to that
    // controller only. The fields of a clock never read from this controller hold nothing read
    // (a failed read empties them): only what was typed, or taken from the PC's clock, is set.
    if (form->ValuesRead() && !form->MayTransmit()) {
        return false;
    }
    const auto typed = ClockFromTexts(form->FieldTexts());
    if (!typed) {
        // The fields keep what was typed, and the refresh stays off, so that it can be mended.
        prompts().message(GetText(kNotADate), GetText(kErrorTitle), PromptIcon::Warning);
        return false;
    }
    // The hidden field holds nothing the operator can type: only a value read from this
    // controller goes back. Without one the controller keeps its own there.
    const bool hiddenRead = form->ValuesRead();
    const int16_t hiddenBefore = ClockRegisters[Hidden];
    ClockRegisters = *typed;
    ClockRegisters[Year] = static_cast<int16_t>(ClockRegisters[Year] - kYearBase);
    if (!hiddenRead) {
        ClockRegisters[Hidden] = hiddenBefore;
    }
    const int16_t slot = CurrentInstrument.Slot;
    bool written = true;
    for (int k = 0; k < kClockFields && written; ++k) {
        if (k == Hidden && !hiddenRead) {
            continue;
        }
        written = loopOps().ModBusQuery(slot, 6, PelmClockRegister::First + k,
                                        ClockRegisters[static_cast<size_t>(k)]);
    }
    // A clock that missed one of its fields would take a time nobody typed.
    const bool taken = written && loopOps().ModBusQuery(slot, 6, PelmClockRegister::Apply, 1);
    if (!taken) {
        prompts().message(GetText(kNotTaken), GetText(kErrorTitle), PromptIcon::Critical);
    }
    if (frmClock* shown = FindClockForm()) {
        shown->StartRefresh();
    }
    return taken;
}

}  // namespace pelm
