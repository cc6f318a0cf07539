#include "devices/families/DisplayLogo.h"

#include <QPointer>
#include <QProgressBar>

#include "base/EventPump.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "devices/families/EepromWindow.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"
#include "link/JobSilence.h"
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

void warn(const QString& text) {
    prompts().message(text, GetText(kCaptionText), PromptIcon::Warning);
}

void warnCount(int textId, int count) {
    warn(GetText(textId) + QLatin1Char(' ') + QString::number(count));
}

// A bank selection that failed: refused, or met the controller's silence.
void warnSelection(const JobSilence& silence) {
    warn(GetText(silence.lastUnanswered() ? kControllerSilentText : kSelectionRefusedText));
}

// A transfer stopped before its end: the controller's silence is told with the bytes left
// undone; an end the operator asked for needs no word.
void warnStopped(const JobSilence& silence, int textId, int undone) {
    if (silence.silenced()) {
        warn(GetText(kControllerSilentText) + QStringLiteral("\r\n") + GetText(textId) +
             QLatin1Char(' ') + QString::number(undone));
    }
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
    for (const LogoRun& run : kRuns) {
        if (!SelectEepromBank(run.bank)) {
            showProgress(window, 0);
            warnSelection(silence);
            return false;
        }
        for (int i = 0; i < run.count; ++i) {
            const int byte = run.firstByte + i;
            if (FamilyQuery(kReadInput, run.firstRegister + i, 1)) {
                bytes[static_cast<size_t>(byte)] = ReplyLowByte(0);
            } else {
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
    showProgress(window, 0);
    if (failed > 0) {
        warnCount(kNotReadText, failed);
        return false;
    }
    window->setImgNorm(DecodeLogo(bytes));
    window->setReadFrom(CurrentController());
    return true;
}

void ScrivoDev_Logo() {
    const QPointer<frmLogo> window = transferWindow();
    if (window == nullptr || !LogoWriteAllowed() || !MayWriteBack(window->readFrom())) {
        return;
    }
    const LogoBytes bytes = EncodeLogo(window->ImgNorm());
    int failed = 0;
    // A controller that stopped answering, or the window's close or the program's end, ends the
    // write within one more request; the flags then stay as they were.
    const JobSilence silence;
    for (const LogoRun& run : kRuns) {
        if (!SelectEepromBank(run.bank)) {
            showProgress(window, 0);
            warnSelection(silence);
            return;
        }
        for (int i = 0; i < run.count; ++i) {
            const int byte = run.firstByte + i;
            if (!FamilyQuery(kWriteRegister, run.firstRegister + i,
                             bytes[static_cast<size_t>(byte)])) {
                ++failed;
            }
            eventPump().processEvents();
            showProgress(window, percentOf(byte));
            if (silence.stop()) {
                showProgress(window, 0);
                warnStopped(silence, kNotWrittenText, failed + kLogoBytes - 1 - byte);
                return;
            }
        }
    }
    showProgress(window, 0);
    // A logo with holes must not become the one the device shows.
    if (failed > 0) {
        warnCount(kNotWrittenText, failed);
        return;
    }
    if (!ScrivoDev_LogoFlags(true, true)) {
        warn(GetText(kFlagsRefusedText));
    }
}

bool ScrivoDev_LogoFlags(bool useStored, bool showLogo) {
    if (!revisionServed()) {
        return false;
    }
    if (!SelectEepromBank(0)) {
        return false;
    }
    if (!FamilyQuery(kWriteRegister, kFirstFlag, useStored ? kFlagSet : 0)) {
        return false;
    }
    eventPump().processEvents();
    return FamilyQuery(kWriteRegister, kSecondFlag, showLogo ? 0 : kFlagSet);
}

}  // namespace pelm
