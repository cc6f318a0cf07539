#pragma once

// The fixed-column alarm-properties table ES.DAT: a title, alarm rows with their default flags
// and delay, their two registers and edit mask, and separators.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace pelm {

struct AlarmTableRow {
    QString text;  // the current language's column, 49 characters, no fall-back
    int32_t defFlags = 0;
    int32_t flagsReg = 0;
    int32_t defDelay = 0;
    int32_t delayReg = 0;
    int32_t editMask = 0;
    double top = 0.0;  // twips from the top of the sheet
};

struct AlarmTableFile {
    QList<AlarmTableRow> rows;
    QList<double> separators;
    std::optional<QString> title;
    double lastY = 0.0;
    QString error;  // empty when the whole table was read
};

[[nodiscard]] AlarmTableFile ParseAlarmTable(const QStringList& lines);

// The table of the page ("E": ES.DAT) in the data folder; a file that cannot be read gives a
// table with no rows whose error says so; the error of a table that failed names the file and
// why, for the operator.
[[nodiscard]] AlarmTableFile LoadAlarmTable(const QString& page);

}  // namespace pelm
