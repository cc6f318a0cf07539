/*
 * Converts the PC's date and time into the Tarv clock's count of seconds from 1990 and writes it
 * to the controller as two 16-bit registers in one request. SincronizzaOrologio first checks the
 * family, the on-line state and the login, then reads the program's clock through SecondiDal1990,
 * sends the count through ScrivoDev_Orologio and tells the operator the outcome.
 */
#include "devices/families/TarvClock.h"

#include <QString>

#include <limits>

#include "base/Clock.h"
#include "base/JobFailure.h"
#include "base/Prompts.h"
#include "devices/families/FamilyLink.h"
#include "link/ModbusFrame.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

// The Modbus function code that writes several holding registers in one request.
constexpr int kWriteRegisters = 16;
constexpr int32_t kClockRegister = 0x2F12;
constexpr int kTitleText = 2166;
constexpr int kHeadText = 2168;
constexpr int kDoneText = 3712;
constexpr int kFailedText = 3713;
constexpr int kNoClockText = 3709;
constexpr int kOfflineText = 3710;
constexpr int kNotLoggedInText = 3711;

// Built in UTC so that secsTo counts plain seconds, with no zone or daylight-saving shift.
const QDateTime kEpoch(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC);

}  // namespace

int64_t SecondiDal1990(const QDateTime& when) {
    const int year = when.date().year();
    // A year out of range gives 0, which ScrivoDev_Orologio refuses as below 1, so nothing is
    // sent.
    if (year < 2000 || year > 2099) {
        return 0;
    }
    // The wall-clock reading as it stands, whatever the zone: count it as if it were UTC.
    const QDateTime local(when.date(), when.time(), Qt::UTC);
    // Example: 2000-01-01 00:00:00 is 3652 days on (ten years, with 1992 and 1996 leap), 3652 ×
    // 86400 = 315532800.
    return kEpoch.secsTo(local);
}

int64_t SecondiDal1990() {
    return SecondiDal1990(clock().now());
}

bool ScrivoDev_Orologio(int64_t seconds) {
    // The count must fit in an unsigned 32 bits, the two registers' width.
    if (seconds < 1 || seconds > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    const auto count = static_cast<uint32_t>(seconds);
    // Example: 315532800 splits into a high word 0x12CE (4814) and a low word 0xA600 (42496), high
    // word first.
    Prepara_Registri(2, static_cast<int32_t>(count >> 16), static_cast<int32_t>(count & 0xFFFF));
    return FamilyQuery(kWriteRegisters, kClockRegister, 2);
}

void SincronizzaOrologio() {
    // The command does nothing here: the operator hears why.
    const int refusal = !CurrentFamilyIs(kTarvFamily) ? kNoClockText
                        : !CurrentInstrument.Online   ? kOfflineText
                        : !UserLogin                  ? kNotLoggedInText
                                                      : 0;
    if (refusal != 0) {
        prompts().message(GetText(kHeadText) + QStringLiteral("\r\n") + GetText(refusal),
                          GetText(kTitleText), PromptIcon::Warning);
        return;
    }
    if (!ScrivoDev_Orologio(SecondiDal1990())) {
        // A write cut short by the program's end failed nothing.
        TellJobFailure(GetText(kHeadText) + QStringLiteral("\r\n") + GetText(kFailedText),
                       GetText(kTitleText), PromptIcon::Warning);
        return;
    }
    prompts().message(GetText(kHeadText) + QStringLiteral("\r\n") + GetText(kDoneText),
                      GetText(kTitleText), PromptIcon::Information);
}

}  // namespace pelm
