#include "setup/pages/ParFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/DebugLog.h"
#include "base/FileDialogs.h"
#include "base/JobFailure.h"
#include "base/LoopOperations.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/StatusKnown.h"
#include "base/TextFile.h"
#include "base/WaitPointer.h"
#include "base/WindowRequests.h"
#include "devices/main/PelmCommands.h"
#include "link/JobSilence.h"
#include "link/ModBusQuery.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/SaveDialog.h"
#include "setup/pages/SetpointLine.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/SetupWait.h"
#include "setup/pages/frmSetup.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

struct PageSection {
    QChar letter;
    const char* header;
};
constexpr PageSection kPages[] = {
    {QChar('B'), "[BASE SETUP]"},
    {QChar('A'), "[ADVANCED SETUP]"},
    {QChar('F'), "[FUNCTION SETUP]"},
    {QChar('S'), "[STATIC SETUP]"},
};

QList<QChar> pagesOfModel() {
    QList<QChar> letters{QChar('B'), QChar('A'), QChar('F')};
    if (CurrentInstrument.StaticSetup) {
        letters << QChar('S');
    }
    return letters;
}

// Blanks up to the column, or the column on a new line when the line has passed it.
void tabTo(QStringList& out, QString& line, int column) {
    if (line.size() + 1 <= column) {
        line = line.leftJustified(column - 1);
        return;
    }
    out << line;
    line = QString(column - 1, QLatin1Char(' '));
}

// Value fields: a row line's value in 10-17, an alarm line's flags in 10-17 and delay in 20-27,
// the A07 value in 10-12; the mark of a value outside the limits stands after them.
constexpr int kRowValueEnd = 17;
constexpr int kAlarmDelayEnd = 27;
constexpr int kOvrSteEnd = 12;
constexpr int kRowMarkColumn = 20;
constexpr int kAlarmMarkColumn = 30;
constexpr int32_t kMaxAlarmFlags = 255;
constexpr int kFieldWidth = kRowValueEnd - 10 + 1;
constexpr int kOvrSteWidth = kOvrSteEnd - 10 + 1;
const QString kKeptMark = QStringLiteral("KEPT");
const QString kOvrSteCode = QStringLiteral("A07");

// Texts of the messages, and of the reasons a file is refused for.
constexpr int kErrorTitle = 104;
constexpr int kFileTitle = 2142;
constexpr int kNotWrittenText = 7404;
constexpr int kValueTooLongText = 8026;
constexpr int kUnreadableText = 8222;
constexpr int kTooShortText = 8223;
constexpr int kUnknownSectionText = 8224;
constexpr int kLongerThanFieldText = 8225;
constexpr int kTooManyLinesText = 8226;
constexpr int kOutsideSectionsText = 8227;
constexpr int kSetpointText = 8228;
constexpr int kPagesText = 8229;
constexpr int kNoTableText = 8230;
constexpr int kRowCountText = 8231;
constexpr int kWrongCodeText = 8232;
constexpr int kBeyondRegistersText = 8233;
constexpr int kOutsideLimitsText = 8234;
constexpr int kAlarmCountText = 8235;
constexpr int kAlarmLimitsText = 8236;
constexpr int kNotReadBackText = 8633;
constexpr int kNotWholeText = 9642;
constexpr int kNotAppliedText = 9643;
constexpr int kNotNumberText = 9690;
constexpr int kWrittenText = 8840;
constexpr int kNotWrittenFromFileText = 8841;
constexpr int kNothingWrittenText = 8842;

bool outsideLimits(double value, double min, double max) {
    return value < min || value > max;
}

bool ovrSteOutsideLimits(int32_t value) {
    return outsideLimits(value, 0, std::max<int16_t>(CurrentInstrument.NormalSteps, 0));
}

bool alarmOutsideLimits(const ParFileContent::Alarm& a) {
    return outsideLimits(a.flags, 0, kMaxAlarmFlags) || outsideLimits(a.delay, 0, kMaxAlarmDelay);
}

// What a value's registers hold: unsigned 16 bits each, a two-register value 32 bits.
bool fitsRegisters(double value, int words) {
    return value >= 0 && value <= (words == 2 ? 4294967295.0 : 65535.0);
}

void markKept(QStringList& out, QString& line, int column) {
    tabTo(out, line, column);
    line += kKeptMark;
}

bool markedKept(const QString& line, int column) {
    return line.mid(column - 1).trimmed() == kKeptMark;
}

// A number that runs on past the end of its field would be read without its last digits.
bool runsPast(const QString& line, int lastColumn) {
    return line.size() > lastColumn && !line[lastColumn].isSpace();
}

// The value fields of a line, each read once: the A07 value, a row's value, or an alarm's flags
// and delay.
QList<std::optional<double>> valueFields(const QString& line, bool ovrSte, bool alarm) {
    if (ovrSte) {
        return {ParFieldNumber(line, 10, kOvrSteEnd)};
    }
    QList<std::optional<double>> fields{ParFieldNumber(line, 10, kRowValueEnd)};
    if (alarm) {
        fields << ParFieldNumber(line, 20, kAlarmDelayEnd);
    }
    return fields;
}

// A field with anything but its number in it (a letter, a control character, another script's
// digit) is no value: it is not read as the digits before the damage, nor as 0.
bool holdsNoNumber(const std::optional<double>& field) {
    return !field;
}

// Registers hold whole numbers: a fraction typed into a field would be written rounded, and the
// comparison after the write would find the controller holding another value than the file.
bool holdsFraction(const std::optional<double>& field) {
    return field && *field != std::floor(*field);
}

// The code of a set-point line as the save writes it from what the main window shows ("0.95 IND",
// "1.00 ---", "0.95 CAP"), blanks after it allowed: 95, 100, 105. Any other line, and a code
// the controller does not take, gives nothing: it could be neither written nor compared.
std::optional<int16_t> setpointCode(const QString& line) {
    static const QRegularExpression form(QStringLiteral("^([01]\\.[0-9][0-9]) (IND|CAP|---) *$"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const int16_t shown =
        RoundHalfEvenTo<int16_t>(ParFieldNumber(m.captured(1), 1, 4).value_or(0.0) * 100.0);
    const QString kind = m.captured(2);
    if (shown > 100 || (shown == 100) != (kind == QLatin1String("---"))) {
        return std::nullopt;
    }
    const auto code = static_cast<int16_t>(kind == QLatin1String("CAP") ? 200 - shown : shown);
    if (code < kPelmSetpointMin || code > kPelmSetpointMax) {
        return std::nullopt;
    }
    return code;
}

QString headerMismatchText() {
    return GetText(2203) + QLatin1Char(' ') + CustomSettings.FamilyName[1];
}

// Why a part of a file does not fit; nothing when it fits.
using Unfit = std::optional<QString>;

// A value of the file: one marked kept must fit its registers, any other its limits.
Unfit valueCheck(const QString& code, double v, bool kept, int words, double min, double max) {
    if (kept && !fitsRegisters(v, words)) {
        return GetText(kBeyondRegistersText).arg(code).arg(v);
    }
    if (!kept && outsideLimits(v, min, max)) {
        return GetText(kOutsideLimitsText).arg(code).arg(v).arg(min).arg(max);
    }
    return std::nullopt;
}

Unfit pageCheck(const ParFileContent::Page& page) {
    const PageTable table = LoadPageTable(page.letter);
    if (!table.error.isEmpty()) {
        return GetText(kNoTableText).arg(page.letter) + QLatin1Char(' ') + table.error;
    }
    if (table.rows.size() != page.values.size()) {
        return GetText(kRowCountText)
            .arg(page.letter)
            .arg(page.values.size())
            .arg(table.rows.size());
    }
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const PageTableRow& r = table.rows[i];
        const QString code = r.text.left(4).trimmed();
        if (page.codes[i] != code) {
            return GetText(kWrongCodeText).arg(page.letter).arg(i + 1).arg(page.codes[i], code);
        }
        if (Unfit why = valueCheck(code, page.values[i], page.kept[i], r.words, r.min, r.max)) {
            return why;
        }
    }
    return std::nullopt;
}

Unfit alarmCheck(const ParFileContent& file) {
    if (const QString error = LoadAlarmTable(QStringLiteral("E")).error; !error.isEmpty()) {
        return GetText(kNoTableText).arg(QLatin1Char('E')) + QLatin1Char(' ') + error;
    }
    if (file.alarms.size() != AlarmCount) {
        return GetText(kAlarmCountText).arg(file.alarms.size()).arg(AlarmCount);
    }
    for (qsizetype i = 0; i < file.alarms.size(); ++i) {
        const ParFileContent::Alarm& a = file.alarms[i];
        const bool fits = fitsRegisters(a.flags, 1) && fitsRegisters(a.delay, 1);
        if (!fits || (alarmOutsideLimits(a) && !a.kept)) {
            return GetText(kAlarmLimitsText).arg(i + 1);
        }
    }
    // A file without the A07 line leaves the controller's value alone.
    if (!CurrentInstrument.OvrSteOption || !file.ovrSte) {
        return std::nullopt;
    }
    return valueCheck(kOvrSteCode, *file.ovrSte, file.ovrSteKept, 1, 0,
                      std::max<int16_t>(CurrentInstrument.NormalSteps, 0));
}

void showAbort(const QString& path, const QString& reason) {
    QString text = GetText(2143) + QStringLiteral(" <") + path + QStringLiteral("> ");
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
    }
    TellJobFailure(text, GetText(kFileTitle), PromptIcon::Warning);
}

// Rows the window does not let the operator set keep what was read from this controller: a
// file saved from another one must not bring its keypad code or bus address. A value the file
// marks kept lies outside the limits: it was that controller's own, which the operator never
// entered, so this controller keeps its value there too, as in a locked row.
void fillPage(const ParFileContent::Page& page) {
    for (qsizetype i = 0; i < page.values.size() && i < kMaxSetupRows; ++i) {
        const int row = static_cast<int>(i) + 1;
        if (page.kept[i]) {
            SetupPage.Locked[row] = true;
        }
        if (SetupRowSettable(row)) {
            SetupPage.Value[row] = page.values[i];
        }
    }
}

// Like the pages' rows, an alarm takes from the file only what its row lets the operator set:
// the flag bits its edit mask locks, those no row shows and a locked delay keep what was read
// from this controller. An alarm the file marks kept is locked whole, and so is an A07 value
// marked kept: this controller keeps its own.
void fillAlarms(const ParFileContent& file) {
    for (qsizetype i = 0; i < file.alarms.size() && i < kMaxAlarmRows; ++i) {
        const int alarm = static_cast<int>(i) + 1;
        if (file.alarms[i].kept) {
            AlarmTable.EditMask[alarm] = 0;
        }
        TakeAlarmSettings(alarm, file.alarms[i].flags, file.alarms[i].delay);
    }
    // A file without the A07 line leaves the controller's value alone, also once it was read.
    const bool ovrSteTaken = file.ovrSte && !file.ovrSteKept;
    AlarmTable.OvrSteHeld = ovrSteTaken;
    if (ovrSteTaken) {
        AlarmTable.OvrSte = *file.ovrSte;
    }
}

// The file's set-point goes through the main loop's set-point write, which takes its value from
// the request and keeps its checks. A set-point the operator asked for before, or while the
// file's is written, stays asked for: it is written after the file's, never dropped.
// The operator's request goes back with its record (the controller asked for, its place in the
// order asked), not as a value the program raised.
enum class SetpointWritten { Written, Refused, Failed };
[[nodiscard]] SetpointWritten writeFileSetpoint(int16_t code) {
    int16_t& field = PendingRequests.SetpointValue;
    const std::optional<AskedController> askedFor = RequestAskedFor(field);
    const uint64_t order = RequestPostedOrder(field);
    const int16_t asked = TakeRequest(field);
    PostFor(nullptr, field, code);
    QueryOk = false;
    loopOps().ScrivoDev_SetCosfi();
    const bool written = QueryOk;
    const bool refused = !written && LastSetpointWriteRefused();
    if (asked != 0 && field == 0) {
        PostAsked(nullptr, field, asked, askedFor.value_or(CurrentControllerAsked()), order);
    }
    if (written) {
        return SetpointWritten::Written;
    }
    return refused ? SetpointWritten::Refused : SetpointWritten::Failed;
}

const QString kSetpointSection = QStringLiteral("[SETPOINT]");
const QString kAlarmSection = QStringLiteral("[ERROR PROPERTIES]");

QString sectionName(QChar letter) {
    for (const PageSection& p : kPages) {
        if (p.letter == letter) {
            return QString::fromLatin1(p.header);
        }
    }
    return QString(letter);
}

// The sections of a file in the order the write pass writes them.
QStringList sectionsOf(const ParFileContent& file) {
    QStringList out{kSetpointSection};
    for (const ParFileContent::Page& page : file.pages) {
        out << sectionName(page.letter);
    }
    out << kAlarmSection;
    return out;
}

// Before anything of the file is sent, it is judged by the rules that its writes keep, with the
// controller as the file leaves it: its set-point by the check of every set-point write, its
// pages with that set-point (which the pass writes first), never with the one read before. A
// rule broken half-way through the pass would leave some sections written and the rest not.
[[nodiscard]] bool refusedByRules(const ParFileContent& file) {
    const int16_t code = setpointCode(file.setpointLine).value_or(0);
    if (const int refusal = SetpointRefusal(code); refusal != 0) {
        TellSetpointRefusal(refusal);
        return true;
    }
    for (const ParFileContent::Page& page : file.pages) {
        if (!BuildSetup(page.letter)) {
            return true;
        }
        fillPage(page);
        // A row the file keeps is judged as the controller holds it, not as the page was built.
        if (!TakeKeptRuleRows() || CheckSetupRules(code)) {
            return true;
        }
    }
    return false;
}

// What a write pass left in the controller: the sections it took, in the order written.
struct PassOutcome {
    QStringList written;
    bool failed = false;
    bool tableFailed = false;  // a table that failed now (changed on disk) ended the pass
    // The set-point write's own check refused the file's set-point (the controller changed since
    // the file was judged): told, nothing sent, nothing to restart.
    bool refused = false;
};

// The tables were checked with the file; one that fails now ends the pass before anything
// reaches the registers of its section. The pass stops at the first section that fails, the
// controller's silence included: pages A, F and S share one store command, so a page left
// half-written would be stored with the next one.
PassOutcome writeSections(const ParFileContent& file, const JobSilence& silence) {
    PassOutcome out;
    switch (writeFileSetpoint(setpointCode(file.setpointLine).value_or(0))) {
        case SetpointWritten::Written:
            break;
        case SetpointWritten::Refused:
            out.refused = true;
            return out;
        case SetpointWritten::Failed:
            out.failed = true;
            return out;
    }
    out.written << kSetpointSection;
    for (const ParFileContent::Page& page : file.pages) {
        if (silence.silenced()) {
            out.failed = true;
            return out;
        }
        if (!BuildSetup(page.letter)) {
            out.tableFailed = true;
            return out;
        }
        fillPage(page);
        const bool stored = WriteSetup(true) == SetupWriteOutcome::Written;
        SetupWaitClose();
        if (!stored) {
            out.failed = true;
            return out;
        }
        out.written << sectionName(page.letter);
    }
    if (silence.silenced()) {
        out.failed = true;
        return out;
    }
    if (!BuildAlarmProp(QStringLiteral("E"))) {
        out.tableFailed = true;
        return out;
    }
    // The alarms are read first: what the rows lock goes back as this controller holds it. Without
    // that read nothing of them is written.
    if (!ReadAlarmProp(false, true)) {
        SetupWaitClose();
        out.failed = true;
        return out;
    }
    fillAlarms(file);
    const SetupWriteOutcome alarms = WriteAlarmProp(true);
    SetupWaitClose();
    // Refused for want of the table's rows, with its message, before any request: the pass ends
    // there as where a table fails.
    if (alarms == SetupWriteOutcome::Refused) {
        out.tableFailed = true;
        return out;
    }
    if (alarms != SetupWriteOutcome::Written) {
        out.failed = true;
        return out;
    }
    out.written << kAlarmSection;
    return out;
}

// What stands after a pass that stopped: the sections the controller took from the file and
// those it did not. Empty when it took none.
QString writtenAndNot(const ParFileContent& file, const QStringList& written) {
    if (written.isEmpty()) {
        return {};
    }
    QStringList notWritten = sectionsOf(file);
    for (const QString& section : written) {
        notWritten.removeOne(section);
    }
    return GetText(kWrittenText).arg(written.join(QStringLiteral(", "))) + QLatin1Char('\n') +
           GetText(kNotWrittenFromFileText).arg(notWritten.join(QStringLiteral(", ")));
}

// Each page and the alarms are stored by their own store commands; the restart comes once, at
// the end, so that a section the controller refused does not stay in use unstored.
bool writePass(const ParFileContent& file, const QString& path) {
    if (refusedByRules(file)) {
        showAbort(path, GetText(kNothingWrittenText));
        return false;
    }
    // The pass stops at the first request that fails, so one left unanswered is silence.
    const JobSilence silence(1);
    const PassOutcome outcome = writeSections(file, silence);
    if (outcome.refused) {
        showAbort(path, GetText(kNothingWrittenText));
        return false;
    }
    const QString stands = writtenAndNot(file, outcome.written);
    if (outcome.tableFailed) {
        showAbort(path, stands);
        return false;
    }
    // Judged before the restart, whose own answer is told apart.
    const bool silent = silence.silenced();
    const bool restarted = RestartController();
    if (!outcome.failed) {
        return true;
    }
    const QString why = GetText(silent ? kControllerSilentText : 2198);
    // A controller that took part of the file does not keep its stored parameters: what it took
    // is named, and the restart's outcome only where it did not answer.
    if (stands.isEmpty()) {
        showAbort(path, why + QLatin1Char(' ') + RestartOutcomeText(restarted));
        return false;
    }
    QString text = why + QLatin1Char('\n') + stands;
    if (!restarted) {
        text += QLatin1Char('\n') + RestartOutcomeText(false);
    }
    showAbort(path, text);
    return false;
}

// After the comparison read the controller back: the codes of the page's rows the window locks
// whose value in the file is not the one the controller kept.
void lockedRowsKept(const ParFileContent::Page& page, QStringList& kept) {
    for (qsizetype i = 0; i < page.values.size() && i < SetupPage.RowsRead; ++i) {
        const int row = static_cast<int>(i) + 1;
        if (!SetupRowSettable(row) && page.values[i] != SetupPage.Value[row]) {
            kept << page.codes[i];
        }
    }
}

// The same for the alarms: one whose flags or delay in the file are not those the controller
// kept (bits and delays an edit mask locks, bits no row shows, an alarm marked kept), and an A07
// value marked kept that is not the controller's.
void lockedAlarmsKept(const ParFileContent& file, QStringList& kept) {
    for (qsizetype i = 0; i < file.alarms.size() && i < AlarmTable.RowsRead; ++i) {
        const int alarm = static_cast<int>(i) + 1;
        if (file.alarms[i].flags != AlarmTable.Flags[alarm] ||
            file.alarms[i].delay != AlarmTable.Delay[alarm]) {
            kept << FormatNumber(alarm, QStringLiteral("\\A00"));
        }
    }
    if (CurrentInstrument.OvrSteOption && file.ovrSte && file.ovrSteKept &&
        *file.ovrSte != AlarmTable.OvrSte) {
        kept << kOvrSteCode;
    }
}

// Compares what the pass wrote with the controller; kept gets what the file holds but the
// controller kept as it was, because the window locks it.
bool comparePass(const ParFileContent& file, const JobSilence& silence, QStringList& kept) {
    const QString setpoint = ReadSetpointLine();
    bool failed = setpoint.isEmpty() || setpoint != file.setpointLine.left(8);
    for (const ParFileContent::Page& page : file.pages) {
        if (silence.silenced()) {
            return false;
        }
        if (!BuildSetup(page.letter)) {
            return false;
        }
        fillPage(page);
        failed = !VerifySetup() || failed;
        lockedRowsKept(page, kept);
    }
    if (silence.silenced()) {
        return false;
    }
    if (!BuildAlarmProp(QStringLiteral("E"))) {
        return false;
    }
    fillAlarms(file);
    failed = !VerifyAlarmProp() || failed;
    lockedAlarmsKept(file, kept);
    SetupWaitClose();
    return !failed;
}

QStringList pageLines() {
    QStringList out;
    const frmSetup* form = FindSetupForm();
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        const frmSetup::Row* r = form != nullptr ? form->row(i) : nullptr;
        QString line = r != nullptr ? r->PLab->text().left(9) : SetupPage.Text[i].left(4);
        tabTo(out, line, 10);
        line += FormatNumber(SetupPage.Value[i], QStringLiteral("#0"));
        if (outsideLimits(SetupPage.Value[i], SetupPage.Min[i], SetupPage.Max[i])) {
            markKept(out, line, kRowMarkColumn);
        }
        out << line;
    }
    return out;
}

// The code of the first row whose value is longer than the file's field, or empty.
QString rowTooLong() {
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        const QString value = FormatNumber(SetupPage.Value[i], QStringLiteral("#0"));
        if (value.size() > kFieldWidth) {
            return SetupPage.Text[i].left(4) + QLatin1Char(' ') + value;
        }
    }
    return {};
}

// The A07 value when it is longer than its field, or empty.
QString ovrSteTooLong() {
    const QString value = FormatNumber(AlarmTable.OvrSte, QStringLiteral("00"));
    if (!CurrentInstrument.OvrSteOption || value.size() <= kOvrSteWidth) {
        return {};
    }
    return kOvrSteCode + QLatin1Char(' ') + value;
}

// The file's fields hold so many characters; a longer value would not load back whole.
bool refuseTooLong(const QString& value) {
    if (value.isEmpty()) {
        return false;
    }
    prompts().message(GetText(kValueTooLongText) + QLatin1Char(' ') + value, GetText(kErrorTitle),
                      PromptIcon::Warning);
    return true;
}

void showReadFailed() {
    SetupWaitClose();
    TellJobFailure(GetText(103), GetText(kErrorTitle), PromptIcon::Warning);
}

QStringList alarmLines() {
    QStringList out;
    for (int i = 1; i <= AlarmCount && i <= kMaxAlarmRows; ++i) {
        QString line = FormatNumber(i, QStringLiteral("\\A00"));
        tabTo(out, line, 10);
        line += FormatNumber(AlarmTable.Flags[i], QStringLiteral("000"));
        tabTo(out, line, 20);
        line += FormatNumber(AlarmTable.Delay[i], QStringLiteral("000"));
        if (alarmOutsideLimits({AlarmTable.Flags[i], AlarmTable.Delay[i]})) {
            markKept(out, line, kAlarmMarkColumn);
        }
        out << line;
    }
    if (CurrentInstrument.OvrSteOption) {
        QString line = QStringLiteral(">OVRSTE");
        tabTo(out, line, 10);
        line += FormatNumber(AlarmTable.OvrSte, QStringLiteral("00"));
        if (ovrSteOutsideLimits(AlarmTable.OvrSte)) {
            markKept(out, line, kRowMarkColumn);
        }
        out << line;
    }
    return out;
}

// What a save put into its lines, to be found again by the loader's own reading of them.
struct SavedValues {
    QList<QList<double>> pages;
    QList<ParFileContent::Alarm> alarms;
    std::optional<int32_t> ovrSte;
};

QList<double> pageValues() {
    QList<double> values;
    for (int i = 1; i <= SetupPage.RowCount; ++i) {
        values << SetupPage.Value[i];
    }
    return values;
}

QList<ParFileContent::Alarm> alarmValues() {
    QList<ParFileContent::Alarm> values;
    for (int i = 1; i <= AlarmCount && i <= kMaxAlarmRows; ++i) {
        values.append({AlarmTable.Flags[i], AlarmTable.Delay[i], false});
    }
    return values;
}

// The lines as the load reads and checks them: why they would not load back what was saved, or
// nothing when they do.
std::optional<QString> notReadBack(const QStringList& lines, const SavedValues& saved) {
    QString error;
    const std::optional<ParFileContent> back = ReadParFile(lines, error);
    if (!back) {
        return error;
    }
    if (const std::optional<QString> why = CheckParFile(*back)) {
        return why;
    }
    bool same = back->pages.size() == saved.pages.size() &&
                back->alarms.size() == saved.alarms.size() && back->ovrSte == saved.ovrSte;
    for (qsizetype i = 0; same && i < back->pages.size(); ++i) {
        same = back->pages[i].values == saved.pages[i];
    }
    for (qsizetype i = 0; same && i < back->alarms.size(); ++i) {
        same = back->alarms[i].flags == saved.alarms[i].flags &&
               back->alarms[i].delay == saved.alarms[i].delay;
    }
    return same ? std::nullopt : std::optional<QString>(QString());
}

QString chooseSaveFile() {
    FileDialogOptions options = SaveDialogOptions(QStringLiteral("par"), QStringLiteral("Setup"));
    options.callerAsksBeforeReplacing = true;  // text 2138 below
    for (;;) {
        const QString path = fileDialogs().saveFileName(options);
        // Anything there, a link to nothing too, is asked about before it is written through.
        if (path.isEmpty() || NothingAt(path)) {
            return path;
        }
        if (loopOps().AskConfirm(GetText(2138) + QLatin1Char(' ') + path, false)) {
            return path;
        }
    }
}

}  // namespace

std::optional<double> ParFieldNumber(const QString& line, int firstColumn, int lastColumn) {
    QString field = line.mid(firstColumn - 1, lastColumn - firstColumn + 1);
    field.remove(QLatin1Char(' '));
    // A field of blanks, or one the line ends before, holds no number and reads 0.
    if (field.isEmpty()) {
        return 0.0;
    }
    // Only the digits 0-9: a digit of another script is no number the writer puts there.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
    if (!number.match(field).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<ParFileContent> ReadParFile(const QStringList& lines, QString& error) {
    if (lines.size() < 3) {
        error = GetText(kTooShortText);
        return std::nullopt;
    }
    ParFileContent file;
    file.header = lines[0];
    file.setpointLine = lines[2];
    QChar section;
    for (qsizetype n = 3; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.startsWith(QLatin1Char('['))) {
            section = line.size() > 1 ? line[1] : QChar();
            if (QStringLiteral("BAFS").contains(section) && !section.isNull()) {
                file.pages.append({section, {}, {}, {}});
            } else if (section != QLatin1Char('E')) {
                error = GetText(kUnknownSectionText).arg(line);
                return std::nullopt;
            }
            continue;
        }
        const bool ovrSte =
            section == QLatin1Char('E') && line.startsWith(QLatin1String(">OVRSTE"));
        const bool alarm = section == QLatin1Char('E') && !ovrSte;
        const bool tooLong =
            ovrSte ? runsPast(line, kOvrSteEnd)
                   : runsPast(line, kRowValueEnd) || (alarm && runsPast(line, kAlarmDelayEnd));
        if (tooLong) {
            error = GetText(kLongerThanFieldText).arg(n + 1).arg(line);
            return std::nullopt;
        }
        const QList<std::optional<double>> fields = valueFields(line, ovrSte, alarm);
        if (std::any_of(fields.begin(), fields.end(), holdsNoNumber)) {
            error = GetText(kNotNumberText).arg(n + 1).arg(line);
            return std::nullopt;
        }
        if (std::any_of(fields.begin(), fields.end(), holdsFraction)) {
            error = GetText(kNotWholeText).arg(n + 1).arg(line);
            return std::nullopt;
        }
        if (ovrSte) {
            file.ovrSte = RoundHalfEvenTo<int16_t>(*fields[0]);
            file.ovrSteKept = markedKept(line, kRowMarkColumn);
            continue;
        }
        if (alarm) {
            if (file.alarms.size() >= kMaxAlarmRows) {
                error = GetText(kTooManyLinesText).arg(QLatin1Char('E'));
                return std::nullopt;
            }
            file.alarms.append({RoundHalfEvenTo<int32_t>(*fields[0]),
                                RoundHalfEvenTo<int32_t>(*fields[1]),
                                markedKept(line, kAlarmMarkColumn)});
            continue;
        }
        if (file.pages.isEmpty()) {
            error = GetText(kOutsideSectionsText).arg(n + 1);
            return std::nullopt;
        }
        ParFileContent::Page& page = file.pages.last();
        if (page.values.size() >= kMaxSetupRows) {
            error = GetText(kTooManyLinesText).arg(page.letter);
            return std::nullopt;
        }
        page.codes << line.left(9).trimmed();
        page.values << *fields[0];
        page.kept << markedKept(line, kRowMarkColumn);
    }
    return file;
}

bool ParHeaderFits(const QString& header) {
    const QString steps = header.mid(34, 2);
    if (steps.trimmed().isEmpty()) {
        QString line = header;
        return ParseHeaderSteps(line) == CurrentInstrument.StepCount;
    }
    return ParFieldNumber(header, 35, 36) == CurrentInstrument.StepCount &&
           ParFieldNumber(header, 45, 46) == CurrentInstrument.ParRevision;
}

std::optional<QString> CheckParFile(const ParFileContent& file) {
    if (!ParHeaderFits(file.header)) {
        return headerMismatchText();
    }
    if (!setpointCode(file.setpointLine)) {
        return GetText(kSetpointText).arg(file.setpointLine);
    }
    // The load finds a page by the letter of its section, so the sections may come in any order.
    QList<QChar> letters;
    for (const ParFileContent::Page& page : file.pages) {
        letters << page.letter;
    }
    QList<QChar> model = pagesOfModel();
    std::sort(letters.begin(), letters.end());
    std::sort(model.begin(), model.end());
    if (letters != model) {
        return GetText(kPagesText);
    }
    for (const ParFileContent::Page& page : file.pages) {
        if (Unfit why = pageCheck(page)) {
            return why;
        }
    }
    return alarmCheck(file);
}

QStringList ParHeaderLines(const QString& model, int steps, int parRevision, int hwRevision) {
    QStringList out;
    QString line = QStringLiteral("[ID=") + model + QLatin1Char(']');
    tabTo(out, line, 30);
    line += QStringLiteral("[NRE=") + FormatNumber(steps, QStringLiteral("00")) + QLatin1Char(']');
    tabTo(out, line, 40);
    line += QStringLiteral("[PAR=") + FormatNumber(parRevision, QStringLiteral("00")) +
            QLatin1Char(']');
    tabTo(out, line, 50);
    line +=
        QStringLiteral("[HWR=") + FormatNumber(hwRevision, QStringLiteral("00")) + QLatin1Char(']');
    out << line;
    return out;
}

void SaveParFile() {
    if (!MayDropSetupWindowsEdits()) {
        return;
    }
    const WaitPointer busy;
    // The file holds the keypad code as read; the pages read for it forget it at the end.
    const SetupSecretsForgotten forget;
    const QString path = chooseSaveFile();
    if (path.isEmpty()) {
        return;
    }
    // The step count, revisions and options of the instrument as the main window sets them up
    // now, for the header and the pages below.
    static_cast<void>(loopOps().ConfiguraModello());
    QStringList lines = ParHeaderLines(CurrentModelText(), CurrentInstrument.StepCount,
                                       CurrentInstrument.ParRevision, CurrentInstrument.HwRevision);
    lines << QStringLiteral("[SETPOINT]");
    // A file is written only when every value in it was read from the instrument, the set-point
    // too; a page table that failed has shown its error.
    const QString setpoint = ReadSetpointLine();
    if (setpoint.isEmpty()) {
        showReadFailed();
        return;
    }
    lines << setpoint;
    SavedValues saved;
    for (const PageSection& p : kPages) {
        if (!pagesOfModel().contains(p.letter)) {
            continue;
        }
        lines << QString::fromLatin1(p.header);
        // A file is written only when every value in it was read from the instrument; a page
        // table that failed has shown its error.
        if (!BuildSetup(p.letter)) {
            return;
        }
        if (!ReadSetup(false, true)) {
            showReadFailed();
            return;
        }
        if (refuseTooLong(rowTooLong())) {
            return;
        }
        lines << pageLines();
        saved.pages << pageValues();
    }
    lines << QStringLiteral("[ERROR PROPERTIES]");
    if (!BuildAlarmProp(QStringLiteral("E"))) {
        return;
    }
    if (!ReadAlarmProp(false, true)) {
        showReadFailed();
        return;
    }
    if (refuseTooLong(ovrSteTooLong())) {
        return;
    }
    lines << alarmLines();
    saved.alarms = alarmValues();
    if (CurrentInstrument.OvrSteOption) {
        saved.ovrSte = AlarmTable.OvrSte;
    }
    // A file is called written only when the load reads back from it what was saved.
    if (const std::optional<QString> why = notReadBack(lines, saved)) {
        prompts().message(GetText(kNotReadBackText) + QStringLiteral(" <") + path +
                              QLatin1Char('>') +
                              (why->isEmpty() ? QString() : QLatin1Char('\n') + *why),
                          GetText(2137), PromptIcon::Critical);
        return;
    }
    if (!writeTextLines(path, lines)) {
        prompts().message(GetText(kNotWrittenText) + QStringLiteral(" <") + path + QLatin1Char('>'),
                          GetText(2137), PromptIcon::Critical);
        return;
    }
    prompts().message(GetText(2139) + QLatin1Char(' ') + path, GetText(2137),
                      PromptIcon::Information);
}

bool LoadParFile(const QString& path, bool verifyOnly) {
    // The autoset question judges this controller's status: read of it, never the record of the
    // controller before nor a guess. Unknown, nothing of the file is written.
    if (!verifyOnly && CurrentInstrument.Online && !CurrentStatusKnown()) {
        WriteLog(QStringLiteral("[LoadParFile] the controller's status was not read"));
        const QString why = GetText(LastQueryRefused() ? 103 : kControllerSilentText);
        showAbort(path, why + QLatin1Char(' ') + GetText(kNothingWrittenText));
        return false;
    }
    if (!verifyOnly && DeviceStatus.AutosetState == 2 &&
        !loopOps().AskConfirm(GetText(361) + QStringLiteral("\r\n") + GetText(362), false)) {
        return false;
    }
    const WaitPointer busy;
    const SetupSecretsForgotten forget;
    QString unread;
    const auto lines = readTextLines(path, kMaxTextFileBytes, &unread);
    QString error = GetText(kUnreadableText).arg(unread);
    std::optional<ParFileContent> file;
    if (lines) {
        file = ReadParFile(*lines, error);
    }
    std::optional<QString> why = error;
    if (file) {
        static_cast<void>(loopOps().ConfiguraModello());
        // A file of another model says so first, then the load ends as for any fault.
        if (!ParHeaderFits(file->header)) {
            prompts().message(headerMismatchText(), QString(), PromptIcon::None);
            showAbort(path, {});
            return false;
        }
        why = CheckParFile(*file);
    }
    if (why) {
        showAbort(path, *why);
        return false;
    }
    // The pages and alarms of the file replace a window shown with unsent edits only when the
    // operator agrees; when the write pass kept it, the comparison pass has nothing to compare.
    if (!verifyOnly) {
        return MayDropSetupWindowsEdits() && writePass(*file, path);
    }
    if (SetupWindowsShowEdits()) {
        return false;
    }
    const JobSilence silence;
    QStringList kept;
    if (!comparePass(*file, silence, kept)) {
        showAbort(path, silence.silenced() ? GetText(kControllerSilentText) : QString());
        return false;
    }
    // The file loaded, but not all of it: what the controller kept is named, so that nobody takes
    // the file's locked settings for the controller's.
    const QString notApplied = kept.isEmpty() ? QString()
                                              : GetText(kNotAppliedText) + QLatin1Char(' ') +
                                                    kept.join(QStringLiteral(", "));
    if (!notApplied.isEmpty()) {
        WriteLog(QStringLiteral("LoadParFile: ") + path + QStringLiteral(": ") + notApplied);
    }
    if (!CommandLineOptions.LoadFileMode) {
        QString text =
            GetText(2140) + QStringLiteral(" <") + path + QStringLiteral("> ") + GetText(2141);
        if (!notApplied.isEmpty()) {
            text += QLatin1Char('\n') + notApplied;
        }
        prompts().message(text, GetText(2142), PromptIcon::Information);
    }
    return true;
}

}  // namespace pelm
