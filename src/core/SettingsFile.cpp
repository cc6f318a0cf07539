#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "base/Cp1252.h"
#include "base/DebugLog.h"
#include "base/Files.h"
#include "base/LowerTexts.h"
#include "base/NumberText.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "base/TellOnce.h"
#include "base/TextFile.h"
#include "base/TextHelpers.h"
#include "core/LanguageFlags.h"
#include "core/PasswordStore.h"
#include "core/SettingsAtEnd.h"
#include "core/windows/frmFirstInstall.h"
#include "datalog/DataLogTable.h"
#include "link/SerialPortOpen.h"
#include "link/SerialSettings.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CommandLineOptions.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/GraphChannels.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/SlotLinesKept.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

constexpr int SlotLines = 32;
constexpr int kNoSettingsText = 8707;
constexpr int kNoSettingsNotKeptText = 8002;
constexpr int kSettingsRefusedText = 8760;
constexpr int kSettingsNotWrittenText = 8900;
constexpr int kHoldsNoSettingsText = 8901;
constexpr int kPasswordNotEncryptedText = 8902;
constexpr int kFolderNotMadeText = 8903;
constexpr int kKeyNotWrittenText = 9119;
constexpr int kLinkLineDamagedText = 8761;
constexpr int kLinesDamagedText = 9683;
constexpr int kPasswordUnreadableText = 9671;
constexpr const char* kPasswordUnreadableEnglish =
    "The stored user password cannot be read (its key %1 is missing or unreadable, or the stored "
    "value is damaged). It is kept as it is; no user login is possible until a new password is "
    "set after an expert login.";
constexpr int ItemLines = 64;
constexpr int16_t PresetSlotCount = 1;
constexpr int GraphChannelsKept = 8;
constexpr int NameWidth = 50;
constexpr int MaxEntry = 150;

// The line that goes back in place of the stored password that cannot be read, when the writer's
// own "[PAS]=" line would not read as it was read (a "[PAS]" line without its "=", or one whose
// key is damaged); empty otherwise.
QString passwordLineKept;

// The lines of keys damaged in the file, each with the lines after it up to the next key line
// (the list of the key it was meant to be, perhaps): nothing reads them, so they go back as they
// stood after the writer's own lines, and the file loses nothing it held. No choice of the
// operator sets what they held; only a reading of the file replaces them.
QStringList damagedKeyLinesKept;

// A link line names its value after "=" in column 6; without it the columns after hold some
// other line's damage, not a value (a lost "=" would shift "[IPP]5020" to port 20).
bool keyed(const QString& line) {
    return line.mid(5, 1) == QLatin1String("=");
}

// A number field read whole: its digits between blanks. A field with anything else (a NUL among
// the digits, letters, a field cut short to nothing) gives nullopt, a field that does not read,
// rather than the digits before the damage or 0.
std::optional<qint64> wholeField(const QString& line, int first, int count = -1, int base = 10) {
    return WholeNumber(TrimBlanks(Columns(line, first, count)), base);
}

// A number of the link, read whole; -1 for a field that does not read.
qint64 linkNumber(const QString& line, int first, int count = -1) {
    return wholeField(line, first, count).value_or(-1);
}

// A number field read whole, a value beyond [low, high] taken at the nearest limit.
std::optional<int16_t> clampedField(const QString& line, int first, int count, int low, int high) {
    const std::optional<qint64> value = wholeField(line, first, count);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<int16_t>(std::clamp<qint64>(*value, low, high));
}

// value with leading zeros to width digits (negative values as 0, too large ones cut to
// the largest that fits, so that every field keeps its columns).
QString digits(qint64 value, int width) {
    qint64 largest = 1;
    for (int i = 0; i < width; ++i) {
        largest *= 10;
    }
    return QStringLiteral("%1").arg(std::clamp<qint64>(value, 0, largest - 1), width, 10,
                                    QLatin1Char('0'));
}

// One text field on one line: line breaks and other control characters become blanks.
QString oneLine(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

// The columns without a character cut in two at either end (half a UTF-16 pair): it is no
// character, and no file could hold it.
QString wholeCharacters(QString columns) {
    if (!columns.isEmpty() && columns.back().isHighSurrogate()) {
        columns.chop(1);
    }
    if (!columns.isEmpty() && columns.front().isLowSurrogate()) {
        columns.remove(0, 1);
    }
    return columns;
}

// A text field as it is read: its control characters blanks, as the writer saves them, then its
// blanks at either end dropped; so a field reads the same from a file that was saved again.
QString textField(const QString& columns) {
    return TrimBlanks(oneLine(wholeCharacters(columns)));
}

bool isKeyLine(const QString& line) {
    return line.contains(QLatin1Char('['));
}

// A key as the file writes one, "[" three capital letters or digits "]": another program's or
// version's key is passed over; a key damaged in the file is told (a small letter is a capital
// one damaged as well as any other character).
bool wellFormedKey(const QString& key) {
    if (key.size() != 5 || key.front() != QLatin1Char('[') || key.back() != QLatin1Char(']')) {
        return false;
    }
    return std::all_of(key.begin() + 1, key.end() - 1, [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

bool isIpKey(const QString& key) {
    return key.startsWith(QLatin1String("[IP")) && key.endsWith(QLatin1Char(']'));
}

// The key a damaged key was meant to be, when that is plain: it begins with "[", is no key as the
// file writes one, and differs in one character only from one key of the file, and that key
// holds the password or a link line (none of them leads a list, whose lines a misreading would
// lose). Empty for any other key: a well-formed key of another program is passed over, and an
// address key ("[IP" ... "]") is read as one already.
QString keyMeant(const QString& key) {
    static const QStringList fileKeys = {
        QStringLiteral("[LAN]"), QStringLiteral("[COM]"), QStringLiteral("[MOD]"),
        QStringLiteral("[SER]"), QStringLiteral("[ADD]"), QStringLiteral("[LOG]"),
        QStringLiteral("[COL]"), QStringLiteral("[PAS]"), QStringLiteral("[GRA]"),
        QStringLiteral("[IP0]"), QStringLiteral("[IP1]"), QStringLiteral("[IP2]"),
        QStringLiteral("[IP3]"), QStringLiteral("[IPP]"), QStringLiteral("[TTY]")};
    static const QStringList settingKeys = {QStringLiteral("[LAN]"), QStringLiteral("[ADD]"),
                                            QStringLiteral("[LOG]"), QStringLiteral("[COL]"),
                                            QStringLiteral("[GRA]")};
    if (key.size() != 5 || !key.startsWith(QLatin1Char('[')) || isIpKey(key) ||
        wellFormedKey(key)) {
        return {};
    }
    QStringList near;
    for (const QString& fileKey : fileKeys) {
        const auto differing =
            std::inner_product(key.begin(), key.end(), fileKey.begin(), 0, std::plus<>(),
                               [](QChar a, QChar b) { return a != b ? 1 : 0; });
        if (differing == 1) {
            near << fileKey;
        }
    }
    if (near.size() != 1 || settingKeys.contains(near.first())) {
        return {};
    }
    return near.first();
}

// One of the five languages the program speaks; any other code counts as English.
bool spokenLanguage(const QString& code) {
    return std::any_of(kLanguageCodes.begin(), kLanguageCodes.end(),
                       [&code](const char* known) { return code == QLatin1String(known); });
}

// The first slot as no line of the file names it: the edition's one.
void presetFirstSlot() {
    InstrumentTable[1].SlotName = CustomSettings.ComName == CustomSettings.FendraComName
                                      ? QStringLiteral("Pfc 01")
                                      : QStringLiteral("Device 01");
    InstrumentTable[1].SlotEnable = 1;
}

// The slots as no line of the file names them: the first the edition's one, the others none.
void presetSlots() {
    for (int i = 1; i <= SlotLines; ++i) {
        InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
        slot.SlotEnable = 0;
        slot.Present = 0;
        slot.SlotName.clear();
    }
    presetFirstSlot();
}

void tellOnce(const QString& text) {
    TellOnce(QStringLiteral("[LeggoOpzioni]"), text);
}

// Tells the operator once that a line of the link does not read: what the link had stays, and
// the Options window is where to choose it.
void tellLinkLineDamaged(const QString& line) {
    tellOnce(GetText(kLinkLineDamagedText).arg(SettingsFilePath(), oneLine(line)));
}

class Reader {
  public:
    explicit Reader(const QStringList& lines) : lines_(lines) {}

    // Reads every key; the number of lines that held a key of the file.
    int run() {
        int known = 0;
        while (next_ < lines_.size()) {
            const QString line = lines_.at(next_++);
            if (!isKeyLine(line)) {
                continue;
            }
            key_ = line.left(5);
            const int unreadBefore = unreadCount_;
            if (handleKey(line)) {
                ++known;
            } else if (const QString meant = keyMeant(key_); !meant.isEmpty()) {
                // No key of the file, yet plainly the line of one that does not read.
                lineOfDamagedKey(meant, line);
            } else if (!wellFormedKey(key_) && !isIpKey(key_)) {
                // A key damaged in the file (a list line that begins with "[" ends its list
                // here too): what it held stays unread. Told only of a file of settings: one
                // of no key at all is set aside whole, and told so.
                damagedKeyLines_ << line;
                keepWithItsLines(line);
            }
            // A line of the key that read whole, with its list, replaces what earlier lines of
            // the key left unread: those are no longer the operator's concern.
            if (unreadCount_ == unreadBefore) {
                unreadLines_.removeIf([this](const auto& unread) { return unread.first == key_; });
            }
        }
        if (known > 0) {
            for (const QString& damaged : damagedKeyLines_) {
                key_ = damaged.left(5);
                unreadLine(damaged);
            }
            damagedKeyLinesKept = keptLines_;
            // Each goes back as it stood, in the file's order, with the address lines kept.
            for (const QString& damaged : addressLinesOfNoByte_) {
                ipUnread_ = true;
                linkLineDamaged(damaged.left(5), damaged);
            }
            LinkSettings.NoByteAddressLines = addressLinesOfNoByte_;
        }
        applyIp();
        // A file of settings that names no link chooses none: no link opens until the operator
        // chooses one, and the file is saved without one.
        if (known > 0 && !comSeen_) {
            LinkSettings.UnreadLines.insert(QStringLiteral("[COM]"), QString());
            linkLineDamaged(QStringLiteral("[COM]"), QStringLiteral("[COM]"));
        }
        // A file of no settings is set aside whole, and told so.
        if (known > 0) {
            tellDamage();
        }
        // The port opens once the whole file is read, so that the device bound to its
        // number ("[TTY]", further down) is known. A device line that did not read opens
        // nothing: the device in place is none the file named.
        if (openSerial_ && LinkNamedByFile(1)) {
            const int16_t override = CommandLineOptions.ComPortOverride;
            ApriCom(override > 0 ? override : LinkSettings.ComPort, LinkSettings.ComSettings);
        }
        return known;
    }

  private:
    // A line of a damaged key that can only be meant's: read as a line of meant that does not
    // read, going back as it stood in that line's place.
    void lineOfDamagedKey(const QString& meant, const QString& line) {
        if (meant == QLatin1String("[PAS]")) {
            keepUnreadablePassword(wholeCharacters(Columns(line, keyed(line) ? 7 : 6)));
            passwordLineKept = line;
        } else if (meant != QLatin1String("[IPP]") && isIpKey(meant)) {
            addressLineDamaged(meant, line);
        } else {
            comSeen_ = comSeen_ || meant == QLatin1String("[COM]");
            unreadKey(meant, line);
        }
    }

    // A line of a key damaged in the file, with the lines after it that hold no key.
    void keepWithItsLines(const QString& line) {
        QStringList kept{line};
        while (next_ < lines_.size() && !isKeyLine(lines_.at(next_))) {
            kept << lines_.at(next_++);
        }
        // Empty lines at its end hold nothing; the writer ends the file with one of its own,
        // which must not grow the kept lines at every save.
        while (kept.last().isEmpty()) {
            kept.removeLast();
        }
        keptLines_ << kept;
    }

    // A line of a setting (not of the link) that did not read: the setting keeps what it had,
    // and the operator hears of all such lines of the file at once, when it has been read.
    void unreadLine(const QString& line) {
        ++unreadCount_;
        const QString shown = QStringLiteral("\n\"") + oneLine(line) + QLatin1Char('"');
        // Kept under each key it stands under: a later line of one key withdraws only its own.
        if (!unreadLines_.contains(std::pair{key_, shown})) {
            unreadLines_.append({key_, shown});
        }
    }

    // A line of the link that did not read; the operator hears of it once the whole file is
    // read, unless a later line of the key read and so replaced it.
    void linkLineDamaged(const QString& key, const QString& line) {
        damagedLinkLines_.append({key, line});
    }

    // What the operator hears once the whole file is read: only damage no later line replaced.
    void tellDamage() const {
        tellUnreadLines();
        tellLinkLinesDamaged();
        if (passwordUnreadable_) {
            // Told in English where no texts are open: a locked-out operator must hear why.
            tellOnce(LowerText(kPasswordUnreadableText, kPasswordUnreadableEnglish)
                         .arg(PasswordKeyPath(AppFolders.UserDataDir)));
        }
    }

    // One box at most for the link at each reading, for a damaged line new to this run: the link
    // stays as it was whatever line of it is damaged, and choosing it in the Options window
    // settles every one. The other new lines go to the log; a line told once in the run is not
    // told again, however many a badly damaged file holds.
    void tellLinkLinesDamaged() const {
        constexpr qsizetype kRemembered = 256;
        static QStringList told;
        const QString file = SettingsFilePath();
        bool boxShown = false;
        for (const auto& damaged : damagedLinkLines_) {
            const QString once = file + QLatin1Char('\n') + damaged.second;
            if (told.contains(once)) {
                continue;
            }
            told << once;
            if (!boxShown) {
                tellLinkLineDamaged(damaged.second);
                boxShown = true;
                continue;
            }
            WriteLog(QStringLiteral("[LeggoOpzioni] damaged connection line: ") +
                     oneLine(damaged.second));
        }
        while (told.size() > kRemembered) {
            told.removeFirst();
        }
    }

    // The operator hears of a file's damaged lines when one of them is new to this run: the
    // slot lines kept as they stood are saved back damaged, and the file read again (after a
    // save, or Cancel in Options) holds no news.
    void tellUnreadLines() const {
        // The last lines told, so that a long session keeps no growing list.
        constexpr qsizetype kRemembered = 256;
        static QStringList told;
        const QString file = SettingsFilePath();
        bool news = false;
        QString lines;
        QStringList shownOnce;
        for (const auto& unread : unreadLines_) {
            const QString& shown = unread.second;
            if (shownOnce.contains(shown)) {
                continue;
            }
            shownOnce << shown;
            lines += shown;
            if (!told.contains(file + shown)) {
                told << file + shown;
                news = true;
            }
        }
        while (told.size() > kRemembered) {
            told.removeFirst();
        }
        if (news) {
            tellOnce(GetText(kLinesDamagedText).arg(file, lines));
        }
    }

    // A link line that read: the setting is the file's, whatever damaged line came before.
    void readKey(const QString& key) {
        LinkSettings.UnreadLines.remove(key);
        readKeys_.insert(key);
        damagedLinkLines_.removeIf([&key](const auto& damaged) { return damaged.first == key; });
    }

    // The flag of a link line ("[MOD]", "[SER]"): a digit after the "=", more than 0 for on.
    // nullopt for a line that does not read: the setting keeps what it had, and the operator hears.
    std::optional<bool> linkFlag(const QString& key, const QString& line) {
        const QString flag = line.mid(6, 1);
        if (flag.isEmpty() || flag.at(0) < QLatin1Char('0') || flag.at(0) > QLatin1Char('9')) {
            unreadKey(key, line);
            return std::nullopt;
        }
        readKey(key);
        return flag.at(0).digitValue() > 0;
    }

    // A link line that did not read: the setting stays unread, to be saved back as it stood,
    // unless an earlier line of the key read (the setting then is that line's). The operator
    // hears of it unless a later line of the key reads.
    void unreadKey(const QString& key, const QString& line) {
        if (!readKeys_.contains(key)) {
            LinkSettings.UnreadLines.insert(key, line);
        }
        linkLineDamaged(key, line);
    }

    // The next line of a list; nullopt at the end of the file or at a key line, which is
    // left for the main loop.
    std::optional<QString> listLine() {
        if (next_ >= lines_.size() || lines_.at(next_).startsWith(QLatin1Char('['))) {
            return std::nullopt;
        }
        return lines_.at(next_++);
    }

    // False when the line holds no key of the file.
    bool handleKey(const QString& line) {
        const QString key = line.left(5);
        // One check for every key: without its "=" the value columns are one column early and
        // hold the next field's characters, no value the file named.
        if (!keyed(line)) {
            return keyWithoutValue(key, line);
        }
        if (key == QLatin1String("[LAN]")) {
            readLanguage(line);
        } else if (key == QLatin1String("[COM]")) {
            // A damaged line leaves the link as it was, also that of an earlier line.
            comSeen_ = true;
            if (const std::optional<bool> serial = readCom(line)) {
                openSerial_ = *serial;
                readKey(key);
            } else {
                unreadKey(key, line);
            }
        } else if (key == QLatin1String("[MOD]")) {
            const std::optional<bool> modem = linkFlag(key, line);
            if (!modem) {
                return true;
            }
            LinkSettings.ModemMode = *modem;
            LinkSettings.MdmInit = textField(Columns(line, 9));
            if (SettingsHooks.countPhoneBook) {
                SettingsHooks.countPhoneBook();
            }
        } else if (key == QLatin1String("[SER]")) {
            if (const std::optional<bool> server = linkFlag(key, line)) {
                LinkSettings.ServerMode = *server;
            }
        } else if (key == QLatin1String("[ADD]")) {
            readSlots(line, wholeField(line, 7, 2));
        } else if (key == QLatin1String("[LOG]")) {
            readPeriods(line);
            readItems();
        } else if (key == QLatin1String("[COL]")) {
            readColour(line, 7, StoredColours.Colour1);
            readColour(line, 20, StoredColours.Colour2);
        } else if (key == QLatin1String("[PAS]")) {
            readPassword(wholeCharacters(Columns(line, 7)));
        } else if (key == QLatin1String("[GRA]")) {
            readGraph(line);
        } else if (key == QLatin1String("[IPP]")) {
            readTcpPort(line);
        } else if (isIpKey(key)) {
            return readIp(key, line);
        } else if (key == QLatin1String("[TTY]")) {
            readDevice(line);
        } else {
            return false;
        }
        return true;
    }

    // A key line without its "=": the setting keeps what it had (its preset, or an earlier
    // line's), the lists after "[ADD]" and "[LOG]" are still theirs, and the operator hears.
    // False when the line holds no key of the file.
    bool keyWithoutValue(const QString& key, const QString& line) {
        static const QStringList settingKeys = {QStringLiteral("[LAN]"), QStringLiteral("[COL]"),
                                                QStringLiteral("[GRA]")};
        static const QStringList linkKeys = {QStringLiteral("[COM]"), QStringLiteral("[MOD]"),
                                             QStringLiteral("[SER]"), QStringLiteral("[IPP]"),
                                             QStringLiteral("[TTY]")};
        if (key == QLatin1String("[ADD]")) {
            readSlots(line, std::nullopt);
        } else if (key == QLatin1String("[LOG]")) {
            unreadLine(line);
            readItems();
        } else if (key == QLatin1String("[PAS]")) {
            // A stored password all the same, only one that cannot be read: the edition's default
            // must not log a user in, nor a save replace the operator's password with it. The
            // line goes back as it stood, so that the file reads back as it was read.
            const QString stored = wholeCharacters(Columns(line, 6));
            keepUnreadablePassword(stored);
            passwordLineKept = QStringLiteral("[PAS]") + stored;
        } else if (settingKeys.contains(key)) {
            unreadLine(line);
        } else if (linkKeys.contains(key)) {
            comSeen_ = comSeen_ || key == QLatin1String("[COM]");
            unreadKey(key, line);
        } else if (isIpKey(key)) {
            return ipByteUnread(key, line);
        } else {
            return false;
        }
        return true;
    }

    void readLanguage(const QString& line) {
        const QString code = Columns(line, 7, 3);
        if (!spokenLanguage(code)) {
            unreadLine(line);
            return;
        }
        SetLanguage(code);
    }

    // True when the link is the serial port. nullopt for a line that does not read as a whole
    // (a port field that is no number, settings that no serial port
    // takes): it changes nothing, the link stays as it was set before, and the operator hears.
    static std::optional<bool> readCom(const QString& line) {
        const QString field = TrimBlanks(Columns(line, 7, 2));
        bool ok = false;
        const int port = field.toInt(&ok);
        const bool digitsOnly =
            !field.isEmpty() &&
            std::all_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); });
        const QString settings = textField(Columns(line, 10));
        const bool settingsRead = settings.isEmpty() || ParseSerialSettings(settings).has_value();
        const bool separated = line.size() < 9 || line.at(8) == QLatin1Char(',');
        if (!ok || !digitsOnly || port < 0 || port > 99 || !separated || !settingsRead) {
            return std::nullopt;
        }
        LinkSettings.ComPort = static_cast<int16_t>(port);
        if (!settings.isEmpty()) {
            LinkSettings.ComSettings = settings;
        }
        // The speed is this line's: one off the list has no place in it, whatever an earlier
        // "[COM]" line named (nor one that only starts like a speed of the list: 96000).
        LinkSettings.BaudIndex = SerialSpeedPlace(LinkSettings.ComSettings);
        if (LinkSettings.ComPort == 0) {
            LinkSettings.LinkType = 2;
            LinkSettings.SavedPort = 0;
            return false;
        }
        if (LinkSettings.ComPort == 99) {
            LinkSettings.LinkType = 3;
            LinkSettings.SavedPort = 99;
            return false;
        }
        LinkSettings.LinkType = 1;
        LinkSettings.SavedPort = LinkSettings.ComPort;
        return true;
    }

    // said: the number the line's count field gives, nullopt when it does not read (or the
    // line lost its "=").
    void readSlots(const QString& line, std::optional<qint64> said) {
        // A count that does not read is the preset one: the slots the list names beyond it may
        // be ones the operator removed (removing lowers only the count), so none is taken as an
        // instrument installed; the operator hears of the line. A number beyond 1 to 32 is
        // taken at the nearest limit.
        if (!said) {
            unreadLine(line);
        }
        const int16_t reach =
            said ? static_cast<int16_t>(std::clamp<qint64>(*said, 1, SlotLines)) : PresetSlotCount;
        // Whenever the line names no count the writer could have written, the line and its list
        // are saved back as they stood: a save must not clear the slots the run does not use.
        const bool keepLines = !said || *said != reach;
        ForgetUnreadSlotLines();
        if (keepLines) {
            SlotLinesKeptAsTheyStood << line;
        }
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        // The last "[ADD]" line and its list name the slots, and they save and read back so: a
        // slot beyond the count, or one the list does not reach (a file cut short), is the one no
        // line names, whatever an earlier "[ADD]" line of a damaged file gave it.
        presetSlots();
        QStringList names;
        int read = 0;
        for (int i = 1; i <= SlotLines; ++i) {
            const auto slotLine = listLine();
            if (!slotLine) {
                break;
            }
            ++read;
            if (keepLines) {
                SlotLinesKeptAsTheyStood << *slotLine;
            }
            if (i > reach) {
                continue;
            }
            InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
            if (const std::optional<int16_t> enable = clampedField(*slotLine, 1, 3, 0, 255)) {
                slot.SlotEnable = *enable;
            } else {
                unreadLine(*slotLine);
            }
            slot.Present = static_cast<uint8_t>(slot.SlotEnable);
            slot.SlotName = textField(Columns(*slotLine, 5, NameWidth));
        }
        CurrentInstrument.SlotCount = reach;
        // The names the list gave the slots in use.
        for (int i = 1; i <= std::min<int>(CurrentInstrument.SlotCount, read); ++i) {
            names << InstrumentTable[static_cast<size_t>(i)].SlotName;
        }
        if (SettingsHooks.showInstrumentList) {
            SettingsHooks.showInstrumentList(names, read == SlotLines);
        }
    }

    void readPeriods(const QString& line) {
        // Each period is a setting of its own: one that does not read keeps what it had, its
        // preset or an earlier line's (days read as 1 would purge the data log's older
        // samples); the others are the file's.
        const std::optional<int16_t> interval = clampedField(line, 7, 3, 1, 999);
        const std::optional<int16_t> days = clampedField(line, 10, 3, 1, 999);
        const std::optional<int16_t> store = clampedField(line, 20, 3, 1, 999);
        LogSettings.Interval = interval.value_or(LogSettings.Interval);
        LogSettings.Days = days.value_or(LogSettings.Days);
        LogSettings.Store = store.value_or(LogSettings.Store);
        if (!interval || !days || !store) {
            unreadLine(line);
        }
    }

    // The item lines: item k is the k-th line, and the data log stores it in its k-th value
    // column. A line of slot 0, or one that does not read or names no slot and measure entry
    // there can be, is no item; it keeps its place all the same, so that the items after it
    // stay in their columns (the logger leaves a column of no item empty). The items in use
    // reach to the last line that names one.
    void readItems() {
        std::array<LogItem, 65> items{};
        int16_t count = 0;
        for (int i = 1; i <= ItemLines; ++i) {
            const auto itemLine = listLine();
            if (!itemLine) {
                break;
            }
            const std::optional<qint64> slot = wholeField(*itemLine, 1, 3);
            const std::optional<qint64> entry = wholeField(*itemLine, 7, 3);
            if (!slot || !entry || *slot > SlotLines || *entry < 0 || *entry > MaxEntry) {
                unreadLine(*itemLine);
                continue;
            }
            if (*slot < 1) {
                continue;
            }
            count = static_cast<int16_t>(i);
            items[static_cast<size_t>(i)] = {static_cast<int16_t>(*slot),
                                             static_cast<int16_t>(*entry)};
        }
        LogSettings.Items = items;
        LogSettings.ItemCount = count;
    }

    // A colour in hexadecimal digits, read whole.
    void readColour(const QString& line, int first, int32_t& colour) {
        const std::optional<qint64> value = wholeField(line, first, 10, 16);
        if (!value || *value > 0xFFFFFF) {
            unreadLine(line);
            return;
        }
        colour = static_cast<int32_t>(*value);
    }

    // The last "[PAS]" line is the one used, and so the one written back.
    void readPassword(const QString& stored) {
        UnreadableStoredPassword.reset();
        passwordUnreadable_ = false;
        passwordLineKept.clear();
        if (!IsProtectedPassword(stored)) {
            // An earlier version's plain value; the next write protects it.
            SetOperatorUserPassword(stored);
            return;
        }
        const auto plain = UnprotectPassword(stored, AppFolders.UserDataDir);
        if (!plain) {
            keepUnreadablePassword(stored);
            return;
        }
        SetOperatorUserPassword(*plain);
    }

    // Neither the default nor a new key may take the place of a password that cannot be
    // read: the stored value stays for the operator to recover, and the operator hears once
    // (tellDamage), unless a later password line replaces it.
    void keepUnreadablePassword(const QString& stored) {
        UnreadableStoredPassword = stored;
        passwordUnreadable_ = true;
        SetOperatorUserPassword(QString());
    }

    // The channels the file keeps; a field that does not read keeps the channel's preset. A
    // field of blanks (or one the line ends before) holds no digits and reads 0: no column, and
    // 10 divisions.
    void readGraph(const QString& line) {
        for (int c = 0; c < GraphChannelsKept; ++c) {
            const std::optional<qint64> column = BlankOrWholeNumber(Columns(line, 7 + 4 * c, 3));
            const std::optional<qint64> divisions =
                BlankOrWholeNumber(Columns(line, 50 + 4 * c, 3));
            if (!column || !divisions) {
                unreadLine(line);
            }
            if (column) {
                GraphChannels.LogColumn[static_cast<size_t>(c)] =
                    static_cast<int16_t>(std::clamp<qint64>(*column, 0, ItemLines));
            }
            if (divisions) {
                // Three columns hold 999 at most: a larger count could not be saved.
                GraphChannels.Divisions[static_cast<size_t>(c)] =
                    *divisions < 1 || *divisions > 999 ? 10 : static_cast<int32_t>(*divisions);
            }
        }
    }

    // The byte of an address line: 0 to 3 for "[IP0]" to "[IP3]"; -1 for a key of no byte
    // ("[IP9]", or "[IP²]" and other Unicode digits).
    static int ipIndex(const QString& key) {
        const QChar digit = key.at(3);
        return digit >= QLatin1Char('0') && digit <= QLatin1Char('3') ? digit.digitValue() : -1;
    }

    // The address bytes are taken together once the whole file is read (applyIp). False for a
    // key of no byte: the line holds no key of the file.
    bool readIp(const QString& key, const QString& line) {
        const int index = ipIndex(key);
        const qint64 value = linkNumber(line, 7, 4);
        if (index < 0 || value < 0 || value > 255) {
            return ipByteUnread(key, line);
        }
        if (!ipDamaged_.contains(key)) {
            ipLines_.insert(key, line);
        }
        ip_[static_cast<size_t>(index)] = static_cast<uint8_t>(value);
        return true;
    }

    // An address line that does not read: the address in place stays whole (applyIp). False
    // for a key of no byte ("[IP9]"): it holds no key of the file (a file of nothing else holds
    // no settings), yet it may be any of the address lines damaged, so in a file of settings it
    // keeps the address in place as a damaged byte line does (run).
    bool ipByteUnread(const QString& key, const QString& line) {
        if (ipIndex(key) < 0) {
            addressLinesOfNoByte_ << line;
            return false;
        }
        addressLineDamaged(key, line);
        return true;
    }

    // The line goes back as it stood with the other address lines, and the operator hears.
    void addressLineDamaged(const QString& key, const QString& line) {
        ipUnread_ = true;
        ipDamaged_.insert(key);
        ipLines_.insert(key, line);
        linkLineDamaged(key, line);
    }

    // An address of which a byte does not read keeps the address in place whole: its other
    // bytes with the one in place would make an address neither named.
    void applyIp() {
        if (ipUnread_) {
            // The address is one setting: every line of it is kept as it stood, and a byte line
            // the file lacked stays missing (the byte in place is nothing the file named).
            LinkSettings.UnreadLines.insert(ipLines_);
            for (size_t b = 0; b < ip_.size(); ++b) {
                const QString key = QStringLiteral("[IP%1]").arg(b);
                if (!ipLines_.contains(key)) {
                    LinkSettings.UnreadLines.insert(key, QString());
                }
            }
            return;
        }
        for (size_t b = 0; b < ip_.size(); ++b) {
            if (ip_[b]) {
                LinkSettings.IpAddress[b] = *ip_[b];
            }
        }
    }

    void readTcpPort(const QString& line) {
        const qint64 port = linkNumber(line, 7);
        if (port < 0 || port > 65535) {
            unreadKey(QStringLiteral("[IPP]"), line);
            return;
        }
        readKey(QStringLiteral("[IPP]"));
        LinkSettings.TcpPort = static_cast<uint16_t>(port);
    }

    // A device is a path from the root of the file system, or none: Qt would take ":/dev/ttyS0",
    // which it counts absolute, for one of the program's own resources.
    void readDevice(const QString& line) {
        const QString device = textField(Columns(line, 7));
        if (!device.isEmpty() && !device.startsWith(QLatin1Char('/'))) {
            unreadKey(QStringLiteral("[TTY]"), line);
            return;
        }
        readKey(QStringLiteral("[TTY]"));
        LinkSettings.ComDevice = device;
    }

    const QStringList& lines_;
    qsizetype next_ = 0;
    bool openSerial_ = false;
    bool comSeen_ = false;
    std::array<std::optional<uint8_t>, 4> ip_{};
    QMap<QString, QString> ipLines_;  // the last line of each byte, a damaged one kept
    QSet<QString> ipDamaged_;
    QSet<QString> readKeys_;
    bool ipUnread_ = false;
    // Setting lines that did not read, with the key line they came under, as the operator is
    // told them; and how many lines did not read so far (the same line twice counts twice).
    QList<std::pair<QString, QString>> unreadLines_;
    int unreadCount_ = 0;
    QString key_;                  // the key line being read
    QStringList damagedKeyLines_;  // lines that begin like a key but hold none
    QStringList keptLines_;        // those lines, each with the lines after it that hold no key
    QStringList addressLinesOfNoByte_;  // lines of an address key of no byte ("[IP9]")
    QList<std::pair<QString, QString>> damagedLinkLines_;  // key and line, in the file's order
    bool passwordUnreadable_ = false;
};

enum class FileRead { Failed, Read, NoSettings };

// Why the settings file was refused at start, as the operator was told it (a folder, a FIFO, a
// file too large in its place); empty when it read, or held no settings.
QString refusedAtStartWhy;

[[nodiscard]] FileRead readSettingsFile() {
    QString why;
    const auto lines = readTextLines(SettingsFilePath(), kSettingsFileMaxBytes, &why);
    if (!lines) {
        tellOnce(GetText(kSettingsRefusedText).arg(SettingsFilePath(), why));
        refusedAtStartWhy = why;
        return FileRead::Failed;
    }
    return Reader(*lines).run() > 0 ? FileRead::Read : FileRead::NoSettings;
}

// A settings file that held no settings, or did not read, and could not be kept aside yet: it
// is not replaced until a copy of it lies beside it.
bool unreadableFileNotKept = false;

// The name the copy of a settings file without settings gets: ".bad", then ".bad.2" and on, so
// that a copy kept at an earlier start is never overwritten.
QString unreadableCopyName(const QString& path) {
    return UnusedNameFrom(path + QStringLiteral(".bad"));
}

// Copies the file that holds no settings to copy; true only when the whole copy lies there.
[[nodiscard]] bool keepUnreadableFile(const QString& path, const QString& copy, QString& why) {
    const std::optional<QByteArray> content = ReadRegularFile(path, kSettingsFileMaxBytes, &why);
    if (!content) {
        return false;
    }
    // The copy lies in the program's own folder: a link at its name is refused, not followed.
    return writeOwnFile(copy, *content, QFile::permissions(path), &why);
}

// Keeps a file that is not a settings file beside it, and tells the operator once. False when
// no copy could be made: the file is then left as it is.
[[nodiscard]] bool setUnreadableFileAside() {
    const QString path = SettingsFilePath();
    const QString copy = unreadableCopyName(path);
    QString why;
    if (!keepUnreadableFile(path, copy, why)) {
        unreadableFileNotKept = true;
        WriteLog(QStringLiteral("[LeggoOpzioni] no settings in ") + path +
                 QStringLiteral(", cannot keep a copy as ") + copy + QStringLiteral(": ") + why);
        prompts().message(GetText(kNoSettingsNotKeptText).arg(path, copy, why),
                          QCoreApplication::applicationName(), PromptIcon::Warning);
        return false;
    }
    unreadableFileNotKept = false;
    WriteLog(QStringLiteral("[LeggoOpzioni] no settings in ") + path +
             QStringLiteral(", kept as ") + copy);
    prompts().message(GetText(kNoSettingsText).arg(path, copy), QCoreApplication::applicationName(),
                      PromptIcon::Warning);
    return true;
}

// True when the settings file may be written: a file without settings, or one that did not
// read, that could not be kept aside at start is copied aside first. False with why in the
// operator's words: the reason the file was refused for at start, else that it holds no
// settings and cannot be kept aside.
[[nodiscard]] bool settingsFileReplaceable(QString& why) {
    if (!unreadableFileNotKept) {
        return true;
    }
    const QString path = SettingsFilePath();
    QString copyWhy;
    if (!keepUnreadableFile(path, unreadableCopyName(path), copyWhy)) {
        WriteLog(QStringLiteral("[SalvaOpzioni] ") + path +
                 QStringLiteral(" was not read and still cannot be kept aside: ") + copyWhy);
        why = refusedAtStartWhy.isEmpty() ? GetText(kHoldsNoSettingsText) : refusedAtStartWhy;
        return false;
    }
    unreadableFileNotKept = false;
    return true;
}

// The mouse pointer back to the normal arrow.
void normalPointer() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void finishReading() {
    DataFolder = DataPath() + QLatin1Char('/');
    LogSettings.Active = LogSettings.ItemCount > 0;
    normalPointer();
}

// The first installation's new, empty data log. A log that holds samples is kept as it is,
// fields and all: an operator who deleted the settings to reset them said nothing of the
// samples. With the items gone their values belong to no item; the records stay, with their
// dates, and the values until the operator agrees to a new item list that leaves them out.
void emptyDataLogWithoutRecords() {
    QSqlError error;
    const qint64 records = CountDataLog({true, {}, {}}, &error);
    if (records != 0) {
        WriteLog(QStringLiteral("[LeggoOpzioni] first installation: the data log is kept (") +
                 (records > 0
                      ? QString::number(records) + QStringLiteral(" records)")
                      : QStringLiteral("cannot be counted: ") + error.text() + QLatin1Char(')')));
        return;
    }
    SvuotaDataLog();
}

bool runFirstInstallation() {
    if (SettingsHooks.firstInstallation) {
        return SettingsHooks.firstInstallation();
    }
    return RunFirstInstallation();
}

void applySettingsPresets() {
    // The port, its settings and the modem and server flags are their presets until a line
    // reads: one that does not read keeps them (Cancel in Options reads back the lines the window
    // opened with, so a server flag ticked meanwhile goes back also after a damaged line). The
    // device, the address and the TCP port stay as the link had them (the link stays shut).
    const LinkSettingsRecord linkPresets;
    LinkSettings.ComPort = linkPresets.ComPort;
    LinkSettings.UnreadLines.clear();
    LinkSettings.NoByteAddressLines.clear();
    LinkSettings.ComSettings = linkPresets.ComSettings;
    LinkSettings.ModemMode = linkPresets.ModemMode;
    LinkSettings.MdmInit = linkPresets.MdmInit;
    LinkSettings.ServerMode = linkPresets.ServerMode;
    // An edition without a default language, or with one the program does not speak, speaks
    // English: the file then saves a language it reads back.
    SetLanguage(spokenLanguage(CustomSettings.DefLang) ? CustomSettings.DefLang
                                                       : QStringLiteral("ENG"));
    SetOperatorUserPassword(CustomSettings.DefPass);
    UnreadableStoredPassword.reset();
    passwordLineKept.clear();
    CurrentInstrument.SlotCount = PresetSlotCount;
    ForgetUnreadSlotLines();
    damagedKeyLinesKept.clear();
    presetFirstSlot();
    StoredColours = StoredColoursRecord{};
    GraphChannels = GraphChannelsRecord{};
    LogSettings.Interval = 10;
    LogSettings.Store = 60;
    LogSettings.Days = 30;
    // A file without a "[LOG]" line logs nothing (rather than 41 items of no instrument).
    LogSettings.ItemCount = 0;
}

// A link line that did not read goes back as it stood (one that was missing stays missing):
// what the link holds in its place is nothing the file named. One of a key the writer does not
// write (an address key of no byte) follows the writer's lines.
void keepUnreadLinkLines(QStringList& lines) {
    QStringList kept;
    QSet<QString> written;
    for (const QString& line : std::as_const(lines)) {
        written.insert(line.left(5));
        const auto unread = LinkSettings.UnreadLines.constFind(line.left(5));
        if (unread == LinkSettings.UnreadLines.cend()) {
            kept << line;
        } else if (!unread->isEmpty()) {
            kept << *unread;
        }
    }
    for (auto unread = LinkSettings.UnreadLines.cbegin(); unread != LinkSettings.UnreadLines.cend();
         ++unread) {
        if (!written.contains(unread.key()) && !unread->isEmpty()) {
            kept << *unread;
        }
    }
    kept << LinkSettings.NoByteAddressLines;
    lines = kept;
}

// The password's line as the file holds it: sealed with the key (made when missing), or, when the
// stored password could not be read, as it stood. nullopt when it cannot be sealed, with why.
[[nodiscard]] std::optional<QString> passwordFileLine(QString* why) {
    if (UnreadableStoredPassword) {
        return passwordLineKept.isEmpty() ? QStringLiteral("[PAS]=") + *UnreadableStoredPassword
                                          : passwordLineKept;
    }
    QString keyWhy;
    if (const std::optional<QString> sealed =
            ProtectPassword(UserPassword, AppFolders.UserDataDir, &keyWhy)) {
        return QStringLiteral("[PAS]=") + *sealed;
    }
    // The key file is what the operator can mend: it is named with why it was refused.
    QString told = GetText(kPasswordNotEncryptedText);
    if (!keyWhy.isEmpty()) {
        told += QStringLiteral(": ") +
                GetText(kKeyNotWrittenText).arg(PasswordKeyPath(AppFolders.UserDataDir), keyWhy);
    }
    WriteLog(QStringLiteral("[SalvaOpzioni] ") + told);
    if (why != nullptr) {
        *why = told;
    }
    return std::nullopt;
}

// The settings' lines with the password's in its place, after the colours'.
[[nodiscard]] QStringList withPasswordLine(QStringList lines, const QString& password) {
    const auto colours = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QLatin1String("[COL]="));
    });
    const qsizetype at = colours == lines.cend() ? lines.size() : (colours - lines.cbegin()) + 1;
    lines.insert(at, password);
    return lines;
}

// The settings in memory as the file gives them, but for the password's line (withPasswordLine).
[[nodiscard]] QStringList settingsLinesButPassword() {
    if (LinkSettings.LinkType == 2) {
        LinkSettings.SavedPort = 0;
    } else if (LinkSettings.LinkType == 3) {
        LinkSettings.SavedPort = 99;
    }
    QStringList lines;
    lines << QStringLiteral("[LAN]=") + oneLine(LanguageCode)
          << QStringLiteral("[COM]=") + digits(LinkSettings.SavedPort, 2) + QLatin1Char(',') +
                 oneLine(LinkSettings.ComSettings)
          << QStringLiteral("[MOD]=") +
                 (LinkSettings.ModemMode ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(' ') +
                 oneLine(LinkSettings.MdmInit)
          << QStringLiteral("[SER]=") +
                 (LinkSettings.ServerMode ? QLatin1Char('1') : QLatin1Char('0'))
          << (SlotLinesKeptAsTheyStood.isEmpty()
                  ? QStringLiteral("[ADD]=") + digits(CurrentInstrument.SlotCount, 2) +
                        QLatin1Char(' ') + digits(CurrentInstrument.Slot, 3)
                  : SlotLinesKeptAsTheyStood.first());
    for (int i = 1; i <= SlotLines; ++i) {
        const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
        lines << (i < SlotLinesKeptAsTheyStood.size()
                      ? SlotLinesKeptAsTheyStood.at(i)
                      : digits(slot.SlotEnable, 3) + QLatin1Char(' ') +
                            oneLine(toUpperCp1252(slot.SlotName)).left(NameWidth));
    }
    lines << QStringLiteral("[LOG]=") + digits(LogSettings.Interval, 3) +
                 digits(LogSettings.Days, 3) + QString(7, QLatin1Char(' ')) +
                 digits(LogSettings.Store, 3);
    for (int i = 1; i <= ItemLines; ++i) {
        const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
        lines << digits(item.Slot, 3) + QStringLiteral("   ") + digits(item.Entry, 3);
    }
    const auto hex = [](int32_t colour) {
        return QString::number(static_cast<uint32_t>(colour), 16).toUpper();
    };
    lines << QStringLiteral("[COL]=") +
                 hex(StoredColours.Colour1).leftJustified(13, QLatin1Char(' ')) +
                 hex(StoredColours.Colour2);
    QString graph = QStringLiteral("[GRA]=");
    for (int c = 0; c < GraphChannelsKept; ++c) {
        graph += digits(GraphChannels.LogColumn[static_cast<size_t>(c)], 3) + QLatin1Char(' ');
    }
    graph += QString(11, QLatin1Char(' '));
    for (int c = 0; c < GraphChannelsKept; ++c) {
        graph += digits(GraphChannels.Divisions[static_cast<size_t>(c)], 3) + QLatin1Char(' ');
    }
    lines << graph;
    for (int b = 0; b < 4; ++b) {
        lines << QStringLiteral("[IP%1]=%2")
                     .arg(b)
                     .arg(LinkSettings.IpAddress[static_cast<size_t>(b)]);
    }
    lines << QStringLiteral("[IPP]=") + QString::number(LinkSettings.TcpPort)
          << QStringLiteral("[TTY]=") + oneLine(LinkSettings.ComDevice);
    keepUnreadLinkLines(lines);
    // After every key line of the writer's: no list of the file's keys takes them in.
    lines << damagedKeyLinesKept << QString();
    return lines;
}

}  // namespace

QString SettingsFilePath() {
    return QDir(AppFolders.UserDataDir).filePath(QStringLiteral("Options.Ini"));
}

bool SlotLineKeptAsItStood(int i) {
    return i >= 1 && i < SlotLinesKeptAsTheyStood.size();
}

void ForgetSettingsFileReading() {
    SettingsFileRefused = false;
    refusedAtStartWhy.clear();
    unreadableFileNotKept = false;
    damagedKeyLinesKept.clear();
}

bool LeggoOpzioni() {
    ForgetSettingsFileReading();
    applySettingsPresets();
    // Anything that stands at the path (a link to nothing, a link that loops) is a settings
    // file that does not read, never a first installation that empties the data log.
    const bool exists = !NothingAt(SettingsFilePath());
    if (exists) {
        const FileRead read = readSettingsFile();
        if (read == FileRead::Failed) {
            // A file that cannot be read (a folder, a FIFO, a huge file in its place) is left
            // as it is: this run goes on with the presets and does not replace it.
            unreadableFileNotKept = true;
            finishReading();
            return true;
        }
        if (read == FileRead::Read) {
            finishReading();
            return true;
        }
        SettingsFileRefused = true;
        if (!setUnreadableFileAside()) {
            // The only copy of whatever the file holds stays; this run starts with the presets.
            applySettingsPresets();
            finishReading();
            return true;
        }
        applySettingsPresets();
    }
    normalPointer();
    if (!runFirstInstallation()) {
        return false;
    }
    // Settings that could not be written hold for this run as the window left them (the
    // operator was told); those written are read back as the next start will read them.
    if (!SaveSettingsOrTell(kUnsavedFirstStartMeaning) || readSettingsFile() == FileRead::Read) {
        finishReading();
    }
    // The data log of an installation whose settings file was damaged stays as it is.
    if (!exists) {
        emptyDataLogWithoutRecords();
    }
    return true;
}

QStringList SettingsSnapshot() {
    return settingsLinesButPassword();
}

void RestoreSettings(const QStringList& snapshot) {
    // The password is no part of a snapshot: it stays as it stands in memory.
    const QString password = UserPassword;
    const std::optional<QString> unreadable = UnreadableStoredPassword;
    const QString lineKept = passwordLineKept;
    SettingsFileRefused = false;
    applySettingsPresets();
    static_cast<void>(Reader(snapshot).run());
    finishReading();
    SetOperatorUserPassword(password);
    UnreadableStoredPassword = unreadable;
    passwordLineKept = lineKept;
}

QStringList ComparableSettings(QStringList snapshot) {
    const QString& password = UnreadableStoredPassword ? *UnreadableStoredPassword : UserPassword;
    snapshot
        << QStringLiteral("[PAS]") +
               QString::fromLatin1(
                   QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
    return snapshot;
}

namespace {

// Writes the file with lines already built; false when it cannot be written, with why in the
// words the operator is told.
[[nodiscard]] bool writeLinesToSettingsFile(const QStringList& lines, QString& why) {
    if (!QDir().mkpath(AppFolders.UserDataDir)) {
        why = GetText(kFolderNotMadeText);
        return false;
    }
    if (!writeOwnTextFile(SettingsFilePath(), lines, &why)) {
        if (why.isEmpty()) {
            why = GetText(kFolderNotMadeText);
        }
        return false;
    }
    return true;
}

// A save's outcome: the settings written are noted; a failure is logged, and its reason goes to
// why; without why (a caller that tells nothing itself) it is answered with a beep.
[[nodiscard]] bool savedOrLogged(bool written, const QStringList& lines, const QString& failure,
                                 QString* why) {
    if (written) {
        NoteSettingsWritten(lines);
        return true;
    }
    WriteLog(QStringLiteral("[SalvaOpzioni] cannot write ") + SettingsFilePath() +
             QStringLiteral(": ") + failure);
    if (why != nullptr) {
        *why = failure;
    } else {
        prompts().beep();
    }
    return false;
}

void tellUnsaved(const QString& why, int meaning) {
    prompts().message(GetText(kSettingsNotWrittenText).arg(SettingsFilePath(), why) +
                          QLatin1Char('\n') + GetText(meaning),
                      QCoreApplication::applicationName(), PromptIcon::Critical);
}

// Writes the file with the settings given and the password's line sealed now; false when it
// cannot be written, with why in the words the operator is told.
[[nodiscard]] bool writeSettingsFile(const QStringList& settings, QString& why) {
    if (!settingsFileReplaceable(why)) {
        return false;
    }
    const std::optional<QString> password = passwordFileLine(&why);
    if (!password) {
        return false;
    }
    return writeLinesToSettingsFile(withPasswordLine(settings, *password), why);
}

}  // namespace

bool SalvaOpzioni(QString* why, const QStringList& settings) {
    QString failure;
    return savedOrLogged(writeSettingsFile(settings, failure), settings, failure, why);
}

bool SaveSettingsOrTell(int meaning, const QStringList& settings) {
    QString why;
    if (SalvaOpzioni(&why, settings)) {
        return true;
    }
    tellUnsaved(why, meaning);
    return false;
}

}  // namespace pelm
