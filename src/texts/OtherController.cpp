/*
 * Guards work against a change of controller. MaySendTo and MayWriteBack compare where values were
 * read with the current controller. The StillAskedController overloads compare the controller
 * captured when work was asked with the one current now. A refusal is told to the operator, by a
 * box (texts 8001, 104) or through the drop notices. RunForShownController takes the controller at
 * the click and checks it again when its queued job runs.
 */
#include "texts/OtherController.h"

#include <utility>

#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/Prompts.h"
#include "state/CurrentDevice.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kErrorTitle = 104;
constexpr int kReadFromAnotherController = 8001;

}  // namespace

bool MaySendTo(const ControllerIdentity& readFrom) {
    // An unknown identity fails here even when it matches, so values never read are refused with
    // the box.
    if (readFrom.Known() && readFrom == CurrentController()) {
        return true;
    }
    prompts().message(GetText(kReadFromAnotherController), GetText(kErrorTitle),
                      PromptIcon::Critical);
    return false;
}

bool MayWriteBack(const ControllerIdentity& readFrom) {
    // The short-circuit keeps unknown origins from reaching MaySendTo, so they show no error box.
    return !readFrom.Known() || MaySendTo(readFrom);
}

bool StillAskedController(const AskedController& asked) {
    if (asked == CurrentControllerAsked()) {
        return true;
    }
    TellDropped(DroppedWork::AskedForControllerLeft);
    return false;
}

QString WordName(int wordText) {
    // "&Save" gives "Save".
    return GetText(wordText).remove(QLatin1Char('&'));
}

bool StillAskedController(const AskedController& asked, int wordText) {
    return StillAskedController(asked, WordName(wordText));
}

bool StillAskedController(const AskedController& asked, const QString& wordName) {
    if (asked == CurrentControllerAsked()) {
        return true;
    }
    // A word without a name (an item not found) is told as any work asked for a controller left.
    if (wordName.isEmpty()) {
        TellDropped(DroppedWork::AskedForControllerLeft);
        return false;
    }
    TellWordDroppedForControllerLeft(wordName);
    return false;
}

void RunForShownController(QWidget* owner, const QString& action, std::function<void()> work) {
    // Taken now, at the click; the job compares it with the controller current at its turn.
    const AskedController asked = CurrentControllerAsked();
    RunWordJob(owner, action, [asked, work = std::move(work)] {
        if (StillAskedController(asked)) {
            work();
        }
    });
}

}  // namespace pelm
