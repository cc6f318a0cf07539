#include "datalog/DataLogExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "base/Cp1252.h"
#include "base/EndTelling.h"
#include "base/FileDialogs.h"
#include "base/LongFileWrite.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "datalog/ColumnLayout.h"
#include "datalog/DataLogExportRows.h"
#include "datalog/EventListText.h"
#include "datalog/ExportFiles.h"
#include "datalog/ExportProgress.h"
#include "datalog/PeriodText.h"
#include "datalog/WorkbookCheck.h"
#include "datalog/XlsxLibrary.h"
#include "datalog/frmLog.h"
#include "state/LogSettings.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int ColumnWidth = 20;
constexpr qint64 ProgressEvery = 2000;     // rows between two progress steps
constexpr qsizetype WriteChunk = 1 << 16;  // bytes of text lines handed to the file at once
constexpr int MaxSheetDecimals = 15;

// Text ids of the export's own messages.
constexpr int OtherColumnsText = 8150;

QString rowsText(qint64 rows, int what, const QString& path) {
    return QString::number(rows) + QLatin1Char(' ') + GetText(what) + QLatin1Char(' ') + path;
}

ExportResult failed(const QString& why) {
    return {ExportOutcome::Failed, 0, why};
}

// The character position at which export column c (from 1) starts: 1, 20, 40, 60 ...
int columnStart(int c) {
    return c == 1 ? 1 : ColumnWidth * (c - 1);
}

// The local calendar day and time of day of stored moments that come in time order, as the
// export writes them: those of the moment on the local clock now, as the grid and the graph show
// them. One time-zone object serves the whole export and each day is worked out once:
// converting every record on its own consults the system's zone file again for each one.
class LocalDays {
  public:
    using DayText = QByteArray (*)(const QDate&);
    explicit LocalDays(DayText text) : text_(text) {}

    [[nodiscard]] const QByteArray& text(qint64 storedMs) {
        if (storedMs < from_ || storedMs >= to_) {
            enter(storedMs);
        }
        return dayText_;
    }

    // "HH:mm:ss" followed by a NUL, valid until the next call.
    [[nodiscard]] QByteArrayView time(qint64 storedMs) {
        if (storedMs < from_ || storedMs >= to_) {
            enter(storedMs);
        }
        const qint64 second =
            uniform_
                ? (storedMs - from_) / 1000
                : QDateTime::fromMSecsSinceEpoch(storedMs, zone_).time().msecsSinceStartOfDay() /
                      1000;
        const auto two = [this](int at, qint64 n) {
            time_[at] = static_cast<char>('0' + n / 10);
            time_[at + 1] = static_cast<char>('0' + n % 10);
        };
        two(0, second / 3600);
        two(3, second / 60 % 60);
        two(6, second % 60);
        return {time_.data(), 8};
    }

  private:
    void enter(qint64 ms) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(ms, zone_).date();
        from_ = QDateTime(day, QTime(0, 0), zone_).toMSecsSinceEpoch();
        to_ = QDateTime(day.addDays(1), QTime(0, 0), zone_).toMSecsSinceEpoch();
        // A day without a change of the clock's offset: the time of day is the time since
        // midnight.
        uniform_ = QDateTime::fromMSecsSinceEpoch(from_, zone_).offsetFromUtc() ==
                   QDateTime::fromMSecsSinceEpoch(to_ - 1, zone_).offsetFromUtc();
        if (ms < from_ || ms >= to_) {
            // A day whose midnight the zone skips: this moment alone.
            from_ = ms;
            to_ = ms + 1;
            uniform_ = false;
        }
        dayText_ = text_(day);
    }

    DayText text_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    qint64 from_ = 0;
    qint64 to_ = 0;
    bool uniform_ = false;
    QByteArray dayText_;
    std::array<char, 9> time_{'0', '0', ':', '0', '0', ':', '0', '0', '\0'};
};

QByteArray textDate(const QDate& day) {
    return toCp1252(ShortDateText(day));
}

QByteArray sheetDate(const QDate& day) {
    return day.toString(QStringLiteral("MM-dd-yyyy")).toUtf8();
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One line of the text export, built into the bytes written to the file.
class TextLine {
  public:
    explicit TextLine(QByteArray& bytes) : bytes_(bytes) {}

    // A cell already in the file's code page (one byte a character) at column c.
    void cell(int c, QByteArrayView cp1252) {
        const ColumnCursor::Gap gap = cursor_.place(columnStart(c), cp1252.size());
        char* out = grow((gap.newLine ? 2 : 0) + gap.blanks + cp1252.size());
        if (gap.newLine) {
            out = std::copy_n("\r\n", 2, out);
        }
        out = std::fill_n(out, gap.blanks, ' ');
        std::copy_n(cp1252.data(), cp1252.size(), out);
    }

    // A stored text (UTF-8) at column c.
    void storedCell(int c, QByteArrayView utf8) {
        if (isAscii(utf8)) {
            cell(c, utf8);
            return;
        }
        cell(c, toCp1252(QString::fromUtf8(utf8)));
    }

    void end() { std::copy_n("\r\n", 2, grow(2)); }

  private:
    // Room for n more bytes at the end; where it starts.
    char* grow(qsizetype n) {
        const qsizetype at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }

    QByteArray& bytes_;
    ColumnCursor cursor_;
};

// Appends one record's line to the text export's bytes: the date, the time and the values of
// items 1 to n, "Null" where the record has no value.
void appendTextLine(QByteArray& bytes, const DataLogExportRows& record, int items,
                    const QByteArray& date, QByteArrayView time) {
    TextLine line(bytes);
    line.cell(1, date);
    line.cell(2, time);
    for (int k = 1; k <= items; ++k) {
        const QByteArrayView value = record.value(k);
        if (value.isNull()) {
            line.cell(k + 2, "Null");
        } else {
            line.storedCell(k + 2, value);
        }
    }
    line.end();
}

// The progress of an export as the moments of its records: they come in date order, so the
// moment of the record written tells how far the export is between the period's first and last
// record, without counting the records first (a count reads every one of them once more).
class ProgressScope {
  public:
    ProgressScope(QWidget* owner, const DataLogPeriod& period) {
        if (const std::optional<DataLogMomentSpan> span = DataLogSpanOf(period)) {
            first_ = span->First;
            length_ = std::max<qint64>(1, span->Last - span->First);
        }
        exportProgress().start(owner, length_);
    }
    ~ProgressScope() { exportProgress().finish(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Shows the export up to the record of this moment; false once the operator cancelled.
    [[nodiscard]] bool step(qint64 moment) const {
        return exportProgress().step(std::clamp<qint64>(moment - first_, 0, length_));
    }

  private:
    qint64 first_ = 0;
    qint64 length_ = 1;  // a bar that can end, also for a single moment
};

[[nodiscard]] bool copyInto(QSaveFile& out, const QString& path, QString* error) {
    // The export appended to may be of any size, but only a regular file: a FIFO chosen in the
    // dialog would hold the window until something wrote into it.
    QFile in;
    if (!OpenRegularFile(in, path, std::numeric_limits<qint64>::max(), error)) {
        return false;
    }
    return CopyOpenedFile(in, path, out, std::numeric_limits<qint64>::max(), error);
}

// Makes a finished file's content durable before it is renamed over an earlier one.
[[nodiscard]] bool syncToDisk(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (::fsync(file.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// The first bytes of a file, as many as the header has.
QByteArray fileStart(const QString& path, qint64 bytes) {
    QFile file;
    if (!OpenRegularFile(file, path, std::numeric_limits<qint64>::max())) {
        return {};
    }
    return file.read(bytes);
}

// The permissions a finished export gets: those of the file it replaces, or those of a new
// file (as the process's file mode mask leaves them), never the temporary file's private ones.
QFileDevice::Permissions exportPermissions(const QString& path) {
    if (QFileInfo::exists(path)) {
        return QFile::permissions(path);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    for (const auto& [bit, permission] : bits) {
        if ((mode & bit) != 0) {
            p |= permission;
        }
    }
    return p;
}

QByteArray headerBytes(const ExportColumns& columns) {
    return toCp1252(FixedColumnText(columns.Captions));
}

struct XlsxWriter {
    const XlsxLibrary& lib;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    ~XlsxWriter() {
        if (book != nullptr) {
            lib.workbook_close(book);
        }
    }
    explicit XlsxWriter(const XlsxLibrary& library) : lib(library) {}
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;
};

[[nodiscard]] bool writeCaptionRow(const XlsxLibrary& lib, lxw_worksheet* sheet,
                                   const QStringList& captions) {
    for (int c = 0; c < captions.size(); ++c) {
        if (lib.worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                       captions[c].toUtf8().constData(), nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    return true;
}

// The number formats of the sheet's values, made as they are first needed: the decimals the
// stored text shows, and its " CAP" or " IND" after the number.
class SheetFormats {
  public:
    SheetFormats(const XlsxLibrary& lib, lxw_workbook* book) : lib_(lib), book_(book) {}

    [[nodiscard]] const XlsxLibrary& lib() const { return lib_; }

    [[nodiscard]] lxw_format* format(const StoredNumber& number) {
        const int decimals = std::clamp(number.Decimals, 0, MaxSheetDecimals);
        const auto suffix = static_cast<size_t>(number.Suffix);
        lxw_format*& made = formats_[static_cast<size_t>(decimals)][suffix];
        if (made == nullptr) {
            made = lib_.workbook_add_format(book_);
            QByteArray pattern = "0";
            if (decimals > 0) {
                pattern += '.' + QByteArray(decimals, '0');
            }
            static constexpr const char* suffixes[] = {"", "\" CAP\"", "\" IND\""};
            pattern += suffixes[suffix];
            lib_.format_set_num_format(made, pattern.constData());
        }
        return made;
    }

  private:
    const XlsxLibrary& lib_;
    lxw_workbook* book_;
    std::array<std::array<lxw_format*, 3>, MaxSheetDecimals + 1> formats_{};
};

// Writes one value cell: a number where the stored text (UTF-8, followed by a NUL) is one, else
// the text itself.
[[nodiscard]] bool writeValueCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                                  QByteArrayView utf8, SheetFormats& formats) {
    if (const std::optional<StoredNumber> number = ReadStoredNumber(utf8)) {
        return formats.lib().worksheet_write_number(sheet, row, column, number->Value,
                                                    formats.format(*number)) == LXW_NO_ERROR;
    }
    return formats.lib().worksheet_write_string(sheet, row, column, utf8.data(), nullptr) ==
           LXW_NO_ERROR;
}

// Writes the date, the time and the values of the record into the row.
[[nodiscard]] bool writeSheetRow(lxw_worksheet* sheet, lxw_row_t row,
                                 const DataLogExportRows& record, int items, const QByteArray& date,
                                 QByteArrayView time, SheetFormats& formats) {
    const XlsxLibrary& lib = formats.lib();
    bool ok =
        lib.worksheet_write_string(sheet, row, 0, date.constData(), nullptr) == LXW_NO_ERROR &&
        lib.worksheet_write_string(sheet, row, 1, time.data(), nullptr) == LXW_NO_ERROR;
    for (int k = 1; k <= items && ok; ++k) {
        const QByteArrayView value = record.value(k);
        if (!value.isEmpty()) {
            ok = writeValueCell(sheet, row, static_cast<lxw_col_t>(k + 1), value, formats);
        }
    }
    return ok;
}

}  // namespace

std::optional<StoredNumber> ReadStoredNumber(QByteArrayView text) {
    StoredNumber number;
    if (text.endsWith(" CAP")) {
        number.Suffix = StoredNumber::Cap;
    } else if (text.endsWith(" IND")) {
        number.Suffix = StoredNumber::Ind;
    }
    if (number.Suffix != StoredNumber::None) {
        text.chop(4);
    }
    std::array<char, 48> digits{};
    size_t n = 0;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') {
            digits[n++] = '-';
        }
        ++i;
    }
    int before = 0;
    int after = -1;  // digits after the decimal separator; -1 while there is none
    for (; i < text.size() && n + 1 < digits.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits[n++] = c;
            (after < 0 ? before : after) += 1;
        } else if ((c == '.' || c == ',') && after < 0) {
            digits[n++] = '.';
            after = 0;
        } else {
            return std::nullopt;
        }
    }
    if (i < text.size() || before + std::max(after, 0) == 0) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + n, number.Value);
    if (error != std::errc() || end != digits.data() + n) {
        return std::nullopt;
    }
    number.Decimals = std::max(after, 0);
    return number;
}

QString FixedColumnText(const QStringList& cells) {
    std::vector<int> starts;
    for (int c = 1; c <= cells.size(); ++c) {
        starts.push_back(columnStart(c));
    }
    return ColumnLines(cells, starts).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

ExportResult EsportaTesto(const QString& path, bool append, const DataLogPeriod& period,
                          const ExportColumns& columns, QWidget* owner) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return failed(out.errorString());
    }
    QString error;
    const bool appending = append && QFileInfo::exists(path);
    if (appending ? !copyInto(out, path, &error) : out.write(headerBytes(columns)) < 0) {
        return failed(error.isEmpty() ? out.errorString() : error);
    }
    DataLogExportRows record(period, columns.Items);
    if (!record.error().isEmpty()) {
        return failed(record.error());
    }
    const ProgressScope progress(owner, period);
    LocalDays days(textDate);
    QByteArray lines;
    lines.reserve(2 * WriteChunk);
    const auto writeLines = [&] {
        const bool written = out.write(lines) == lines.size();
        lines.resize(0);
        return written;
    };
    qint64 rows = 0;
    while (record.next()) {
        const qint64 moment = record.storedMoment();
        appendTextLine(lines, record, columns.Items, days.text(moment), days.time(moment));
        ++rows;
        if (lines.size() >= WriteChunk && !writeLines()) {
            return failed(out.errorString());
        }
        if (rows % ProgressEvery == 0 && !progress.step(moment)) {
            out.cancelWriting();
            return {ExportOutcome::Cancelled, rows, {}};
        }
    }
    if (!record.error().isEmpty()) {
        return failed(record.error());
    }
    if (!writeLines()) {
        return failed(out.errorString());
    }
    if (!commitWhole(out, &error)) {
        return failed(error);
    }
    return {ExportOutcome::Written, rows, {}};
}

ExportResult EsportaExcel(const QString& chosen, const DataLogPeriod& period,
                          const ExportColumns& columns, QWidget* owner, qint64 rowsPerSheet) {
    // A link the operator chose stays: the workbook is written where it leads, as every other
    // file the operator names (QSaveFile resolves the link the same way).
    const QString path = FileWrittenAt(chosen);
    QString why;
    const XlsxLibrary* lib = LoadXlsxLibrary(&why);
    if (lib == nullptr) {
        return failed(why);
    }
    // Written beside the target, under a name no other file has (an operator's own file is
    // never overwritten or removed), and moved over the target once complete.
    const QFileInfo target(path);
    QTemporaryFile partialFile(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                               QStringLiteral(".XXXXXX"));
    if (!partialFile.open()) {
        return failed(partialFile.errorString());
    }
    partialFile.close();  // the library writes it by its name; it goes when not moved
    const QString partial = partialFile.fileName();
    const QByteArray partialName = QFile::encodeName(partial);
    const QByteArray tempDir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tempDir.constData());
    XlsxWriter xlsx(*lib);
    xlsx.book = lib->workbook_new_opt(partialName.constData(), &options);
    if (xlsx.book == nullptr) {
        return failed(partial);
    }
    DataLogExportRows record(period, columns.Items);
    if (!record.error().isEmpty()) {
        return failed(record.error());
    }
    const ProgressScope progress(owner, period);
    LocalDays days(sheetDate);
    SheetFormats formats(*lib, xlsx.book);
    qint64 rows = 0;
    lxw_row_t row = 0;
    std::vector<qint64> sheetRows;  // the rows of each sheet, its caption row included
    const lxw_row_t lastRow = static_cast<lxw_row_t>(std::max<qint64>(2, rowsPerSheet) - 1);
    auto newSheet = [&] {
        xlsx.sheet = lib->workbook_add_worksheet(xlsx.book, nullptr);
        row = 0;
        sheetRows.push_back(1);
        return xlsx.sheet != nullptr && writeCaptionRow(*lib, xlsx.sheet, columns.Captions);
    };
    bool ok = newSheet();
    while (ok && record.next()) {
        if (row == lastRow && !newSheet()) {
            ok = false;
            break;
        }
        ++row;
        const qint64 moment = record.storedMoment();
        ok = writeSheetRow(xlsx.sheet, row, record, columns.Items, days.text(moment),
                           days.time(moment), formats);
        ++rows;
        ++sheetRows.back();
        if (ok && rows % ProgressEvery == 0 && !progress.step(moment)) {
            lib->workbook_close(xlsx.book);
            xlsx.book = nullptr;
            return {ExportOutcome::Cancelled, rows, {}};
        }
    }
    if (!ok || !record.error().isEmpty()) {
        lib->workbook_close(xlsx.book);
        xlsx.book = nullptr;
        return failed(record.error().isEmpty() ? partial : record.error());
    }
    const lxw_error closed = lib->workbook_close(xlsx.book);
    xlsx.book = nullptr;
    if (closed != LXW_NO_ERROR) {
        return failed(QString::fromUtf8(lib->lxw_strerror(closed)));
    }
    // The library's word is not enough: it drops failed writes to its own temporary files.
    QString error;
    if (!WorkbookWhole(partial, sheetRows, &error) || !syncToDisk(partial, &error)) {
        return failed(error);
    }
    if (!QFile::setPermissions(partial, exportPermissions(path))) {
        return failed(partial);
    }
    std::error_code moved;
    std::filesystem::rename(partialName.constData(), QFile::encodeName(path).constData(), moved);
    if (moved) {
        return failed(QString::fromStdString(moved.message()));
    }
    partialFile.setAutoRemove(false);  // its name is now the target's
    return {ExportOutcome::Written, rows, {}};
}

namespace {

// What came of an export is told to the operator, or only logged while the session ends: nobody
// would read the box, and it would hold the way out that waited for the export.
void tellOutcome(const QString& text, const QString& title, PromptIcon icon) {
    TellOrLogAtEnd(QStringLiteral("[Export]"), text, title, icon);
}

}  // namespace

void EsportaTabella(const QString& table) {
    if (table != QLatin1String("DataLog")) {
        return;
    }
    auto* window = dynamic_cast<frmLog*>(dataLogWindow());
    if (window == nullptr) {
        return;
    }
    FileDialogOptions options;
    options.filter =
        QStringLiteral("Text file (*.txt)|*.txt|Excel (*.xlsx)|*.xlsx|All files (*.*)|*.*");
    options.fileName = QStringLiteral("DataLog.txt");
    options.folder = UserFilesFolder();
    options.defaultSuffix = QStringLiteral("txt");
    options.callerAsksBeforeReplacing = true;  // append or overwrite, asked below
    QString path = fileDialogs().saveFileName(options);
    if (path.isEmpty()) {
        return;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool spreadsheet = suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
    if (suffix == QLatin1String("xls")) {
        path += QLatin1Char('x');  // the workbook is written in the .xlsx format
    }
    const ExportColumns columns{window->exportCaptions(), LogSettings.ItemCount};
    bool append = false;
    // A link to nothing is a path the operator would write through: asked as any file there.
    if (!NothingAt(path) && !QFileInfo::exists(path)) {
        // A link that leads to nothing holds no file to append to: the export is written anew
        // where the link leads, asked as the save dialogs ask before writing through a link.
        if (!prompts().question(ReplaceQuestion(path), GetText(91))) {
            return;
        }
    } else if (!NothingAt(path)) {
        if (!spreadsheet) {
            const PromptAnswer answer = prompts().questionWithCancel(GetText(92), GetText(91));
            if (answer == PromptAnswer::Cancel) {
                return;
            }
            append = answer == PromptAnswer::Yes;
        }
        if (!append && !prompts().okCancel(GetText(90), GetText(91), PromptIcon::Question)) {
            return;
        }
    }
    if (append) {
        const QByteArray header = headerBytes(columns);
        if (fileStart(path, header.size()) != header &&
            !prompts().okCancel(GetText(OtherColumnsText), GetText(91), PromptIcon::Warning)) {
            return;
        }
    }
    // The program's end asked from the progress's window events waits until the file is written
    // and its outcome told: nothing the operator asked for is dropped half made.
    const LongFileWrite whole(path);
    const DataLogPeriod period = window->shownPeriod();
    const ExportResult result = spreadsheet ? EsportaExcel(path, period, columns, window)
                                            : EsportaTesto(path, append, period, columns, window);
    switch (result.Outcome) {
        case ExportOutcome::Written:
            tellOutcome(rowsText(result.Rows, append ? 93 : 94, path), GetText(91),
                        PromptIcon::Information);
            return;
        case ExportOutcome::Failed:
            tellOutcome(ExportFailedText(path, result.Error), GetText(104), PromptIcon::Critical);
            return;
        case ExportOutcome::Cancelled:
            // The operator's own Cancel (the end waits for the export): the file is as it was.
            return;
    }
}

}  // namespace pelm
