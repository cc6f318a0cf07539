// What a settings file says, worked out from its lines apart from the reader: the fixed columns
// of each key (SettingsFile.h), the last line of a key that reads governing it.
#include "SettingsInputCheck.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

#include "core/PasswordStore.h"
#include "core/SettingsFile.h"
#include "link/SerialSettings.h"
#include "state/AccessFlags.h"
#include "state/CurrentInstrument.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/Language.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"

namespace pelm::fuzz {
namespace {

constexpr int kSlotLines = 32;
constexpr int kItemLines = 64;

[[noreturn]] void differs(const char* what) {
    std::fprintf(stderr, "settings_file: %s is not what the input says\n", what);
    std::abort();
}

void expect(bool same, const char* what) {
    if (!same) {
        differs(what);
    }
}

// Columns first.. of a line, counted from 1; count -1 for the rest of the line.
QString cols(const QString& line, int first, int count = -1) {
    return line.mid(first - 1, count);
}

QString blanksTrimmed(QString text) {
    while (text.startsWith(QLatin1Char(' '))) {
        text.remove(0, 1);
    }
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    return text;
}

// Half a character pair at either end of the columns is no character of the file.
QString wholeChars(QString text) {
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        text.chop(1);
    }
    if (!text.isEmpty() && text.front().isLowSurrogate()) {
        text.remove(0, 1);
    }
    return text;
}

// A text field: control characters read as blanks, blanks at either end dropped.
QString textOf(const QString& columns) {
    QString text = wholeChars(columns);
    for (QChar& c : text) {
        if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        }
    }
    return blanksTrimmed(text);
}

bool asciiDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// A number field: whole, an optional sign and digits, white space around it; nullopt otherwise
// (a field that does not read, which leaves its setting as it was; also a number too long to be
// any a field holds).
std::optional<qint64> wholeNumber(const QString& columns) {
    QString text = columns.trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }
    if (!asciiDigits(text) || text.size() > 12) {
        return std::nullopt;
    }
    return negative ? -text.toLongLong() : text.toLongLong();
}

// A colour field: hexadecimal digits, white space around them; nullopt for any other field.
std::optional<qint64> wholeHex(const QString& columns) {
    const QString text = columns.trimmed();
    if (text.isEmpty() || text.size() > 8 || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                   (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        })) {
        return std::nullopt;
    }
    return text.toLongLong(nullptr, 16);
}

bool keyed(const QString& line) {
    return cols(line, 6, 1) == QLatin1String("=");
}

// A key as the writer writes one: "[", three capital letters or digits, "]".
bool wellFormed(const QString& key) {
    return key.size() == 5 && key.startsWith(QLatin1Char('[')) && key.endsWith(QLatin1Char(']')) &&
           std::all_of(key.begin() + 1, key.end() - 1, [](QChar c) {
               return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
           });
}

// The key a line is read under: its own, or, for a damaged key (no "[" three capitals or digits
// "]") that is one character off the password's or a link key and off no other key of the file,
// that key (the line then is one of that key that does not read). An address key ("[IP" ... "]")
// and a well-formed key of another program are their own.
QString keyOf(const QString& line) {
    static const char* const fileKeys[] = {"[LAN]", "[COM]", "[MOD]", "[SER]", "[ADD]",
                                           "[LOG]", "[COL]", "[PAS]", "[GRA]", "[IP0]",
                                           "[IP1]", "[IP2]", "[IP3]", "[IPP]", "[TTY]"};
    static const QStringList linkOrPassword = {QStringLiteral("[COM]"), QStringLiteral("[MOD]"),
                                               QStringLiteral("[SER]"), QStringLiteral("[PAS]"),
                                               QStringLiteral("[IP0]"), QStringLiteral("[IP1]"),
                                               QStringLiteral("[IP2]"), QStringLiteral("[IP3]"),
                                               QStringLiteral("[IPP]"), QStringLiteral("[TTY]")};
    const QString key = line.left(5);
    if (key.size() < 5 || !key.startsWith(QLatin1Char('[')) || wellFormed(key) ||
        (key.startsWith(QLatin1String("[IP")) && key.endsWith(QLatin1Char(']')))) {
        return key;
    }
    QStringList near;
    for (const char* fileKey : fileKeys) {
        const QString other = QLatin1String(fileKey);
        if (other == key) {
            return key;
        }
        int differing = 0;
        for (int i = 0; i < 5; ++i) {
            differing += key.at(i) != other.at(i) ? 1 : 0;
        }
        if (differing == 1) {
            near << other;
        }
    }
    return near.size() == 1 && linkOrPassword.contains(near.first()) ? near.first() : key;
}

// The lines read under a key, its own and those of a key plainly damaged from it (keyOf).
QStringList linesOfKey(const QStringList& lines, const char* key) {
    QStringList found;
    for (const QString& line : lines) {
        if (keyOf(line) == QLatin1String(key)) {
            found << line;
        }
    }
    return found;
}

// The lines of a key that have their "=": a line without it names no value of the key.
QStringList valuedLinesOfKey(const QStringList& lines, const char* key) {
    QStringList found = linesOfKey(lines, key);
    found.removeIf([](const QString& line) { return !keyed(line); });
    return found;
}

// The lines of the list after the key's last line: up to most of them, up to the next key line.
QStringList listAfterLast(const QStringList& lines, const char* key, int most) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).left(5) == QLatin1String(key)) {
            at = i;
        }
    }
    QStringList list;
    if (at < 0) {
        return list;
    }
    for (qsizetype i = at + 1; i < lines.size() && list.size() < most; ++i) {
        if (lines.at(i).startsWith(QLatin1Char('['))) {
            break;
        }
        list << lines.at(i);
    }
    return list;
}

// A link key: the last of its lines that reads governs; with none, the last line that does not
// read is kept to go back as it stood.
struct LinkKey {
    std::optional<QString> governing;
    std::optional<QString> unread;
};

template <typename Reads>
LinkKey linkKey(const QStringList& lines, const char* key, Reads reads) {
    LinkKey k;
    for (const QString& line : linesOfKey(lines, key)) {
        if (line.left(5) == QLatin1String(key) && reads(line)) {
            k.governing = line;
        } else {
            k.unread = line;
        }
    }
    if (k.governing) {
        k.unread.reset();
    }
    return k;
}

// An address key of no byte ("[IP9]", "[IP]"): it begins "[IP" and ends "]", but names neither
// a byte 0 to 3 nor the port.
bool addressKeyOfNoByte(const QString& key) {
    return key.startsWith(QLatin1String("[IP")) && key.endsWith(QLatin1Char(']')) &&
           key != QLatin1String("[IPP]") &&
           !(key.at(3) >= QLatin1Char('0') && key.at(3) <= QLatin1Char('3'));
}

// The four address bytes go together: a line of any of them that does not read keeps the address
// in place whole, and each byte goes back as its lines stood (its last damaged line, else its last
// line, else none), into unread; otherwise each byte is its last line's. A line of an address key
// of no byte may be any of them damaged: it keeps the address in place too, and goes back as it
// stood, every such line in the file's order.
void checkAddress(const QStringList& lines, QMap<QString, QString>& unread) {
    const LinkSettingsRecord preset;
    const auto byteOf = [](const QString& line) {
        const bool ownKey = line.startsWith(QLatin1String("[IP")) && line.size() >= 5 &&
                            line.at(3) >= QLatin1Char('0') && line.at(3) <= QLatin1Char('3') &&
                            line.at(4) == QLatin1Char(']');
        const auto value = ownKey && keyed(line) ? wholeNumber(cols(line, 7, 4)) : std::nullopt;
        return value && *value >= 0 && *value <= 255 ? value : std::nullopt;
    };
    std::array<std::optional<QString>, 4> damaged;
    std::array<std::optional<QString>, 4> last;
    QStringList noByte;
    for (const QString& line : lines) {
        if (addressKeyOfNoByte(line.left(5))) {
            noByte << line;
        }
    }
    bool addressRead = noByte.isEmpty();
    for (size_t b = 0; b < 4; ++b) {
        const QByteArray key = QStringLiteral("[IP%1]").arg(b).toLatin1();
        for (const QString& line : linesOfKey(lines, key.constData())) {
            last[b] = line;
            if (!byteOf(line)) {
                damaged[b] = line;
            }
        }
        addressRead = addressRead && !damaged[b];
    }
    for (size_t b = 0; b < 4; ++b) {
        const uint8_t expected =
            addressRead && last[b] ? static_cast<uint8_t>(*byteOf(*last[b])) : preset.IpAddress[b];
        expect(LinkSettings.IpAddress[b] == expected, "an address byte");
        if (!addressRead) {
            unread.insert(QStringLiteral("[IP%1]").arg(b),
                          damaged[b].value_or(last[b].value_or(QString())));
        }
    }
    expect(LinkSettings.NoByteAddressLines == noByte, "the address lines of no byte");
}

void checkLink(const QStringList& lines) {
    const LinkSettingsRecord preset;
    QMap<QString, QString> unread;

    const auto comSettings = [](const QString& line) { return textOf(cols(line, 10)); };
    // The port in columns 7-8, a comma in column 9, then settings a serial port takes (or none).
    const auto comReads = [&comSettings](const QString& line) {
        const QString settings = comSettings(line);
        return line.startsWith(QLatin1String("[COM]")) && keyed(line) &&
               asciiDigits(blanksTrimmed(cols(line, 7, 2))) &&
               (line.size() < 9 || line.at(8) == QLatin1Char(',')) &&
               (settings.isEmpty() || ParseSerialSettings(settings).has_value());
    };
    const LinkKey com = linkKey(lines, "[COM]", comReads);
    // A line that reads without settings keeps those named before it.
    QString settings = preset.ComSettings;
    for (const QString& line : linesOfKey(lines, "[COM]")) {
        if (comReads(line) && !comSettings(line).isEmpty()) {
            settings = comSettings(line);
        }
    }
    if (com.governing) {
        const int port = blanksTrimmed(cols(*com.governing, 7, 2)).toInt();
        expect(LinkSettings.ComPort == port && LinkSettings.SavedPort == port, "the port");
        expect(LinkSettings.LinkType == (port == 0 ? 2 : port == 99 ? 3 : 1), "the link");
        expect(LinkSettings.ComSettings == settings, "the serial settings");
        // The whole speed: 96000 is none of the list.
        static const char* const speeds[] = {"1200",  "2400",  "4800",  "9600",
                                             "19200", "38400", "57600", "115200"};
        int baud = 0;
        for (int i = 0; i < 8; ++i) {
            baud =
                settings.section(QLatin1Char(','), 0, 0) == QLatin1String(speeds[i]) ? i + 1 : baud;
        }
        expect(LinkSettings.BaudIndex == baud, "the speed");
    } else {
        expect(LinkSettings.ComPort == preset.ComPort &&
                   LinkSettings.SavedPort == preset.SavedPort &&
                   LinkSettings.LinkType == preset.LinkType &&
                   LinkSettings.ComSettings == preset.ComSettings &&
                   LinkSettings.BaudIndex == preset.BaudIndex,
               "the link of a file whose port line does not read");
        // A file of settings that names no link chooses none.
        unread.insert(QStringLiteral("[COM]"), com.unread.value_or(QString()));
    }

    const auto flagReads = [](const QString& line) {
        const QString flag = cols(line, 7, 1);
        return keyed(line) && asciiDigits(flag);
    };
    const LinkKey modem = linkKey(lines, "[MOD]", flagReads);
    expect(LinkSettings.ModemMode == (modem.governing && cols(*modem.governing, 7, 1) != "0"),
           "the modem flag");
    expect(LinkSettings.MdmInit ==
               (modem.governing ? textOf(cols(*modem.governing, 9)) : preset.MdmInit),
           "the modem's initialisation");
    const LinkKey server = linkKey(lines, "[SER]", flagReads);
    expect(LinkSettings.ServerMode == (server.governing && cols(*server.governing, 7, 1) != "0"),
           "the server flag");

    const auto portOf = [](const QString& line) {
        return keyed(line) ? wholeNumber(cols(line, 7)) : std::nullopt;
    };
    const LinkKey tcp = linkKey(lines, "[IPP]", [&portOf](const QString& line) {
        const auto port = portOf(line);
        return port && *port >= 0 && *port <= 65535;
    });
    expect(LinkSettings.TcpPort == (tcp.governing ? *portOf(*tcp.governing) : preset.TcpPort),
           "the TCP port");

    // A device is a path from the root of the file system, or none.
    const LinkKey device = linkKey(lines, "[TTY]", [](const QString& line) {
        const QString path = textOf(cols(line, 7));
        return keyed(line) && (path.isEmpty() || path.startsWith(QLatin1Char('/')));
    });
    expect(LinkSettings.ComDevice ==
               (device.governing ? textOf(cols(*device.governing, 7)) : preset.ComDevice),
           "the device");

    checkAddress(lines, unread);

    for (const auto& [key, k] : {std::pair{"[MOD]", modem}, std::pair{"[SER]", server},
                                 std::pair{"[IPP]", tcp}, std::pair{"[TTY]", device}}) {
        if (k.unread) {
            unread.insert(QLatin1String(key), *k.unread);
        }
    }
    expect(LinkSettings.UnreadLines == unread, "the link lines kept as they stood");
}

// The last "[ADD]" line and its list name the slots. A count that does not read is the preset
// one (1); a slot's enable value that does not read is its preset one. A count line that names
// no count of 1 to 32 keeps the lines of its list to be saved back as they stood.
void checkSlots(const QStringList& lines) {
    const QStringList add = linesOfKey(lines, "[ADD]");
    if (add.isEmpty()) {
        expect(CurrentInstrument.SlotCount == 1 && InstrumentTable[1].SlotEnable == 1 &&
                   InstrumentTable[1].SlotName == QLatin1String("Device 01"),
               "the preset slot");
        expect(!SlotLineKeptAsItStood(1), "a slot line kept without a slot count line");
        return;
    }
    const auto count = keyed(add.last()) ? wholeNumber(cols(add.last(), 7, 2)) : std::nullopt;
    const QStringList list = listAfterLast(lines, "[ADD]", kSlotLines);
    const qsizetype reach = count ? std::clamp<qint64>(*count, 1, kSlotLines) : 1;
    const bool kept = !count || *count < 1 || *count > kSlotLines;
    for (int i = 1; i <= kSlotLines; ++i) {
        expect(SlotLineKeptAsItStood(i) == (kept && i <= list.size()),
               "the slot lines kept as they stood");
    }
    for (int i = 1; i <= reach; ++i) {
        const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
        const bool first = i == 1;
        if (i > list.size()) {
            // No line of the list names the slot: it is the preset one.
            expect(slot.SlotEnable == (first ? 1 : 0) &&
                       slot.SlotName == (first ? QStringLiteral("Device 01") : QString()),
                   "a slot the list does not name");
            continue;
        }
        const QString& line = list.at(i - 1);
        const QString name = textOf(cols(line, 5, 50));
        const auto said = wholeNumber(cols(line, 1, 3));
        const qint64 enable = said ? std::clamp<qint64>(*said, 0, 255) : (first ? 1 : 0);
        expect(slot.SlotName == name, "a slot name");
        expect(slot.SlotEnable == enable, "a slot's enable value");
    }
    expect(CurrentInstrument.SlotCount == reach, "the slot count");
}

// Each period of the last "[LOG]" line that reads it (else its preset); the items of the list
// after the last "[LOG]" line, each in the place of its line: those whose two numbers read and
// name an entry of a slot, any other line no item; the items in use reach to the last of them.
void checkLog(const QStringList& lines) {
    const QStringList log = valuedLinesOfKey(lines, "[LOG]");
    std::array<qint64, 3> periods = {10, 30, 60};
    for (const QString& line : log) {
        const auto interval = wholeNumber(cols(line, 7, 3));
        const auto days = wholeNumber(cols(line, 10, 3));
        const auto store = wholeNumber(cols(line, 20, 3));
        const std::optional<qint64> read[] = {interval, days, store};
        for (std::size_t k = 0; k < periods.size(); ++k) {
            if (read[k]) {
                periods[k] = std::clamp<qint64>(*read[k], 1, 999);
            }
        }
    }
    expect(LogSettings.Interval == periods[0] && LogSettings.Days == periods[1] &&
               LogSettings.Store == periods[2],
           "a data-log period");
    std::array<std::pair<qint64, qint64>, kItemLines + 1> items{};
    int count = 0;
    int place = 0;
    for (const QString& itemLine : listAfterLast(lines, "[LOG]", kItemLines)) {
        ++place;
        const auto slot = wholeNumber(cols(itemLine, 1, 3));
        const auto entry = wholeNumber(cols(itemLine, 7, 3));
        if (slot && entry && *slot >= 1 && *slot <= kSlotLines && *entry >= 0 && *entry <= 150) {
            items.at(static_cast<size_t>(place)) = {*slot, *entry};
            count = place;
        }
    }
    expect(LogSettings.ItemCount == count, "the number of data-log items");
    for (size_t i = 1; i <= static_cast<size_t>(count); ++i) {
        const LogItem& item = LogSettings.Items[i];
        expect(item.Slot == items.at(i).first && item.Entry == items.at(i).second,
               "a data-log item");
    }
}

// Each colour and each field of the graph: the last line whose field reads, else the preset.
void checkColours(const QStringList& lines) {
    const StoredColoursRecord preset;
    for (const auto& [column, colour, start] :
         {std::tuple{7, StoredColours.Colour1, preset.Colour1},
          std::tuple{20, StoredColours.Colour2, preset.Colour2}}) {
        qint64 said = start;
        for (const QString& line : valuedLinesOfKey(lines, "[COL]")) {
            const auto value = wholeHex(cols(line, column, 10));
            if (value && *value <= 0xFFFFFF) {
                said = *value;
            }
        }
        expect(colour == said, "a colour");
    }
}

// A graph field: a field of white space only, or none, holds no digits and is 0; any other
// field as a number field.
std::optional<qint64> graphNumber(const QString& columns) {
    return columns.trimmed().isEmpty() ? std::optional<qint64>(0) : wholeNumber(columns);
}

void checkGraph(const QStringList& lines) {
    const GraphChannelsRecord preset;
    for (size_t c = 0; c < 9; ++c) {
        qint64 column = preset.LogColumn[c];
        qint64 divisions = preset.Divisions[c];
        // The file keeps channels 0 to 7; the ninth is the graph window's own.
        for (const QString& line : c < 8 ? valuedLinesOfKey(lines, "[GRA]") : QStringList{}) {
            const int offset = 4 * static_cast<int>(c);
            if (const auto said = graphNumber(cols(line, 7 + offset, 3))) {
                column = std::clamp<qint64>(*said, 0, kItemLines);
            }
            if (const auto said = graphNumber(cols(line, 50 + offset, 3))) {
                divisions = *said < 1 || *said > 999 ? 10 : *said;
            }
        }
        expect(GraphChannels.LogColumn[c] == column, "a graph channel's column");
        expect(GraphChannels.Divisions[c] == divisions, "a graph channel's divisions");
    }
}

void checkPassword(const QStringList& lines) {
    const QStringList password = linesOfKey(lines, "[PAS]");
    if (password.isEmpty()) {
        expect(UserPassword.isEmpty() && !UnreadableStoredPassword, "the preset password");
        return;
    }
    // A line of a key damaged from it holds a stored password that cannot be read.
    if (!password.last().startsWith(QLatin1String("[PAS]"))) {
        expect(UnreadableStoredPassword.has_value() && UserPassword.isEmpty(),
               "a password line of a damaged key");
        return;
    }
    // Without its "=" the line's value is a stored password that cannot be read.
    if (!keyed(password.last())) {
        expect(UnreadableStoredPassword == wholeChars(cols(password.last(), 6)) &&
                   UserPassword.isEmpty(),
               "a password line without its \"=\"");
        return;
    }
    const QString stored = wholeChars(cols(password.last(), 7));
    if (!stored.startsWith(QLatin1String(ProtectedPasswordMark))) {
        expect(UserPassword == stored && !UnreadableStoredPassword, "a plain password");
        return;
    }
    // Sealed with the key of this folder it reads; with another it is kept as it stood.
    expect(!UnreadableStoredPassword ||
               (*UnreadableStoredPassword == stored && UserPassword.isEmpty()),
           "a sealed password");
}

void checkLanguage(const QStringList& lines) {
    static const QStringList codes = {QStringLiteral("ENG"), QStringLiteral("ITA"),
                                      QStringLiteral("FRA"), QStringLiteral("DEU"),
                                      QStringLiteral("ESP")};
    QString said = QStringLiteral("ENG");
    for (const QString& line : valuedLinesOfKey(lines, "[LAN]")) {
        if (codes.contains(cols(line, 7, 3))) {
            said = cols(line, 7, 3);
        }
    }
    expect(LanguageCode == said, "the language");
}

// Whether the groups of lines stand in saved, each whole and in their order.
bool standInOrder(const QStringList& saved, const QList<QStringList>& groups) {
    qsizetype from = 0;
    for (const QStringList& group : groups) {
        qsizetype at = from;
        while (at + group.size() <= saved.size() && saved.mid(at, group.size()) != group) {
            ++at;
        }
        if (at + group.size() > saved.size()) {
            return false;
        }
        from = at + group.size();
    }
    return true;
}

}  // namespace

void CheckUnreadLinesSaved(const QStringList& input, const QStringList& saved) {
    QList<QStringList> damaged;
    QList<QStringList> noByte;
    qsizetype next = 0;
    while (next < input.size()) {
        const QString line = input.at(next++);
        if (!line.contains(QLatin1Char('['))) {
            continue;
        }
        const QString key = line.left(5);
        // The lists of these keys take lines that do not begin with "[", even one holding one.
        const int list = key == QLatin1String("[ADD]")   ? kSlotLines
                         : key == QLatin1String("[LOG]") ? kItemLines
                                                         : 0;
        for (int n = 0; n < list && next < input.size() && !input.at(next).startsWith('['); ++n) {
            ++next;
        }
        if (addressKeyOfNoByte(key)) {
            noByte << QStringList{line};
            continue;
        }
        if (keyOf(line) != key || wellFormed(key) || key.startsWith(QLatin1String("[IP"))) {
            continue;
        }
        // A damaged key: it leads the lines after it that hold no key.
        QStringList group{line};
        while (next < input.size() && !input.at(next).contains(QLatin1Char('['))) {
            group << input.at(next++);
        }
        while (group.last().isEmpty()) {
            group.removeLast();
        }
        damaged << group;
    }
    expect(standInOrder(saved, damaged), "the lines of a damaged key saved as they stood");
    expect(standInOrder(saved, noByte), "the address lines of no byte saved as they stood");
}

void CheckSettingsTakenFromInput(const QStringList& lines) {
    checkLanguage(lines);
    checkLink(lines);
    checkSlots(lines);
    checkLog(lines);
    checkColours(lines);
    checkGraph(lines);
    checkPassword(lines);
}

}  // namespace pelm::fuzz
