/*
 * Keeps the incoming-call log as fixed-column text lines. ParseCallLine cuts a line into a row by
 * 1-based column and width, and FormatCallLine pads each field back to the same columns, so a row
 * that is written and read again lands in the same fields. ReadCallLog creates a missing file
 * before reading and parses every line, while WriteCallLog formats every row. CallStamp and
 * CallCause build the date, time and cause fields of a new row.
 */
#include "modem/CallLog.h"

#include <QFile>
#include <QLocale>

#include "base/NumberText.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "state/AppFolders.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kNoAlarmText = 96;
constexpr int kAlarmWordText = 5;
constexpr int kExternalAlarm = 12;

// Columns of the file, 1-based first column and width as read back.
QString column(const QString& line, int first, int width) {
    return line.mid(first - 1, width);
}

QString fit(const QString& text, int width) {
    // Pads with blanks and, with truncate true, cuts longer text, so each field starts at its
    // column: Date fills columns 1-9, Time 10-19, Id 20-51 and Cause 52-91.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// The separator a locale's short date or time pattern puts between its fields: the first
// character that is neither a letter, a blank nor a quote; the fallback where it has none.
QChar patternSeparator(const QString& pattern, QChar fallback) {
    // A pattern such as "dd.MM.yy" gives '.', and "h:mm" gives ':'.
    for (const QChar c : pattern) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\'')) {
            return c;
        }
    }
    return fallback;
}

}  // namespace

QString CallLogPath() {
    return AppFolders.UserDataDir + QStringLiteral("Modemcal.txt");
}

CallLogRow ParseCallLine(const QString& line) {
    CallLogRow row;
    row.Date = column(line, 1, 8);
    row.Time = column(line, 10, 8);
    row.Id = column(line, 20, 30);
    row.Cause = column(line, 52, 40);
    const QString flag = column(line, 94, 2);
    // Any other flag, such as the blank columns of a short line, leaves Checked Unknown, and
    // FormatCallLine writes Unknown back as "01".
    if (flag == QLatin1String("00") || flag == QLatin1String("02")) {
        row.Checked = CallChecked::No;
    } else if (flag == QLatin1String("01")) {
        row.Checked = CallChecked::Yes;
    }
    row.Phone = column(line, 97, 15);
    return row;
}

QString FormatCallLine(const CallLogRow& row) {
    // The two blanks before the flag put it in columns 94-95, and one more blank starts the phone
    // at column 97, where ParseCallLine looks for it.
    return fit(row.Date, 9) + fit(row.Time, 10) + fit(row.Id, 32) + fit(row.Cause, 40) +
           (row.Checked == CallChecked::No ? QStringLiteral("  00") : QStringLiteral("  01")) +
           QLatin1Char(' ') + fit(row.Phone, 15);
}

std::optional<QList<CallLogRow>> ReadCallLog(const QString& path, QString* why) {
    // A log that is missing is made empty; anything else in its place, a link that leads nowhere
    // included, is left to the reader to refuse.
    if (NothingAt(path)) {
        QFile created;
        if (!OpenToAppend(created, path, kNewFilePermissions, why)) {
            return std::nullopt;
        }
    }
    const std::optional<QStringList> lines = readTextLines(path, kMaxTextFileBytes, why);
    if (!lines) {
        return std::nullopt;
    }
    QList<CallLogRow> rows;
    rows.reserve(lines->size());
    for (const QString& line : *lines) {
        rows.append(ParseCallLine(line));
    }
    return rows;
}

bool WriteCallLog(const QString& path, const QList<CallLogRow>& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const CallLogRow& row : rows) {
        lines.append(FormatCallLine(row));
    }
    return writeOwnTextFile(path, lines);
}

CallLogRow CallStamp(const QDateTime& when, const QString& languageCode) {
    CallLogRow row;
    const QLocale system;
    const QChar date = patternSeparator(system.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QChar time = patternSeparator(system.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    const QString month = when.toString(QStringLiteral("MM"));
    const QString day = when.toString(QStringLiteral("dd"));
    // For day 3 of month 4, English gives "04/03/yy" and any other code "03/04/yy", with the
    // locale's separator in place of "/".
    const bool english = languageCode == QLatin1String("ENG");
    row.Date = (english ? month : day) + date + (english ? day : month) + date +
               when.toString(QStringLiteral("yy"));
    row.Time = when.toString(QStringLiteral("HH")) + time + when.toString(QStringLiteral("mm")) +
               time + when.toString(QStringLiteral("ss"));
    return row;
}

QString CallCause(uint16_t alarmWord, const QString& alarmBits, int32_t custCod) {
    if (alarmWord == 0) {
        return GetText(kNoAlarmText);
    }
    const QString word = GetText(kAlarmWordText);
    for (int n = 1; n <= 16; ++n) {
        // Bit 16 comes first in alarmBits, so bit n is character 16 - n. A text shorter than 16
        // characters gives empty pieces for its missing bits, which never match. The loop stops at
        // the lowest-numbered active bit.
        if (alarmBits.mid(16 - n, 1) != QLatin1String("1")) {
            continue;
        }
        if (custCod == 1) {
            // Edition 1 has no E.AL and numbers the bits from 10 on one lower: bit 12 shows as
            // A11, and bits 9 and 10 both show as A09.
            const int shown = n >= 10 ? n - 1 : n;
            return word + QStringLiteral(" A") + FormatNumber(shown, QStringLiteral("00"));
        }
        if (n == kExternalAlarm) {
            return word + QStringLiteral(" E.AL");
        }
        return word + QStringLiteral(" A") + FormatNumber(n, QStringLiteral("00"));
    }
    return {};
}

}  // namespace pelm
