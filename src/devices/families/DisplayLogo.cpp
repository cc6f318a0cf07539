#include "devices/families/DisplayLogo.h"

#include <QPointer>
#include <QProgressBar>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/EventPump.h"
#include "base/JobFailure.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/WholeWrite.h"
#include "devices/families/EepromWindow.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "link/ReadInStep.h"
#include "link/ReplyLedger.h"
#include "state/AccessFlags.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kMinRevision = 4;
constexpr int32_t kFirstFlag = 0x8012;
constexpr int32_t kSecondFlag = 0x8013;
constexpr int kFlagSet = 170;

// Bytes 0 to 1023 lie at the end of bank 0, bytes 1024 to 1279 at the start of bank 1.
struct LogoRun {
    uint8_t bank;
    int32_t firstRegister;
    int firstByte;
    int count;
};
constexpr LogoRun kRuns[] = {{0, 0x9C00, 0, 1024}, {1, 0x8000, 1024, 256}};

constexpr int kCaptionText = 3607;
constexpr int kSelectionRefusedText = 3611;
constexpr int kNotReadText = 3613;
constexpr int kNotWrittenText = 3614;
constexpr int kFlagsRefusedText = 3615;
constexpr int kDefaultShownText = 8867;
const QString kReadPass = QStringLiteral("[LeggoDev_Logo]");
const QString kFlagPass = QStringLiteral("[ScrivoDev_Logo]");

bool revisionServed() {
    return CurrentInstrument.SwRevision >= kMinRevision;
}

// The visible logo window of a Tarv that has a logo; nullptr when the transfer does not apply.
frmLogo* transferWindow() {
    if (!CurrentFamilyIs(kTarvFamily) || !revisionServed() ||
        !IsFormShown(QStringLiteral("frmLogo"))) {
        return nullptr;
    }
    return LogoWindow();
}

// The progress in whole percent of the bytes done; the window may have gone meanwhile.
void showProgress(const QPointer<frmLogo>& window, int percent) {
    if (window != nullptr) {
        window->pbTxRx()->setValue(percent);
    }
}

int percentOf(int byte) {
    return byte * 100 / kLogoBytes;
}

// A text, followed on a line of its own by what the controller shows now when that is said.
// None once the operator asked for the end of the transfer.
void warn(const QString& text, const QString& shownNow = {}) {
    TellJobFailure(shownNow.isEmpty() ? text : text + QStringLiteral("\r\n") + shownNow,
                   GetText(kCaptionText), PromptIcon::Warning);
}

void warnCount(int textId, int count, const QString& shownNow = {}) {
    warn(GetText(textId) + QLatin1Char(' ') + QString::number(count), shownNow);
}

// A bank selection that failed: refused, or met the controller's silence.
void warnSelection(const JobSilence& silence, const QString& shownNow = {}) {
    warn(GetText(silence.lastUnanswered() ? kControllerSilentText : kSelectionRefusedText),
         shownNow);
}

// A write held back since a value of the picture read was proven another request's: told so,
// with what the controller shows now. Answers whether it was.
bool toldHeldBack(const QString& shownNow = {}) {
    if (!CarriedValuesVoid()) {
        return false;
    }
    warn(GetText(kWriteOutOfStepText), shownNow);
    return true;
}

// A transfer stopped before its end: the controller's silence is told with the bytes left
// undone; an end the operator asked for needs no word.
void warnStopped(const JobSilence& silence, int textId, int undone, const QString& shownNow = {}) {
    if (silence.silenced()) {
        warn(GetText(kControllerSilentText) + QStringLiteral("\r\n") + GetText(textId) +
                 QLatin1Char(' ') + QString::number(undone),
             shownNow);
    }
}

// A logo flag, read in bank 0, selected; none when it cannot be read. The value decides at once
// whether the logo is hidden before a write: one whose answer proved another request's is read
// again, and out of step again it is none.
std::optional<uint8_t> readFlag(int32_t flag) {
    std::optional<uint8_t> value;
    const bool read = ReadInStep(kFlagPass, [flag, &value](const std::function<void()>& voided) {
        if (!FamilyQuery(kReadInput, flag, 1)) {
            return false;
        }
        value = ReplyLowByte(0);
        TookFromLastAnswer(u"logo flag", flag, [&value, voided] {
            value.reset();
            voided();
        });
        return true;
    });
    return read ? value : std::nullopt;
}

// Whether the controller shows the logo stored (flags 170 and 0), read in bank 0, selected; a
// flag that cannot be read counts as showing it.
bool storedLogoShown() {
    for (const auto& [flag, shown] : {std::pair{kFirstFlag, kFlagSet}, std::pair{kSecondFlag, 0}}) {
        const std::optional<uint8_t> value = readFlag(flag);
        if (value && *value != shown) {
            return false;
        }
    }
    return true;
}

// Reads one byte of the logo, from the run's bank (selected), and notes it: should its answer
// prove another request's, the byte is put back as it was and voided() is called.
bool readLogoByte(const LogoRun& run, int byte, LogoBytes& bytes,
                  const std::function<void()>& voided) {
    if (!FamilyQuery(kReadInput, run.firstRegister + byte - run.firstByte, 1)) {
        return false;
    }
    uint8_t& read = bytes[static_cast<size_t>(byte)];
    const uint8_t held = read;
    read = ReplyLowByte(0);
    TookFromLastAnswer(u"logo byte", byte, [&read, held, voided] {
        read = held;
        voided();
    });
    return true;
}

enum class Hiding { NotShown, Hidden, Refused };

// A logo the controller shows is hidden before its bytes are written over, so that a write that
// fails part-way never leaves a half-written logo on show: the first flag cleared, the controller
// shows its default logo. Bank 0 is selected.
Hiding hideStoredLogo() {
    if (!storedLogoShown()) {
        return Hiding::NotShown;
    }
    return FamilyQuery(kWriteRegister, kFirstFlag, 0) ? Hiding::Hidden : Hiding::Refused;
}

// How far a write of the two flags went: the first one decides which logo is shown.
enum class FlagsWrite { Written, FirstNotTaken, SecondNotTaken };

FlagsWrite writeLogoFlags(bool useStored, bool showLogo) {
    if (!revisionServed() || !SelectEepromBank(0) ||
        !FamilyQuery(kWriteRegister, kFirstFlag, useStored ? kFlagSet : 0)) {
        return FlagsWrite::FirstNotTaken;
    }
    eventPump().processEvents();
    if (!FamilyQuery(kWriteRegister, kSecondFlag, showLogo ? 0 : kFlagSet)) {
        return FlagsWrite::SecondNotTaken;
    }
    return FlagsWrite::Written;
}

}  // namespace

bool LogoWriteAllowed() {
    return CurrentFamilyIs(kTarvFamily) && CurrentInstrument.Online && UserLogin;
}

bool LeggoDev_Logo() {
    // The window may be closed while the events between the bytes are processed.
    const QPointer<frmLogo> window = transferWindow();
    if (window == nullptr) {
        return false;
    }
    LogoBytes bytes{};
    int failed = 0;
    const JobSilence silence;
    // A byte whose answer the request after its pass proves another request's (a proof its pass
    // could not wait for) voids the read.
    AnswerWatch answers;
    const WatchCollecting collecting(answers);
    for (const LogoRun& run : kRuns) {
        if (!SelectEepromBank(run.bank)) {
            showProgress(window, 0);
            if (answers.voided()) {
                warn(GetText(kReadOutOfStepText));
                return false;
            }
            warnSelection(silence);
            return false;
        }
        // The bytes whose answers proved another request's, read again while their bank is
        // selected.
        std::vector<int> voided;
        {
            LivePass pass(kReadPass);
            for (int i = 0; i < run.count; ++i) {
                const int byte = run.firstByte + i;
                if (!readLogoByte(run, byte, bytes, [&voided, byte] { voided.push_back(byte); })) {
                    ++failed;
                }
                eventPump().processEvents();
                if (window == nullptr) {
                    return false;
                }
                showProgress(window, percentOf(byte));
                if (silence.stop()) {
                    showProgress(window, 0);
                    warnStopped(silence, kNotReadText, failed + kLogoBytes - 1 - byte);
                    return false;
                }
            }
        }
        // A byte out of step again stays unread: the read fails as for a byte refused.
        failed += static_cast<int>(
            ReadAgainOnce(kReadPass, voided,
                          [&run, &bytes](int byte, const std::function<void()>& again) {
                              return readLogoByte(run, byte, bytes, again);
                          })
                .size());
        if (window == nullptr) {
            return false;
        }
    }
    showProgress(window, 0);
    if (failed > 0) {
        warnCount(kNotReadText, failed);
        return false;
    }
    if (answers.voided()) {
        warn(GetText(kReadOutOfStepText));
        return false;
    }
    window->setImgNorm(DecodeLogo(bytes));
    window->setReadFrom(CurrentController());
    window->readAnswers().adopt(answers);
    return true;
}

void ScrivoDev_Logo() {
    const QPointer<frmLogo> window = transferWindow();
    if (window == nullptr || !LogoWriteAllowed() || !MayWriteBack(window->readFrom())) {
        return;
    }
    const LogoBytes bytes = EncodeLogo(window->ImgNorm());
    // A byte of the picture read whose answer a later request proved void goes nowhere: every
    // write is held back from then on.
    const WritesCarry carried(window->readAnswers());
    if (toldHeldBack()) {
        return;
    }
    int failed = 0;
    // The close of the window or the program's end asked before the first request: nothing is
    // written. Once begun, the write goes whole, the flags that show the new logo included: the
    // controller keeps each byte as it takes it, and a logo cut short would be half of the new
    // picture and half of the old, shown as soon as the flags are set. The close or the end comes
    // as the write ends. A controller that stopped answering ends it within one more request;
    // the flags then stay as they were, or as the hiding of the logo on show left them.
    if (JobSilence::endAsked()) {
        return;
    }
    const WholeWrite whole(QStringLiteral("display logo"), window.data());
    const JobSilence silence;
    bool hidden = false;
    // Said when the write stops: the logo written over was hidden first, and the controller
    // shows its default logo.
    const auto shownNow = [&hidden] { return hidden ? GetText(kDefaultShownText) : QString(); };
    for (const LogoRun& run : kRuns) {
        if (!SelectEepromBank(run.bank)) {
            showProgress(window, 0);
            if (!toldHeldBack(shownNow())) {
                warnSelection(silence, shownNow());
            }
            return;
        }
        if (run.bank == 0) {
            const Hiding hiding = hideStoredLogo();
            // The logo on show stays whole: nothing is written over it.
            if (hiding == Hiding::Refused) {
                showProgress(window, 0);
                if (toldHeldBack()) {
                    return;
                }
                warn(GetText(silence.lastUnanswered() ? kControllerSilentText : kFlagsRefusedText));
                return;
            }
            hidden = hiding == Hiding::Hidden;
        }
        for (int i = 0; i < run.count; ++i) {
            const int byte = run.firstByte + i;
            if (!FamilyQuery(kWriteRegister, run.firstRegister + i,
                             bytes[static_cast<size_t>(byte)])) {
                if (toldHeldBack(shownNow())) {
                    showProgress(window, 0);
                    return;
                }
                ++failed;
            }
            eventPump().processEvents();
            showProgress(window, percentOf(byte));
            if (silence.stop()) {
                showProgress(window, 0);
                warnStopped(silence, kNotWrittenText, failed + kLogoBytes - 1 - byte, shownNow());
                return;
            }
        }
    }
    showProgress(window, 0);
    // A logo with holes must not become the one the device shows.
    if (failed > 0) {
        warnCount(kNotWrittenText, failed, shownNow());
        return;
    }
    // A first flag refused leaves a logo hidden for the write hidden: the controller shows its
    // default logo, and the operator hears so. One left unanswered may have been taken or not.
    const FlagsWrite flags = writeLogoFlags(true, true);
    if (flags == FlagsWrite::Written) {
        return;
    }
    if (toldHeldBack(flags == FlagsWrite::FirstNotTaken ? shownNow() : QString())) {
        return;
    }
    if (silence.lastUnanswered()) {
        warn(GetText(kControllerSilentText));
        return;
    }
    warn(GetText(kFlagsRefusedText), flags == FlagsWrite::FirstNotTaken ? shownNow() : QString());
}

bool ScrivoDev_LogoFlags(bool useStored, bool showLogo) {
    return writeLogoFlags(useStored, showLogo) == FlagsWrite::Written;
}

void WriteLogoFlagsTold(bool useStored, bool showLogo) {
    const JobSilence silence;
    const FlagsWrite flags = writeLogoFlags(useStored, showLogo);
    if (flags == FlagsWrite::Written) {
        return;
    }
    if (silence.lastUnanswered()) {
        warn(GetText(kControllerSilentText));
        return;
    }
    warn(GetText(kFlagsRefusedText));
}

}  // namespace pelm
