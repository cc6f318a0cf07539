// The files pelm reads from the user's and the installation's folders.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "FuzzTargets.h"
#include "SettingsInputCheck.h"
#include "base/Cp1252.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "core/Customization.h"
#include "core/CustomizationInstall.h"
#include "core/CustomizationScramble.h"
#include "core/MeasureTable.h"
#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/Language.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/MeasureTables.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

QString folder(const char* name) {
    const QString path = QDir(ScratchFolder()).filePath(QLatin1String(name));
    QDir().mkpath(path);
    return path + QLatin1Char('/');
}

// The folder of the installation files, made once: two files, a folder, and a link to a file
// outside it.
QString installationFolder() {
    static const QString made = [] {
        const QString dir = folder("install");
        static_cast<void>(WriteScratchFile(QStringLiteral("install/A.DAT"), "first"));
        static_cast<void>(WriteScratchFile(QStringLiteral("install/B.DAT"), "second"));
        QDir(dir).mkdir(QStringLiteral("Sub"));
        const QString outside = WriteScratchFile(QStringLiteral("outside.dat"), "outside");
        QFile::link(outside, dir + QStringLiteral("Outside"));
        return dir;
    }();
    return made;
}

QStringList entries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System);
}

// The settings file without its password line, which carries a new random nonce at every write.
QByteArray withoutPassword(const QByteArray& file) {
    QList<QByteArray> lines = file.split('\n');
    lines.removeIf([](const QByteArray& line) { return line.startsWith("[PAS]="); });
    return lines.join('\n');
}

// The records the settings reader fills, as they stand before every reading; the edition one
// without a default language or password, so that the presets are known.
void startOfReading() {
    CustomSettings = {};
    LinkSettings = {};
    CurrentInstrument = {};
    InstrumentTable = {};
    LogSettings = {};
    GraphChannels = {};
    StoredColours = {};
    CommandLineOptions = {};
    UserPassword.clear();
    DeviceAccessCodes = {};
    UnreadableStoredPassword.reset();
}

// What the settings reader took of a file, of all that the writer writes.
struct ReadSettings {
    QString language;
    uint8_t linkType = 0;
    int16_t comPort = 0;
    int16_t savedPort = 0;
    QString comSettings;
    int16_t baudIndex = 0;
    bool modemMode = false;
    QString modemInit;
    bool serverMode = false;
    std::array<uint8_t, 4> ip{};
    uint16_t tcpPort = 0;
    QString device;
    QMap<QString, QString> unreadLinkLines;
    int16_t slotCount = 0;
    QList<std::pair<int16_t, QString>> slots;
    std::array<int16_t, 3> log{};
    QList<std::pair<int16_t, int16_t>> logItems;
    std::pair<int32_t, int32_t> colours;
    QString password;
    std::optional<QString> unreadablePassword;
    std::array<int16_t, 8> graphColumns{};
    std::array<int32_t, 8> graphDivisions{};
    bool operator==(const ReadSettings&) const = default;
};

// capitals: the slot names as the writer saves them.
ReadSettings readSettings(bool capitals) {
    ReadSettings r;
    r.language = LanguageCode;
    r.linkType = LinkSettings.LinkType;
    r.comPort = LinkSettings.ComPort;
    r.savedPort = LinkSettings.SavedPort;
    r.comSettings = LinkSettings.ComSettings;
    r.baudIndex = LinkSettings.BaudIndex;
    r.modemMode = LinkSettings.ModemMode;
    r.modemInit = LinkSettings.MdmInit;
    r.serverMode = LinkSettings.ServerMode;
    r.ip = LinkSettings.IpAddress;
    r.tcpPort = LinkSettings.TcpPort;
    r.device = LinkSettings.ComDevice;
    r.unreadLinkLines = LinkSettings.UnreadLines;
    r.slotCount = CurrentInstrument.SlotCount;
    for (int i = 1; i <= CurrentInstrument.SlotCount; ++i) {
        const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
        // A slot line kept as it stood is saved so, its name as the file had it.
        const bool saved = capitals && !SlotLineKeptAsItStood(i);
        r.slots.append({slot.SlotEnable, saved ? toUpperCp1252(slot.SlotName) : slot.SlotName});
    }
    r.log = {LogSettings.Interval, LogSettings.Days, LogSettings.Store};
    for (int i = 1; i <= LogSettings.ItemCount; ++i) {
        const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
        r.logItems.append({item.Slot, item.Entry});
    }
    r.colours = {StoredColours.Colour1, StoredColours.Colour2};
    r.password = UserPassword;
    r.unreadablePassword = UnreadableStoredPassword;
    std::copy_n(GraphChannels.LogColumn.begin(), 8, r.graphColumns.begin());
    std::copy_n(GraphChannels.Divisions.begin(), 8, r.graphDivisions.begin());
    return r;
}

// A column of a line from first on, 1-based, with its blanks around it trimmed; the rest of
// the line when width is -1.
QString textColumn(const QString& line, int first, int width = -1) {
    QString text = line.mid(first - 1, width);
    while (text.startsWith(QLatin1Char(' '))) {
        text.remove(0, 1);
    }
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// A number at the start of a value, rounded to a whole one; 0 when it does not fit 32 bits.
int32_t customNumber(const QString& value) {
    const qint64 n = RoundHalfEven(Val(value));
    return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

// The address the web label opens: the label's own as a URL writes it when it is an http or
// https one with a host, "http://" before it when it names no scheme ("www.x.com"); none for
// anything else (another scheme, no host, nothing).
QString webAddressOf(const QString& label) {
    if (label.isEmpty()) {
        return QString();
    }
    const QUrl url = QUrl::fromUserInput(label);
    const bool web = url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
                     url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    return url.isValid() && web && !url.host().isEmpty() ? url.toString() : QString();
}

// What the customisation reader takes of the lines, over the record it starts from, read here
// apart from it: each key takes its last line (the family names and model patterns from their
// columns, the numbers read as such, the flags true for a "1" alone); the pictures stay as the
// lines name them, for sameCustom to judge.
CustomSettingsRecord customOfLines(const QStringList& lines, CustomSettingsRecord c) {
    const auto family = [&c](int type, const QString& name) {
        c.FamilyName[static_cast<std::size_t>(type)] = name;
        c.FamilyNameB[static_cast<std::size_t>(type)] = name;
    };
    const auto patterns = [](const QString& line, auto& into) {
        const int columns[] = {30, 50, 70};
        for (std::size_t i = 0; i < into.size(); ++i) {
            into[i] = textColumn(line, columns[i], 18);
        }
    };
    static const std::pair<const char*, QString CustomSettingsRecord::*> texts[] = {
        {"[DEF_PASS]", &CustomSettingsRecord::DefPass},
        {"[DEF_LANG]", &CustomSettingsRecord::DefLang},
        {"[CUST_OPT]", &CustomSettingsRecord::CustOpt},
        {"[EXP_PASS]", &CustomSettingsRecord::ExpPass},
        {"[COM_NAME]", &CustomSettingsRecord::ComName},
        {"[PRO_NAMS]", &CustomSettingsRecord::ProNams},
        {"[PRO_NAML]", &CustomSettingsRecord::ProNaml},
        {"[BACK_PIC]", &CustomSettingsRecord::BackPic},
        {"[LOGO_PIC]", &CustomSettingsRecord::LogoPic},
        {"[WEB_SITE]", &CustomSettingsRecord::WebLabel},
    };
    static const std::pair<const char*, int32_t CustomSettingsRecord::*> numbers[] = {
        {"[CUST_PAR]", &CustomSettingsRecord::CustPar},
        {"[CUST_COD]", &CustomSettingsRecord::CustCod},
        {"[COL_SFON]", &CustomSettingsRecord::ColSfon},
        {"[COL_TITO]", &CustomSettingsRecord::ColTito},
        {"[COL_OTIT]", &CustomSettingsRecord::ColOtit},
        {"[COL_LINO]", &CustomSettingsRecord::ColLino},
    };
    static const std::pair<const char*, bool CustomSettingsRecord::*> flags[] = {
        {"[FROM_DEV]", &CustomSettingsRecord::FromDev},
        {"[CTRL_DIR]", &CustomSettingsRecord::CtrlDir},
    };
    for (const QString& line : lines) {
        const QString key = line.left(10);
        const QString name = textColumn(line, 12, 18);
        if (key == QLatin1String("[DEV_NAME]")) {
            family(1,
                   c.ComName == c.FendraComName ? QStringLiteral("PFC") : QStringLiteral("DEVICE"));
            patterns(line, c.ModelFmt1);
        } else if (key == QLatin1String("[DEV_STAT]")) {
            family(2, name);
            if (CommandLineOptions.StatSwitch) {
                family(1, name);
            }
            patterns(line, c.ModelFmt2);
        } else if (key == QLatin1String("[DEV_GRAP]")) {
            family(3, name);
            patterns(line, c.ModelFmt3);
        } else if (key == QLatin1String("[DEV_ICON]")) {
            family(4, name);
            patterns(line, c.ModelFmt4);
        } else if (key == QLatin1String("[EXP_CRYP]")) {
            c.ExpPass = UnscrambleExpertPassword(line.mid(13)).value_or(c.ExpPass);
        }
        for (const auto& [k, field] : texts) {
            if (key == QLatin1String(k)) {
                c.*field = textColumn(line, 12);
            }
        }
        for (const auto& [k, field] : numbers) {
            if (key == QLatin1String(k)) {
                c.*field = customNumber(textColumn(line, 12));
            }
        }
        for (const auto& [k, field] : flags) {
            if (key == QLatin1String(k)) {
                c.*field = line.mid(11) == QLatin1String("1");
            }
        }
    }
    c.WebLink = webAddressOf(c.WebLabel);
    c.ShowCus = c.CustOpt.contains(QLatin1String("SHOW_CUS"));
    c.HidePwr = c.CustOpt.contains(QLatin1String("HIDE_PWR"));
    c.HideRes = c.CustOpt.contains(QLatin1String("HIDE_RES"));
    c.CustPar = UnscrambleCustomNumber(c.CustPar);
    c.CustCod = UnscrambleCustomNumber(c.CustCod);
    return c;
}

// A picture the file names: none for no name; a plain name is that file of the folder; any
// other name a file inside the folder, or none.
bool samePicture(const QString& read, const QString& named, const QString& dir) {
    if (named.isEmpty() || read.isEmpty()) {
        return read.isEmpty();
    }
    const QString inside = QDir::cleanPath(QDir(dir).absolutePath()) + QLatin1Char('/');
    const bool plain =
        !named.startsWith(QLatin1Char('.')) &&
        std::all_of(named.begin(), named.end(), [](QChar ch) {
            return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('.');
        });
    const QString cleaned = QDir::cleanPath(read);
    return plain ? cleaned == inside + named : cleaned.startsWith(inside);
}

// The record the reader filled is the one its lines give.
bool sameCustom(const CustomSettingsRecord& a, const CustomSettingsRecord& e, const QString& dir) {
    return samePicture(a.BackPic, e.BackPic, dir) && samePicture(a.LogoPic, e.LogoPic, dir) &&
           a.WebLabel == e.WebLabel && a.WebLink == e.WebLink && a.HidePwr == e.HidePwr &&
           a.HideRes == e.HideRes && a.ShowCus == e.ShowCus && a.FromDev == e.FromDev &&
           a.CtrlDir == e.CtrlDir && a.CustPar == e.CustPar && a.CustCod == e.CustCod &&
           a.CustOpt == e.CustOpt && a.FamilyName == e.FamilyName &&
           a.FamilyNameB == e.FamilyNameB && a.ModelFmt1 == e.ModelFmt1 &&
           a.ModelFmt2 == e.ModelFmt2 && a.ModelFmt3 == e.ModelFmt3 && a.ModelFmt4 == e.ModelFmt4 &&
           a.DefPass == e.DefPass && a.DefLang == e.DefLang && a.ExpPass == e.ExpPass &&
           a.ComName == e.ComName && a.ProNams == e.ProNams && a.ProNaml == e.ProNaml &&
           a.ColSfon == e.ColSfon && a.ColTito == e.ColTito && a.ColOtit == e.ColOtit &&
           a.ColLino == e.ColLino && a.UpdateServer == e.UpdateServer &&
           a.UpdateCompany == e.UpdateCompany && AlarmCount == (e.CustCod == 1 ? 11 : 12);
}

// A fixed-column text of the measure table with the entry's fields, as the table's files
// have them; the texts at the columns of the language in use.
QString measureLine(int n, const MeasureEntryRecord& e, bool loggable, int language) {
    QString line(language * 50 + 50, QLatin1Char(' '));
    const auto put = [&line](int column, const QString& field) {
        line.replace(column - 1, field.size(), field);
    };
    put(1, QStringLiteral("%1").arg(n, 3));
    put(5, QStringLiteral("%1").arg(e.Register, 4, 16, QLatin1Char('0')).toUpper());
    put(10, QStringLiteral("%1").arg(e.Number, 2));
    put(13, QStringLiteral("%1").arg(e.Digits, 2));
    put(16, QStringLiteral("%1").arg(e.Decimals, 2));
    put(19, e.Unit.left(9));
    put(32, QString::number(e.ValueType));
    put(35, loggable ? QStringLiteral("X") : QStringLiteral(" "));
    put(40, e.Tag.left(9));
    put(language * 50, e.ShortText.left(10));
    put(language * 50 + 10, e.Description.left(40));
    return line;
}

int16_t numberColumn(const QString& line, int first, int width) {
    return RoundHalfEvenTo<int16_t>(Val(line.mid(first - 1, width)));
}

// The register column: the hexadecimal digits it begins with (blanks anywhere passed over).
int32_t registerColumn(const QString& line) {
    int32_t reg = 0;
    for (const QChar c : line.mid(4, 4)) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n')) {
            continue;
        }
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0 || c.unicode() > 0x7F) {
            break;
        }
        reg = reg * 16 + digit;
    }
    return reg;
}

// The table the lines give, loaded over the one that stood: each entry a line names takes that
// line's columns (the later line's when two name it), and the loggable list holds the marked
// lines' entries in file order.
MeasureTableRecord tableOfLines(const QStringList& lines, int language, MeasureTableRecord table) {
    language = std::clamp(language, 1, 5);
    table.LoggableCount = 0;
    for (const QString& line : lines) {
        if (textColumn(line, 1, line.size()).isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('\''))) {
            continue;
        }
        const int16_t n = numberColumn(line, 1, 3);
        if (n < 0 || n >= MeasureEntryCount) {
            continue;
        }
        MeasureEntryRecord& e = table.Entries[static_cast<std::size_t>(n)];
        e.Register = registerColumn(line);
        e.Number = numberColumn(line, 10, 2);
        e.Digits = std::max<int16_t>(numberColumn(line, 13, 2), 1);
        e.Decimals = std::clamp<int16_t>(numberColumn(line, 16, 2), 0, 9);
        e.Unit = textColumn(line, 19, 9);
        e.ValueType = static_cast<uint8_t>(std::clamp<int16_t>(numberColumn(line, 32, 1), 0, 255));
        e.Tag = textColumn(line, 40, 9);
        e.ShortText = textColumn(line, language * 50, 10);
        e.Description = textColumn(line, language * 50 + 10, 40);
        e.Format = QString(e.Digits - 1, QLatin1Char('#')) + QLatin1Char('0');
        if (e.Decimals > 0) {
            e.Format += QLatin1Char('.') + QString(e.Decimals, QLatin1Char('0'));
        }
        double scale = 1;
        for (int d = 0; d < e.Decimals; ++d) {
            scale /= 10;
        }
        e.Scale = static_cast<float>(scale);
        const bool marked = line.size() < 35 || line.at(34) != QLatin1Char(' ');
        if (marked && table.LoggableCount < MeasureEntryCount) {
            table.LoggableMeasures[static_cast<std::size_t>(table.LoggableCount++)] = n;
        }
    }
    return table;
}

// The same scale: within a float's rounding of the power of ten.
bool sameScale(float a, float b) {
    return std::abs(a - b) <= std::abs(b) * 1e-6F;
}

bool sameEntry(const MeasureEntryRecord& a, const MeasureEntryRecord& b) {
    return a.Register == b.Register && a.Number == b.Number && a.Digits == b.Digits &&
           a.Decimals == b.Decimals && a.Unit == b.Unit && a.ValueType == b.ValueType &&
           a.Tag == b.Tag && a.ShortText == b.ShortText && a.Description == b.Description &&
           sameScale(a.Scale, b.Scale) && a.Format == b.Format;
}

// The same entries and the same loggable list (what stands past its count aside).
bool sameTable(const MeasureTableRecord& a, const MeasureTableRecord& b) {
    const auto listed = static_cast<std::size_t>(std::max<int16_t>(a.LoggableCount, 0));
    return a.LoggableCount == b.LoggableCount &&
           std::equal(a.LoggableMeasures.begin(), a.LoggableMeasures.begin() + listed,
                      b.LoggableMeasures.begin()) &&
           std::equal(a.Entries.begin(), a.Entries.end(), b.Entries.begin(), sameEntry);
}

// A table that stood before a load: every entry filled, the list long.
MeasureTableRecord earlierTable() {
    MeasureTableRecord table;
    for (int n = 0; n < MeasureEntryCount; ++n) {
        MeasureEntryRecord& e = table.Entries[static_cast<std::size_t>(n)];
        e.Register = 0x100 + n;
        e.Number = static_cast<int16_t>(n);
        e.Digits = 4;
        e.Decimals = 1;
        e.Unit = QStringLiteral("u%1").arg(n);
        e.ValueType = 3;
        e.Tag = QStringLiteral("T%1").arg(n);
        e.ShortText = QStringLiteral("s%1").arg(n);
        e.Description = QStringLiteral("earlier %1").arg(n);
        e.Scale = 0.1F;
        e.Format = QStringLiteral("###0.0");
        table.LoggableMeasures[static_cast<std::size_t>(n)] = static_cast<int16_t>(n);
    }
    table.LoggableCount = MeasureEntryCount;
    return table;
}

}  // namespace

// Whatever the list names, only plain files of the installation folder are copied, and only
// into the data folder; nothing else changes.
int InstallList(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString source = installationFolder();
    const QString target = folder("install-data");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    static_cast<void>(WriteScratchFile(QStringLiteral("install/UNPACKED.LST"), Bytes(data, size)));
    const QStringList sourceBefore = entries(source);
    const QStringList scratchBefore = entries(ScratchFolder());

    const InstallCopyResult result = CopyInstallFiles(source, target);
    if (!result.listFound || entries(source) != sourceBefore ||
        entries(ScratchFolder()) != scratchBefore) {
        std::abort();
    }
    for (const QString& name : entries(target)) {
        const QFileInfo from(source + name);
        if (!from.isFile() || from.isSymLink() ||
            FileBytes(source + name) != FileBytes(target + QLatin1Char('/') + name)) {
            std::abort();
        }
    }
    return 0;
}

// What the reading took is what the input says (CheckSettingsTakenFromInput: each setting the
// value of its governing line, or its preset). Parse, print, parse: whatever the file held, what
// the reading took is written by our own writer, and that file reads into the very same settings
// (the slot names in capitals, as the writer saves them, unless a slot line is kept as it
// stood; a link line that did not read saved as it stood, so that no link is taken the first
// reading did not take; the lines no key takes saved as they stood, CheckUnreadLinesSaved); saved
// again, the file does not change (the password line aside, whose
// value is sealed anew at every write).
int SettingsFile(const uint8_t* data, std::size_t size) {
    Prepare();
    AppFolders.UserDataDir = folder("user");
    SettingsHooks = {};
    SettingsHooks.firstInstallation = [] { return false; };
    static_cast<void>(WriteScratchFile(QStringLiteral("user/Options.Ini"), Bytes(data, size)));
    startOfReading();
    if (!LeggoOpzioni()) {
        return 0;
    }
    CheckSettingsTakenFromInput(LinesOf(Bytes(data, size)));
    if (!SalvaOpzioni()) {
        return 0;
    }
    const ReadSettings took = readSettings(true);
    const QByteArray first = FileBytes(SettingsFilePath());
    CheckUnreadLinesSaved(LinesOf(Bytes(data, size)), LinesOf(first));
    startOfReading();
    if (!LeggoOpzioni() || readSettings(false) != took || !SalvaOpzioni()) {
        std::abort();
    }
    if (withoutPassword(FileBytes(SettingsFilePath())) != withoutPassword(first)) {
        std::abort();
    }
    return 0;
}

// Every key of the file takes what its last line says (its columns, a number, a flag, a
// scrambled value unscrambled); a key no line gives keeps its preset.
int CustomFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString dir = folder("custom");
    const QByteArray bytes = Bytes(data, size);
    static_cast<void>(WriteScratchFile(QStringLiteral("custom/CUSTOM.DAT"), bytes));
    CustomSettings = {};
    ReadCustomization(dir);
    if (!sameCustom(CustomSettings, customOfLines(LinesOf(bytes), {}), dir)) {
        std::abort();
    }
    return 0;
}

// The expert password and the update server's address and company take the values of their
// last lines; a file without them leaves the presets, and no other key of it is taken.
int DefaultsFile(const uint8_t* data, std::size_t size) {
    Prepare();
    const QString dir = folder("defaults");
    const QByteArray bytes = Bytes(data, size);
    static_cast<void>(WriteScratchFile(QStringLiteral("defaults/DEFAULTS.DAT"), bytes));
    CustomSettings = {};
    ReadCustomization(dir);
    CustomSettingsRecord expected = customOfLines({}, {});
    static const std::pair<const char*, QString CustomSettingsRecord::*> keys[] = {
        {"[EXP_PASS]", &CustomSettingsRecord::ExpPass},
        {"[UPD_SERV]", &CustomSettingsRecord::UpdateServer},
        {"[UPD_COMP]", &CustomSettingsRecord::UpdateCompany},
    };
    for (const QString& line : LinesOf(bytes)) {
        for (const auto& [key, field] : keys) {
            if (line.left(10) == QLatin1String(key)) {
                expected.*field = textColumn(line, 12);
            }
        }
    }
    if (!sameCustom(CustomSettings, expected, dir)) {
        std::abort();
    }
    return 0;
}

// Every entry loaded is the one its line's columns give, read here apart from the loader, in
// each of the five languages; an entry no line names keeps what it held before the load, and the
// loggable list is made anew. Parse, print, parse: the table read from the file, written in the
// table's columns (each loggable entry in the order of the list, then the others), reads into
// the same table. The file with CR LF line ends reads as with LF.
int MeasureTable(const uint8_t* data, std::size_t size) {
    Prepare();
    DataFolder = folder("tables");
    const QByteArray bytes = Bytes(data, size);
    static_cast<void>(WriteScratchFile(QStringLiteral("tables/Main_MT.DAT"), bytes));
    // The Tarv table stands filled from an earlier load.
    MeasureTables = {};
    MeasureTables[1] = earlierTable();
    const std::array<MeasureTableRecord, 3> before = MeasureTables;
    std::array<bool, 3> loaded{};
    for (const uint8_t type : {1, 3, 4}) {
        loaded[type == 1 ? 0 : type - 2] = CaricaTabellaMT(type, QStringLiteral("Main_MT.DAT"));
    }
    const QStringList lines = LinesOf(bytes);
    // Each family's table loaded from the file is the one its lines give over what it held;
    // one not loaded is left as it stood.
    for (std::size_t f = 0; f < MeasureTables.size(); ++f) {
        const MeasureTableRecord expected =
            loaded[f] ? tableOfLines(lines, LanguageIndex, before[f]) : before[f];
        if (!sameTable(MeasureTables[f], expected)) {
            std::abort();
        }
    }
    MeasureTableRecord read;
    for (int language = 1; language <= 5; ++language) {
        MeasureTableRecord inLanguage;
        ReadMeasureTableLines(lines, language, inLanguage);
        if (!sameTable(inLanguage, tableOfLines(lines, language, {}))) {
            std::abort();
        }
        if (language == std::clamp<int>(LanguageIndex, 1, 5)) {
            read = inLanguage;
        }
    }
    // The same bytes with a return before every line feed (its encoding, BOM and all, kept).
    QList<QByteArray> crlf = bytes.split('\n');
    for (QByteArray& line : crlf) {
        if (!line.endsWith('\r')) {
            line += '\r';
        }
    }
    MeasureTableRecord withCr;
    ReadMeasureTableLines(LinesOf(crlf.join('\n')), LanguageIndex, withCr);
    const int language = std::clamp<int>(LanguageIndex, 1, 5);
    QStringList printed;
    std::array<bool, MeasureEntryCount> listed{};
    for (int i = 0; i < read.LoggableCount; ++i) {
        const int n = read.LoggableMeasures[static_cast<std::size_t>(i)];
        listed[static_cast<std::size_t>(n)] = true;
        printed << measureLine(n, read.Entries[static_cast<std::size_t>(n)], true, language);
    }
    const MeasureEntryRecord blank;
    for (int n = 0; n < MeasureEntryCount; ++n) {
        const MeasureEntryRecord& e = read.Entries[static_cast<std::size_t>(n)];
        if (!listed[static_cast<std::size_t>(n)] && !sameEntry(e, blank)) {
            printed << measureLine(n, e, false, language);
        }
    }
    MeasureTableRecord again;
    ReadMeasureTableLines(printed, LanguageIndex, again);
    for (const MeasureTableRecord* other : {&again, &withCr}) {
        if (other->LoggableCount != read.LoggableCount ||
            other->LoggableMeasures != read.LoggableMeasures) {
            std::abort();
        }
        for (int n = 0; n < MeasureEntryCount; ++n) {
            if (!sameEntry(other->Entries[static_cast<std::size_t>(n)],
                           read.Entries[static_cast<std::size_t>(n)])) {
                std::abort();
            }
        }
    }
    return 0;
}

}  // namespace pelm::fuzz
