// The capacitor-bank test's settings file "Test.ini".
#include <QDir>

#include <algorithm>
#include <cstdlib>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "setup/pages/TestSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

namespace {

// A line that holds a character no number is written with (a letter, a control character,
// another script's digit) names no position.
bool onlyNumberCharacters(const QString& line) {
    return std::all_of(line.cbegin(), line.cend(),
                       [](QChar c) { return QStringLiteral(" \t0123456789+-.").contains(c); });
}

}  // namespace

// What was read is what the file's lines say: the parameter file, the tolerances and the notes
// each its whole line, the CT position the number its line holds when that is a position of the
// list and the line holds nothing else. Written back by our own writer, it reads again the same,
// for both lengths of the CT list.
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
        const qint64 ct = RoundHalfEven(Val(line(1)));
        if (read.ctPosition >= 0 && (ct != read.ctPosition || !onlyNumberCharacters(line(1)))) {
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
