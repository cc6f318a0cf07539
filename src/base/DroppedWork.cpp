#include "base/DroppedWork.h"

#include "base/LowerTexts.h"
#include "base/Prompts.h"

namespace pelm {
namespace {

constexpr int kErrorTitle = 104;
constexpr int kAskedForAnotherController = 8601;
constexpr int kKeyOffLine = 8602;
constexpr int kLoadsReplacedByTestFile = 8603;

// The causes told since the controller in use last changed (DroppedWork bits).
uint8_t told = 0;

// The texts as the translations give them, as every message of the floors above shows them.
QString textOf(DroppedWork why) {
    switch (why) {
        case DroppedWork::AskedForControllerLeft:
            return LowerText(kAskedForAnotherController, "");
        case DroppedWork::KeyOffLine:
            return LowerText(kKeyOffLine, "");
        case DroppedWork::LoadsReplacedByTestFile:
            return LowerText(kLoadsReplacedByTestFile, "");
    }
    return {};
}

}  // namespace

void TellDropped(DroppedWork why) {
    const auto bit = static_cast<uint8_t>(why);
    if ((told & bit) != 0) {
        return;
    }
    if (why != DroppedWork::LoadsReplacedByTestFile) {
        told = static_cast<uint8_t>(told | bit);
    }
    prompts().message(textOf(why), LowerText(kErrorTitle, ""), PromptIcon::Critical);
}

void NewDropOccasion() {
    told = 0;
}

}  // namespace pelm
