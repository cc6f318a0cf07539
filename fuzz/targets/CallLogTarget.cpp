// The modem's incoming-call log "Modemcal.txt".
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "modem/CallLog.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

QStringList formatted(const QList<CallLogRow>& rows) {
    QStringList lines;
    for (const CallLogRow& row : rows) {
        lines.append(FormatCallLine(row));
    }
    return lines;
}

// The rows of the file after our writer wrote them.
QList<CallLogRow> writtenAndRead(const QList<CallLogRow>& rows) {
    const QString path = QDir(ScratchFolder()).filePath(QStringLiteral("Modemcal-again.txt"));
    const std::optional<QList<CallLogRow>> back =
        WriteCallLog(path, rows) ? ReadCallLog(path) : std::nullopt;
    if (!back) {
        std::abort();
    }
    return *back;
}

}  // namespace

// Every row of the file survives our writer, one line each: written once, the file then reads
// back to itself (the first write only pads the columns and settles an unknown checked flag).
int CallLog(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString path = WriteScratchFile(QStringLiteral("Modemcal.txt"), Bytes(data, size));
    const std::optional<QList<CallLogRow>> rows = ReadCallLog(path);
    if (!rows) {
        std::abort();
    }
    // One row per line of the file, each field the characters of its columns.
    const QStringList lines = LinesOf(Bytes(data, size));
    if (rows->size() != lines.size()) {
        std::abort();
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const CallLogRow& row = (*rows)[i];
        const QString flag = line.mid(93, 2);
        const CallChecked checked = flag == QLatin1String("01") ? CallChecked::Yes
                                    : flag == QLatin1String("00") || flag == QLatin1String("02")
                                        ? CallChecked::No
                                        : CallChecked::Unknown;
        if (row.Date != line.mid(0, 8) || row.Time != line.mid(9, 8) ||
            row.Id != line.mid(19, 30) || row.Cause != line.mid(51, 40) ||
            row.Phone != line.mid(96, 15) || row.Checked != checked) {
            std::abort();
        }
    }
    const QList<CallLogRow> once = writtenAndRead(*rows);
    if (once.size() != rows->size() || formatted(writtenAndRead(once)) != formatted(once)) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
