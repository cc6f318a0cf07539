/*
 * Fetches a model's firmware catalogue from the update server into the shared FirmwareList and
 * answers questions on it: which entry to offer a device, whether an entry is new, what the
 * family's gate says, and a firmware's release note. Leggi_Lista_Firmware clears the list on a
 * model or family change, fetches, and hands the body to ReadFirmwareCatalogue. That function runs
 * each line through readKey into a separate vector, moved into the list only after the last line.
 * FirmwareList.Stage advances as reading goes and is the number logged on failure.
 */
#include "update/FirmwareCatalogue.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/NumberText.h"
#include "base/SafePath.h"
#include "base/TextHelpers.h"
#include "update/UpdateCheck.h"
#include "update/UpdateHttp.h"

namespace pelm {
namespace {

constexpr uint8_t kStageFetch = 10;
constexpr uint8_t kStageSplit = 12;
constexpr uint8_t kStageFirstLine = 14;

// Decodes Windows-1252, splits on LF and drops a trailing CR, so CR LF and LF files give the same
// lines. An empty body still gives one empty line.
QStringList documentLines(const QByteArray& body) {
    QStringList lines = fromCp1252(body).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

std::optional<qint64> wholeNumber(const QString& value, qint64 low, qint64 high) {
    // Val's result is rounded half to even before the inclusive range test, so "2.5" gives 2 and
    // "255.5" gives 256, which a byte key refuses.
    const qint64 n = RoundHalfEven(Val(value));
    if (n < low || n > high) {
        return std::nullopt;
    }
    return n;
}

void failRead(uint8_t stage) {
    FirmwareList.Failed = true;
    WriteLog(QStringLiteral("Errore NewFirmwareCheck ERR: ") + QString::number(stage));
}

// One key line into the open entry of the entries being read; false when the read must stop.
bool readKey(const QString& key, const QString& value, int& entry,
             std::vector<FirmwareEntry>& entries, bool& complete) {
    struct ByteKey {
        const char* key;
        uint8_t stage;
        uint8_t FirmwareEntry::*field;
    };
    struct TextKey {
        const char* key;
        uint8_t stage;
        QString FirmwareEntry::*field;
    };
    // Each table maps a key to its progress code and, through a pointer to member, the field it
    // fills.
    static const ByteKey byteKeys[] = {{"[SW_F]", 18, &FirmwareEntry::SwLast},
                                       {"[HWRV]", 20, &FirmwareEntry::HwRevision}};
    static const TextKey textKeys[] = {{"[FILE]", 22, &FirmwareEntry::FileName},
                                       {"[CHCK]", 26, &FirmwareEntry::Crc},
                                       {"[CHKF]", 31, &FirmwareEntry::FwChecksum},
                                       {"[DATE]", 28, &FirmwareEntry::Date},
                                       {"[MSSG]", 30, &FirmwareEntry::Message}};
    // [SW_I] opens a new entry: the index moves up by one and the vector grows by one, so entry
    // always names the last element. A value outside 0..255 stops the read.
    if (key == QLatin1String("[SW_I]")) {
        FirmwareList.Stage = 16;
        const auto n = wholeNumber(value, 0, 255);
        if (!n) {
            return false;
        }
        ++entry;
        entries.resize(static_cast<std::size_t>(entry) + 1);
        entries[static_cast<std::size_t>(entry)] = FirmwareEntry{};
        entries[static_cast<std::size_t>(entry)].SwFirst = static_cast<uint8_t>(*n);
        return true;
    }
    // [FEND] only records completeness; lines after it are still read.
    if (key == QLatin1String("[FEND]")) {
        FirmwareList.Stage = 32;
        complete = true;
        return true;
    }
    const auto find = [&key](const auto& table) -> decltype(&table[0]) {
        for (const auto& k : table) {
            if (key == QLatin1String(k.key)) {
                return &k;
            }
        }
        return nullptr;
    };
    const ByteKey* byteKey = find(byteKeys);
    const TextKey* textKey = find(textKeys);
    const bool isSize = key == QLatin1String("[SIZE]");
    // A line whose first six characters are no known key, an empty line included, is passed over
    // without touching the stage.
    if (byteKey == nullptr && textKey == nullptr && !isSize) {
        return true;  // not a key of the catalogue
    }
    FirmwareList.Stage = byteKey ? byteKey->stage : textKey ? textKey->stage : 24;
    // Any other key before the first [SW_I] has no entry to fill, and the read fails with that
    // key's stage.
    if (entry < 0) {
        return false;
    }
    FirmwareEntry& e = entries[static_cast<std::size_t>(entry)];
    if (textKey != nullptr) {
        // Text values are stored unchecked; a key repeated within one entry keeps its last value.
        e.*(textKey->field) = value;
        return true;
    }
    const auto n = byteKey ? wholeNumber(value, 0, 255)
                           : wholeNumber(value, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
    if (!n) {
        return false;
    }
    if (byteKey) {
        e.*(byteKey->field) = static_cast<uint8_t>(*n);
    } else {
        e.Size = static_cast<int32_t>(*n);
    }
    return true;
}

QUrl familyUrl(uint8_t familyCode, const QString& relative) {
    const QString folder = FamilyUpdateFolder(familyCode);
    return folder.isEmpty() ? QUrl() : UpdateServerUrl(folder + relative);
}

QString encodedName(const QString& name) {
    // Percent-encoding keeps a name with spaces or slashes one path segment: "A B" becomes
    // "A%20B".
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

}  // namespace

QString FamilyUpdateFolder(uint8_t familyCode) {
    switch (familyCode) {
        case 3:
            return QStringLiteral("/update/tarv/");
        case 4:
            return QStringLiteral("/update/nesk/");
        default:
            return {};
    }
}

QString CatalogueModel(uint8_t familyCode, uint8_t modelCode) {
    if (familyCode == 3) {
        return QStringLiteral("TARV8");
    }
    if (familyCode != 4) {
        return {};
    }
    switch (modelCode) {
        case 14:
            return QStringLiteral("NESK8");
        case 13:
            return QStringLiteral("NESK5");
        case 12:
            return QStringLiteral("NESK3");
        default:
            return {};
    }
}

void ReadFirmwareCatalogue(const QByteArray& text) {
    FirmwareList.Stage = kStageSplit;
    const QStringList lines = documentLines(text);
    FirmwareList.Stage = kStageFirstLine;
    // Without [START] on the first line, the list and its flags stay as they were and Failed is
    // not set.
    if (TrimBlanks(lines.first()) != QLatin1String("[START]")) {
        return;
    }
    // The catalogue is read aside and replaces the list only when read without a failure: a
    // read that breaks off half-way must not leave an entry that mixes two catalogues (the
    // name and checksums of one firmware under the hardware revision of another), nor entries
    // the tab no longer shows.
    std::vector<FirmwareEntry> entries;
    bool complete = false;
    int entry = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1Char('\''))) {
            continue;
        }
        // The key is the first six characters trimmed and the value is the rest trimmed, so
        // "[FILE] x.bin" gives key "[FILE]" and value "x.bin".
        if (!readKey(TrimBlanks(line.left(6)), TrimBlanks(line.mid(6)), entry, entries, complete)) {
            failRead(FirmwareList.Stage);
            return;
        }
    }
    // Reached only when every line was read. The entries replace the list even when [FEND] never
    // came, with Complete left false.
    FirmwareList.Entries = std::move(entries);
    FirmwareList.Complete = complete;
}

void Leggi_Lista_Firmware(const QString& model, uint8_t familyCode) {
    // Entries read for another model (an earlier window's) are never offered for this one,
    // whatever this read comes to; a failed read of the same model keeps its earlier, whole list.
    if (FirmwareList.Model != model || FirmwareList.Family != familyCode) {
        FirmwareList.Entries.clear();
        FirmwareList.Complete = false;
        FirmwareList.Selected = -1;
        FirmwareList.Model = model;
        FirmwareList.Family = familyCode;
    }
    FirmwareList.Failed = false;
    FirmwareList.Stage = kStageFetch;
    const QUrl url = familyUrl(familyCode, encodedName(model) + QStringLiteral(".txt"));
    const HttpResult reply =
        url.isEmpty() || model.isEmpty() ? HttpResult{} : updateHttp().get(url);
    if (!reply.Ok) {
        WriteLog(QStringLiteral("[Leggi_Lista_Firmware] ") + url.toString() + QStringLiteral(": ") +
                 reply.Error);
        failRead(kStageFetch);
        return;
    }
    ReadFirmwareCatalogue(reply.Body);
}

int SelectFirmware(const FirmwareListRecord& list, int hwRevision, int swRevision) {
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
        const FirmwareEntry& e = list.Entries[i];
        // Offered when SwFirst <= device revision < SwLast: an entry with 3 and 7 reaches devices
        // at 3 to 6, not at 7. The first fitting entry in catalogue order wins.
        if (e.HwRevision == hwRevision && e.SwFirst <= swRevision && e.SwLast > swRevision &&
            isSinglePathComponent(e.FileName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QDate CatalogueDate(const QString& text) {
    const QString t = TrimBlanks(text);
    // The fixed formats are tried in order before the system locale, so these forms read the same
    // on any machine. The slash, dot and dash forms put the day first.
    for (const char* format : {"yyyy-MM-dd", "d/M/yyyy", "d.M.yyyy", "d-M-yyyy", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            return d;
        }
    }
    return QLocale::system().toDate(t, QLocale::ShortFormat);
}

bool IsNewFirmware(const FirmwareEntry& entry, int swRevision, const QDate& today) {
    const QDate published = CatalogueDate(entry.Date);
    // daysTo is negative for a future date, so such an entry counts as new; 29 days passes, 30
    // does not.
    return entry.SwLast > swRevision && published.isValid() && published.daysTo(today) < 30;
}

int16_t GateResult(const QByteArray& text, qint64 programVersion) {
    // After "[]" comes the lowest program version allowed: "[]20105" gives -2 to version 2.1.4
    // (20104) and 1 to 2.1.5 (20105).
    if (!text.startsWith("[]")) {
        return 0;
    }
    const double required = Val(fromCp1252(text.mid(2)));
    return required > static_cast<double>(programVersion) ? -2 : 1;
}

int16_t Abilitazione_Online(uint8_t familyCode) {
    const QUrl url = familyUrl(familyCode, QStringLiteral("megaenable.txt"));
    if (url.isEmpty()) {
        return -1;
    }
    const HttpResult reply = updateHttp().get(url);
    if (!reply.Ok) {
        WriteLog(QStringLiteral("[Abilitazione_Online] ") + url.toString() + QStringLiteral(": ") +
                 reply.Error);
        return -1;
    }
    const VersionNumber v = ProgramVersion();
    return GateResult(reply.Body, qint64{v.Major} * 10000 + v.Minor * 100 + v.Revision);
}

QString Leggi_Info_Firmware(const QString& fileName, uint8_t familyCode) {
    // A name that is not one plain component is refused before any request, with the same "<?>" as
    // a failed fetch.
    if (!isSinglePathComponent(fileName)) {
        return QStringLiteral("<?>");
    }
    const QUrl url = familyUrl(
        familyCode, QStringLiteral("fw/") + encodedName(fileName + QStringLiteral(".txt")));
    const HttpResult reply = url.isEmpty() ? HttpResult{} : updateHttp().get(url);
    if (!reply.Ok) {
        return QStringLiteral("<?>");
    }
    const QString text = fromCp1252(reply.Body);
    // A fetched text not starting with "=" gives the empty text, which callers can tell apart from
    // "<?>".
    return text.startsWith(QLatin1Char('=')) ? text : QString();
}

}  // namespace pelm
