#include "datalog/DataLogExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/Cp1252.h"
#include "base/FileDialogs.h"
#include "base/Prompts.h"
#include "datalog/ExportProgress.h"
#include "datalog/PeriodText.h"
#include "datalog/frmLog.h"
#include "state/LogSettings.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int ColumnWidth = 20;
constexpr qint64 ProgressEvery = 2000;  // rows between two progress steps
constexpr int FixedFields = 3;

// Text ids of the export's own messages.
constexpr int OtherColumnsText = 8150;
constexpr int WriteFailedText = 8151;

QString rowsText(qint64 rows, int what, const QString& path) {
    return QString::number(rows) + QLatin1Char(' ') + GetText(what) + QLatin1Char(' ') + path;
}

ExportResult failed(const QString& why) {
    return {ExportOutcome::Failed, 0, why};
}

// Records of the period, oldest first, read once forward.
[[nodiscard]] QSqlQuery periodRecords(const DataLogPeriod& period, QString* error) {
    QSqlQuery query = SelectDataLog(period);
    if (!query.isActive()) {
        *error = query.lastError().text();
    }
    return query;
}

// The cells of a record: the date, the time and the values of items 1 to n; a value the
// record lacks is a null text.
QStringList recordCells(const QSqlQuery& query, int items, const QString& datePattern) {
    QStringList cells;
    const QDateTime when = DataLogDateTime(query.value(1).toLongLong());
    cells << (datePattern.isEmpty() ? ShortDateText(when.date()) : when.toString(datePattern));
    cells << query.value(2).toString();
    const int fields = query.record().count();
    for (int k = 1; k <= items; ++k) {
        const int p = k + FixedFields - 1;
        const QVariant value = p < fields ? query.value(p) : QVariant();
        cells << (value.isNull() ? QString() : value.toString());
    }
    return cells;
}

class ProgressScope {
  public:
    ProgressScope(QWidget* owner, qint64 rows) { exportProgress().start(owner, rows); }
    ~ProgressScope() { exportProgress().finish(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

[[nodiscard]] bool copyInto(QSaveFile& out, const QString& path, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = in.errorString();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = out.errorString();
            return false;
        }
    }
    return true;
}

// The first bytes of a file, as many as the header has.
QByteArray fileStart(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.read(bytes);
}

QByteArray headerBytes(const ExportColumns& columns) {
    return toCp1252(FixedColumnText(columns.Captions));
}

struct XlsxWriter {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    ~XlsxWriter() {
        if (book != nullptr) {
            workbook_close(book);
        }
    }
    XlsxWriter() = default;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;
};

[[nodiscard]] bool writeCaptionRow(lxw_worksheet* sheet, const QStringList& captions) {
    for (int c = 0; c < captions.size(); ++c) {
        if (worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                   captions[c].toUtf8().constData(), nullptr) != LXW_NO_ERROR) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString FixedColumnText(const QStringList& cells) {
    QString text;
    QString line;
    for (int c = 1; c <= cells.size(); ++c) {
        const int before = ColumnWidth * (c - 1) - 1;  // characters before column c
        if (c > 1) {
            if (line.size() > before) {
                text += line + QStringLiteral("\r\n");
                line.clear();
            }
            line += QString(before - line.size(), QLatin1Char(' '));
        }
        line += cells[c - 1];
    }
    return text + line + QStringLiteral("\r\n");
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
    const qint64 total = CountDataLog(period);
    QSqlQuery query = periodRecords(period, &error);
    if (!error.isEmpty()) {
        return failed(error);
    }
    const ProgressScope progress(owner, total);
    qint64 rows = 0;
    while (query.next()) {
        QStringList cells = recordCells(query, columns.Items, QString());
        for (int c = 2; c < cells.size(); ++c) {
            if (cells[c].isNull()) {
                cells[c] = QStringLiteral("Null");
            }
        }
        if (out.write(toCp1252(FixedColumnText(cells))) < 0) {
            return failed(out.errorString());
        }
        ++rows;
        if (rows % ProgressEvery == 0 && !exportProgress().step(rows)) {
            out.cancelWriting();
            return {ExportOutcome::Cancelled, rows, {}};
        }
    }
    if (query.lastError().isValid()) {
        return failed(query.lastError().text());
    }
    if (!out.commit()) {
        return failed(out.errorString());
    }
    return {ExportOutcome::Written, rows, {}};
}

ExportResult EsportaExcel(const QString& path, const DataLogPeriod& period,
                          const ExportColumns& columns, QWidget* owner, qint64 rowsPerSheet) {
    // Written beside the target and moved over it once complete.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray partialName = QFile::encodeName(partial);
    const QByteArray tempDir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tempDir.constData());
    XlsxWriter xlsx;
    xlsx.book = workbook_new_opt(partialName.constData(), &options);
    if (xlsx.book == nullptr) {
        return failed(partial);
    }
    QString error;
    const qint64 total = CountDataLog(period);
    QSqlQuery query = periodRecords(period, &error);
    if (!error.isEmpty()) {
        return failed(error);
    }
    const ProgressScope progress(owner, total);
    qint64 rows = 0;
    lxw_row_t row = 0;
    const lxw_row_t lastRow = static_cast<lxw_row_t>(std::max<qint64>(2, rowsPerSheet) - 1);
    auto newSheet = [&] {
        xlsx.sheet = workbook_add_worksheet(xlsx.book, nullptr);
        row = 0;
        return xlsx.sheet != nullptr && writeCaptionRow(xlsx.sheet, columns.Captions);
    };
    bool ok = newSheet();
    while (ok && query.next()) {
        if (row == lastRow) {
            ok = newSheet();
            if (!ok) {
                break;
            }
        }
        ++row;
        const QStringList cells = recordCells(query, columns.Items, QStringLiteral("MM-dd-yyyy"));
        for (int c = 0; c < cells.size() && ok; ++c) {
            if (cells[c].isEmpty()) {
                continue;
            }
            ok = worksheet_write_string(xlsx.sheet, row, static_cast<lxw_col_t>(c),
                                        cells[c].toUtf8().constData(), nullptr) == LXW_NO_ERROR;
        }
        ++rows;
        if (ok && rows % ProgressEvery == 0 && !exportProgress().step(rows)) {
            workbook_close(xlsx.book);
            xlsx.book = nullptr;
            QFile::remove(partial);
            return {ExportOutcome::Cancelled, rows, {}};
        }
    }
    if (!ok || query.lastError().isValid()) {
        workbook_close(xlsx.book);
        xlsx.book = nullptr;
        QFile::remove(partial);
        return failed(query.lastError().isValid() ? query.lastError().text() : partial);
    }
    const lxw_error closed = workbook_close(xlsx.book);
    xlsx.book = nullptr;
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        return failed(QString::fromUtf8(lxw_strerror(closed)));
    }
    std::error_code moved;
    std::filesystem::rename(partialName.constData(), QFile::encodeName(path).constData(), moved);
    if (moved) {
        QFile::remove(partial);
        return failed(QString::fromStdString(moved.message()));
    }
    return {ExportOutcome::Written, rows, {}};
}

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
    options.fileName = QStringLiteral("DataLog");
    options.defaultSuffix = QStringLiteral("txt");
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
    if (QFileInfo::exists(path)) {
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
    const DataLogPeriod period = window->shownPeriod();
    const ExportResult result = spreadsheet ? EsportaExcel(path, period, columns, window)
                                            : EsportaTesto(path, append, period, columns, window);
    switch (result.Outcome) {
        case ExportOutcome::Written:
            prompts().message(rowsText(result.Rows, append ? 93 : 94, path), GetText(91),
                              PromptIcon::Information);
            return;
        case ExportOutcome::Failed:
            prompts().message(GetText(WriteFailedText) + QLatin1Char(' ') + path +
                                  QStringLiteral("\n") + result.Error,
                              GetText(104), PromptIcon::Critical);
            return;
        case ExportOutcome::Cancelled:
            return;
    }
}

}  // namespace pelm
