/*
 * Turns the lines of an alarm table file into an AlarmTableFile. Lines starting with an apostrophe
 * are skipped, "[LINE]" adds a separator, any other bracketed line sets the title, and every other
 * line is an alarm row read from fixed columns. Rows and separators share one vertical sequence,
 * so each takes the next step of kSetupRowPitch. The first bad line stops parsing and sets error,
 * and LoadAlarmTable prefixes that error with the file's name.
 */
#include "setup/pages/AlarmTableFile.h"

#include <algorithm>
#include <optional>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/SetupCommands.h"
#include "state/Language.h"

namespace pelm {

namespace {

// column is 1-based. A line too short for the field gives a shorter or empty text.
QString field(const QString& line, int column, int width) {
    return line.mid(column - 1, width);
}

// The alarm texts have no fall-back: a line that ends before the column gives no text.
QString alarmText(const QString& line) {
    // Languages not listed read from column 1. FRA, for example, reads kRowTextLength characters
    // starting at column 170.
    int column = 1;
    if (LanguageCode == QLatin1String("ITA")) {
        column = 120;
    } else if (LanguageCode == QLatin1String("FRA")) {
        column = 170;
    } else if (LanguageCode == QLatin1String("ESP")) {
        column = 220;
    } else if (LanguageCode == QLatin1String("DEU")) {
        column = 270;
    }
    return line.mid(column - 1, kRowTextLength);
}

}  // namespace

AlarmTableFile ParseAlarmTable(const QStringList& lines) {
    AlarmTableFile t;
    // The first fault stops the reading; the operator is told the line, the debug log also what
    // is wrong with it.
    int lineNumber = 0;
    // lineNumber is captured by reference, so the fault names the line being read.
    const auto fail = [&t, &lineNumber](const QString& why) {
        WriteLog(QStringLiteral("[LoadAlarmTable] line %1: ").arg(lineNumber) + why);
        t.error = TableLineFault(lineNumber);
    };
    for (const QString& line : lines) {
        ++lineNumber;
        if (line.startsWith(QLatin1Char('\''))) {
            continue;
        }
        // This counts the rows and separators placed so far. After 2 rows and 1 separator it is 3,
        // so the next row's top is 3 pitches plus 200 and a separator's y is 3 pitches plus 300.
        const auto count = static_cast<double>(t.rows.size() + t.separators.size());
        if (line.startsWith(QLatin1Char('['))) {
            if (line.trimmed() == QLatin1String("[LINE]")) {
                t.separators.append(count * kSetupRowPitch + 300.0);
                t.lastY = t.separators.last();
                continue;
            }
            const QString title = GetLangText(line, kTitleTextLength).trimmed();
            if (title.size() < 2) {
                fail(QStringLiteral("title too short"));
                return t;
            }
            // The first and last characters are dropped: "[Alarms]" gives "Alarms".
            t.title = title.mid(1, title.size() - 2);
            continue;
        }
        // A 17th alarm line is refused.
        if (t.rows.size() >= kMaxAlarmRows) {
            fail(QStringLiteral("more than 16 alarms"));
            return t;
        }
        AlarmTableRow r;
        r.text = alarmText(line);
        // Flags are read from columns 50–64 with their register in 65–68, and the delay from
        // columns 80–94 with its register in 95–98.
        const auto flags = TableNumber(field(line, 50, 15));
        const auto delay = TableNumber(field(line, 80, 15));
        const auto flagsReg = TableRegister(field(line, 65, 4));
        const auto delayReg = TableRegister(field(line, 95, 4));
        if (!flags || !delay || !flagsReg || !delayReg) {
            fail(QStringLiteral("alarm %1: bad number").arg(t.rows.size() + 1));
            return t;
        }
        // Halves round to the even neighbour before the value is narrowed to 16 bits.
        r.defFlags = RoundHalfEvenTo<int16_t>(*flags);
        r.defDelay = RoundHalfEvenTo<int16_t>(*delay);
        r.flagsReg = *flagsReg;
        r.delayReg = *delayReg;
        // A line that ends before the mask lets the operator change nothing; a mask with damage
        // inside is refused, not read as the digits before it.
        const QString maskField = field(line, 110, 3);
        const std::optional<qint64> mask = BlankOrWholeNumber(maskField);
        if (!mask) {
            fail(QStringLiteral("alarm %1: bad edit mask").arg(t.rows.size() + 1));
            return t;
        }
        // The three-character mask is clamped into the int16 range.
        r.editMask = static_cast<int16_t>(std::clamp<qint64>(*mask, -32768, 32767));
        r.top = count * kSetupRowPitch + 200.0;
        t.lastY = r.top;
        t.rows.append(r);
    }
    return t;
}

AlarmTableFile LoadAlarmTable(const QString& page) {
    // For example, page "E" reads "ES.DAT".
    const QString name = page + QStringLiteral("S.DAT");
    AlarmTableFile table;
    // When the file cannot be read, ParseAlarmTable is not run and the read error stays in
    // table.error.
    if (const auto lines = ReadTableFile(name, table.error)) {
        table = ParseAlarmTable(*lines);
    }
    if (!table.error.isEmpty()) {
        table.error = TableFault(name, table.error);
    }
    return table;
}

}  // namespace pelm
