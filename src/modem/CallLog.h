#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace pelm {

// The incoming-call log "Modemcal.txt": one call per line in fixed columns (date, time,
// caller identification, cause, checked flag, caller's phone number), Windows-1252 with CR LF.

enum class CallChecked { No, Yes, Unknown };

struct CallLogRow {
    QString Date;  // "MM/DD/YY" or "DD/MM/YY" as it was written
    QString Time;  // "hh:mm:ss"
    QString Id;    // identification of the calling device
    QString Cause;
    CallChecked Checked = CallChecked::Unknown;
    QString Phone;
};

// The log file in the per-user folder.
[[nodiscard]] QString CallLogPath();

// One line of the file as a row; missing columns give empty fields.
[[nodiscard]] CallLogRow ParseCallLine(const QString& line);

// The line of a row as the file holds it.
[[nodiscard]] QString FormatCallLine(const CallLogRow& row);

// The rows of the file; a missing file is created empty. nullopt when it cannot be read, with
// the reason in why when given.
[[nodiscard]] std::optional<QList<CallLogRow>> ReadCallLog(const QString& path,
                                                           QString* why = nullptr);

// Writes every row through a temporary file renamed into place; false when it failed (the
// previous file is then left as it was).
[[nodiscard]] bool WriteCallLog(const QString& path, const QList<CallLogRow>& rows);

// Date and time of a call: "MM/DD/YY" for English, "DD/MM/YY" otherwise, and "hh:mm:ss", each
// with the system's date and time separators (those of the default locale) in place of "/"
// and ":".
[[nodiscard]] CallLogRow CallStamp(const QDateTime& when, const QString& languageCode);

// The cause logged for a caller whose alarm word could not be read.
inline constexpr int kUnknownCauseText = 9303;

// The cause of a call from the caller's alarm word and bits (most significant first): text 96
// for no alarm, else the first active alarm in the numbering of the edition; empty when the
// bit text names none.
[[nodiscard]] QString CallCause(uint16_t alarmWord, const QString& alarmBits, int32_t custCod);

}  // namespace pelm
