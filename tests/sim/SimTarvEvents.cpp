/*
 * Holds the Tarv event log as 86-byte records and serves it through two registers. A marker read
 * packs the event count and a sequence byte. Writing 1 to the marker rewinds the cursor. Each
 * 43-register read at the next-event register returns the record at the cursor and advances it.
 * add() and clear() both change the sequence, so a reader polling the marker can tell that the log
 * changed.
 */
#include "sim/SimTarvEvents.h"

#include "base/Cp1252.h"
#include "sim/SimController.h"

namespace pelm::sim {
namespace {

constexpr int kMaxEvents = 255;
constexpr int kEventCharacters = 86;

// The third leftJustified argument truncates, so each field is exactly width characters before
// conversion to code page 1252.
QByteArray Field(const QString& text, int width) {
    return toCp1252(text.leftJustified(width, QLatin1Char(' '), true));
}

}  // namespace

QByteArray SimTarvEvents::eventBytes(const QString& date, const QString& time, const QString& code,
                                     const QString& text) {
    // The fields and their separators take 10+1+8+1+5+1+60 = 86 characters; the resize pins the
    // record to that length.
    QByteArray b =
        Field(date, 10) + ' ' + Field(time, 8) + ' ' + Field(code, 5) + ' ' + Field(text, 60);
    b.resize(kEventCharacters, ' ');
    return b;
}

void SimTarvEvents::add(const QString& date, const QString& time, const QString& code,
                        const QString& text) {
    // The oldest event is dropped once 255 are held, so the count always fits the marker's high
    // byte.
    if (events_.size() >= kMaxEvents) {
        events_.removeFirst();
    }
    events_.append(eventBytes(date, time, code, text));
    // quint8 wraps from 255 to 0.
    ++sequence_;
}

void SimTarvEvents::clear() {
    events_.clear();
    ++sequence_;
}

void SimTarvEvents::seed() {
    add(QStringLiteral("05/01/2026"), QStringLiteral("08:15:00"), QStringLiteral("A01"),
        QStringLiteral("Power on"));
    add(QStringLiteral("05/01/2026"), QStringLiteral("08:20:12"), QStringLiteral("A07"),
        QStringLiteral("Voltage    too   high"));
    add(QStringLiteral("05/01/2026"), QStringLiteral("09:02:40"), QStringLiteral("M12"),
        QStringLiteral("Manual mode"));
}

std::optional<QList<quint16>> SimTarvEvents::read(SimController& /*c*/, quint16 reg, int n) {
    if (reg == kMarker && n == 1) {
        // For example, 3 events at sequence 5 read as 0x0305.
        return QList<quint16>{static_cast<quint16>((events_.size() << 8) | sequence_)};
    }
    // Any other register or count goes unanswered here. A read past the last event gives a blank
    // record, and the cursor still advances.
    if (reg != kNextEvent || n != kEventRegisters) {
        return std::nullopt;
    }
    const QByteArray event =
        cursor_ < events_.size() ? events_[cursor_] : QByteArray(kEventCharacters, ' ');
    ++cursor_;
    QList<quint16> words;
    for (int i = 0; i < kEventRegisters; ++i) {
        words.append(static_cast<quint16>((static_cast<quint8>(event[2 * i]) << 8) |
                                          static_cast<quint8>(event[2 * i + 1])));
    }
    return words;
}

void SimTarvEvents::written(SimController& /*c*/, quint16 reg, quint16 value) {
    if (reg == kMarker && value == 1) {
        cursor_ = 0;
    }
}

}  // namespace pelm::sim
