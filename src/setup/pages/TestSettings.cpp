#include "setup/pages/TestSettings.h"

#include <QRegularExpression>

#include "base/NumberText.h"
#include "base/OwnTextFile.h"
#include "base/RegularFile.h"
#include "state/AppFolders.h"

namespace pelm {

namespace {

enum Line { ParFile, CtPosition, ToleranceMin, TolerancePlu, Note0, Note1, Note2, LineCount };

// A CT line names a position only when it holds a number and nothing else, blanks around it
// aside: a line with damage inside ("2x3") is not read as the digits before the damage.
int ctPosition(const QString& line, int ctEntries) {
    static const QRegularExpression number(
        QStringLiteral("^[ \\t]*[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)[ \\t]*$"));
    if (!number.match(line).hasMatch()) {
        return -1;
    }
    const qint64 position = RoundHalfEven(Val(line));
    return position >= 0 && position < ctEntries ? static_cast<int>(position) : -1;
}

}  // namespace

QString TestIniPath() {
    return AppFolders.UserDataDir + QStringLiteral("Test.ini");
}

TestSettings ParseTestIni(const QStringList& lines, int ctEntries) {
    TestSettings s;
    const auto line = [&lines](int n) { return n < lines.size() ? lines[n] : QString(); };
    s.parFile = line(ParFile);
    s.ctPosition = ctPosition(line(CtPosition), ctEntries);
    s.toleranceMin = line(ToleranceMin);
    s.tolerancePlu = line(TolerancePlu);
    s.notes = {line(Note0), line(Note1), line(Note2)};
    return s;
}

QStringList TestIniLines(const TestSettings& s) {
    const QString ct = s.ctPosition >= 0 ? QStringLiteral(" %1 ").arg(s.ctPosition)
                                         : QStringLiteral("%1 ").arg(s.ctPosition);
    QStringList lines{s.parFile, ct, s.toleranceMin, s.tolerancePlu};
    for (const QString& note : s.notes) {
        lines << note;
    }
    Q_ASSERT(lines.size() == LineCount);
    return lines;
}

TestSettings ReadTestIni(const QString& path, int ctEntries, QString* refused) {
    QString why;
    const auto lines = readOwnTextLines(path, &why);
    if (lines) {
        return ParseTestIni(*lines, ctEntries);
    }
    // A file that is not there yet is the first run of the test, no refusal.
    if (refused != nullptr && !NothingAt(path)) {
        *refused = why;
    }
    return TestSettings{};
}

bool WriteTestIni(const QString& path, const TestSettings& settings, QString* why) {
    return writeOwnTextLines(path, TestIniLines(settings), why);
}

}  // namespace pelm
