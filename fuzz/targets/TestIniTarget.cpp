// The capacitor-bank test's settings file "Test.ini".
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "setup/pages/TestSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

// What was read is what the file's lines say: the parameter file, the tolerances and the notes
// each its whole line, the CT position the number its line begins with when that is a position
// of the list. Written back by our own writer, it reads again the same, for both lengths of the
// CT list.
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
        if (read.ctPosition >= 0 && ct != read.ctPosition) {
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
