#include "setup/pages/SetupTransfer.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QSlider>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "base/EventPump.h"
#include "base/JobFailure.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/OpenWindows.h"
#include "base/Prompts.h"
#include "base/Temperature.h"
#include "base/WaitPointer.h"
#include "base/WindowRequests.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ModbusFrame.h"
#include "link/ReadAgain.h"
#include "link/ReplyDecoders.h"
#include "link/ReplyLedger.h"
#include "link/SecretRequest.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmSetup.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/CurrentControllerName.h"
#include "ui/main/Label.h"

namespace pelm {

namespace {

constexpr int kErrorTitle = 104;
constexpr int kKeepsStoredText = 8023;
constexpr int kRestartNotAnsweredText = 8220;

bool isSliderType(uint8_t type) {
    return type == 0 || type == 1 || type == 3 || type == 5;
}

bool isListType(uint8_t type) {
    return type == 2 || type == 6;
}

bool validRow(int i) {
    return i >= 1 && i <= kMaxSetupRows;
}

const frmSetup::Row* formRow(int i) {
    const frmSetup* form = FindSetupForm();
    return form != nullptr && validRow(i) ? form->row(i) : nullptr;
}

// A request for the register of an access code travels as a secret: the log stays shut and the
// link's buffers are wiped when the guard goes, after the reply was decoded.
std::optional<SecretRequest> secretFor(int32_t reg) {
    if (reg != kKeypadCodeRegister) {
        return std::nullopt;
    }
    return std::optional<SecretRequest>(std::in_place);
}

// The text of an access code's box: a mark per character, as a password box echoes it.
QString masked(const QString& text) {
    return QString(text.size(), QChar(0x25CF));
}

SentSetup& lastSent() {
    static SentSetup sent;
    return sent;
}

// The table's error names its file and why.
void showSetupError(const QString& error) {
    prompts().beep();
    prompts().message(QStringLiteral("Error in ShowSetup\n") + error, QString(), PromptIcon::None);
}

void checkRevisions(const PageTable& table) {
    for (const int revision : table.revisions) {
        if (revision != CurrentInstrument.ParRevision) {
            prompts().message(GetText(2203) + QLatin1Char(' ') + CustomSettings.FamilyName[1],
                              QString(), PromptIcon::None);
        }
    }
}

void takeIntoRecord(const QString& page, const PageTable& table) {
    SetupPage.Kind = page;
    SetupPage.Slot = CurrentInstrument.Slot;
    SetupPage.RowCount = static_cast<int16_t>(table.rows.size());
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        const PageTableRow& r = table.rows[i - 1];
        SetupPage.Text[i] = r.text;
        SetupPage.Min[i] = r.min;
        SetupPage.Max[i] = r.max;
        SetupPage.Default[i] = r.defaultValue;
        SetupPage.Register[i] = r.reg;
        SetupPage.Words[i] = r.words;
        SetupPage.CtlType[i] = r.ctlType;
        SetupPage.Format[i] = r.format;
        SetupPage.Locked[i] = r.locked;
        SetupPage.OutOfRange[i] = false;
    }
}

QString instrumentText() {
    return CurrentControllerName();
}

void markRow(const frmSetup::Row& r, int i) {
    unsigned rgb = kDefaultColour;
    if (SetupPage.OutOfRange[i]) {
        rgb = kOutOfRangeColour;
    } else if (SetupPage.Value[i] != SetupPage.Default[i]) {
        rgb = kChangedColour;
    }
    const QColor colour{QRgb(rgb)};
    r.BasVal->setBackColor(colour);
    QPalette palette = r.BasCombo->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    r.BasCombo->setPalette(palette);
}

QString sliderText(int i, double v) {
    const uint8_t type = SetupPage.CtlType[i];
    const bool held = SetupPage.OutOfRange[i];
    if (!held && type == 1 && v <= SetupPage.Min[i]) {
        return QStringLiteral("OFF");
    }
    if (!held && type == 3 && v >= SetupPage.Max[i]) {
        return QStringLiteral("OFF");
    }
    if (type == 5 && SetupPage.Fahrenheit) {
        return FormatNumber(CelsiusToFahrenheit(RoundHalfEvenTo<qint16>(v)), SetupPage.Format[i]);
    }
    return FormatNumber(v, SetupPage.Format[i]);
}

[[nodiscard]] bool writeParameter(int i) {
    const std::optional<SecretRequest> secret = secretFor(SetupPage.Register[i]);
    const int16_t slot = CurrentInstrument.Slot;
    const qint64 whole = RoundHalfEven(SetupPage.Value[i]);
    if (SetupPage.Words[i] == 1) {
        if (!loopOps().ModBusQuery(slot, 6, SetupPage.Register[i], static_cast<int32_t>(whole))) {
            return false;
        }
        lastSent().append({SetupPage.Register[i], 1, static_cast<uint32_t>(whole) & 0xFFFFU});
        return true;
    }
    // Two registers, high word first, in one request.
    const auto value = static_cast<uint32_t>(whole);
    Prepara_Registri(2, static_cast<qint32>(value >> 16), static_cast<qint32>(value & 0xFFFFU));
    if (!loopOps().ModBusQuery(slot, 16, SetupPage.Register[i], 2)) {
        return false;
    }
    lastSent().append({SetupPage.Register[i], 2, value});
    return true;
}

}  // namespace

void ShowSetup(const QString& page) {
    if (!MayDropSetupEdits()) {
        return;
    }
    static_cast<void>(BuildSetup(page));
}

bool BuildSetup(const QString& page) {
    // The page before goes with its secrets, while its record and rows are still its own.
    ForgetSetupSecrets();
    frmSetup* form = ReloadSetupForm();
    const PageTable table = LoadPageTable(page);
    checkRevisions(table);
    for (const PageTableRow& r : table.rows) {
        form->AddRow(r);
    }
    for (const double y : table.separators) {
        form->AddSeparator(y);
    }
    if (table.title) {
        form->SetTitle(*table.title, instrumentText());
    }
    if (!table.error.isEmpty()) {
        showSetupError(table.error);
        return false;
    }
    form->FitScrollBar(table.lastY);
    takeIntoRecord(page, table);
    form->ConnectRows();
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        if (isListType(SetupPage.CtlType[i])) {
            TakeSetupRow(i);
        }
    }
    SetupPage.Changed = false;
    PostFor(form, SetupJobs.ReadPage, true);
    return true;
}

bool SetupEditsUnsent() {
    const frmSetup* form = FindSetupForm();
    return form != nullptr && form->ShowsUnsentEdits();
}

bool MayDropSetupEdits() {
    return MayDropUnsentEdits({FindSetupForm()});
}

namespace {

// Row i read into the page. Should its reply prove another request's (bytes that follow it, found
// before the next request or at the look that ends the read), the row takes back the value it
// held and voided() is called, to read it once more.
bool readRow(int i, const std::function<void()>& voided) {
    const int16_t words = SetupPage.Words[i];
    const std::optional<SecretRequest> secret = secretFor(SetupPage.Register[i]);
    if (!loopOps().ModBusQuery(CurrentInstrument.Slot, 4, SetupPage.Register[i], words)) {
        return false;
    }
    TookFromLastAnswer(u"row", i, [i, before = SetupPage.Value[i], voided] {
        SetupPage.Value[i] = before;
        // The row holds no value of the last read.
        SetupPage.RowsRead = static_cast<int16_t>(std::min<int>(SetupPage.RowsRead, i - 1));
        DisplaySetup(i);
        voided();
    });
    SetupPage.Value[i] = RxValore(3, words == 2 ? 2 : 1);
    return true;
}

// The rows whose replies proved another request's, read again once. A row that fails, or proves
// out of step again, fails the read: the page never keeps a value of another request.
bool readAgain(const std::vector<int>& rows) {
    const auto unread = ReadAgainOnce(QStringLiteral("[ReadSetup]"), rows,
                                      [](int i, const std::function<void()>& voided) {
                                          if (SetupTransferEnding() || !readRow(i, voided)) {
                                              return false;
                                          }
                                          DisplaySetup(i);
                                          return true;
                                      });
    return unread.empty();
}

}  // namespace

bool ReadSetup(bool show, bool wait) {
    frmSetup* form = FindSetupForm();
    if (wait) {
        SetupWaitStart(SetupPage.RowCount, form);
    }
    if (form != nullptr) {
        form->ReadBegins();
    }
    SetupPage.RowsRead = 0;
    std::vector<int> again;
    LivePass pass(QStringLiteral("[ReadSetup]"));
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        if (SetupTransferEnding() || !readRow(i, [&again, i] { again.push_back(i); })) {
            // A row taken before the failure and proven another request's holds what it held.
            static_cast<void>(pass.commit());
            return false;
        }
        SetupPage.RowsRead = static_cast<int16_t>(i);
        DisplaySetup(i);
        SetupWaitStep(i);
    }
    static_cast<void>(pass.commit());
    if (!readAgain(again)) {
        return false;
    }
    SetupPage.RowsRead = SetupPage.RowCount;
    SetupPage.Changed = false;
    if (form != nullptr) {
        form->ReadSucceeded();
    }
    if (wait) {
        SetupWaitClose();
    }
    if (show) {
        loopOps().ShowForm(QStringLiteral("frmSetup"), FormShow::Owned);
    }
    return true;
}

void DisplaySetup(int i) {
    const frmSetup::Row* r = formRow(i);
    if (r == nullptr) {
        return;
    }
    const uint8_t type = SetupPage.CtlType[i];
    const double v = SetupPage.Value[i];
    if (isSliderType(type)) {
        SetupPage.OutOfRange[i] = v < SetupPage.Min[i] || v > SetupPage.Max[i];
        const QSignalBlocker quiet(r->BasScroll);
        r->BasScroll->setValue(RoundHalfEvenTo<int>(v));
    } else if (isListType(type)) {
        const qint64 index = RoundHalfEven(v - SetupPage.Min[i]);
        SetupPage.OutOfRange[i] = index < 0 || index >= r->BasCombo->count();
        if (!SetupPage.OutOfRange[i]) {
            const QSignalBlocker quiet(r->BasCombo);
            r->BasCombo->setCurrentIndex(static_cast<int>(index));
        }
    } else {
        prompts().message(QStringLiteral("DisplaySetup type unknown: ") + QString::number(type),
                          QString(), PromptIcon::None);
    }
    UpdateSetupValue(i);
}

void UpdateSetupValue(int i) {
    frmSetup* form = FindSetupForm();
    const frmSetup::Row* r = formRow(i);
    if (r == nullptr) {
        return;
    }
    const uint8_t type = SetupPage.CtlType[i];
    const bool held = SetupPage.OutOfRange[i];
    double v = SetupPage.Value[i];
    QString text;
    if (isSliderType(type)) {
        v = held ? v : r->BasScroll->value();
        text = sliderText(i, v);
    } else if (isListType(type)) {
        v = held ? v : r->BasCombo->currentIndex() + SetupPage.Min[i];
        text = FormatNumber(v, QStringLiteral(" 000"));
    } else {
        text = FormatNumber(v, SetupPage.Format[i]);
    }
    form->SetValueText(i, SetupRowSecret(i) ? masked(text) : text);
    SetupPage.Value[i] = v;
    if (type == 6) {
        SetupPage.Fahrenheit = v > 0;
        RefreshScaledValues();
    }
    markRow(*r, i);
}

void TakeSetupRow(int i) {
    if (!validRow(i)) {
        return;
    }
    SetupPage.OutOfRange[i] = false;
    UpdateSetupValue(i);
}

bool SetupRowSettable(int i) {
    if (!validRow(i) || SetupPage.Locked[i]) {
        return false;
    }
    const uint8_t type = SetupPage.CtlType[i];
    return isSliderType(type) || isListType(type);
}

bool SetupRowSecret(int i) {
    return validRow(i) && i <= SetupPage.RowCount && SetupPage.Register[i] == kKeypadCodeRegister;
}

void ForgetSetupSecrets() {
    for (int i = 1; i <= SetupPage.RowCount && i <= kMaxSetupRows; ++i) {
        if (!SetupRowSecret(i)) {
            continue;
        }
        SetupPage.Value[i] = 0;
        if (const frmSetup::Row* r = formRow(i)) {
            const QSignalBlocker quiet(r->BasScroll);
            r->BasScroll->setValue(r->BasScroll->minimum());
            r->BasVal->setText(QString());
        }
    }
}

void RefreshScaledValues() {
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        if (SetupPage.CtlType[i] == 5) {
            UpdateSetupValue(i);
        }
    }
}

const SentSetup& LastSentSetup() {
    return lastSent();
}

SetupWriteOutcome WriteSetup(bool wait) {
    lastSent().clear();
    if (wait) {
        SetupWaitStart(SetupPage.RowCount, FindSetupForm());
    }
    if (CheckSetupBeforeTx()) {
        return SetupWriteOutcome::Refused;
    }
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        if (SetupPage.Kind == QLatin1String("A") && i == 2 && SetupPage.Value[2] > 2 &&
            CurrentInstrument.SwRevision < 5) {
            prompts().message(QStringLiteral("P.12 - ") + GetText(208), GetText(2142),
                              PromptIcon::Warning);
            continue;
        }
        const int16_t words = SetupPage.Words[i];
        if ((words != 1 && words != 2) || !SetupRowSettable(i)) {
            continue;
        }
        // Stopped part-way, nothing is stored: the restart after a failed write takes the
        // controller back to its stored values.
        if (SetupTransferEnding() || !writeParameter(i)) {
            return SetupWriteOutcome::Failed;
        }
        SetupWaitStep(i);
    }
    const int16_t store = SetupPage.Kind == QLatin1String("B") ? kStoreBase : kStorePages;
    if (!CommitSetup(store)) {
        return SetupWriteOutcome::Failed;
    }
    SetupPage.Changed = false;
    return SetupWriteOutcome::Written;
}

bool VerifySetup() {
    std::array<double, kMaxSetupRows + 1> before{};
    const int rows = SetupPage.RowCount;
    for (int i = 1; i <= rows; ++i) {
        before[static_cast<size_t>(i)] = SetupPage.Value[i];
    }
    if (!ReadSetup(false, true)) {
        SetupWaitClose();
        return false;
    }
    for (int i = 1; i <= rows; ++i) {
        if (SetupRowSettable(i) && before[static_cast<size_t>(i)] != SetupPage.Value[i]) {
            return false;
        }
    }
    return true;
}

bool VerifySentSetup(const SentSetup& sent) {
    SetupWaitStart(static_cast<int>(sent.size()), FindSetupForm());
    // What each parameter read back; none where its answer proved another request's.
    std::vector<std::optional<uint32_t>> back(static_cast<size_t>(sent.size()));
    const auto readBack = [&sent, &back](int k, const std::function<void()>& voided) {
        const SentParameter& p = sent[k];
        const std::optional<SecretRequest> secret = secretFor(p.reg);
        if (SetupTransferEnding() ||
            !loopOps().ModBusQuery(CurrentInstrument.Slot, 4, p.reg, p.words)) {
            return false;
        }
        std::optional<uint32_t>& value = back[static_cast<size_t>(k)];
        TookFromLastAnswer(u"parameter", p.reg, [&value, voided] {
            value.reset();
            voided();
        });
        value = static_cast<uint32_t>(RxValore(3, p.words == 2 ? 2 : 1));
        return true;
    };
    // Every parameter is read before any is judged: a value proven another request's by a later
    // answer must neither pass the comparison nor fail it. Those are read again once when the link
    // is quiet; one that fails or proves out of step again leaves the comparison unproven.
    std::vector<int> again;
    bool whole = true;
    {
        LivePass pass(QStringLiteral("[VerifySetup]"));
        for (int k = 0; k < sent.size(); ++k) {
            if (!readBack(k, [&again, k] { again.push_back(k); })) {
                whole = false;
                break;
            }
            SetupWaitStep(k + 1);
        }
        static_cast<void>(pass.commit());
    }
    bool same = whole && ReadAgainOnce(QStringLiteral("[VerifySetup]"), again, readBack).empty();
    for (int k = 0; same && k < sent.size(); ++k) {
        const std::optional<uint32_t>& value = back[static_cast<size_t>(k)];
        same = value && *value == sent[k].value;
    }
    SetupWaitClose();
    return same;
}

void RxSetup(bool show) {
    const WindowTransfer transfer;
    if (SetupPage.Changed && !loopOps().AskConfirm(GetText(102), false)) {
        return;
    }
    // A read stopped by the window's close or the program's end failed nothing.
    if (!ReadSetup(show, true) && !SetupTransferEnding()) {
        prompts().beep();
        prompts().message(GetText(103), GetText(kErrorTitle), PromptIcon::Warning);
    }
    SetupWaitClose();
}

bool RestartController() {
    // The restart leaves its command's answer in QueryOk.
    QueryOk = false;
    loopOps().Comando_Reboot();
    return QueryOk;
}

QString RestartOutcomeText(bool restarted) {
    return GetText(restarted ? kKeepsStoredText : kRestartNotAnsweredText);
}

CarriedWrites::CarriedWrites(const AnswerWatch& read) : writesBefore_(WritesSent()) {
    carry_.emplace(read);
}

void CarriedWrites::end() {
    if (!carry_) {
        return;
    }
    held_ = CarriedValuesVoid();
    went_ = WritesSent() != writesBefore_;
    carry_.reset();
}

void RestartAfterFailedWrite(const CarriedWrites& writes) {
    // Held back before any write went: the controller was asked nothing, and keeps what it holds.
    if (writes.heldForVoid() && !writes.anyWent()) {
        TellJobFailure(GetText(kWriteOutOfStepText), GetText(kErrorTitle), PromptIcon::Warning);
        return;
    }
    // The controller goes back to its stored values also when the write stopped because its
    // window's close or the program's end was asked: then the stop is not reported as a failure.
    // A part of the writes that went before a hold is undone so too.
    const bool restarted = RestartController();
    const int why = writes.heldForVoid() ? kWriteOutOfStepText : 2198;
    TellJobFailure(GetText(why) + QLatin1Char(' ') + RestartOutcomeText(restarted),
                   GetText(kErrorTitle), PromptIcon::Critical);
}

void TxSetup() {
    const frmSetup* form = FindSetupForm();
    if (form == nullptr || !form->MayTransmit()) {
        return;
    }
    // A value read whose answer a later request proves void holds every write back.
    CarriedWrites writes(form->ReadAnswers());
    const WaitPointer busy;
    const WindowTransfer transfer;
    const SetupWriteOutcome outcome = WriteSetup(true);
    writes.end();
    SetupWaitClose();
    // Refused by the checks, nothing reached the controller: there is nothing to undo.
    if (outcome == SetupWriteOutcome::Refused) {
        return;
    }
    if (outcome == SetupWriteOutcome::Failed) {
        RestartAfterFailedWrite(writes);
        return;
    }
    const SentSetup sent = LastSentSetup();
    loopOps().Comando_Reboot();
    const bool same = VerifySentSetup(sent);
    // A comparison stopped by the window's close or the program's end compared nothing.
    if (SetupTransferEnding()) {
        return;
    }
    prompts().message(GetText(same ? 331 : 332), GetText(97),
                      same ? PromptIcon::Information : PromptIcon::Critical);
}

void FormatKM(double value, QString& text, int16_t& kFlag, int16_t& mFlag) {
    struct Band {
        double below;
        double divisor;
        const char* pattern;
        int16_t k;
        int16_t m;
    };
    static constexpr std::array<Band, 8> kBands{{
        {1e3, 1, "0\\.00", 0, 0},
        {1e4, 10, "00\\.0", 0, 0},
        {1e5, 100, "000", 0, 0},
        {1e6, 1e3, "0\\.00", 1, 0},
        {1e7, 1e4, "00\\.0", 1, 0},
        {1e8, 1e5, "000", 1, 0},
        {1e9, 1e6, "0\\.00", 0, 1},
        {1e10, 1e7, "00\\.0", 0, 1},
    }};
    for (const Band& band : kBands) {
        if (value < band.below) {
            text = FormatNumber(value / band.divisor, QString::fromLatin1(band.pattern));
            kFlag = band.k;
            mFlag = band.m;
            return;
        }
    }
}

}  // namespace pelm
