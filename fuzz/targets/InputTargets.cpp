// The identification reply, the program database as any bytes, and inputs that are no regular
// file where a reader expects one.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzTargets.h"
#include "base/Files.h"
#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "core/Customization.h"
#include "core/InstrumentScan.h"
#include "core/MeasureTable.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "core/Startup.h"
#include "datalog/DataLogTable.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/SerialPort.h"
#include "modem/CallLog.h"
#include "setup/pages/TestSettings.h"
#include "setup/structured/RecordFile.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "support/FuzzSupport.h"
#include "texts/Texts.h"
#include "update/Crc32.h"
#include "update/IntelHex.h"

namespace pelm::fuzz {
namespace {

// The identity is what the reply's bytes say, byte for byte.
bool identityFollowsTheBytes(const DeviceIdentity& id, const FrameBuffer& reply) {
    const uint8_t code = reply[2];
    if (code == 136 || code == 140 || code == 200 || code == 204) {
        return id.DeviceType == (code <= 192 ? 1 : 2) && id.ModelCode == ModelCodeFromId(code) &&
               id.ModelCode >= 1 && id.ModelCode <= 4 && id.ModelSteps == (code & 0x0F) &&
               id.SwRevision == reply[3] && id.PenultimateStepUse == reply[4] &&
               id.LastStepUse == reply[5];
    }
    const uint8_t letter = reply[3];
    const bool nesk = letter == 'C' || letter == 'E' || letter == 'I';
    return (letter == 'H' ? id.DeviceType == 3 : nesk && id.DeviceType == 4) &&
           id.ModelCode == ModelCodeFromId(letter) && id.SwRevision == reply[4] &&
           id.HwRevision == reply[5] && id.ParRevision == reply[6] && id.StepsInUse == reply[9];
}

// The kinds of thing that stand where a file is expected.
enum class Kind { Fifo, Folder, Device, Oversized, LinkToFifo, Count };

// Makes it at path; false when the machine does not let it be made.
bool make(Kind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
        case Kind::Fifo:
            return ::mkfifo(name.constData(), 0600) == 0;
        case Kind::Folder:
            return QDir().mkdir(path);
        case Kind::Device:
            return QFile::link(QStringLiteral("/dev/zero"), path);
        case Kind::Oversized: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.resize(kMaxTextFileBytes + 1);
        }
        case Kind::LinkToFifo: {
            const QString fifo = path + QStringLiteral(".fifo");
            return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 &&
                   QFile::link(fifo, path);
        }
        case Kind::Count:
            break;
    }
    return false;
}

void unmake(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    }
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".fifo"));
}

// The same bytes as the program database of the start: the message that refuses it names the
// file, so the operator knows which one to move aside (a start that takes it after all, once
// compacted, says nothing).
bool refusalNamesTheFile(const QByteArray& bytes) {
    static const bool texts = OpenTextDatabaseIn(DataPath());
    static_cast<void>(texts);
    const QString before = AppFolders.UserDataDir;
    AppFolders.UserDataDir = QDir(ScratchFolder()).filePath(QStringLiteral("start/"));
    QDir().mkpath(AppFolders.UserDataDir);
    const QString path = ProgramDatabasePath(AppFolders.UserDataDir);
    static_cast<void>(WriteScratchFile(QStringLiteral("start/pelm.db"), bytes));
    ForgetMessagesShown();
    const bool opened = ApriDatabase();
    AppFolders.UserDataDir = before;
    if (opened) {
        return true;
    }
    const QStringList shown = MessagesShown();
    return !shown.isEmpty() && shown.last().contains(path);
}

}  // namespace

// Any reply to the identification request: accepted only as a whole frame of the slave and the
// function asked; what is decoded (accepted or not) is what its bytes say, and a reply that is
// neither a Pelm code nor a family letter is no instrument.
int IdReply(const uint8_t* data, std::size_t size) {
    Prepare();
    const QByteArray input = Bytes(data, size);
    const QByteArray reply = input.mid(1);
    const uint8_t function = !input.isEmpty() && (input[0] & 1) != 0 ? 18 : 17;
    AsciiMode = false;
    RxBuf.fill(0xFF);
    const SentRequest sent{1, function, 0};
    const int16_t result = CheckReply(reply, sent);
    if (result > 0 && (RxBuf[0] != 1 || RxBuf[1] != 17)) {
        std::abort();
    }
    FrameBuffer raw{};
    raw.fill(0xFF);
    std::copy_n(reply.constData(), std::min<qsizetype>(reply.size(), kFrameBufferSize),
                reinterpret_cast<char*>(raw.data()));
    for (const FrameBuffer* buffer : {&raw, &RxBuf}) {
        const std::optional<DeviceIdentity> id = DecodeIdReply(*buffer);
        const uint8_t code = (*buffer)[2];
        const uint8_t letter = (*buffer)[3];
        const bool known = code == 136 || code == 140 || code == 200 || code == 204 ||
                           letter == 'H' || letter == 'C' || letter == 'E' || letter == 'I';
        if (id.has_value() != known || (id && !identityFollowsTheBytes(*id, *buffer))) {
            std::abort();
        }
    }
    return 0;
}

// The data-log records of the file as it lies, read through a connection of its own that writes
// nothing; nullopt when it holds no table that reads.
std::optional<qint64> recordsAsTheyLie(const QString& path) {
    const QString name = QStringLiteral("fuzz-rows");
    std::optional<qint64> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM DataLog")) && query.next()) {
                rows = query.value(0).toLongLong();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// The program database as any bytes: a file that opens holds the schema's tables, every record
// it held before (opening deletes nothing) and takes a data-log sample; a file refused is left
// byte for byte as it was.
int ProgramDb(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString path = WriteScratchFile(QStringLiteral("pelm.db"), Bytes(data, size));
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        QFile::remove(path + QLatin1String(companion));
    }
    const std::optional<qint64> held = recordsAsTheyLie(path);
    QString error;
    if (OpenProgramDatabase(path, &error)) {
        const QStringList fields = DataLogFieldNames();
        if (fields.size() < 3 || DataLogFieldCount() != fields.size()) {
            std::abort();
        }
        if (held && CountDataLog({true, {}, {}}) != *held) {
            std::abort();
        }
        // A sample of no items fits any table of the schema, and is there afterwards.
        const qint64 before = CountDataLog({true, {}, {}});
        if (before < 0 || !AppendDataLogRecord(QDateTime(QDate(2026, 1, 5), QTime(8, 0)), {}) ||
            CountDataLog({true, {}, {}}) != before + 1) {
            std::abort();
        }
    } else if (FileBytes(path) != Bytes(data, size) || error.isEmpty() ||
               !refusalNamesTheFile(Bytes(data, size))) {
        std::abort();
    }
    CloseProgramDatabase();
    return 0;
}

// Reading the settings from what is no settings file: the presets stand (those of the link as
// they were), no port opens, and the operator has heard of the file (once: a second refusal for
// the same reason is not shown again).
bool settingsPresetsKeptAndTold(const QString& path) {
    static const bool texts = OpenTextDatabaseIn(DataPath());
    static_cast<void>(texts);
    LinkSettings = {};
    LinkSettings.LinkType = 3;
    LinkSettings.ComPort = 7;
    LinkSettings.ComSettings = QStringLiteral("1200,e,7,2");
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB3");
    LinkSettings.IpAddress = {10, 1, 2, 3};
    CurrentInstrument.SlotCount = 5;
    LogSettings.ItemCount = 2;
    StoredColours = {1, 2};
    UserPassword = QStringLiteral("not the preset");
    UseQuietSerialPort();
    serialPort().close();
    // The reason the reader gives, and so the refusal it tells of.
    QString why;
    static_cast<void>(readTextLines(path, kSettingsFileMaxBytes, &why));
    ForgetMessagesShown();
    if (!LeggoOpzioni()) {
        return false;
    }
    const bool presets = LinkSettings.ComPort == 1 &&
                         LinkSettings.ComSettings == QStringLiteral("9600,n,8,1") &&
                         CurrentInstrument.SlotCount == 1 && LogSettings.ItemCount == 0 &&
                         StoredColours.Colour1 == StoredColoursRecord{}.Colour1 &&
                         UserPassword == CustomSettings.DefPass;
    const bool linkAsItWas = LinkSettings.LinkType == 3 &&
                             LinkSettings.ComDevice == QStringLiteral("/dev/ttyUSB3") &&
                             LinkSettings.IpAddress == std::array<uint8_t, 4>{10, 1, 2, 3};
    // Every refusal of the file shown in this run: the reader tells each once, so one told
    // long ago (however many other messages came since) is not shown again.
    static QStringList toldBefore;
    const auto ofThisRefusal = [&path, &why](const QString& text) {
        return !why.isEmpty() && text.contains(path) && text.contains(why);
    };
    const QStringList shown = MessagesShown();
    const bool toldNow = std::any_of(shown.begin(), shown.end(), ofThisRefusal);
    const bool told = toldNow || std::any_of(toldBefore.begin(), toldBefore.end(), ofThisRefusal);
    for (const QString& text : shown) {
        if (text.contains(path) && !toldBefore.contains(text)) {
            toldBefore << text;
        }
    }
    return presets && linkAsItWas && !serialPort().isOpen() && told;
}

// Whether a message shown since ForgetMessagesShown names path.
bool toldOf(const QString& path) {
    const QStringList shown = MessagesShown();
    return std::any_of(shown.begin(), shown.end(),
                       [&path](const QString& text) { return text.contains(path); });
}

// The translations database with kind in its place, or beside a sound copy in a companion's:
// refused before SQLite reads it, with the reason (naming the companion). A file beyond the cap
// in the database's place is a regular file, SQLite's to refuse; in a companion's it is SQLite's
// to read. The program's own database is opened again afterwards.
bool textsDatabaseRefused(Kind kind, const QString& folder, const char* companion) {
    const QString path = folder + QStringLiteral("translations.db");
    const QString standing = path + QLatin1String(companion);
    unmake(path);
    unmake(standing);
    const bool companionCase = companion[0] != '\0';
    if (companionCase &&
        (kind == Kind::Oversized ||
         !QFile::copy(QDir(DataPath()).filePath(QStringLiteral("translations.db")), path))) {
        unmake(path);
        return true;
    }
    bool refused = true;
    if (make(kind, standing)) {
        QString why;
        refused = !OpenTextDatabase(path, &why) &&
                  (kind == Kind::Oversized ||
                   (!why.isEmpty() && (!companionCase || why.contains(standing))));
    }
    unmake(standing);
    unmake(path);
    static_cast<void>(OpenTextDatabaseIn(DataPath()));
    return refused;
}

// The program database sound, with kind in a companion's place: refused before SQLite reads
// it, with the companion named.
bool programDatabaseCompanionRefused(Kind kind, const QString& folder, const char* companion) {
    const QString path = folder + QStringLiteral("pelm.db");
    const QString standing = path + QLatin1String(companion);
    unmake(standing);
    if (kind == Kind::Oversized || !OpenProgramDatabase(path)) {
        CloseProgramDatabase();
        return true;
    }
    CloseProgramDatabase();
    bool refused = true;
    if (make(kind, standing)) {
        QString error;
        refused = !OpenProgramDatabase(path, &error) && error.contains(standing);
        CloseProgramDatabase();
    }
    unmake(standing);
    return refused;
}

// A file within its cap when it was opened that then grows beyond it: read or copied no further
// than the cap, and refused with the reason.
bool grownFileRefused(const QString& folder) {
    const QString path = folder + QStringLiteral("grows.dat");
    constexpr qint64 kCap = 4096;
    const auto grownAfterItsCheck = [&path](QFile& file, qint64 cap) {
        {
            QFile writer(path);
            if (!writer.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                writer.write("[LAN]=ITA\r\n") <= 0) {
                return false;
            }
        }
        return OpenRegularFile(file, path, cap) && QFile::resize(path, cap + 1);
    };
    bool refused = true;
    {
        QFile file;
        QString why;
        refused = grownAfterItsCheck(file, kCap) && !ReadOpenedFile(file, path, kCap, &why) &&
                  !why.isEmpty();
    }
    {
        QFile file;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QString why;
        refused = refused && grownAfterItsCheck(file, kCap) &&
                  !CopyOpenedFile(file, path, out, kCap, &why) && !why.isEmpty() &&
                  out.size() <= kCap;
    }
    QFile::remove(path);
    return refused;
}

// A FIFO without a writer, a folder, a device, a file beyond the cap or a link to a FIFO where
// a file is expected: every reader refuses it at once (libFuzzer's time-out catches a hang),
// takes nothing from it, and the settings reader leaves its presets. The same for the
// translations database and the companions SQLite reads beside it and the program database,
// and for a file that grows beyond its cap after it was opened.
int NonRegularInput(const uint8_t* data, std::size_t size) {
    Prepare();
    if (size < 2) {
        return 0;
    }
    const auto kind = static_cast<Kind>(data[0] % static_cast<int>(Kind::Count));
    const int reader = data[1] % 12;
    const QString folder = QDir(ScratchFolder()).filePath(QStringLiteral("nonregular/"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("Options.Ini");
    unmake(path);
    if (!make(kind, path)) {
        unmake(path);
        return 0;
    }
    bool refused = true;
    switch (reader) {
        case 0:
            refused = !readTextLines(path).has_value();
            break;
        case 1:
            refused = !ReadRecordLines(path).has_value();
            break;
        case 2:
            refused = !ReadIntelHexFile(path, 0, 0).Ok;
            break;
        case 3: {
            uint32_t crc = 0;
            // A device or a big sparse file is not what the check sums: a cap refuses the first.
            refused = kind == Kind::Oversized || !Crc32OfFile(path, crc);
            break;
        }
        case 4:
            refused = !ReadCallLog(path).has_value();
            break;
        case 5:
            refused = ReadTestIni(path, 101) == TestSettings{};
            break;
        case 6: {
            DataFolder = folder;
            refused = !CaricaTabellaMT(1, QStringLiteral("Options.Ini"));
            break;
        }
        case 7: {
            AppFolders.UserDataDir = folder;
            SettingsHooks = {};
            SettingsHooks.firstInstallation = [] { return false; };
            // Not replaced: what stands at the path is still not a file, or still the file
            // beyond the cap.
            const auto keptAsItWas = [&path, kind] {
                const QFileInfo info(path);
                return kind == Kind::Oversized ? info.size() > kMaxTextFileBytes : !info.isFile();
            };
            refused = settingsPresetsKeptAndTold(path) && !SalvaOpzioni() && keptAsItWas();
            break;
        }
        case 8: {
            // The customisation file and the defaults file under the same kinds: each is
            // refused (no product names taken from the first) and told by name.
            for (const QString& name :
                 {QStringLiteral("CUSTOM.DAT"), QStringLiteral("DEFAULTS.DAT")}) {
                const QString file = folder + name;
                unmake(file);
                if (make(kind, file)) {
                    CustomSettings = {};
                    ForgetMessagesShown();
                    ReadCustomization(folder);
                    refused = refused && CustomSettings.ComName.isEmpty() && toldOf(file);
                }
                unmake(file);
            }
            break;
        }
        case 9:
            for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
                refused = refused && textsDatabaseRefused(kind, folder, companion);
            }
            break;
        case 10:
            for (const char* companion : {"-journal", "-wal", "-shm"}) {
                refused = refused && programDatabaseCompanionRefused(kind, folder, companion);
            }
            break;
        default:
            refused = grownFileRefused(folder);
            break;
    }
    unmake(path);
    if (!refused) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
