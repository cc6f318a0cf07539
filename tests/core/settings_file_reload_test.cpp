#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

#include "base/Cp1252.h"
#include "base/TextFile.h"
#include "core/LinkSwitch.h"
#include "core/PasswordStore.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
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
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm {
namespace settings_reload {

void clearSettingsRecords() {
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
    ForgetUnreadSlotLines();
    SetLanguage(QStringLiteral("ENG"));
}

// Everything reading the file sets, as one text to compare.
QString settingsState() {
    QStringList s;
    s << LanguageCode << QString::number(LinkSettings.LinkType)
      << QString::number(LinkSettings.ComPort) << QString::number(LinkSettings.SavedPort)
      << LinkSettings.ComSettings << QString::number(LinkSettings.BaudIndex)
      << LinkSettings.ComDevice << QString::number(LinkSettings.TcpPort)
      << QString::number(LinkSettings.ModemMode) << QString::number(LinkSettings.ServerMode)
      << LinkSettings.MdmInit;
    for (const uint8_t b : LinkSettings.IpAddress) {
        s << QString::number(b);
    }
    for (auto it = LinkSettings.UnreadLines.cbegin(); it != LinkSettings.UnreadLines.cend(); ++it) {
        s << QStringLiteral("unread ") + it.key() + QLatin1Char('=') + it.value();
    }
    s << QString::number(CurrentInstrument.SlotCount);
    for (int i = 1; i <= 32; ++i) {
        const InstrumentRecord& slot = InstrumentTable[static_cast<size_t>(i)];
        // Names are kept in upper case: the writer's, not a change.
        s << QString::number(slot.SlotEnable) + QLatin1Char(' ') + toUpperCp1252(slot.SlotName);
    }
    s << QString::number(LogSettings.Interval) << QString::number(LogSettings.Days)
      << QString::number(LogSettings.Store) << QString::number(LogSettings.ItemCount);
    for (int i = 1; i <= LogSettings.ItemCount; ++i) {
        const LogItem& item = LogSettings.Items[static_cast<size_t>(i)];
        s << QStringLiteral("%1/%2").arg(item.Slot).arg(item.Entry);
    }
    s << QString::number(StoredColours.Colour1) << QString::number(StoredColours.Colour2);
    for (size_t c = 0; c < 8; ++c) {
        s << QStringLiteral("%1/%2")
                 .arg(GraphChannels.LogColumn[c])
                 .arg(GraphChannels.Divisions[c]);
    }
    s << UserPassword << UnreadableStoredPassword.value_or(QStringLiteral("-"));
    return s.join(QLatin1Char('|'));
}

class SettingsFileReload : public ::testing::Test {
  protected:
    void SetUp() override {
        clearSettingsRecords();
        CustomSettings = {};
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        SettingsHooks = {};
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    }
    void TearDown() override {
        CloseTextDatabase();
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        clearSettingsRecords();
        CloseProgramDatabase();
    }

    [[nodiscard]] QStringList fileLines() const {
        return readTextLines(SettingsFilePath()).value_or(QStringList{});
    }

    // A sound file of a TCP installation, as the writer makes it.
    [[nodiscard]] QStringList soundFile() {
        clearSettingsRecords();
        SetLanguage(QStringLiteral("ITA"));
        LinkSettings.LinkType = 3;
        LinkSettings.SavedPort = 99;
        LinkSettings.ComSettings = QStringLiteral("19200,e,8,1");
        LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB0");
        LinkSettings.MdmInit = QStringLiteral("AT&F");
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = 10001;
        CurrentInstrument.SlotCount = 3;
        for (int i = 1; i <= 3; ++i) {
            InstrumentTable[static_cast<size_t>(i)].SlotEnable = 1;
            InstrumentTable[static_cast<size_t>(i)].SlotName = QStringLiteral("CABIN %1").arg(i);
        }
        LogSettings.Interval = 15;
        LogSettings.Days = 45;
        LogSettings.Store = 120;
        LogSettings.ItemCount = 2;
        LogSettings.Items[1] = {1, 4};
        LogSettings.Items[2] = {2, 17};
        StoredColours = {0x123456, 0xABCDEF};
        UserPassword = QStringLiteral("S3CRET");
        EXPECT_TRUE(SalvaOpzioni());
        QStringList lines = fileLines();
        clearSettingsRecords();
        return lines;
    }

    // Reads the file, saves it, reads the saved one: both readings must set the same.
    void expectReadsBackAsSaved(const QStringList& lines) {
        ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
        clearSettingsRecords();
        ASSERT_TRUE(LeggoOpzioni());
        const QString first = settingsState();
        ASSERT_TRUE(SalvaOpzioni());
        const QStringList saved = fileLines();
        clearSettingsRecords();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(settingsState().toStdString(), first.toStdString())
            << "read: " << lines.join(QLatin1Char('\n')).left(400).toStdString();
    }

    test::TempDir dir;
    test::RecordingPrompts shown;
    test::ReplyScript script;
    test::ScriptedSerialPort port{script};
};

// A key line of the settings file (the line that starts with the key).
qsizetype lineOf(const QStringList& lines, const char* key) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String(key))) {
            return i;
        }
    }
    return -1;
}

QString withFullwidthDigits(QString line) {
    for (qsizetype i = 6; i < line.size(); ++i) {
        if (line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9')) {
            line[i] = QChar(0xFF10 + line.at(i).digitValue());
        }
    }
    return line;
}

// Every key line the reader knows, damaged in each way: the file read, saved and read again
// sets the same.
TEST_F(SettingsFileReload, EveryKeyLineDamagedReadsBackAsSaved) {
    const QStringList sound = soundFile();
    const char* const keys[] = {"[LAN]", "[COM]", "[MOD]", "[SER]", "[ADD]", "[LOG]",
                                "[COL]", "[PAS]", "[GRA]", "[IP0]", "[IPP]", "[TTY]"};
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> damages = {
        {"no equals sign", [](const QString& l) { return l.left(5) + l.mid(6); }},
        {"NUL in the value", [](const QString& l) { return QString(l).insert(7, QChar(0)); }},
        {"control character", [](const QString& l) { return QString(l).insert(7, QChar(1)); }},
        {"fullwidth digits", withFullwidthDigits},
        {"cut short", [](const QString& l) { return l.left(7); }},
        {"key in lower case", [](const QString& l) { return l.left(5).toLower() + l.mid(5); }},
        {"trailing CR", [](const QString& l) { return l + QLatin1Char('\r'); }},
    };
    for (const char* key : keys) {
        for (const auto& [what, damage] : damages) {
            SCOPED_TRACE(std::string(key) + " " + what);
            QStringList lines = sound;
            const qsizetype at = lineOf(lines, key);
            ASSERT_GE(at, 0);
            lines[at] = damage(lines.at(at));
            expectReadsBackAsSaved(lines);
            // The same damaged line after a sound one, and before it.
            QStringList twice = sound;
            twice.insert(at + 1, damage(sound.at(at)));
            expectReadsBackAsSaved(twice);
            QStringList before = sound;
            before.insert(at, damage(sound.at(at)));
            expectReadsBackAsSaved(before);
        }
    }
}

// The operator sets the TCP link in Options after a "[SER]" line that did not read: the server
// choice is saved, so that the next start has it, and no line the operator replaced goes back.
TEST_F(SettingsFileReload, TheServerFlagSetInOptionsIsSavedAfterADamagedLine) {
    QStringList lines = soundFile();
    lines[lineOf(lines, "[SER]")] = QStringLiteral("[SER]1");
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_FALSE(LinkSettings.ServerMode);
    LinkSettings.LinkType = 3;
    ConnectionPage page = ConnectionPageFromSettings();
    page.ip = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"),
               QStringLiteral("1")};
    page.tcpPort = QStringLiteral("10001");
    page.server = true;
    ApplicaOpzioniConnessione(page);
    ASSERT_TRUE(LinkSettings.ServerMode);
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(fileLines().value(lineOf(fileLines(), "[SER]")), QStringLiteral("[SER]=1"));
    clearSettingsRecords();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_TRUE(LinkSettings.ServerMode) << "the operator's choice was lost at the next start";
}

// The same for the modem flag and its initialisation string on the serial link.
TEST_F(SettingsFileReload, TheModemSetInOptionsIsSavedAfterADamagedLine) {
    QStringList lines = soundFile();
    lines[lineOf(lines, "[COM]")] = QStringLiteral("[COM]=02,9600,n,8,1");
    lines[lineOf(lines, "[MOD]")] = QStringLiteral("[MOD]x AT&F");
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_FALSE(LinkSettings.ModemMode);
    ConnectionPage page = ConnectionPageFromSettings();
    page.portIndex = 1;
    page.speedIndex = 3;
    page.parityIndex = 0;
    page.modem = true;
    page.mdmInit = QStringLiteral("ATZ");
    ApplicaOpzioniConnessione(page);
    ASSERT_TRUE(LinkSettings.ModemMode);
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(fileLines().value(lineOf(fileLines(), "[MOD]")), QStringLiteral("[MOD]=1 ATZ"));
    clearSettingsRecords();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_TRUE(LinkSettings.ModemMode) << "the operator's choice was lost at the next start";
    EXPECT_EQ(LinkSettings.MdmInit, QStringLiteral("ATZ"));
}

// A speed off the list has no place in it: "96000" is not 9600, "1920" not 19200 (the
// Options window would show, and OK would write, a speed the file did not name).
TEST_F(SettingsFileReload, ASpeedOffTheListHasNoPlaceInIt) {
    for (const char* speed : {"96000", "1920", "11520", "24000"}) {
        SCOPED_TRACE(speed);
        QStringList lines = soundFile();
        lines[lineOf(lines, "[COM]")] =
            QStringLiteral("[COM]=02,") + QLatin1String(speed) + QStringLiteral(",n,8,1");
        lines[lineOf(lines, "[TTY]")] = QStringLiteral("[TTY]=");
        ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.ComSettings.section(QLatin1Char(','), 0, 0), QLatin1String(speed));
        EXPECT_EQ(LinkSettings.BaudIndex, 0);
    }
}

// A "[LOG]" period that does not read keeps its preset: a line cut short or with a NUL in its
// days is not "keep one day", which purges the data log's older samples at the first sample.
// The periods that do read are the file's.
TEST_F(SettingsFileReload, ALogLineThatDoesNotReadLeavesThePresets) {
    const struct {
        QString line;
        int16_t interval, days, store;
    } cases[] = {
        {QStringLiteral("[LOG]=015"), 15, 30, 60},
        {QStringLiteral("[LOG]=015") + QChar(0) + QStringLiteral("45       120"), 15, 30, 120},
        {QStringLiteral("[LOG]=xx0xx       zzz"), 10, 30, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QStringList lines = soundFile();
        lines[lineOf(lines, "[LOG]")] = c.line;
        ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LogSettings.Days, c.days) << "records older than this many days are purged";
        EXPECT_EQ(LogSettings.Interval, c.interval);
        EXPECT_EQ(LogSettings.Store, c.store);
    }
}

// An "[ADD]" line whose count does not read names the preset count: the slots the list names
// beyond it may be ones the operator removed, so none is taken for an instrument installed;
// the first slot is the list's.
TEST_F(SettingsFileReload, ASlotCountThatDoesNotReadIsThePresetCount) {
    const QString damaged[] = {
        QStringLiteral("[ADD]=") + QChar(0) + QStringLiteral("3 001"),
        QStringLiteral("[ADD]=x3 001"),
    };
    for (const QString& line : damaged) {
        SCOPED_TRACE(line.toStdString());
        QStringList lines = soundFile();
        lines[lineOf(lines, "[ADD]")] = line;
        ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(CurrentInstrument.SlotCount, 1);
        ASSERT_TRUE(SalvaOpzioni());
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(CurrentInstrument.SlotCount, 1);
    }
}

// The port number is read as the other numbers of the link are: digits 0 to 9 only ("[IPP]" with
// fullwidth digits does not read; nor does "[COM]" with them).
TEST_F(SettingsFileReload, APortNumberOfOtherDigitsDoesNotRead) {
    QStringList lines = soundFile();
    lines[lineOf(lines, "[COM]")] = withFullwidthDigits(QStringLiteral("[COM]=02,9600,n,8,1"));
    lines[lineOf(lines, "[TTY]")] = QStringLiteral("[TTY]=/dev/ttyUSB0");
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_TRUE(LinkSettings.UnreadLines.contains(QStringLiteral("[COM]")))
        << "read as port " << LinkSettings.ComPort << ", link " << int{LinkSettings.LinkType};
    EXPECT_FALSE(port.isOpen()) << "a port the file did not name";
}

// Cancel in Options puts back the settings the window opened with: a server flag ticked there
// (it applies at once) goes back also when the file's "[SER]" line did not read.
TEST_F(SettingsFileReload, CancelPutsBackTheServerFlagAfterADamagedLine) {
    QStringList lines = soundFile();
    lines[lineOf(lines, "[SER]")] = QStringLiteral("[SER]1");
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_FALSE(LinkSettings.ServerMode);
    const QStringList atOpen = SettingsSnapshot();
    LinkSettings.ServerMode = true;  // chkServer_Click
    RestoreSettings(atOpen);
    EXPECT_FALSE(LinkSettings.ServerMode) << "Cancel kept the server flag ticked";
}

// A file whose line ends were doubled (CR CR LF, as a second conversion to CR LF leaves them)
// reads as the file did: every line ends in a stray CR, the password line's too.
TEST_F(SettingsFileReload, LinesEndingInAStrayCarriageReturnReadAsTheyWere) {
    QStringList lines = soundFile();
    for (QString& line : lines) {
        line += QLatin1Char('\r');
    }
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_FALSE(UnreadableStoredPassword.has_value()) << "the password line does not read";
    EXPECT_EQ(UserPassword, QStringLiteral("S3CRET"));
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_TRUE(LinkSettings.UnreadLines.isEmpty());
}

}  // namespace settings_reload
}  // namespace pelm
