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
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

int CommandLine(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString line = fromCp1252(Bytes(data, size));
    static_cast<void>(ParseCommandLine(line));
    static_cast<void>(LeggoCommandLine(line));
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
