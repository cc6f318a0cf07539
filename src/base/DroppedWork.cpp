#include "base/DroppedWork.h"

#include <utility>

#include "base/DebugLog.h"
#include "base/EndTelling.h"
#include "base/LowerTexts.h"
#include "base/Prompts.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"

namespace pelm {
namespace {

constexpr int kErrorTitle = 104;
constexpr int kAskedForAnotherController = 8601;
constexpr int kKeyOffLine = 8602;
constexpr int kLoadsReplacedByTestFile = 8603;
constexpr int kSetpointOffLine = 8604;
constexpr int kCommandOffLine = 8605;
constexpr int kKeyRefused = 8606;
constexpr int kReleaseNotTaken = 8607;
constexpr int kWordAskedForAnotherController = 9045;
constexpr int kWordsAskedForAnotherController = 9046;
constexpr int kWorkAndWordsAskedForAnotherController = 9047;
constexpr int kWordsLeftAtEnd = 9030;
constexpr int kWordOffLine = 9048;
constexpr int kWordsOffLine = 9146;
constexpr int kWorkAndWordsOffLine = 9147;

// The causes told each time they drop work: each is one occasion of its own.
constexpr auto kToldEachTime =
    static_cast<uint8_t>(static_cast<uint8_t>(DroppedWork::LoadsReplacedByTestFile) |
                         static_cast<uint8_t>(DroppedWork::KeyRefused) |
                         static_cast<uint8_t>(DroppedWork::ReleaseNotTaken));

// The causes told (DroppedWork bits) while toldAt is the controller in use.
uint8_t told = 0;
AskedController toldAt;
// A change has begun with what it dropped ahead of it told: the causes told carry over to the
// controller in use next.
bool changeBegun = false;

WordsLeftBehind wordsLeftBehind = nullptr;

QStringList takeWordsLeftBehind(WordsTaken which = WordsTaken::AskedForControllerLeft) {
    return wordsLeftBehind != nullptr ? wordsLeftBehind(which) : QStringList{};
}

// The one box of a change of controller that dropped words chosen by name: each is named, so that
// the operator knows which to choose again. workBesides: other work went too (the first told).
void tellWordsDropped(const QStringList& words, bool workBesides) {
    QString text;
    if (workBesides) {
        text = LowerText(kWorkAndWordsAskedForAnotherController,
                         "Not done: work was asked for another controller than the one in use "
                         "now, among it these words. Choose them again:\n%1");
        text = text.arg(words.join(QLatin1Char('\n')));
    } else if (words.size() == 1) {
        text = LowerText(kWordAskedForAnotherController,
                         "Not done: \"%1\" was asked for another controller than the one in use "
                         "now. Choose it again.")
                   .arg(words.first());
    } else {
        text = LowerText(kWordsAskedForAnotherController,
                         "Not done: these words were asked for another controller than the one in "
                         "use now. Choose them again:\n%1")
                   .arg(words.join(QLatin1Char('\n')));
    }
    prompts().message(text, LowerText(kErrorTitle, ""), PromptIcon::Critical);
}

// Brings the causes told up to the controller in use now: another one than they were told at
// starts afresh, unless the change to it began with a telling.
void followControllerInUse() {
    const AskedController now = CurrentControllerAsked();
    if (now == toldAt) {
        return;
    }
    if (!changeBegun) {
        told = 0;
    }
    changeBegun = false;
    toldAt = now;
}

// The texts as the translations give them, as every message of the floors above shows them.
QString textOf(DroppedWork why) {
    switch (why) {
        case DroppedWork::AskedForControllerLeft:
            return LowerText(kAskedForAnotherController, "");
        case DroppedWork::KeyOffLine:
            return LowerText(kKeyOffLine, "");
        case DroppedWork::LoadsReplacedByTestFile:
            return LowerText(kLoadsReplacedByTestFile, "");
        case DroppedWork::SetpointOffLine:
            return LowerText(kSetpointOffLine, "");
        case DroppedWork::CommandOffLine:
            return LowerText(kCommandOffLine, "");
        case DroppedWork::KeyRefused:
            return LowerText(kKeyRefused, "");
        case DroppedWork::ReleaseNotTaken:
            return LowerText(kReleaseNotTaken, "");
    }
    return {};
}

// True when the cause is to be told now (not told yet in this occasion), and marks it told.
bool toldNow(DroppedWork why) {
    followControllerInUse();
    const auto bit = static_cast<uint8_t>(why);
    if ((told & bit) != 0) {
        return false;
    }
    if ((kToldEachTime & bit) == 0) {
        told = static_cast<uint8_t>(told | bit);
    }
    return true;
}

// What was dropped off line and is not told yet: the words by name, in the order dropped, and
// whether a command without a name went too (told once a spell off line, with them).
struct OffLineDrops {
    QStringList words;
    bool commandUntold = false;
    // The scopes open that gather (DropsGathered), and the box that names words while it shows.
    int gathering = 0;
};
OffLineDrops offLine;

void tellOffLine(const QStringList& words, bool commandBesides) {
    QString text;
    if (words.isEmpty()) {
        text = textOf(DroppedWork::CommandOffLine);
    } else if (commandBesides) {
        text = LowerText(kWorkAndWordsOffLine,
                         "Not sent: the controller is off line, and work asked was not written, "
                         "among it these words. Choose them again once it is on line:\n%1")
                   .arg(words.join(QLatin1Char('\n')));
    } else if (words.size() == 1) {
        text = LowerText(kWordOffLine,
                         "Not sent: the controller is off line, and \"%1\" was not written. "
                         "Choose it again once it is on line.")
                   .arg(words.first());
    } else {
        text = LowerText(kWordsOffLine,
                         "Not sent: the controller is off line, and these words were not "
                         "written. Choose them again once it is on line:\n%1")
                   .arg(words.join(QLatin1Char('\n')));
    }
    prompts().message(text, LowerText(kErrorTitle, ""), PromptIcon::Critical);
}

// Tells what was dropped off line, unless a gathering is open: the words dropped while the box
// shows wait for it to close, and are named together in the next one.
void tellOffLineUnlessGathered() {
    while (offLine.gathering == 0 && (!offLine.words.isEmpty() || offLine.commandUntold)) {
        const QStringList words = std::exchange(offLine.words, {});
        const bool commandBesides = std::exchange(offLine.commandUntold, false);
        ++offLine.gathering;
        tellOffLine(words, commandBesides);
        --offLine.gathering;
    }
}

}  // namespace

void TellDropped(DroppedWork why) {
    if (!toldNow(why)) {
        return;
    }
    if (why == DroppedWork::CommandOffLine) {
        offLine.commandUntold = true;
        tellOffLineUnlessGathered();
        return;
    }
    if (why == DroppedWork::AskedForControllerLeft) {
        if (const QStringList words = takeWordsLeftBehind(); !words.isEmpty()) {
            tellWordsDropped(words, true);
            return;
        }
    }
    prompts().message(textOf(why), LowerText(kErrorTitle, ""), PromptIcon::Critical);
}

void TellWordDroppedForControllerLeft(const QString& word) {
    if (!toldNow(DroppedWork::AskedForControllerLeft)) {
        return;
    }
    tellWordsDropped(QStringList{word} + takeWordsLeftBehind(), false);
}

void TellWordDroppedOffLine(const QString& word) {
    if (word.isEmpty()) {
        TellDropped(DroppedWork::CommandOffLine);
        return;
    }
    if (!offLine.words.contains(word)) {
        offLine.words << word;
    }
    tellOffLineUnlessGathered();
}

DropsGathered::DropsGathered() {
    ++offLine.gathering;
}

DropsGathered::~DropsGathered() {
    --offLine.gathering;
    tellOffLineUnlessGathered();
}

WordsLeftBehind SetWordsLeftBehind(WordsLeftBehind take) {
    return std::exchange(wordsLeftBehind, take);
}

void TellWordsLeftAtEnd() {
    const QStringList words = takeWordsLeftBehind(WordsTaken::AllAtEnd);
    if (words.isEmpty()) {
        return;
    }
    WriteLog(QStringLiteral("[Exit] words left unwritten: ") + words.join(QStringLiteral(", ")));
    if (EndToldInLogOnly()) {
        return;
    }
    prompts().message(LowerText(kWordsLeftAtEnd, "").arg(words.join(QLatin1Char('\n'))),
                      LowerText(kErrorTitle, ""), PromptIcon::Warning);
}

bool WriteDroppedOffLine(const QString& logName) {
    return WriteDroppedOffLine(logName, QString());
}

bool WriteDroppedOffLine(const QString& logName, const QString& word) {
    if (CurrentInstrument.Online) {
        return false;
    }
    WriteLog(logName + QStringLiteral(" dropped: off line"));
    TellWordDroppedOffLine(word);
    return true;
}

void NewDropOccasion() {
    // What was told before the change began is the earlier change's: this one is told anew, once.
    told = 0;
    toldAt = CurrentControllerAsked();
    changeBegun = true;
}

void DropOccasionSettled() {
    followControllerInUse();
    changeBegun = false;
    // A key pressed, a set-point changed or a command given off line is told again in the next
    // spell off line: the operator may think the link is back.
    told &= static_cast<uint8_t>(~static_cast<uint8_t>(DroppedWork::KeyOffLine) &
                                 ~static_cast<uint8_t>(DroppedWork::SetpointOffLine) &
                                 ~static_cast<uint8_t>(DroppedWork::CommandOffLine));
}

void ForgetDropsTold() {
    told = 0;
    toldAt = {};
    changeBegun = false;
    offLine.words.clear();
    offLine.commandUntold = false;
}

}  // namespace pelm
