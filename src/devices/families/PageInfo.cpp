#include "devices/families/PageInfo.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "base/Cp1252.h"
#include "base/EventPump.h"
#include "base/JobFailure.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/TextHelpers.h"
#include "base/WholeWrite.h"
#include "devices/families/EepromWindow.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/frmPageInfo.h"
#include "link/JobSilence.h"
#include "link/LivePass.h"
#include "link/ReadAgain.h"
#include "link/ReplyLedger.h"
#include "state/AccessFlags.h"
#include "state/ControllerIdentity.h"
#include "state/CurrentInstrument.h"
#include "texts/OtherController.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kMinRevision = 3;
constexpr QChar kPrintableFirst = u' ';
constexpr QChar kReplacement = u'?';
constexpr int kCaptionText = 3608;
constexpr int kSelectionRefusedText = 3611;
constexpr int kNotWrittenText = 3612;
constexpr int kNotHeldText = 8862;
constexpr int32_t kErasedByte = 0xFF;
const QString kReadPass = QStringLiteral("[LeggoDev_PageInfo]");

bool pageServed() {
    return CurrentFamilyIs(kTarvFamily) && CurrentInstrument.SwRevision >= kMinRevision;
}

QString withoutTrailingBlanks(QString text) {
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

void showProgress(frmPageInfo* window, int line, int column) {
    window->txtLine(line)->setText(RepeatText(column, QStringLiteral("#")));
}

// Every word of a read or write that broke off: none once the operator asked for its end.
void warn(const QString& text) {
    TellJobFailure(text, GetText(kCaptionText), PromptIcon::Warning);
}

// A bank selection that failed: refused, or met the controller's silence.
void warnSelection(const JobSilence& silence) {
    warn(GetText(silence.lastUnanswered() ? kControllerSilentText : kSelectionRefusedText));
}

constexpr int kPagePositions = kPageInfoLines * kPageInfoColumns;

// The codes read, line by line; none where a byte could not be read.
using PageCodes = std::array<std::optional<int32_t>, kPagePositions>;

// Reads the code at a position of the page (its bank selected) and notes it: should its answer
// prove another request's, the position is unread again and voided() is called.
bool readCode(int position, PageCodes& codes, const std::function<void()>& voided) {
    std::optional<int32_t>& code = codes.at(static_cast<size_t>(position));
    code.reset();
    const int line = position / kPageInfoColumns;
    const int column = position % kPageInfoColumns + 1;
    if (!LeggoDev_Eeprom(PageInfoAddress(line, column), false)) {
        return false;
    }
    code = PagedMemoryValue;
    TookFromLastAnswer(u"page character", position, [&code, voided] {
        code.reset();
        voided();
    });
    return true;
}

std::array<QString, kPageInfoLines> shownLines(const frmPageInfo& window) {
    std::array<QString, kPageInfoLines> lines;
    for (int line = 0; line < kPageInfoLines; ++line) {
        lines[static_cast<size_t>(line)] = window.txtLine(line)->text();
    }
    return lines;
}

void showLines(frmPageInfo& window, const std::array<QString, kPageInfoLines>& lines) {
    for (int line = 0; line < kPageInfoLines; ++line) {
        window.txtLine(line)->setText(lines[static_cast<size_t>(line)]);
    }
}

// An edited line to write: the text stored, the positions the controller keeps, and among them
// those whose character the page cannot hold.
struct EditedLine {
    QString text;
    std::array<bool, kPageInfoColumns> kept{};
    std::array<bool, kPageInfoColumns> notHeld{};
};

// A "?" the operator left where the read showed it stands for a byte the read could not show:
// the controller keeps that byte, and the box keeps showing the "?". A character the page cannot
// hold is not written either: the controller keeps its byte, and the operator hears where.
EditedLine editedLine(const QString& typed, const std::optional<QString>& held) {
    EditedLine line{PageInfoStoredLine(typed), {}, {}};
    for (int i = 0; i < kPageInfoColumns; ++i) {
        const QChar c = line.text.at(i);
        const auto at = static_cast<size_t>(i);
        if (!PageInfoByte(c)) {
            line.kept.at(at) = true;
            line.notHeld.at(at) = true;
            continue;
        }
        const QChar was = held && i < held->size() ? held->at(i) : QChar(u' ');
        line.kept.at(at) = held && c == kReplacement && c == was;
    }
    return line;
}

// The positions (line.column, counted from 1) of the characters the page cannot hold.
QStringList notHeldPositions(const std::array<std::optional<EditedLine>, kPageInfoLines>& lines) {
    QStringList positions;
    for (int line = 0; line < kPageInfoLines; ++line) {
        const std::optional<EditedLine>& edited = lines.at(static_cast<size_t>(line));
        for (int i = 0; edited && i < kPageInfoColumns; ++i) {
            if (edited->notHeld.at(static_cast<size_t>(i))) {
                positions << QStringLiteral("%1.%2").arg(line + 1).arg(i + 1);
            }
        }
    }
    return positions;
}

}  // namespace

QString PageInfoStoredLine(const QString& text) {
    return FixLen(text.left(kPageInfoColumns), kPageInfoColumns, false);
}

std::optional<uint8_t> PageInfoByte(QChar c) {
    const auto code = static_cast<uint8_t>(toCp1252(c));
    // The byte must show as the same character again: that rules out characters outside the
    // code page (written as "?") and control characters.
    if (PageInfoShownChar(code) != c) {
        return std::nullopt;
    }
    return code;
}

QString PageInfoRefusedCharacters() {
    QString refused;
    for (char16_t u = 0; u < kPrintableFirst.unicode(); ++u) {
        refused += QChar(u);
    }
    for (char16_t u = 0x7F; u <= 0x9F; ++u) {
        refused += QChar(u);
    }
    // Its byte, 0xFF, is the erased byte, which reads back as a blank.
    refused += QChar(u'\u00ff');
    return refused;
}

QChar PageInfoShownChar(int32_t code) {
    if (code == kErasedByte) {
        return u' ';
    }
    if (code < kPrintableFirst.unicode() || code > 0xFF || code == 0x7F) {
        return kReplacement;
    }
    const QString shown = fromCp1252(QByteArray(1, static_cast<char>(code)));
    const QChar c = shown.isEmpty() ? kReplacement : shown.front();
    return c.isPrint() ? c : kReplacement;
}

bool PageInfoWriteAllowed() {
    return CurrentFamilyIs(kTarvFamily) && CurrentInstrument.Online && UserLogin;
}

void EnablePageInfoButtons(bool transmit, bool read, bool demo) {
    frmPageInfo* window = PageInfoWindow();
    if (window == nullptr) {
        return;
    }
    window->offerButtons(transmit, read, demo);
}

void LeggoDev_PageInfo() {
    // The window may be closed while the events between the bytes are processed.
    const QPointer<frmPageInfo> window = PageInfoWindow();
    if (window == nullptr || !pageServed()) {
        return;
    }
    const JobSilence silence;
    if (!SelectEepromBankOf(PageInfoAddress(0, 1), EepromAccess::Read)) {
        warnSelection(silence);
        return;
    }
    // A character whose answer the request after its pass proves another request's (a proof its
    // pass could not wait for) voids the read.
    AnswerWatch answers;
    const WatchCollecting collecting(answers);
    // A read that stops (the controller's silence, the window's close, the program's end) shows
    // nothing as read: the boxes get back what they held.
    const std::array<QString, kPageInfoLines> before = shownLines(*window);
    PageCodes codes;
    std::vector<int> voided;
    {
        LivePass pass(kReadPass);
        for (int position = 0; position < kPagePositions; ++position) {
            static_cast<void>(
                readCode(position, codes, [&voided, position] { voided.push_back(position); }));
            eventPump().processEvents();
            if (window == nullptr) {
                return;
            }
            showProgress(window, position / kPageInfoColumns, position % kPageInfoColumns + 1);
            if (silence.stop()) {
                showLines(*window, before);
                if (silence.silenced()) {
                    warn(GetText(kControllerSilentText));
                }
                return;
            }
        }
    }
    // A character whose answer proved another request's is read again once the link is quiet;
    // out of step again, it shows as one that could not be read, and so is never written back.
    static_cast<void>(ReadAgainOnce(kReadPass, voided,
                                    [&codes](int position, const std::function<void()>& again) {
                                        return readCode(position, codes, again);
                                    }));
    if (window == nullptr) {
        return;
    }
    if (answers.voided()) {
        showLines(*window, before);
        warn(GetText(kReadOutOfStepText));
        return;
    }
    std::array<QString, kPageInfoLines> lines;
    for (int position = 0; position < kPagePositions; ++position) {
        const std::optional<int32_t>& code = codes.at(static_cast<size_t>(position));
        lines.at(static_cast<size_t>(position / kPageInfoColumns)) +=
            code ? PageInfoShownChar(*code) : kReplacement;
    }
    for (QString& line : lines) {
        line = withoutTrailingBlanks(line);
    }
    window->takeRead(CurrentController(), lines);
    window->readAnswers().adopt(answers);
}

void ScrivoDev_PageInfo() {
    const QPointer<frmPageInfo> window = PageInfoWindow();
    if (window == nullptr || !pageServed() || !PageInfoWriteAllowed() ||
        !IsFormShown(QStringLiteral("frmPageInfo"))) {
        return;
    }
    if (!MayWriteBack(window->readFrom())) {
        return;
    }
    // A line the operator did not touch is not written: the controller keeps it byte for byte,
    // also where the window could not show it (an erased line, a byte that could not be read).
    std::array<std::optional<EditedLine>, kPageInfoLines> lines;
    for (int line = 0; line < kPageInfoLines; ++line) {
        if (window->lineEdited(line)) {
            lines[static_cast<size_t>(line)] =
                editedLine(window->txtLine(line)->text(), window->heldText(line));
        }
    }
    if (std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.has_value(); })) {
        return;
    }
    // A character read whose answer a later request proved void goes nowhere: every write is held
    // back from then on.
    const WritesCarry carried(window->readAnswers());
    if (CarriedValuesVoid()) {
        warn(GetText(kWriteOutOfStepText));
        return;
    }
    // The close of the window or the program's end asked before the first request: nothing is
    // written. Once begun, the write goes whole: the controller keeps each character as it takes
    // it, and a line cut short would show half of the new text and half of the old. The close or
    // the end comes as the write ends; the controller's silence ends it sooner.
    if (JobSilence::endAsked()) {
        return;
    }
    const WholeWrite whole(QStringLiteral("information page"), window.data());
    // Every position of a line is written, so the first one selects the bank for all of them.
    const JobSilence silence;
    if (!SelectEepromBankOf(PageInfoAddress(0, 1), EepromAccess::Write)) {
        warn(GetText(CarriedValuesVoid()        ? kWriteOutOfStepText
                     : silence.lastUnanswered() ? kControllerSilentText
                                                : kSelectionRefusedText));
        return;
    }
    int failed = 0;
    // The positions of the edited lines still to write.
    int undone = 0;
    for (const std::optional<EditedLine>& edited : lines) {
        if (edited) {
            undone += static_cast<int>(std::count(edited->kept.begin(), edited->kept.end(), false));
        }
    }
    bool stopped = false;
    bool heldBack = false;
    for (int line = 0; line < kPageInfoLines && !stopped; ++line) {
        const std::optional<EditedLine>& edited = lines[static_cast<size_t>(line)];
        if (!edited) {
            continue;
        }
        const QString* text = &edited->text;
        const int failedBefore = failed;
        for (int column = 1; column <= kPageInfoColumns && !stopped; ++column) {
            if (window != nullptr) {
                showProgress(window, line, column);
            }
            if (edited->kept.at(static_cast<size_t>(column - 1))) {
                continue;
            }
            const auto code = static_cast<int16_t>(PageInfoByte(text->at(column - 1)).value_or(0));
            if (!ScrivoDev_Eeprom(PageInfoAddress(line, column), code, false)) {
                ++failed;
            }
            --undone;
            // Held back: what stays unwritten is told below, as a write stopped.
            heldBack = CarriedValuesVoid();
            eventPump().processEvents();
            // The controller's silence, or a value read proven void: the write ends here.
            stopped = silence.stop() || heldBack;
        }
        if (window == nullptr) {
            continue;
        }
        window->txtLine(line)->setText(withoutTrailingBlanks(*text));
        const bool whole = std::none_of(edited->notHeld.begin(), edited->notHeld.end(),
                                        [](bool notHeld) { return notHeld; });
        if (!stopped && failed == failedBefore && whole) {
            window->lineWritten(line);
        }
    }
    if (const QStringList positions = notHeldPositions(lines); !positions.isEmpty()) {
        warn(GetText(kNotHeldText) + QLatin1Char('\n') + positions.join(QLatin1Char('\n')));
    }
    if (heldBack) {
        warn(GetText(kWriteOutOfStepText) + QStringLiteral("\r\n") + GetText(kNotWrittenText) +
             QLatin1Char(' ') + QString::number(failed + undone));
        return;
    }
    if (silence.silenced()) {
        warn(GetText(kControllerSilentText) + QStringLiteral("\r\n") + GetText(kNotWrittenText) +
             QLatin1Char(' ') + QString::number(failed + undone));
        return;
    }
    if (failed > 0 && !stopped) {
        warn(GetText(kNotWrittenText) + QLatin1Char(' ') + QString::number(failed));
    }
}

}  // namespace pelm
