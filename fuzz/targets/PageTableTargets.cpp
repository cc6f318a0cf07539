// The fixed-column tables of the Pelm setup pages ("NN_BS.DAT", "AS.DAT", "FS.DAT", "SS.DAT")
// and of the alarm properties ("ES.DAT"), in each of the program's languages.
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "core/LanguageFlags.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTableFile.h"
#include "setup/pages/PageTable.h"
#include "setup/pages/SetupCommands.h"
#include "support/FuzzSupport.h"
#include "texts/Texts.h"

namespace pelm::fuzz {
namespace {

QStringList tableLines(const char* name, const uint8_t* data, std::size_t size) {
    const auto lines = readTextLines(WriteScratchFile(QLatin1String(name), Bytes(data, size)));
    if (!lines) {
        std::abort();
    }
    return *lines;
}

bool registerFits(int32_t reg) {
    return reg >= 1 && reg <= 0x7FFF;
}

// A read page holds at most 40 rows, each with a register the link can address, one or two
// words, and a list entry for each value from its minimum to its maximum.
void checkPage(const PageTable& table) {
    if (table.rows.size() > kMaxTableRows) {
        std::abort();
    }
    for (const PageTableRow& r : table.rows) {
        const bool listed = r.ctlType == 2 || r.ctlType == 6;
        if (!registerFits(r.reg) || (r.words != 1 && r.words != 2) ||
            (listed && r.entries.size() != RoundHalfEven(r.max - r.min) + 1)) {
            std::abort();
        }
    }
}

// The columns of a table line read apart from the loader (1-based, as the files' layout gives
// them).
QString column(const QString& line, int first, int width) {
    return line.mid(first - 1, width);
}

// A register column: four characters that give a hexadecimal word (blanks around it, a "0x"
// before it), read as the signed word the link sends; nothing when it says no number.
std::optional<int32_t> registerColumn(const QString& line, int first) {
    const QString text = column(line, first, 4);
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
    }
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
    }
    if (text.size() != 4 || digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c.isDigit() ||
                   (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        })) {
        return std::nullopt;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(digits.toUInt(nullptr, 16)));
}

// A number column: its text in the C locale, else in the system's.
std::optional<double> numberColumn(const QString& line, int first) {
    const QString text = column(line, first, 15).trimmed();
    bool ok = false;
    double n = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        n = QLocale().toDouble(text, &ok);
    }
    return ok && !text.isEmpty() ? std::optional<double>(n) : std::nullopt;
}

// The same number, a NaN the same as a NaN.
bool same(const std::optional<double>& said, double read) {
    return said && (*said == read || (std::isnan(*said) && std::isnan(read)));
}

bool isRowLine(const QString& line) {
    return !line.startsWith(QLatin1Char('\'')) && !line.startsWith(QLatin1Char('['));
}

// A row line beyond the rows read: only a table read with an error may stop short of it.
[[nodiscard]] bool pastTheRowsRead(qsizetype rows, qsizetype read, const QString& error) {
    if (rows < read) {
        return false;
    }
    if (error.isEmpty()) {
        std::abort();
    }
    return true;
}

// Every row read is the one its line gives, column by column, with as many list entries as its
// range holds, taken from the lines under it; a table read without an error holds a row for
// every row line.
void rowsAsTheLinesSay(const QStringList& lines, const PageTable& table, bool staticSetup) {
    qsizetype next = 0;
    qsizetype rows = 0;
    while (next < lines.size()) {
        const QString& line = lines[next++];
        if (!isRowLine(line)) {
            continue;
        }
        if (pastTheRowsRead(rows, table.rows.size(), table.error)) {
            return;
        }
        const PageTableRow& r = table.rows[rows++];
        const bool fixed = staticSetup && r.text.startsWith(QLatin1String("P.05"));
        const std::optional<double> min = fixed ? 1.0 : numberColumn(line, 50);
        const std::optional<double> max = fixed ? 8.0 : numberColumn(line, 65);
        const std::optional<double> def = fixed ? 1.0 : numberColumn(line, 80);
        const QString lock = column(line, 115, 1);
        const QString type = column(line, 102, 1);
        // A digit 0-9 is its type; a blank or any other character a plain box.
        const bool digit =
            type.size() == 1 && type[0] >= QLatin1Char('0') && type[0] <= QLatin1Char('9');
        const int expectedType = digit ? type[0].unicode() - '0' : 0;
        if (!same(min, r.min) || !same(max, r.max) || !same(def, r.defaultValue) ||
            registerColumn(line, 95) != r.reg || Val(column(line, 100, 1)) != r.words ||
            expectedType != r.ctlType || column(line, 105, 10).trimmed() != r.format ||
            (lock.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0) != r.locked) {
            std::abort();
        }
        if (r.ctlType != 2 && r.ctlType != 6) {
            continue;
        }
        const qint64 entries = RoundHalfEven(r.max - r.min) + 1;
        if (r.entries.size() != entries || next + entries > lines.size()) {
            std::abort();
        }
        for (qsizetype k = 0; k < entries; ++k) {
            if (r.entries[k] != GetLangText(lines[next + k], kEntryTextLength)) {
                std::abort();
            }
        }
        next += entries;
    }
    if (rows != table.rows.size()) {
        std::abort();
    }
}

// The edit mask of an alarm line: a blank field locks every bit; an alarm whose field holds
// anything but a whole number is not read.
std::optional<int16_t> maskColumn(const QString& line) {
    const QString field = column(line, 110, 3);
    if (field.trimmed().isEmpty()) {
        return 0;
    }
    const std::optional<qint64> mask = WholeNumber(field);
    return mask ? std::optional<int16_t>(static_cast<int16_t>(*mask)) : std::nullopt;
}

// Every alarm read is the one its line gives, column by column; a table read without an error
// holds an alarm for every alarm line.
void alarmsAsTheLinesSay(const QStringList& lines, const AlarmTableFile& table) {
    qsizetype rows = 0;
    for (const QString& line : lines) {
        if (!isRowLine(line)) {
            continue;
        }
        if (pastTheRowsRead(rows, table.rows.size(), table.error)) {
            return;
        }
        const AlarmTableRow& r = table.rows[rows++];
        const auto word = [](const std::optional<double>& n) {
            return n ? std::optional<int32_t>(RoundHalfEvenTo<int16_t>(*n)) : std::nullopt;
        };
        if (word(numberColumn(line, 50)) != r.defFlags ||
            word(numberColumn(line, 80)) != r.defDelay || registerColumn(line, 65) != r.flagsReg ||
            registerColumn(line, 95) != r.delayReg || maskColumn(line) != r.editMask) {
            std::abort();
        }
    }
}

}  // namespace

int SetupPageTable(const uint8_t* data, std::size_t size) {
    Prepare();
    const QStringList lines = tableLines("AS.DAT", data, size);
    for (const char* language : kLanguageCodes) {
        SetLanguage(QLatin1String(language));
        for (const bool staticSetup : {false, true}) {
            const PageTable table = ParsePageTable(lines, {staticSetup});
            checkPage(table);
            rowsAsTheLinesSay(lines, table, staticSetup);
        }
    }
    SetLanguage(QStringLiteral("ENG"));
    return 0;
}

// A read table holds at most the 16 alarms of the transfers, each with two registers the link
// can address.
int AlarmPropertyTable(const uint8_t* data, std::size_t size) {
    Prepare();
    const QStringList lines = tableLines("ES.DAT", data, size);
    for (const char* language : kLanguageCodes) {
        SetLanguage(QLatin1String(language));
        const AlarmTableFile table = ParseAlarmTable(lines);
        if (table.rows.size() > kMaxAlarmRows) {
            std::abort();
        }
        alarmsAsTheLinesSay(lines, table);
        for (const AlarmTableRow& r : table.rows) {
            if (!registerFits(r.flagsReg) || !registerFits(r.delayReg)) {
                std::abort();
            }
        }
    }
    SetLanguage(QStringLiteral("ENG"));
    return 0;
}

}  // namespace pelm::fuzz
