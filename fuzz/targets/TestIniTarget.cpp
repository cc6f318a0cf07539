// The capacitor-bank test's settings file "Test.ini".
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "setup/pages/TestSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The position a CT line names, read on its own terms: one number between blanks (a sign, digits
// with at most one point, at least one digit) and nothing else, rounded to a whole position of
// the list; -1 for any other line (a letter, a control character, another script's digit, two
// numbers, a number out of the list). A line of blanks alone names none either, where Val would
// read 0: the reader's known limit, kept.
qint64 namedPosition(const QString& line, int entries) {
    qsizetype i = 0;
    qsizetype end = line.size();
    while (i < end && isBlank(line[i])) {
        ++i;
    }
    while (end > i && isBlank(line[end - 1])) {
        --end;
    }
    if (i == end) {
        return -1;  // blank: the known limit
    }
    if (line[i] == QLatin1Char('+') || line[i] == QLatin1Char('-')) {
        ++i;
    }
    int digits = 0;
    int points = 0;
    for (; i < end; ++i) {
        if (isDigit(line[i])) {
            ++digits;
        } else if (line[i] == QLatin1Char('.') && points == 0) {
            ++points;
        } else {
            return -1;
        }
    }
    if (digits == 0) {
        return -1;
    }
    const qint64 position = RoundHalfEven(Val(line));
    return position >= 0 && position < entries ? position : -1;
}

}  // namespace

// What was read is what the file's lines say: the parameter file, the tolerances and the notes
// each its whole line, the CT position the number its line holds when that is a position of the
// list and the line holds nothing else, and no position otherwise. Written back by our own writer,
// it reads again the same, for both lengths of the CT list.
int TestIni(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray bytes = Bytes(data, size);
    const QString path = WriteScratchFile(QStringLiteral("Test.ini"), bytes);
    const QStringList lines = LinesOf(bytes);
    const auto line = [&lines](int n) { return n < lines.size() ? lines[n] : QString(); };
    for (const int entries : {101, 109}) {
        const TestSettings read = ReadTestIni(path, entries);
        if (read.ctPosition < -1 || read.ctPosition >= entries) {
            std::abort();
        }
        if (read.parFile != line(0) || read.toleranceMin != line(2) ||
            read.tolerancePlu != line(3) || read.notes[0] != line(4) || read.notes[1] != line(5) ||
            read.notes[2] != line(6)) {
            std::abort();
        }
        if (read.ctPosition != namedPosition(line(1), entries)) {
            std::abort();
        }
        const QString again = QDir(ScratchFolder()).filePath(QStringLiteral("Test-again.ini"));
        if (!WriteTestIni(again, read) || !(ReadTestIni(again, entries) == read)) {
            std::abort();
        }
    }
    return 0;
}

}  // namespace pelm::fuzz
