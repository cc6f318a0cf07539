/*
 * Turns a setup page's fixed-column table into a PageTable. Reader walks the lines once, in order:
 * lines starting with an apostrophe are skipped, bracketed lines are separators, revision markers
 * or the title, and every other line is a parameter row, which for list types also takes the entry
 * lines right after it. Row tops and separator positions come from the count of both read so far,
 * so their order in the file sets the layout. The first fault sets error and stops the walk,
 * keeping what was read before it. LoadPageTable chains the file name, the file read, the parse
 * and the operator's error text.
 */
#include "setup/pages/PageTable.h"

#include <QLocale>

#include <cmath>
#include <optional>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/LowerTexts.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "setup/pages/SetupCommands.h"
#include "state/CurrentInstrument.h"

namespace pelm {

namespace {

constexpr int kTableRefusedText = 8770;
constexpr int kTableLineText = 8771;
constexpr int kTableMissingText = 8772;

// 1-based columns and widths of a parameter row.
QString field(const QString& line, int column, int width) {
    // mid clips at the line's end, so a short line gives a short or empty field instead of
    // failing; column 50 with width 15 takes indices 49 to 63.
    return line.mid(column - 1, width);
}

// The control type: a digit 0-9 is its type; a blank or any other character (a letter, a
// control character, another script's digit) is a plain box.
uint8_t controlType(const QString& text) {
    // "7" gives 7; an empty field from a short line, a blank or "a" gives 0.
    if (text.size() != 1 || text[0] < QLatin1Char('0') || text[0] > QLatin1Char('9')) {
        return 0;
    }
    return static_cast<uint8_t>(text[0].unicode() - u'0');
}

class Reader {
  public:
    Reader(const QStringList& lines, const PageTableOptions& options)
        : lines_(lines), options_(options) {}

    PageTable run() {
        // next_ can also be advanced inside row, past the list entry lines it takes.
        while (next_ < lines_.size() && table_.error.isEmpty()) {
            line(lines_[next_++]);
        }
        return table_;
    }

  private:
    // The first fault stops the reading; the operator is told the line (next_ has passed it),
    // the debug log also what is wrong with it.
    void fail(const char* why) {
        WriteLog(QStringLiteral("[LoadPageTable] line %1: ").arg(next_) + QLatin1String(why));
        table_.error = TableLineFault(static_cast<int>(next_));
    }

    void line(const QString& text) {
        if (text.startsWith(QLatin1Char('\''))) {
            return;
        }
        if (text.startsWith(QLatin1Char('['))) {
            bracket(text);
            return;
        }
        row(text);
    }

    void bracket(const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed == QLatin1String("[LINE]")) {
            // With 2 rows and 1 separator already read, the new separator lies at 3*320+200 =
            // 1160, and the next row's top at 4*320+100 = 1380, 220 below it.
            table_.separators.append(
                (static_cast<double>(table_.rows.size() + table_.separators.size())) *
                    kSetupRowPitch +
                200.0);
            table_.lastY = table_.separators.last();
            return;
        }
        if (trimmed.startsWith(QLatin1String("[REV_PAR]"))) {
            // A revision beyond the range of a number stands at its limit.
            table_.revisions.append(RoundHalfEvenTo<int>(std::trunc(Val(trimmed.mid(9)))));
            return;
        }
        // Any other bracket line is a title: its first and last characters are dropped, and a
        // later title replaces an earlier one.
        const QString title = GetLangText(text, kTitleTextLength).trimmed();
        if (title.size() < 2) {
            fail("title too short");
            return;
        }
        table_.title = title.mid(1, title.size() - 2);
    }

    void row(const QString& text) {
        if (table_.rows.size() >= kMaxTableRows) {
            fail("more than 40 rows");
            return;
        }
        PageTableRow r;
        r.text = GetLangText(text, kRowTextLength);
        // Row columns, 1-based: min, max and default at 50, 65 and 80, 15 wide each; a hex
        // register at 95 to 98; the word count at 100; the control type at 102; the format at 105
        // to 114; the lock at 115.
        const auto min = TableNumber(field(text, 50, 15));
        const auto max = TableNumber(field(text, 65, 15));
        const auto def = TableNumber(field(text, 80, 15));
        const auto reg = TableRegister(field(text, 95, 4));
        const std::optional<qint64> words = WholeNumber(field(text, 100, 1));
        if (!min || !max || !def) {
            fail("bad limit or default");
            return;
        }
        // An unreadable word count is nullopt, which equals neither 1 nor 2, so it fails here too.
        if (!reg || (words != 1 && words != 2)) {
            fail("bad register");
            return;
        }
        r.min = *min;
        r.max = *max;
        r.defaultValue = *def;
        // This override comes after the parsed limits, so it replaces whatever the file gave for
        // these rows.
        if (options_.staticSetup && r.text.startsWith(QLatin1String("P.05"))) {
            r.min = 1.0;
            r.max = 8.0;
            r.defaultValue = 1.0;
        }
        r.reg = *reg;
        r.words = static_cast<int16_t>(*words);
        r.ctlType = controlType(field(text, 102, 1));
        r.format = field(text, 105, 10).trimmed();
        const QString lock = field(text, 115, 1);
        r.locked = lock == QLatin1String("L") || lock == QLatin1String("l");
        // The first row with no separators gets 0*320+100 = 100; a third row after one separator
        // gets (2+1)*320+100 = 1060.
        r.top =
            static_cast<double>(table_.rows.size() + table_.separators.size()) * kSetupRowPitch +
            100.0;
        table_.lastY = r.top;
        if (r.ctlType == 2 || r.ctlType == 6) {
            // min 0 and max 3 give n = 3, so four entry lines are taken, entry k standing for
            // min+k.
            const qint64 n = RoundHalfEven(r.max - r.min);
            // A list below its own minimum has no entries: its value would go out as one below
            // the minimum.
            if (n < 0) {
                fail("list maximum below its minimum");
                return;
            }
            for (qint64 k = 0; k <= n; ++k) {
                // Entry lines are taken as they are, so a comment or bracket line among them
                // becomes an entry.
                if (next_ >= lines_.size()) {
                    fail("list ends early");
                    return;
                }
                r.entries.append(GetLangText(lines_[next_++], kEntryTextLength));
            }
        }
        table_.rows.append(r);
    }

    const QStringList& lines_;
    PageTableOptions options_;
    qsizetype next_ = 0;
    PageTable table_;
};

}  // namespace

// The four characters are read as 16 signed bits: "7FFF" gives 32767, while "8000" to "FFFF"
// become negative and fail, as does "0000".
std::optional<int32_t> TableRegister(const QString& field) {
    if (field.size() != 4) {
        return std::nullopt;
    }
    const auto hex = WholeNumber(field, 16);
    if (!hex) {
        return std::nullopt;
    }
    const auto reg = static_cast<int16_t>(static_cast<uint16_t>(*hex));
    if (reg < 1) {
        return std::nullopt;
    }
    return reg;
}

// The C locale comes first, so "1.5" reads the same everywhere; only when it fails is the system
// locale tried, where for example "1,5" may read.
std::optional<double> TableNumber(const QString& field) {
    const QString text = field.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        value = QLocale().toDouble(text, &ok);
    }
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

PageTable ParsePageTable(const QStringList& lines, const PageTableOptions& options) {
    return Reader(lines, options).run();
}

QString PageTableName(const QString& page, int stepCount) {
    if (page == QLatin1String("B")) {
        // A step count of 6 gives "06_BS.DAT"; page "A" gives "AS.DAT".
        return QStringLiteral("%1_BS.DAT").arg(stepCount, 2, 10, QLatin1Char('0'));
    }
    return page + QStringLiteral("S.DAT");
}

QString TableLineFault(int lineNumber) {
    return LowerText(kTableLineText, "line %1 does not read").arg(lineNumber);
}

std::optional<QStringList> ReadTableFile(const QString& name, QString& error) {
    const QString path = DataPath() + QLatin1Char('/') + name;
    QString why;
    auto lines = readTextLines(path, kMaxTextFileBytes, &why);
    if (!lines) {
        // A path with nothing at it gets its own text; any other refusal keeps the reader's
        // reason.
        error = NothingAt(path) ? LowerText(kTableMissingText, "the file is missing") : why;
    }
    return lines;
}

QString TableFault(const QString& name, const QString& why) {
    const QString path = DataPath() + QLatin1Char('/') + name;
    return LowerText(kTableRefusedText, "The table %1 cannot be used (%2).").arg(path, why);
}

PageTable LoadPageTable(const QString& page) {
    const QString name = PageTableName(page, CurrentInstrument.StepCount);
    PageTable table;
    // An unreadable file leaves a table with no rows and the read error; a file that reads is
    // replaced by the parse result, partial rows and error included.
    if (const auto lines = ReadTableFile(name, table.error)) {
        table = ParsePageTable(*lines, {CurrentInstrument.StaticSetup});
    }
    if (!table.error.isEmpty()) {
        table.error = TableFault(name, table.error);
    }
    return table;
}

}  // namespace pelm
