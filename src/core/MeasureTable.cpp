#include "core/MeasureTable.h"

#include "state/CurrentDevice.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/LowerTexts.h"
#include "base/NumberText.h"
#include "base/SafePath.h"
#include "base/TellOnce.h"
#include "base/TextFile.h"
#include "base/TextHelpers.h"
#include "core/SettingsFile.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int MaxDecimals = 9;
constexpr int kMeasureTableRefusedText = 8768;
constexpr char kMeasureTableRefusedEnglish[] =
    "The measure table %1 cannot be read (%2). The measures keep the table loaded before.";

std::optional<size_t> familyIndex(uint8_t deviceType) {
    const std::optional<int> index = FamilyIndex(deviceType);
    return index ? std::optional<size_t>(static_cast<size_t>(*index)) : std::nullopt;
}

// A number field of a line: the number it begins with, as the tables have always been read (a
// field without digits is 0, so a comment that begins with a blank is entry 0 of zeros).
int16_t decimalField(const QString& line, int first, int count) {
    return RoundHalfEvenTo<int16_t>(Val(Columns(line, first, count)));
}

QString displayFormat(int digits, int decimals) {
    QString format = QString(digits - 1, QLatin1Char('#')) + QLatin1Char('0');
    if (decimals >= 1) {
        format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    }
    return format;
}

// The file of that name in the folder; when the exact name is missing, a file whose name
// differs only in case (the tables come from editions made on a case-blind file system).
std::optional<QString> findDataFile(const QString& folder, const QString& fileName) {
    const auto exact = fileInFolder(folder, fileName);
    if (!exact) {
        return std::nullopt;
    }
    if (QFileInfo::exists(*exact)) {
        return exact;
    }
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
            return QDir(folder).filePath(name);
        }
    }
    return exact;
}

}  // namespace

QString MeasureTableFileName(uint8_t deviceType) {
    const auto index = familyIndex(deviceType);
    if (!index) {
        return {};
    }
    if (*index == 0) {
        return QStringLiteral("Main_MT.DAT");
    }
    QString family = TrimBlanks(CustomSettings.FamilyNameB[deviceType]);
    if (family.isEmpty()) {
        family = deviceType == 3 ? QStringLiteral("Tarv") : QStringLiteral("Nesk");
    }
    return family + QStringLiteral("_MT.DAT");
}

void ReadMeasureTableLines(const QStringList& lines, int languageIndex, MeasureTableRecord& table) {
    const int language = std::clamp(languageIndex, 1, 5);
    int16_t count = 0;
    for (const QString& line : lines) {
        if (TrimBlanks(line).isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('\''))) {
            continue;
        }
        const int16_t n = decimalField(line, 1, 3);
        if (n < 0 || n >= MeasureEntryCount) {
            WriteLog(QStringLiteral("[CaricaTabellaMT] entry out of range: ") + QString::number(n));
            continue;
        }
        MeasureEntryRecord& e = table.Entries[static_cast<size_t>(n)];
        // Registers are read unsigned: 8000 hexadecimal and above stay positive.
        const qint64 reg =
            RoundHalfEven(Val(QStringLiteral("&H") + TrimBlanks(Columns(line, 5, 4))));
        e.Register = static_cast<int32_t>(std::clamp<qint64>(reg, 0, 0xFFFF));
        e.Number = decimalField(line, 10, 2);
        e.Digits = std::max<int16_t>(1, decimalField(line, 13, 2));
        e.Decimals = std::clamp<int16_t>(decimalField(line, 16, 2), 0, MaxDecimals);
        e.Unit = TrimBlanks(Columns(line, 19, 9));
        e.ValueType = static_cast<uint8_t>(std::clamp<int16_t>(decimalField(line, 32, 1), 0, 255));
        const bool loggable = line.size() < 35 || line.at(34) != QLatin1Char(' ');
        // An entry named on two marked lines stands twice in the list, as the data-log window
        // has always offered it; its fields are the later line's.
        if (loggable && count < MeasureEntryCount) {
            table.LoggableMeasures[static_cast<size_t>(count)] = n;
            ++count;
        }
        e.Tag = TrimBlanks(Columns(line, 40, 9));
        e.ShortText = TrimBlanks(Columns(line, language * 50, 10));
        e.Description = TrimBlanks(Columns(line, language * 50 + 10, 40));
        e.Scale = static_cast<float>(std::pow(10.0, -e.Decimals));
        e.Format = displayFormat(e.Digits, e.Decimals);
    }
    table.LoggableCount = count;
}

bool CaricaTabellaMT(uint8_t deviceType, const QString& fileName) {
    const auto index = familyIndex(deviceType);
    if (!index) {
        return false;
    }
    const QString folder = DataFolder.isEmpty() ? DataPath() : DataFolder;
    const auto path = findDataFile(folder, fileName);
    QString why = QStringLiteral("not a file name");
    const auto lines = path ? readTextLines(*path, kMaxTextFileBytes, &why) : std::nullopt;
    if (!lines) {
        WriteLog(QStringLiteral("[CaricaTabellaMT] cannot read ") + path.value_or(fileName) +
                 QStringLiteral(": ") + why);
        // A table that is not there leaves the measures as they were; one refused (a folder or
        // a FIFO in its place, a file far too large) does the same, and the operator hears of
        // it once, not at every identification.
        if (path && !NothingAt(*path)) {
            TellOnce(
                QStringLiteral("[CaricaTabellaMT]"),
                LowerText(kMeasureTableRefusedText, kMeasureTableRefusedEnglish).arg(*path, why));
        }
        return false;
    }
    ReadMeasureTableLines(*lines, LanguageIndex, MeasureTables[*index]);
    return true;
}

void RetranslateMeasureTables() {
    for (const uint8_t deviceType : {uint8_t{1}, uint8_t{3}, uint8_t{4}}) {
        if (MeasureTableOf(deviceType).LoggableCount > 0) {
            static_cast<void>(CaricaTabellaMT(deviceType, MeasureTableFileName(deviceType)));
        }
    }
}

}  // namespace pelm
