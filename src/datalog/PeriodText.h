#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

class QLineEdit;

namespace pelm {

// Dates in the period boxes are in the system's short date form, always with a four-digit
// year so that a date read back never lands in another century; times are "HH:mm:ss".
[[nodiscard]] QString ShortDateText(const QDate& date);
[[nodiscard]] std::optional<QDate> ReadShortDate(const QString& text);
[[nodiscard]] QString TimeOfDayText(const QTime& time);
// "HH:mm:ss", "HH:mm" or "H" read as a time of day.
[[nodiscard]] std::optional<QTime> ReadTimeOfDay(const QString& text);

// The local moment of a date and a time of day. A time the clock skips when it springs forward
// (02:30 on the last Sunday of March in Rome) is taken as the first time after the gap, so that
// a period that starts or ends there keeps the samples after it and a length.
[[nodiscard]] QDateTime LocalMoment(const QDate& date, const QTime& time);

// The four period boxes of the data-log and graph windows.
struct PeriodBoxes {
    QLineEdit* From = nullptr;
    QLineEdit* FromHr = nullptr;
    QLineEdit* To = nullptr;
    QLineEdit* ToHr = nullptr;
};

// The start and end that the boxes give; nullopt when one of them does not read.
struct PeriodLimits {
    QDateTime Start;
    QDateTime End;
};
[[nodiscard]] std::optional<PeriodLimits> ReadPeriod(const PeriodBoxes& boxes);
void WritePeriod(const PeriodBoxes& boxes, const QDateTime& start, const QDateTime& end);

// Today 00:00:00 to tomorrow 00:00:00 into the boxes.
void ImpostaPeriodo(const PeriodBoxes& boxes);

}  // namespace pelm
