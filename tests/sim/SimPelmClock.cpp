/*
 * Keeps the Pelm clock as a UTC base time plus the program millisecond it was taken at, and
 * fieldsAt adds the elapsed program time to that base. written collects words per field. On 1 to
 * kApply it rebases the clock on them, or, if they make no valid date or time, freezes the display
 * at them through standing_. read answers only reads that start inside the seven clock registers.
 */
#include "sim/SimPelmClock.h"

#include <QTimeZone>

#include "sim/SimController.h"

namespace pelm::sim {

namespace {

enum Field { Second, Minute, Hour, Day, Month, Weekday, Year };

}  // namespace

SimPelmClock::SimPelmClock() {
    set(QDateTime(QDate(2026, 3, 2), QTime(9, 58, 20)), 0);
}

void SimPelmClock::set(const QDateTime& when, qint64 atMs) {
    // Milliseconds are dropped, so the seconds field changes every 1000 ms after atMs.
    base_ = QDateTime(when.date(),
                      QTime(when.time().hour(), when.time().minute(), when.time().second()),
                      QTimeZone::utc());
    baseMs_ = atMs;
    weekday_ = static_cast<quint16>(when.date().dayOfWeek());
    // A valid set ends a standing clock.
    standing_.reset();
}

SimPelmClock::Fields SimPelmClock::fieldsAt(qint64 nowMs) const {
    if (standing_) {
        return *standing_;
    }
    const QDateTime t = base_.addMSecs(nowMs - baseMs_);
    Fields f{};
    f[Second] = static_cast<quint16>(t.time().second());
    f[Minute] = static_cast<quint16>(t.time().minute());
    f[Hour] = static_cast<quint16>(t.time().hour());
    f[Day] = static_cast<quint16>(t.date().day());
    f[Month] = static_cast<quint16>(t.date().month());
    // The weekday is never worked out from the running date, so it does not change at midnight.
    f[Weekday] = weekday_;
    f[Year] = static_cast<quint16>(t.date().year() - 2000);
    return f;
}

std::optional<QList<quint16>> SimPelmClock::read(SimController& c, quint16 reg, int n) {
    if (reg < kFirst || reg >= kFirst + kFields) {
        return std::nullopt;
    }
    const Fields f = fieldsAt(c.nowMs());
    QList<quint16> words;
    for (int i = 0; i < n; ++i) {
        const int k = reg - kFirst + i;
        // A read running past the clock registers takes the plain registers after them; example:
        // reg 0x1405 with n 3 gives the weekday, the year and then register 0x1407.
        const quint16 field = k < kFields ? f[static_cast<size_t>(k)]
                                          : c.registerValue(static_cast<quint16>(reg + i));
        // Only the field's low byte is kept; the high byte always comes from highByte_.
        words.append(static_cast<quint16>((highByte_ << 8) | (field & 0xFF)));
    }
    return words;
}

void SimPelmClock::written(SimController& c, quint16 reg, quint16 value) {
    if (reg >= kFirst && reg < kFirst + kFields) {
        written_[static_cast<size_t>(reg - kFirst)] = value;
        writtenSinceApply_[static_cast<size_t>(reg - kFirst)] = true;
        return;
    }
    if (reg != kApply || value != 1) {
        return;
    }
    // Fields not written since the last apply keep the words written earlier, not the clock's
    // current values; only the weekday falls back to the clock.
    ++applies_;
    if (!writtenSinceApply_[Weekday]) {
        written_[Weekday] = weekday_;
    }
    writtenSinceApply_ = {};
    const QDate date(2000 + written_[Year], written_[Month], written_[Day]);
    const QTime time(written_[Hour], written_[Minute], written_[Second]);
    // Month 13 or hour 24, for example, make QDate or QTime invalid, and the clock then stands
    // showing the words.
    if (!date.isValid() || !time.isValid()) {
        standing_ = written_;
        return;
    }
    set(QDateTime(date, time), c.nowMs());
    // set takes the weekday from the date, so it is overwritten here with the written weekday,
    // even one that disagrees with the date.
    weekday_ = written_[Weekday];
}

}  // namespace pelm::sim
