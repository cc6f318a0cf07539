// The capacitor-bank test's settings file "Test.ini".
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "setup/pages/TestSettings.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

// Whatever the file holds, what was read is written back by our own writer and reads again
// the same, for both lengths of the CT list.
int TestIni(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString path = WriteScratchFile(QStringLiteral("Test.ini"), Bytes(data, size));
    for (const int entries : {101, 109}) {
        const TestSettings read = ReadTestIni(path, entries);
        if (read.ctPosition < -1 || read.ctPosition >= entries) {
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
