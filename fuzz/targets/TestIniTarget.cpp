// The capacitor-bank test's settings file "Test.ini".
#include <QDir>
#include <QStringDecoder>

#include <cstdlib>

#include "FuzzTargets.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "setup/pages/TestSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

// The lines of one of the program's own text files: UTF-8 after the UTF-8 mark, as the program
// writes them, else Windows-1252 as an older file has them.
QStringList ownLines(const QByteArray& bytes) {
    static const QByteArray mark("\xEF\xBB\xBF");
    if (!bytes.startsWith(mark)) {
        return LinesOf(bytes);
    }
    // Behind the one mark every character counts, a U+FEFF as any other.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return splitTextLines(utf8.decode(bytes.mid(mark.size())));
}

}  // namespace

// What was read is what the file's lines say: the parameter file, the tolerances and the notes
// each its whole line, the CT position the number its line begins with when that is a position
// of the list. Written back by our own writer, it reads again the same, for both lengths of the
// CT list.
int TestIni(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray bytes = Bytes(data, size);
    const QString path = WriteScratchFile(QStringLiteral("Test.ini"), bytes);
    const QStringList lines = ownLines(bytes);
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
