// Texts from the command line, number fields of files, the period boxes, and the stored
// password.
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <cstdlib>

#include "FuzzTargets.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "core/CommandLine.h"
#include "core/PasswordStore.h"
#include "datalog/PeriodText.h"
#include "state/AccessFlags.h"
#include "state/CommandLineOptions.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

// Each switch is taken exactly when its word stands in the upper-cased line, its value from
// the characters after it: "/CUSTOM" and "/LOADFILE" the rest of the line as typed, "/DT" and
// "/COM:" the number there.
int CommandLine(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString line = fromCp1252(Bytes(data, size));
    QString upper = line;
    for (QChar& c : upper) {
        c = c.toUpper();
    }
    const auto at = [&upper](const char* word) { return upper.indexOf(QLatin1String(word)); };
    const auto rest = [&line, &at](const char* word, int offset) {
        const qsizetype start = at(word) + offset;
        return start < line.size() ? line.mid(start) : QString();
    };
    // The number in the count characters that begin offset characters after the word.
    const auto number = [&upper, &at](const char* word, int offset, int count) {
        return RoundHalfEvenTo<int16_t>(Val(upper.mid(at(word) + offset, count)));
    };
    const CommandLineSwitches s = ParseCommandLine(line);
    const CommandLineOptionsRecord& o = s.options;
    const bool custom = at("/CUSTOM") >= 0;
    const bool loadFile = at("/LOADFILE") >= 0;
    if (o.DebugMode != (at("/DEBUG") >= 0) || s.noInstanceCheck != (at("/NO_PI") >= 0) ||
        s.userLogin != (at("/PWOK") >= 0) || s.advancedLogin != (at("/EXPOK") >= 0) ||
        o.DtGiven != (at("/DT") >= 0) || o.DebugLog != (at("/LOG") >= 0) ||
        o.StatSwitch != (at("/STAT") >= 0) || o.CustomFolderGiven != custom ||
        s.loadFileGiven != loadFile || (custom && o.CustomFolder != rest("/CUSTOM", 8)) ||
        (loadFile && s.loadFile != rest("/LOADFILE", 10)) ||
        o.ComPortOverride != (at("/COM:") < 0 ? 0 : number("/COM:", 6, 2)) ||
        (!o.DtGiven && o.DtPause != 0) || (o.DtGiven && o.DtPause != number("/DT", 4, 3))) {
        std::abort();
    }
    // Reading it twice gives the same.
    const CommandLineSwitches again = ParseCommandLine(line);
    if (again.loadFile != s.loadFile || again.options.CustomFolder != o.CustomFolder) {
        std::abort();
    }
    // Taken, the switches are the program's: its options those read, and the level each login
    // switch grants.
    UserLogin = false;
    AdvancedLogin = false;
    AccessLevel = -1;
    if (LeggoCommandLine(line) &&
        (CommandLineOptions.DebugMode != o.DebugMode || CommandLineOptions.DtPause != o.DtPause ||
         CommandLineOptions.ComPortOverride != o.ComPortOverride ||
         CommandLineOptions.CustomFolder != o.CustomFolder ||
         CommandLineOptions.StatSwitch != o.StatSwitch ||
         CommandLineOptions.DebugLog != o.DebugLog || AdvancedLogin != s.advancedLogin ||
         UserLogin != (s.userLogin || s.advancedLogin) ||
         AccessLevel != (s.advancedLogin ? 1 : 0))) {
        std::abort();
    }
    CommandLineOptions = {};
    return 0;
}

int NumberText(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray input = Bytes(data, size);
    const qsizetype cut = input.indexOf('\n');
    const QString number = fromCp1252(cut < 0 ? input : input.left(cut));
    const QString pattern = cut < 0 ? QString() : fromCp1252(input.mid(cut + 1));
    const double value = Val(number);
    static_cast<void>(RoundHalfEven(value));
    static_cast<void>(RoundHalfEvenTo<int16_t>(value));
    static_cast<void>(FormatNumber(value, pattern));
    // What the formatter writes without a pattern reads back as the same number.
    if (std::isfinite(value) && std::fabs(value) < 1e15 && value == std::trunc(value)) {
        if (Val(FormatNumber(value, QString())) != value) {
            std::abort();
        }
    }
    return 0;
}

// A date or time that the period boxes read is written back in their form and reads the same,
// in the short date form of each of the program's languages.
int PeriodText(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString text = fromCp1252(Bytes(data, size));
    const QLocale before;
    for (const char* name : {"en_US", "it_IT", "fr_FR", "de_DE", "es_ES"}) {
        QLocale::setDefault(QLocale(QLatin1String(name)));
        const std::optional<QDate> date = ReadShortDate(text);
        if (date && ReadShortDate(ShortDateText(*date)) != date) {
            std::abort();
        }
    }
    QLocale::setDefault(before);
    const std::optional<QTime> time = ReadTimeOfDay(text);
    if (time && ReadTimeOfDay(TimeOfDayText(*time)) != time) {
        std::abort();
    }
    return 0;
}

int PasswordStore(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const QString folder = QDir(ScratchFolder()).filePath(QStringLiteral("password"));
    QDir().mkpath(folder);
    QFile::remove(PasswordKeyPath(folder));
    if (pieces.size() > 1) {
        static_cast<void>(WriteScratchFile(QStringLiteral("password/Password.key"), pieces[0]));
    }
    const QString stored = QString::fromLatin1(pieces.back());
    static_cast<void>(UnprotectPassword(stored, folder));
    static_cast<void>(UnprotectPassword(QLatin1String(ProtectedPasswordMark) + stored, folder));
    // Whatever the key file held, a password sealed now opens again to itself.
    const QString plain = fromCp1252(pieces.back());
    const auto sealed = ProtectPassword(plain, folder);
    if (sealed && UnprotectPassword(*sealed, folder) != plain) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
