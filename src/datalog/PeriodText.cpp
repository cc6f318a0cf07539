#include "datalog/PeriodText.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include "base/Clock.h"

namespace pelm {

namespace {

// The locale's short date pattern with the year widened to four digits.
QString shortDatePattern() {
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    pattern.replace(year, QStringLiteral("yyyy"));
    return pattern;
}

}  // namespace

QString ShortDateText(const QDate& date) {
    return QLocale().toString(date, shortDatePattern());
}

std::optional<QDate> ReadShortDate(const QString& text) {
    const QDate date = QLocale().toDate(text.trimmed(), shortDatePattern());
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

QString TimeOfDayText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QTime> ReadTimeOfDay(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const char* pattern : {"H:m:s", "H:m", "H"}) {
        const QTime time = QTime::fromString(trimmed, QLatin1String(pattern));
        if (time.isValid()) {
            return time;
        }
    }
    return std::nullopt;
}

std::optional<PeriodLimits> ReadPeriod(const PeriodBoxes& boxes) {
    const auto from = ReadShortDate(boxes.From->text());
    const auto fromHr = ReadTimeOfDay(boxes.FromHr->text());
    const auto to = ReadShortDate(boxes.To->text());
    const auto toHr = ReadTimeOfDay(boxes.ToHr->text());
    if (!from || !fromHr || !to || !toHr) {
        return std::nullopt;
    }
    return PeriodLimits{QDateTime(*from, *fromHr), QDateTime(*to, *toHr)};
}

void WritePeriod(const PeriodBoxes& boxes, const QDateTime& start, const QDateTime& end) {
    boxes.From->setText(ShortDateText(start.date()));
    boxes.FromHr->setText(TimeOfDayText(start.time()));
    boxes.To->setText(ShortDateText(end.date()));
    boxes.ToHr->setText(TimeOfDayText(end.time()));
}

void ImpostaPeriodo(const PeriodBoxes& boxes) {
    const QDate today = clock().now().toLocalTime().date();
    WritePeriod(boxes, QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)));
}

}  // namespace pelm
