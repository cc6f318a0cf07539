#include "devices/main/CommandMayGo.h"

#include <functional>

#include "base/DebugLog.h"
#include "base/LoopOperations.h"
#include "base/Prompts.h"
#include "base/StatusKnown.h"
#include "link/ReadInStep.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kErrorTitleText = 104;

// The current family's own status read; what it brings stands in DeviceStatus (Read cleared by a
// read refused, or by an answer proven another request's when its pass ends).
bool readStatusOfCurrentFamily() {
    switch (CurrentDeviceType()) {
        case 3:
            loopOps().LeggoDev_Status_Tarv();
            break;
        case 4:
            loopOps().LeggoDev_Status_Nesk();
            break;
        default:
            loopOps().LeggoDev_Status();
            break;
    }
    return DeviceStatus.Read;
}

// CurrentStatusKnown (a lower floor) reads through this one road too.
[[maybe_unused]] const bool kStatusReadBound = (BindCurrentStatusRead(&ReadCurrentStatusNow), true);

}  // namespace

bool ModeTakes(ModeNeeded need) {
    const DeviceStatusRecord& s = DeviceStatus;
    switch (need) {
        case ModeNeeded::None:
            return true;
        case ModeNeeded::StatusRead:
            return s.Read;
        case ModeNeeded::Manual:
            return s.Read && s.Manual;
        case ModeNeeded::StepSwitch:
            // A Pelm has no test mode: a test flag is no Pelm's.
            return s.Read && (s.Manual || (s.Test && !IsPelmFamily(CurrentDeviceType())));
        case ModeNeeded::NotTest:
            return s.Read && !s.Test;
    }
    return false;
}

bool ReadCurrentStatusNow() {
    // The status read's own undo makes the status unknown when its pass proves the answer another
    // request's: the read stands only where a status is known once its pass has ended. Proven so,
    // it is read once more; a read refused is not asked again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool answered = ReadInStep(
            QStringLiteral("[StatusJudged]"),
            [](const std::function<void()>& /*voided*/) { return readStatusOfCurrentFamily(); });
        if (!answered) {
            return false;
        }
        if (DeviceStatus.Read) {
            return true;
        }
        WriteLog(QStringLiteral("[StatusJudged] the status answer was another request's"));
    }
    return false;
}

ModeReadNow ReadModeNow(ModeNeeded need) {
    if (ReadCurrentStatusNow()) {
        return ModeTakes(need) ? ModeReadNow::Takes : ModeReadNow::Refuses;
    }
    // Refused while the controller answers all else, it stays on line and would refuse the read
    // at every turn; a silence takes the program off line, where every write is dropped.
    if (LastRequestRefused() && CurrentInstrument.Online) {
        return ModeReadNow::RefusedToTell;
    }
    return ModeReadNow::NotKnown;
}

bool MayGoNow(const AskedController& askedFor, const WordToJudge& judged) {
    const QString tag = QLatin1Char('[') + QLatin1String(judged.name) + QLatin1Char(']');
    if (!StillAskedController(askedFor)) {
        WriteLog(tag + QStringLiteral(" asked for another controller: nothing sent"));
        return false;
    }
    if (judged.need == ModeNeeded::None) {
        return true;
    }
    if (ReadCurrentStatusNow() && ModeTakes(judged.need)) {
        return true;
    }
    WriteLog(tag +
             (DeviceStatus.Read
                  ? QStringLiteral(" the mode read now does not take it: nothing sent")
                  : QStringLiteral(" the controller's mode could not be read: nothing sent")));
    if (judged.refusalText != 0) {
        const QString text = GetText(judged.refusalText);
        prompts().message(judged.word.isEmpty() ? text : text.arg(judged.word),
                          GetText(kErrorTitleText), PromptIcon::Warning);
    }
    return false;
}

}  // namespace pelm
