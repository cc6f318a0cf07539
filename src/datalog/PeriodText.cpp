#include "datalog/PeriodText.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include "base/Clock.h"

namespace pelm {

namespace {

// The longest gap a zone's clock has ever skipped: a whole day (a zone that moved across the
// date line).
constexpr int MaxGapMinutes = 24 * 60 + 60;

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

QDateTime LocalMoment(const QDate& date, const QTime& time) {
    const QDateTime moment(date, time);
    if (moment.isValid() || !date.isValid() || !time.isValid()) {
        return moment;
    }
    // The wall clock walked forward a minute at a time to the first time that exists, then
    // back a second at a time to the end of the gap.
    QDateTime wall(date, time, Qt::UTC);
    for (int minute = 0; minute < MaxGapMinutes; ++minute) {
        wall = wall.addSecs(60);
        QDateTime after(wall.date(), wall.time());
        if (!after.isValid()) {
            continue;
        }
        for (int second = 0; second < 60; ++second) {
            wall = wall.addSecs(-1);
            const QDateTime earlier(wall.date(), wall.time());
            if (!earlier.isValid()) {
                break;
            }
            after = earlier;
        }
        return after;
    }
    return moment;
}

std::optional<PeriodLimits> ReadPeriod(const PeriodBoxes& boxes) {
    const auto from = ReadShortDate(boxes.From->text());
    const auto fromHr = ReadTimeOfDay(boxes.FromHr->text());
    const auto to = ReadShortDate(boxes.To->text());
    const auto toHr = ReadTimeOfDay(boxes.ToHr->text());
    if (!from || !fromHr || !to || !toHr) {
        return std::nullopt;
    }
    return PeriodLimits{LocalMoment(*from, *fromHr), LocalMoment(*to, *toHr)};
}

void WritePeriod(const PeriodBoxes& boxes, const QDateTime& start, const QDateTime& end) {
    boxes.From->setText(ShortDateText(start.date()));
    boxes.FromHr->setText(TimeOfDayText(start.time()));
    boxes.To->setText(ShortDateText(end.date()));
    boxes.ToHr->setText(TimeOfDayText(end.time()));
}

void ImpostaPeriodo(const PeriodBoxes& boxes) {
    const QDate today = clock().now().toLocalTime().date();
    WritePeriod(boxes, LocalMoment(today, QTime(0, 0)), LocalMoment(today.addDays(1), QTime(0, 0)));
}

}  // namespace pelm
