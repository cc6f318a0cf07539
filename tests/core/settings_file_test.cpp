#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "base/Cp1252.h"
#include "base/TextFile.h"
#include "core/CustomizationInstall.h"
#include "core/PasswordStore.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "datalog/DataLogTable.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/PaintProgram.h"
#include "modem/CallLog.h"
#include "setup/structured/StructureFile.h"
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
#include "support/FifoInPlace.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedSlave.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

void resetRecords() {
    LinkSettings = {};
    CurrentInstrument = {};
    InstrumentTable = {};
    LogSettings = {};
    GraphChannels = {};
    StoredColours = {};
    CommandLineOptions = {};
    UserPassword.clear();
    DeviceAccessCodes = {};
    SetLanguage(QStringLiteral("ENG"));
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRecords();
        CustomSettings = {};
        // A file an earlier test had refused, or could not keep aside, is not this test's.
        ForgetSettingsFileReading();
        CustomSettings.DefPass = QStringLiteral("0000");
        CustomSettings.DefLang = QStringLiteral("ENG");
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        SettingsHooks = {};
        SettingsHooks.showInstrumentList = [this](const QStringList& names, bool selectFirst) {
            listed = names;
            firstSelected = selectFirst;
        };
    }

    void TearDown() override {
        SettingsHooks = {};
        AppFolders = {};
        CustomSettings = {};
        resetRecords();
        // A password or slot lines one test left unread are no other test's.
        UnreadableStoredPassword.reset();
        ForgetUnreadSlotLines();
        CloseProgramDatabase();
    }

    [[nodiscard]] QStringList fileLines() const {
        return readTextLines(SettingsFilePath()).value_or(QStringList{});
    }

    void writeFile(const QStringList& lines) const {
        ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    }

    // A file as the writer makes it, with some lines replaced.
    void writeFileWith(const std::vector<std::pair<int, QString>>& replaced) {
        ASSERT_TRUE(SalvaOpzioni());
        QStringList lines = fileLines();
        for (const auto& [index, line] : replaced) {
            lines[index] = line;
        }
        writeFile(lines);
        resetRecords();
    }

    test::TempDir dir;
    test::RecordingPrompts shown;
    test::ReplyScript script;
    test::ScriptedSerialPort port{script};
    QStringList listed;
    bool firstSelected = false;
};

// Distinct values in every field the file keeps.
void fillRecords() {
    SetLanguage(QStringLiteral("ITA"));
    LinkSettings.LinkType = 1;
    LinkSettings.ComPort = 2;
    LinkSettings.SavedPort = 2;
    LinkSettings.ComSettings = QStringLiteral("19200,e,8,1");
    LinkSettings.ComDevice = QStringLiteral("/dev/ttyUSB0");
    LinkSettings.ModemMode = true;
    LinkSettings.MdmInit = QStringLiteral("AT&F E0 V1");
    LinkSettings.ServerMode = true;
    LinkSettings.IpAddress = {192, 168, 10, 254};
    LinkSettings.TcpPort = 10001;
    CurrentInstrument.SlotCount = 3;
    CurrentInstrument.Slot = 2;
    for (int i = 1; i <= 32; ++i) {
        InstrumentTable[static_cast<size_t>(i)].SlotEnable = static_cast<int16_t>(i % 3);
        InstrumentTable[static_cast<size_t>(i)].SlotName = QStringLiteral("Cabin %1").arg(i);
    }
    InstrumentTable[2].SlotName = QString::fromUtf8("Città nord ") + QString(60, QLatin1Char('x'));
    LogSettings.Interval = 15;
    LogSettings.Days = 45;
    LogSettings.Store = 120;
    LogSettings.ItemCount = 3;
    LogSettings.Items[1] = {1, 4};
    LogSettings.Items[2] = {2, 17};
    LogSettings.Items[3] = {3, 150};
    StoredColours = {0x123456, 0xABCDEF};
    UserPassword = QStringLiteral("S3CRET");
    for (size_t c = 0; c < 8; ++c) {
        GraphChannels.LogColumn[c] = static_cast<int16_t>(c);
        GraphChannels.Divisions[c] = static_cast<int32_t>(5 * (c + 1));
    }
}

TEST_F(SettingsFileTest, WritesTheFixedColumns) {
    fillRecords();
    LinkSettings.ModemMode = false;
    LinkSettings.ServerMode = false;
    StoredColours = {};
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 112);
    EXPECT_EQ(lines[0], QStringLiteral("[LAN]=ITA"));
    EXPECT_EQ(lines[1], QStringLiteral("[COM]=02,19200,e,8,1"));
    EXPECT_EQ(lines[2], QStringLiteral("[MOD]=0 AT&F E0 V1"));
    EXPECT_EQ(lines[3], QStringLiteral("[SER]=0"));
    EXPECT_EQ(lines[4], QStringLiteral("[ADD]=03 002"));
    EXPECT_EQ(lines[5], QStringLiteral("001 CABIN 1"));
    EXPECT_EQ(lines[6], QString::fromUtf8("002 CITTÀ NORD ") + QString(39, QLatin1Char('X')));
    EXPECT_EQ(lines[36], QStringLiteral("002 CABIN 32"));
    EXPECT_EQ(lines[37], QStringLiteral("[LOG]=015045       120"));
    EXPECT_EQ(lines[38], QStringLiteral("001   004"));
    EXPECT_EQ(lines[40], QStringLiteral("003   150"));
    EXPECT_EQ(lines[41], QStringLiteral("000   000"));
    EXPECT_EQ(lines[101], QStringLiteral("000   000"));
    EXPECT_EQ(lines[102], QStringLiteral("[COL]=C08000       4F4F4F"));
    EXPECT_TRUE(lines[103].startsWith(QStringLiteral("[PAS]={SB1}")));
    EXPECT_EQ(lines[104], QStringLiteral("[GRA]=000 001 002 003 004 005 006 007            "
                                         "005 010 015 020 025 030 035 040 "));
    EXPECT_EQ(lines[105], QStringLiteral("[IP0]=192"));
    EXPECT_EQ(lines[108], QStringLiteral("[IP3]=254"));
    EXPECT_EQ(lines[109], QStringLiteral("[IPP]=10001"));
    EXPECT_EQ(lines[110], QStringLiteral("[TTY]=/dev/ttyUSB0"));
    EXPECT_EQ(lines[111], QString());
    // Windows-1252 and CR LF on disk.
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("[LAN]=ITA\r\n[COM]=02,"));
    EXPECT_TRUE(bytes.contains("002 CITT\xC0 NORD"));
}

TEST_F(SettingsFileTest, ReadsBackFieldByField) {
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());

    EXPECT_EQ(LanguageCode, QStringLiteral("ITA"));
    EXPECT_EQ(LanguageIndex, 2);
    EXPECT_EQ(LinkSettings.LinkType, 1);
    EXPECT_EQ(LinkSettings.ComPort, 2);
    EXPECT_EQ(LinkSettings.SavedPort, 2);
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("19200,e,8,1"));
    EXPECT_EQ(LinkSettings.BaudIndex, 5);
    EXPECT_EQ(LinkSettings.ComDevice, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(LinkSettings.ModemMode);
    EXPECT_EQ(LinkSettings.MdmInit, QStringLiteral("AT&F E0 V1"));
    EXPECT_TRUE(LinkSettings.ServerMode);
    EXPECT_EQ(LinkSettings.IpAddress, (std::array<uint8_t, 4>{192, 168, 10, 254}));
    EXPECT_EQ(LinkSettings.TcpPort, 10001);
    EXPECT_EQ(CurrentInstrument.SlotCount, 3);
    // The current-slot field is written but not read.
    EXPECT_EQ(CurrentInstrument.Slot, 1);
    EXPECT_EQ(CurrentInstrument.RequestedSlot, 1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(i)].SlotEnable, i % 3);
        EXPECT_EQ(InstrumentTable[static_cast<size_t>(i)].Present, i % 3);
    }
    EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("CABIN 1"));
    EXPECT_EQ(InstrumentTable[2].SlotName,
              QString::fromUtf8("CITTÀ NORD ") + QString(39, QLatin1Char('X')));
    // Slot lines above the slot count are read and not used.
    EXPECT_EQ(InstrumentTable[4].SlotName, QString());
    EXPECT_EQ(listed.size(), 3);
    EXPECT_TRUE(firstSelected);
    EXPECT_EQ(LogSettings.Interval, 15);
    EXPECT_EQ(LogSettings.Days, 45);
    EXPECT_EQ(LogSettings.Store, 120);
    EXPECT_EQ(LogSettings.ItemCount, 3);
    EXPECT_TRUE(LogSettings.Active);
    EXPECT_EQ(LogSettings.Items[2].Slot, 2);
    EXPECT_EQ(LogSettings.Items[2].Entry, 17);
    EXPECT_EQ(LogSettings.Items[3].Entry, 150);
    EXPECT_EQ(StoredColours.Colour1, 0x123456);
    EXPECT_EQ(StoredColours.Colour2, 0xABCDEF);
    EXPECT_EQ(UserPassword, QStringLiteral("S3CRET"));
    for (size_t c = 0; c < 8; ++c) {
        EXPECT_EQ(GraphChannels.LogColumn[c], static_cast<int16_t>(c));
        EXPECT_EQ(GraphChannels.Divisions[c], static_cast<int32_t>(5 * (c + 1)));
    }
    EXPECT_EQ(GraphChannels.LogColumn[8], 0);
    EXPECT_EQ(GraphChannels.Divisions[8], 10);
    // The serial link opens its port, on the device bound to its number, while the file is read.
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(port.settings.baudRate, 19200);
    EXPECT_EQ(port.settings.parity, QSerialPort::EvenParity);
    EXPECT_FALSE(DataFolder.isEmpty());
}

TEST_F(SettingsFileTest, PortNumberSelectsTheLink) {
    struct Case {
        const char* line;
        int16_t override;
        uint8_t linkType;
        const char* device;  // empty: the port stays closed
    };
    const Case cases[] = {
        {"[COM]=00,9600,n,8,1", 0, 2, ""},
        {"[COM]=99,9600,n,8,1", 0, 3, ""},
        {"[COM]=03,9600,n,8,1", 0, 1, "/dev/ttyS2"},
        {"[COM]=03,9600,n,8,1", 7, 1, "/dev/ttyS6"},
        {"[COM]= 4,9600,n,8,1", 0, 1, "/dev/ttyS3"},
        // A line that does not read leaves the link as it was (none here), see below.
        {"[COM]=xx,9600,n,8,1", 0, 0, ""},
        {"[COM]=-1,9600,n,8,1", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeFileWith({{1, QLatin1String(c.line)}, {110, QStringLiteral("[TTY]=")}});
        port.close();
        port.device.clear();
        CommandLineOptions.ComPortOverride = c.override;
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.LinkType, c.linkType);
        EXPECT_EQ(port.device, QLatin1String(c.device));
        EXPECT_EQ(port.isOpen(), *c.device != 0);
    }
}

TEST_F(SettingsFileTest, LinkTypeGivesThePortNumberWritten) {
    struct Case {
        uint8_t linkType;
        int16_t savedPort;
        const char* line;
    };
    const Case cases[] = {{2, 5, "[COM]=00,9600,n,8,1"},
                          {3, 5, "[COM]=99,9600,n,8,1"},
                          {1, 5, "[COM]=05,9600,n,8,1"}};
    for (const Case& c : cases) {
        LinkSettings.LinkType = c.linkType;
        LinkSettings.SavedPort = c.savedPort;
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(fileLines()[1], QLatin1String(c.line));
    }
}

TEST_F(SettingsFileTest, DamagedAndOddFields) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, QString>> lines;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"divisions below 1 read as 10",
         {{104, QStringLiteral("[GRA]=001 002").leftJustified(49) + QStringLiteral("000 -01 999")}},
         [] {
             EXPECT_EQ(GraphChannels.LogColumn[1], 2);
             EXPECT_EQ(GraphChannels.Divisions[0], 10);
             EXPECT_EQ(GraphChannels.Divisions[1], 10);
             EXPECT_EQ(GraphChannels.Divisions[2], 999);
         }},
        {"a slot count of 0",
         {{4, QStringLiteral("[ADD]=00 001")}},
         [] { EXPECT_EQ(CurrentInstrument.SlotCount, 1); }},
        {"a slot count of 75",
         {{4, QStringLiteral("[ADD]=75 001")}},
         [] { EXPECT_EQ(CurrentInstrument.SlotCount, 32); }},
        {"an IP byte above 255 and a port above 65535",
         {{105, QStringLiteral("[IP0]=300")}, {109, QStringLiteral("[IPP]=70000")}},
         [] {
             EXPECT_EQ(LinkSettings.IpAddress[0], 0);
             EXPECT_EQ(LinkSettings.TcpPort, 0);
         }},
        {"colours with blanks, and one too large",
         {{102, QStringLiteral("[COL]= c08000      FFFFFFFFF")}},
         [] {
             EXPECT_EQ(StoredColours.Colour1, 0xC08000);
             EXPECT_EQ(StoredColours.Colour2, 0x4F4F4F);
         }},
        {"log items of no slot, of slot 40 and of entry 200 are none; each keeps its place",
         {{38, QStringLiteral("002   004")},
          {39, QStringLiteral("000   009")},
          {40, QStringLiteral("040   004")},
          {41, QStringLiteral("003   200")},
          {42, QStringLiteral("005   007")}},
         [] {
             EXPECT_EQ(LogSettings.ItemCount, 5);
             EXPECT_EQ(LogSettings.Items[1].Slot, 2);
             for (size_t k = 2; k <= 4; ++k) {
                 EXPECT_EQ(LogSettings.Items[k].Slot, 0);
             }
             EXPECT_EQ(LogSettings.Items[5].Slot, 5);
             EXPECT_EQ(LogSettings.Items[5].Entry, 7);
             EXPECT_EQ(LogSettings.Items[6].Slot, 0);
         }},
        {"log interval 0",
         {{37, QStringLiteral("[LOG]=000045       120")}},
         [] {
             EXPECT_EQ(LogSettings.Interval, 1);
             EXPECT_EQ(LogSettings.Days, 45);
             EXPECT_EQ(LogSettings.Store, 120);
         }},
        {"blank days: the days and the store keep their presets",
         {{37, QStringLiteral("[LOG]=000   ")}},
         [] {
             EXPECT_EQ(LogSettings.Interval, 1);
             EXPECT_EQ(LogSettings.Days, 30);
             EXPECT_EQ(LogSettings.Store, 60);
         }},
        {"a serial device that is no absolute path",
         {{110, QStringLiteral("[TTY]=ttyUSB0")}},
         [] { EXPECT_EQ(LinkSettings.ComDevice, QString()); }},
        {"a serial device named as one of the program's own resources",
         {{110, QStringLiteral("[TTY]=:/dev/ttyS0")}},
         [] { EXPECT_EQ(LinkSettings.ComDevice, QString()); }},
        {"an unknown language code keeps the preset",
         {{0, QStringLiteral("[LAN]=XX")}},
         [] { EXPECT_EQ(LanguageCode, QStringLiteral("ENG")); }},
        {"a name line holding a key",
         {{5, QStringLiteral("001 [PAS]=ABC")}},
         [] { EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("[PAS]=ABC")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentInstrument.SlotCount = 2;
        writeFileWith(c.lines);
        ASSERT_TRUE(LeggoOpzioni());
        c.check();
    }
}

TEST_F(SettingsFileTest, FilesCutShortOrWithoutKeys) {
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList full = fileLines();
    // Cut in the slot list: the slots read so far count, the first entry is not selected.
    writeFile(full.mid(0, 7));
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_FALSE(firstSelected);
    EXPECT_EQ(LogSettings.ItemCount, 0);
    // Without a "[LOG]" line nothing is logged, and the presets stand.
    LogSettings.ItemCount = 12;
    QStringList noLog = full;
    noLog.erase(noLog.begin() + 37, noLog.begin() + 102);
    writeFile(noLog);
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LogSettings.ItemCount, 0);
    EXPECT_FALSE(LogSettings.Active);
    EXPECT_EQ(LogSettings.Interval, 10);
    EXPECT_EQ(LogSettings.Days, 30);
    EXPECT_EQ(LogSettings.Store, 60);
}

// A file that is not a settings file (empty, random bytes, text of another program) is kept
// aside, the operator told once, and the program goes on as at its first start, keeping the
// data log.
TEST_F(SettingsFileTest, AFileWithoutSettingsIsKeptAsideAndStartsAsAtFirstStart) {
    test::TempDir db;
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(db.path())));
    LogSettings.ItemCount = 3;
    ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime(), {}));
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 151 + 7) % 256);
    }
    noise.replace('[', 'x');
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"empty", QByteArray()},
        {"random bytes", noise},
        {"another program's file", QByteArray("[General]\r\nwidth=3\r\n")},
        {"lines of address keys of no byte", QByteArray("[IP9]=1\r\n[IP]]=2\r\n[IPx]=3\r\n")},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        resetRecords();
        CustomSettings.ComName = QStringLiteral("Fendra");
        QFile::remove(SettingsFilePath() + QStringLiteral(".bad"));
        {
            QFile file(SettingsFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(content), content.size());
        }
        shown.shown.clear();
        int windows = 0;
        SettingsHooks.firstInstallation = [&windows] {
            ++windows;
            LinkSettings.LinkType = 1;
            LinkSettings.ComPort = 2;
            LinkSettings.SavedPort = 2;
            return true;
        };
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(SettingsFileRefused);
        EXPECT_EQ(windows, 1);
        ASSERT_EQ(shown.shown.size(), 1U);
        EXPECT_TRUE(shown.shown[0].text.contains(QStringLiteral("Options.Ini.bad")) ||
                    GetText(8707).isEmpty());
        QFile copy(SettingsFilePath() + QStringLiteral(".bad"));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), content);
        EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("PFC 01"));
        EXPECT_EQ(UserPassword, QStringLiteral("0000"));
        EXPECT_EQ(fileLines().value(1), QStringLiteral("[COM]=02,9600,n,8,1"));
        EXPECT_EQ(CountDataLog({true, {}, {}}), 1) << "the data log is kept";

        // The file now written is read at the next start without a word.
        shown.shown.clear();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_FALSE(SettingsFileRefused);
        EXPECT_EQ(windows, 1);
        EXPECT_TRUE(shown.shown.empty());
    }
}

// The files pelm writes into its own per-user folder (the settings, the copy of a settings file
// that holds none, the call log, the paint program's path, the generated structure file, the
// customisation copy kept aside) never follow a symbolic link at their name: to nothing (a drive
// not mounted) or to a file elsewhere, the link stays as it stood and nothing is written where it
// points.
TEST_F(SettingsFileTest, OwnFilesAreNeverWrittenThroughALinkAtTheirName) {
    test::TempDir elsewhere;
    test::ScriptedFileDialogs dialogs;
    struct Writer {
        const char* name;
        QString path;  // in the per-user folder
        std::function<void()> write;
    };
    const QString editor = dir.file(QStringLiteral("paint"));
    const std::vector<Writer> writers{
        {"the settings file", SettingsFilePath(), [] { static_cast<void>(SalvaOpzioni()); }},
        {"the copy of a file without settings", SettingsFilePath() + QStringLiteral(".bad"),
         [this] {
             ASSERT_TRUE(writeTextLines(SettingsFilePath(), {QStringLiteral("no settings")}));
             SettingsHooks.firstInstallation = [] { return false; };
             static_cast<void>(LeggoOpzioni());
         }},
        {"the call log", CallLogPath(),
         [] { static_cast<void>(WriteCallLog(CallLogPath(), {CallLogRow{}})); }},
        {"the paint program's path", PaintPathFile(),
         [&dialogs, &editor] {
             dialogs.choose(editor);
             ChooseLogoEditor();
         }},
        {"the generated structure file", dir.file(QStringLiteral("structure.txt")),
         [this] { ScrivoFile_StrutturaParametri(dir.file(QStringLiteral("structure.txt"))); }},
        {"a customisation file kept aside", dir.file(QStringLiteral("Custom.ini.bad")),
         [this] {
             ASSERT_TRUE(writeTextLines(dir.file(QStringLiteral("Custom.ini")), {"[A]"}));
             static_cast<void>(CopyFileWhole(dir.file(QStringLiteral("Custom.ini")),
                                             dir.file(QStringLiteral("Custom.ini.bad"))));
         }},
    };
    const QByteArray theirs("another program's file\r\n");
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        for (const bool toNothing : {true, false}) {
            SCOPED_TRACE(toNothing ? "a link to nothing" : "a link to a file elsewhere");
            const QString target = elsewhere.file(QStringLiteral("target"));
            QFile::remove(target);
            QFile::remove(w.path);
            QFile::remove(SettingsFilePath());
            ForgetSettingsFileReading();
            if (!toNothing) {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                ASSERT_EQ(file.write(theirs), theirs.size());
            }
            ASSERT_TRUE(QFile::link(target, w.path));
            w.write();
            EXPECT_TRUE(QFileInfo(w.path).isSymLink()) << "the link was replaced";
            if (toNothing) {
                EXPECT_FALSE(QFileInfo::exists(target)) << "written through the link";
            } else {
                QFile file(target);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), theirs) << "written through the link";
            }
        }
    }
}

// A file without settings that cannot be copied aside (a full disk) is not replaced: the
// program starts with its presets, says so, and writes the settings only once the copy is made.
TEST_F(SettingsFileTest, AFileWithoutSettingsThatCannotBeKeptAsideIsNotReplaced) {
    QByteArray content(64 * 1024, 'x');
    {
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }
    const QString copyPath = SettingsFilePath() + QStringLiteral(".bad");
    QFile::remove(copyPath);
    int windows = 0;
    SettingsHooks.firstInstallation = [&windows] {
        ++windows;
        return true;
    };
    shown.shown.clear();
    {
        const test::LogCapture log;
        const test::FileSizeLimit fullDisk(4096);
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(SettingsFileRefused);
        EXPECT_EQ(windows, 0) << "no first-start settings are made to replace the file";
        ASSERT_EQ(shown.shown.size(), 1U);
        EXPECT_EQ(log.lines(QStringLiteral("[LeggoOpzioni] no settings in")).size(), 1);
        EXPECT_TRUE(log.lines(QStringLiteral("[LeggoOpzioni] no settings in"))
                        .value(0)
                        .contains(QStringLiteral("cannot keep a copy")))
            << "the operator is not told that a copy was kept";
        EXPECT_FALSE(QFile::exists(copyPath)) << "no partial copy is left";
        EXPECT_FALSE(SalvaOpzioni()) << "the settings are not written over the only copy";
    }
    QFile kept(SettingsFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), content);
    kept.close();

    // Once the copy can be made, the settings are written.
    ASSERT_TRUE(SalvaOpzioni());
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), content);
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_FALSE(SettingsFileRefused);
}

// A copy kept aside at an earlier start stays: a new copy that cannot be made leaves it, and one
// made later lies beside it.
TEST_F(SettingsFileTest, ACopyKeptAsideEarlierStaysWhenTheNewCopyCannotBeMade) {
    const QString copyPath = SettingsFilePath() + QStringLiteral(".bad");
    const QByteArray earlier("an earlier file without settings\r\n");
    {
        QFile copy(copyPath);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(copy.write(earlier), earlier.size());
    }
    const QByteArray content(64 * 1024, 'x');
    {
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }
    SettingsHooks.firstInstallation = [] { return true; };
    shown.shown.clear();
    {
        const test::FileSizeLimit fullDisk(4096);
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(SettingsFileRefused);
        EXPECT_FALSE(SalvaOpzioni());
    }
    const auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    EXPECT_EQ(bytesOf(copyPath), earlier)
        << "the earlier copy was removed before a new one was made";
    EXPECT_EQ(bytesOf(SettingsFilePath()), content);
    const QStringList left =
        QDir(QFileInfo(SettingsFilePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.filter(QStringLiteral("Options.Ini")).size() == 2)
        << left.join(' ').toStdString();

    // Once the copy can be made, it lies beside the earlier one, which stays.
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(bytesOf(copyPath), earlier);
    EXPECT_EQ(bytesOf(copyPath + QStringLiteral(".2")), content);
}

TEST_F(SettingsFileTest, PasswordIsNeverInClear) {
    UserPassword = QStringLiteral("TOPSECRET");
    ASSERT_TRUE(SalvaOpzioni());
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("TOPSECRET"));
    // The key lies apart, readable by the owner only.
    const QFileInfo key(PasswordKeyPath(dir.path()));
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    // Two writes of one password differ (a fresh nonce each time).
    const QString first = fileLines()[103];
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_NE(fileLines()[103], first);
    UserPassword.clear();
    DeviceAccessCodes = {};
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("TOPSECRET"));
}

TEST_F(SettingsFileTest, PlainPasswordOfAnEarlierVersionIsWrittenBackEncrypted) {
    writeFileWith({{103, QStringLiteral("[PAS]=OLDPASS")}});
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("OLDPASS"));
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_TRUE(IsProtectedPassword(fileLines()[103].mid(6)));
    EXPECT_FALSE(fileLines()[103].contains(QStringLiteral("OLDPASS")));
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("OLDPASS"));
}

TEST_F(SettingsFileTest, APasswordThatCannotBeReadIsKeptAndLetsNoUserIn) {
    UserPassword = QStringLiteral("MINE");
    ASSERT_TRUE(SalvaOpzioni());
    const QString stored = fileLines()[103];
    const QString keyPath = PasswordKeyPath(dir.path());
    QFile keyFile(keyPath);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray key = keyFile.readAll();
    keyFile.close();
    QString damaged = stored;
    damaged[20] = damaged[20] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    struct Case {
        const char* name;
        QString line;
        std::function<void()> spoilKey;
    };
    const auto writeKey = [&keyPath](const QByteArray& bytes) {
        QFile::remove(keyPath);
        QFile file(keyPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const Case cases[] = {
        {"damaged value", damaged, [&] { writeKey(key); }},
        {"missing key", stored, [&] { QFile::remove(keyPath); }},
        {"unreadable key", stored, [&] { writeKey(key.left(7)); }},
        {"another key", stored,
         [&] {
             QFile::remove(keyPath);
             ASSERT_TRUE(ProtectPassword(QStringLiteral("X"), dir.path()).has_value());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileWith({{103, c.line}});
        c.spoilKey();
        const int told = shown.messages();
        const test::LogCapture log;
        ASSERT_TRUE(LeggoOpzioni());
        // Neither the default nor anything else is the user password now.
        EXPECT_NE(UserPassword, QStringLiteral("0000"));
        EXPECT_TRUE(UnreadableStoredPassword.has_value());
        // The log says so, without the value.
        const QString logText = log.all().join(QLatin1Char('\n'));
        EXPECT_TRUE(logText.contains(QStringLiteral("cannot be read")));
        EXPECT_FALSE(logText.contains(c.line.mid(11, 16)));
        EXPECT_FALSE(logText.contains(QStringLiteral("MINE")));
        // A save writes the stored value back untouched, and makes no key of its own.
        InstrumentTable[1].SlotName = QStringLiteral("RENAMED");
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(fileLines()[103], c.line);
        EXPECT_LE(shown.messages() - told, 1);
    }
    // The operator is told once in the whole run, not on every reading.
    EXPECT_LE(shown.messages(), 1);
    // A new password, as after an expert login, ends it.
    writeKey(key);
    UnreadableStoredPassword.reset();
    UserPassword = QStringLiteral("FRESH");
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("FRESH"));
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndBeeps) {
    UserPassword = QStringLiteral("KEEP");
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList before = fileLines();
    InstrumentTable[1].SlotName = QStringLiteral("NEW NAME");
    bool written = true;
    {
        // As on a full disk: the new file cannot be written beyond 64 bytes.
        const test::FileSizeLimit full(64);
        written = SalvaOpzioni();
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(shown.beeps(), 1);
    EXPECT_EQ(fileLines(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // the file and the key
    // A key that cannot be made: nothing is written either.
    ASSERT_TRUE(QFile::remove(PasswordKeyPath(dir.path())));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Password.key")));
    EXPECT_FALSE(SalvaOpzioni());
    EXPECT_EQ(fileLines(), before);
}

TEST_F(SettingsFileTest, FirstInstallationWritesAndReadsTheFile) {
    test::TempDir db;
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(db.path())));
    LogSettings.ItemCount = 3;
    LogTableChanges = 2;
    RicreaTabellaLog();
    ASSERT_EQ(DataLogFieldCount(), 6);
    int shownWindow = 0;
    SettingsHooks.firstInstallation = [&shownWindow] {
        ++shownWindow;
        SetLanguage(QStringLiteral("FRA"));
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 3;
        LinkSettings.ComSettings = QStringLiteral("9600,n,8,1");
        LinkSettings.SavedPort = 3;
        return true;
    };
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(shownWindow, 1);
    const QStringList lines = fileLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("[LAN]=FRA"));
    EXPECT_EQ(lines[1], QStringLiteral("[COM]=03,9600,n,8,1"));
    EXPECT_EQ(LanguageIndex, 3);
    EXPECT_EQ(LogSettings.ItemCount, 0);
    EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("DEVICE 01"));
    // The data log, which held no record, has no value fields.
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
    EXPECT_EQ(DataLogFieldCount(), 3);
    EXPECT_EQ(port.device, QStringLiteral("/dev/ttyS2"));
    // The next start reads the file without the window.
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(shownWindow, 1);
}

// Only a path where nothing stands is a first installation: a link to nothing (a drive not
// mounted) or a link that loops is a settings file that does not read, told with its name, and
// the data log stays. A settings file deleted (to reset the settings) brings the first
// installation, and a data log that holds records keeps them, with their value fields.
TEST_F(SettingsFileTest, OnlyNothingAtThePathIsAFirstInstallationAndTheLogKeepsItsRecords) {
    test::TempDir db;
    ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(db.path())));
    ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    struct Case {
        const char* what;
        QString target;  // of the link; none: nothing at the path
        int installations;
        const char* reason;
    };
    const Case cases[] = {
        {"a link to nothing", dir.file(QStringLiteral("unmounted/Options.Ini")), 0,
         "not a regular file"},
        {"a looping link", SettingsFilePath(), 0, "symbolic links"},
        {"nothing", QString(), 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetRecords();
        ForgetSettingsFileReading();
        CloseProgramDatabase();
        QFile::remove(ProgramDatabasePath(db.path()));
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(db.path())));
        LogSettings.ItemCount = 2;
        LogTableChanges = 2;
        RicreaTabellaLog();
        for (int i = 0; i < 502; ++i) {
            ASSERT_TRUE(AppendDataLogRecord(QDateTime::currentDateTime().addSecs(-i),
                                            {QStringLiteral("0.9"), QString::number(i)}));
        }
        QFile::remove(SettingsFilePath());
        if (!c.target.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.target, SettingsFilePath()));
        }
        int installations = 0;
        SettingsHooks.firstInstallation = [&installations] {
            ++installations;
            return true;
        };
        shown.shown.clear();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(installations, c.installations);
        EXPECT_EQ(CountDataLog({true, {}, {}}), 502);
        EXPECT_EQ(DataLogFieldCount(), 5) << "the value fields stay";
        if (c.reason != nullptr) {
            ASSERT_EQ(shown.shown.size(), 1U);
            EXPECT_TRUE(shown.shown[0].text.contains(SettingsFilePath()));
            EXPECT_TRUE(shown.shown[0].text.contains(QLatin1String(c.reason)))
                << shown.shown[0].text.toStdString();
            EXPECT_TRUE(QFileInfo(SettingsFilePath()).isSymLink()) << "the link stays";
            EXPECT_FALSE(SalvaOpzioni()) << "nothing is written through it";
        }
        QFile::remove(SettingsFilePath());
    }
    CloseTextDatabase();
}

TEST_F(SettingsFileTest, EndingTheFirstInstallationLeavesNoFile) {
    SettingsHooks.firstInstallation = [] { return false; };
    EXPECT_FALSE(LeggoOpzioni());
    EXPECT_FALSE(QFileInfo::exists(SettingsFilePath()));
}

// With the program's texts, so that what the operator is told can be checked.
class SettingsFileTold : public SettingsFileTest {
  protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
    }
    void TearDown() override {
        CloseTextDatabase();
        SettingsFileTest::TearDown();
    }

    // The messages shown since the last look (no beeps).
    QStringList newMessages() {
        QStringList texts;
        for (std::size_t i = seen_; i < shown.shown.size(); ++i) {
            if (shown.shown[i].kind == test::RecordingPrompts::Kind::Message) {
                texts << shown.shown[i].text;
            }
        }
        seen_ = shown.shown.size();
        return texts;
    }

  private:
    std::size_t seen_ = 0;
};

// A number field of a setting that does not read whole (a NUL among its digits, letters, a line
// cut short), a colour that does not read and a language code the program does not know leave
// their settings as they were (the presets), never the digits before the damage or 0; the
// operator hears once for the file, with every such line. Each line below damages one field of
// a file whose fields all differ from the presets.
TEST_F(SettingsFileTold, ASettingThatDoesNotReadKeepsItsPresetAndIsToldOnce) {
    const QString nul(QChar(0));
    const std::vector<std::pair<int, QString>> damaged = {
        {0, QStringLiteral("[LAN]=XYZ")},
        {4, QStringLiteral("[ADD]=0") + nul + QStringLiteral(" 002")},
        {5, QStringLiteral("x01 CABIN 1")},
        {37, QStringLiteral("[LOG]=015") + nul + QStringLiteral("45       120")},
        {39, QStringLiteral("0 2   017")},
        {102, QStringLiteral("[COL]=12G456       ABCDEF")},
        {104, QStringLiteral("[GRA]=0") + nul + QStringLiteral("0 001 002 003 004 005 006 007") +
                  QString(12, QLatin1Char(' ')) +
                  QStringLiteral("0X5 010 015 020 025 030 035 040")},
    };
    fillRecords();
    writeFileWith(damaged);
    const QStringList written = fileLines();
    newMessages();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
    // A count that does not read is the preset one; the first slot keeps the name its line
    // gives, and its preset enable value.
    EXPECT_EQ(CurrentInstrument.SlotCount, 1);
    EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("CABIN 1"));
    EXPECT_EQ(InstrumentTable[1].SlotEnable, 1);
    EXPECT_EQ(InstrumentTable[2].SlotName, QString());
    EXPECT_EQ(LogSettings.Interval, 15);
    EXPECT_EQ(LogSettings.Days, 30);
    EXPECT_EQ(LogSettings.Store, 120);
    ASSERT_EQ(LogSettings.ItemCount, 3) << "the item that does not read is none, in its place";
    EXPECT_EQ(LogSettings.Items[1].Entry, 4);
    EXPECT_EQ(LogSettings.Items[2].Slot, 0);
    EXPECT_EQ(LogSettings.Items[3].Entry, 150);
    EXPECT_EQ(StoredColours.Colour1, StoredColoursRecord{}.Colour1);
    EXPECT_EQ(StoredColours.Colour2, 0xABCDEF);
    EXPECT_EQ(GraphChannels.LogColumn[0], 0);
    EXPECT_EQ(GraphChannels.LogColumn[1], 1);
    EXPECT_EQ(GraphChannels.Divisions[0], 10);
    EXPECT_EQ(GraphChannels.Divisions[1], 10);
    EXPECT_EQ(GraphChannels.Divisions[7], 40);
    const QStringList told = newMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(SettingsFilePath()));
    for (const auto& [index, line] : damaged) {
        EXPECT_TRUE(told[0].contains(QString(line).replace(QChar(0), QLatin1Char(' '))))
            << "not named: " << index;
    }
    // Read again (Cancel in Options), the same file is not told twice; saved, it reads as saved.
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_TRUE(newMessages().isEmpty());
    ASSERT_TRUE(SalvaOpzioni());
    // The slot count line and the slot lines after it are saved as they stood: the slots beyond
    // the preset count keep their names and enable values in the file.
    EXPECT_EQ(fileLines().mid(4, 33), written.mid(4, 33));
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_TRUE(newMessages().isEmpty());
    EXPECT_EQ(LogSettings.Days, 30);
    EXPECT_EQ(CurrentInstrument.SlotCount, 1);
}

// A "[GRA]" line of blanks with the given fields at their columns.
QString graphLine(const std::vector<std::pair<int, const char*>>& fields) {
    QString line = QStringLiteral("[GRA]=").leftJustified(81);
    for (const auto& [column, text] : fields) {
        line.replace(column - 1, 3, QLatin1String(text));
    }
    return line;
}

// A graph field of blanks only, or one the line ends before, holds no digits and reads 0: no
// column, and a division count of 0, which is 10. Nothing of it is told; a field with damage
// beside its digits is (above).
TEST_F(SettingsFileTold, BlankGraphFieldsReadZeroAndAreNotTold) {
    const struct {
        const char* what;
        QString line;
        std::array<int16_t, 8> columns;
        std::array<int32_t, 8> divisions;
    } cases[] = {
        {"a line that ends before the division counts",
         QStringLiteral("[GRA]=001 002 003 004 005 006 007 008"),
         {1, 2, 3, 4, 5, 6, 7, 8},
         {10, 10, 10, 10, 10, 10, 10, 10}},
        {"blank columns and counts between read ones",
         graphLine({{7, "001"}, {15, "003"}, {50, "005"}, {58, "015"}, {62, "020"}}),
         {1, 0, 3, 0, 0, 0, 0, 0},
         {5, 10, 15, 20, 10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fillRecords();
        writeFileWith({{104, c.line}});
        newMessages();
        ASSERT_TRUE(LeggoOpzioni());
        for (std::size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(GraphChannels.LogColumn[k], c.columns[k]) << k;
            EXPECT_EQ(GraphChannels.Divisions[k], c.divisions[k]) << k;
        }
        EXPECT_TRUE(newMessages().isEmpty()) << newMessages().join(QLatin1Char('\n')).toStdString();
    }
}

// A stored password that cannot be read is told in the operator's language, with its key file.
TEST_F(SettingsFileTold, AnUnreadablePasswordIsToldInTheOperatorsLanguage) {
    const QString keyPath = PasswordKeyPath(dir.path());
    for (const char* language : {"ITA", "DEU"}) {
        SCOPED_TRACE(language);
        SetLanguage(QLatin1String(language));
        UserPassword = QStringLiteral("MINE");
        writeFileWith({});
        ASSERT_TRUE(QFile::remove(keyPath));
        ASSERT_TRUE(LeggoOpzioni());
        ASSERT_EQ(LanguageCode, QLatin1String(language));
        ASSERT_TRUE(UnreadableStoredPassword.has_value());
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], GetText(9671).arg(keyPath));
        EXPECT_NE(GetText(9671), GetTextLang(9671, 1));
        UnreadableStoredPassword.reset();
    }
}

// The store period has no use beyond the file and the Options window: a "[LOG]" line of which
// only that field does not read still names the sampling interval and the days the data log
// keeps. Taking the presets for all three would purge every sample older than 30 days at the
// next midnight from a log kept for 45.
TEST_F(SettingsFileTold, ALogLineWithOnlyItsStoreDamagedKeepsItsDaysAndInterval) {
    for (const QString& line :
         {QStringLiteral("[LOG]=015045       1x0"), QStringLiteral("[LOG]=015045")}) {
        SCOPED_TRACE(line.toStdString());
        fillRecords();
        writeFileWith({{37, line}});
        newMessages();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LogSettings.Days, 45);
        EXPECT_EQ(LogSettings.Interval, 15);
        EXPECT_EQ(LogSettings.Store, 60);
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(line));
    }
}

// Slots the operator removed in Options keep their names and enable values in memory, and the
// file holds them beyond its count. A count that does not read brings none of them back: they
// are not scanned, polled or listed as instruments.
TEST_F(SettingsFileTold, ASlotCountThatDoesNotReadBringsBackNoRemovedSlot) {
    fillRecords();
    CurrentInstrument.SlotCount = 3;  // slots 4 to 32 still named and some enabled
    writeFileWith({{4, QStringLiteral("[ADD]=0x 001")}});
    newMessages();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_LE(CurrentInstrument.SlotCount, 3);
    EXPECT_LE(listed.size(), 3);
    EXPECT_FALSE(listed.contains(QStringLiteral("CABIN 4")));
    EXPECT_EQ(newMessages().size(), 1);
}

// A "[COM]" line that does not read as a whole changes no link: the TCP installation of the
// first case would otherwise poll COM1 at the speed "600,n,8,1". The operator is told once,
// with the file and the line, not at every reading.
TEST_F(SettingsFileTold, ADamagedLinkLineLeavesTheLinkAndTellsOnce) {
    const char* const damaged[] = {
        "[COM]99,9600,n,8,1",   // "=" missing
        "[COM]=xx,9600,n,8,1",  // no port number
        "[COM]=-1,9600,n,8,1",  // a port of no link
        "[COM]=02,9600,q,8,1",  // a parity no port takes
        "[COM]=02;9600,n,8,1",  // no comma after the port
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        writeFileWith({{1, QLatin1String(line)}, {110, QStringLiteral("[TTY]=")}});
        port.close();
        port.device.clear();
        for (const uint8_t before : {uint8_t{0}, uint8_t{3}}) {
            LinkSettings.LinkType = before;
            ASSERT_TRUE(LeggoOpzioni());
            EXPECT_EQ(LinkSettings.LinkType, before);
            EXPECT_FALSE(port.isOpen()) << "a link the file did not name";
            EXPECT_EQ(port.device, QString());
        }
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(SettingsFilePath()));
        EXPECT_TRUE(told[0].contains(QLatin1String(line)));
        // Saved back as it stood, so that the next start takes no link the file did not name.
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(fileLines().value(1), QLatin1String(line));
    }
    // A file without the line names no link: none is taken, none is saved, and the operator
    // hears once.
    writeFileWith({{110, QStringLiteral("[TTY]=")}});
    QStringList withoutCom = fileLines();
    withoutCom.removeAt(1);
    writeFile(withoutCom);
    // The password line is sealed anew at every save.
    const auto besidesPassword = [](QStringList lines) {
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("[PAS]")); });
        return lines;
    };
    for (int reading = 0; reading < 2; ++reading) {
        LinkSettings.LinkType = 0;
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.LinkType, 0);
        EXPECT_FALSE(port.isOpen());
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(besidesPassword(fileLines()), besidesPassword(withoutCom));
    }
    const QStringList told = newMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String("[COM]")));
    // A good line after a damaged one is read as ever.
    writeFileWith({{1, QStringLiteral("[COM]=99,9600,n,8,1")}});
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LinkSettings.LinkType, 3);
    EXPECT_TRUE(newMessages().isEmpty());
}

// A "[COM]" line whose port field holds a control character does not read, and is saved back
// with the character blanked: "0" plus a blank, or a blank plus "9". Read again, that saved line
// must not name a link the first reading refused: the TCP link for port 0, COM9 for port 9.
TEST_F(SettingsFileTold, ADamagedPortFieldSavedBackNamesNoLinkOnTheNextStart) {
    const QString damaged[] = {
        QStringLiteral("[COM]=0") + QChar(1) + QStringLiteral(",9600,n,8,1"),
        QStringLiteral("[COM]=") + QChar(1) + QStringLiteral("9,9600,n,8,1"),
    };
    for (const QString& line : damaged) {
        SCOPED_TRACE(line.toStdString());
        writeFileWith({{1, line}, {110, QStringLiteral("[TTY]=")}});
        port.close();
        port.device.clear();
        LinkSettings.LinkType = 3;
        ASSERT_TRUE(LeggoOpzioni());
        ASSERT_EQ(LinkSettings.LinkType, 3) << "the damaged line changed the link";
        ASSERT_TRUE(LinkSettings.UnreadLines.contains(QStringLiteral("[COM]")));
        ASSERT_TRUE(SalvaOpzioni());
        LinkSettings.LinkType = 3;
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.LinkType, 3)
            << "the line saved back reads as a link: " << fileLines().value(1).toStdString();
        EXPECT_TRUE(LinkSettings.UnreadLines.contains(QStringLiteral("[COM]")));
        EXPECT_FALSE(port.isOpen()) << "a port the file did not name";
    }
}

// A link line that lost its "=" (or holds no flag digit) names nothing: the columns after the key
// are not read as the value ("[IPP]5020" is no port 20, "[IP0]1127" no byte 127), the setting
// keeps what it had (the flags their presets), the operator hears once, and the line goes back as
// it stood.
TEST_F(SettingsFileTold, ALinkLineWithoutItsEqualsSignNamesNothing) {
    struct Case {
        int index;
        QString line;
        std::function<void()> preset;  // what the setting has before the reading
        std::function<bool()> kept;    // and still has after it
    };
    const Case cases[] = {
        {109, QStringLiteral("[IPP]5020"), [] { LinkSettings.TcpPort = 7; },
         [] { return LinkSettings.TcpPort == 7; }},
        {105, QStringLiteral("[IP0]1127"),
         [] {
             LinkSettings.IpAddress = {10, 0, 0, 1};
         },
         [] { return LinkSettings.IpAddress[0] == 10; }},
        {110, QStringLiteral("[TTY]x/dev/ttyUSB0"),
         [] { LinkSettings.ComDevice = QStringLiteral("/dev/kept"); },
         [] { return LinkSettings.ComDevice == QLatin1String("/dev/kept"); }},
        {3, QStringLiteral("[SER]1"), [] { LinkSettings.ServerMode = false; },
         [] { return !LinkSettings.ServerMode; }},
        // The flags and the modem's string are their presets (a flag ticked in Options before a
        // reading goes back).
        {3, QStringLiteral("[SER]=x"), [] { LinkSettings.ServerMode = true; },
         [] { return !LinkSettings.ServerMode; }},
        {2, QStringLiteral("[MOD]1 AT&F"),
         [] {
             LinkSettings.ModemMode = false;
             LinkSettings.MdmInit = QStringLiteral("ATZ");
         },
         [] { return !LinkSettings.ModemMode && LinkSettings.MdmInit.isEmpty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        writeFileWith({{c.index, c.line}});
        c.preset();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(c.kept()) << "the line was read as a value";
        EXPECT_EQ(newMessages().size(), 1U) << "the damaged line was not told";
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_TRUE(fileLines().contains(c.line)) << "not saved back as it stood";
    }
}

// Numbers of the link read whole, as the speed is: a TCP port or an address byte with a NUL
// inside is no port 50 or byte 19 (the digits before the damage), but a line that does not read,
// told, and the link keeps what it had.
TEST_F(SettingsFileTold, ALinkNumberWithANulInsideIsNotItsFirstDigits) {
    struct Case {
        QString line;
        int index;
    };
    const Case cases[] = {
        {QStringLiteral("[IPP]=50") + QChar(0) + QStringLiteral("2"), 109},
        {QStringLiteral("[IP0]=19") + QChar(0) + QStringLiteral("2"), 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        writeFileWith({{c.index, c.line}});
        LinkSettings.TcpPort = 7;
        LinkSettings.IpAddress = {10, 0, 0, 1};
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.TcpPort, c.index == 109 ? 7 : LinkSettings.TcpPort)
            << "took the digits before the NUL";
        if (c.index == 105) {
            EXPECT_EQ(LinkSettings.IpAddress[0], 10) << "took the digits before the NUL";
        }
        EXPECT_EQ(newMessages().size(), 1U) << "the damaged line was not told";
    }
}

// A line of the link that does not read changes nothing of the link: the device, the whole
// address and the TCP port stay as they were, no port opens on a device the file did not name,
// and the operator hears once, with the file and the line. The next save writes the line back
// as it stood (an address whole), until the operator sets the link in the Options window.
TEST_F(SettingsFileTold, AnUnreadLinkSettingKeepsWhatTheLinkHadAndTellsOnce) {
    struct Case {
        const char* line;
        int index;
    };
    const Case cases[] = {
        {"[TTY]=ttyUSB0", 110},
        {"[IP0]=300", 105},
        {"[IP3]=-1", 108},
        {"[IPP]=70000", 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a file of sound link lines.
        LinkSettings.UnreadLines.clear();
        LinkSettings.IpAddress = {10, 0, 0, 7};
        LinkSettings.TcpPort = 502;
        writeFileWith({{1, QStringLiteral("[COM]=01,9600,n,8,1")},
                       {110, QStringLiteral("[TTY]=/dev/ttyUSB1")},
                       {c.index, QLatin1String(c.line)}});
        for (int reading = 0; reading < 2; ++reading) {
            port.close();
            port.device.clear();
            LinkSettings.ComDevice = QStringLiteral("/dev/ttyACM7");
            LinkSettings.IpAddress = {192, 168, 3, 4};
            LinkSettings.TcpPort = 10001;
            ASSERT_TRUE(LeggoOpzioni());
            const bool device = c.index == 110;
            EXPECT_EQ(LinkSettings.ComDevice,
                      device ? QStringLiteral("/dev/ttyACM7") : QStringLiteral("/dev/ttyUSB1"));
            const bool address = c.index >= 105 && c.index <= 108;
            EXPECT_EQ(LinkSettings.IpAddress, address ? (std::array<uint8_t, 4>{192, 168, 3, 4})
                                                      : (std::array<uint8_t, 4>{10, 0, 0, 7}));
            EXPECT_EQ(LinkSettings.TcpPort, c.index == 109 ? 10001 : 502);
            EXPECT_EQ(port.isOpen(), !device) << "a device the file did not name";
            EXPECT_EQ(port.device, device ? QString() : QStringLiteral("/dev/ttyUSB1"));
        }
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(SettingsFilePath()));
        EXPECT_TRUE(told[0].contains(QLatin1String(c.line)));
        const QStringList read = fileLines();
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(fileLines().value(c.index), QLatin1String(c.line));
        EXPECT_EQ(fileLines().mid(105, 6), read.mid(105, 6)) << "the link lines as they stood";
        EXPECT_EQ(fileLines().value(1), QStringLiteral("[COM]=01,9600,n,8,1"));
    }
}

// An address with a byte that does not read is kept as it stood, and so is a byte line the file
// lacks: the save writes no line of a byte the file did not name (the byte in place would
// otherwise become part of the address the file gives once the damaged line is mended), and the
// saved file reads back as the first one did.
TEST_F(SettingsFileTold, AnAddressWithADamagedByteSavesNoByteTheFileLacked) {
    writeFileWith({{1, QStringLiteral("[COM]=99,9600,n,8,1")}, {105, QStringLiteral("[IP0]=300")}});
    QStringList lines = fileLines();
    ASSERT_TRUE(lines.value(108).startsWith(QLatin1String("[IP3]=")));
    lines.removeAt(108);
    writeFile(lines);
    LinkSettings.IpAddress = {192, 168, 3, 4};
    ASSERT_TRUE(LeggoOpzioni());
    const QMap<QString, QString> unread = LinkSettings.UnreadLines;
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList saved = fileLines();
    EXPECT_FALSE(std::any_of(saved.begin(), saved.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("[IP3]"));
    })) << "a byte the file did not name";
    LinkSettings.IpAddress = {192, 168, 3, 4};
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LinkSettings.UnreadLines, unread);
}

// A damaged link line with control characters in it goes back as it stood, and that saved line
// reads back as the same damaged line (blanked, "0" and a blank would read as port 0).
TEST_F(SettingsFileTold, ADamagedLinkLineWithControlCharactersReadsTheSameOnceSaved) {
    const QString damaged =
        QStringLiteral("[COM]=99,960") + QChar(0) + QChar(6) + QStringLiteral("0,n,8,1");
    writeFileWith({{1, damaged}});
    ASSERT_TRUE(LeggoOpzioni());
    const QMap<QString, QString> unread = LinkSettings.UnreadLines;
    ASSERT_TRUE(unread.contains(QStringLiteral("[COM]")));
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LinkSettings.UnreadLines, unread);
    EXPECT_TRUE(fileLines().contains(damaged));
}

// A settings file that cannot be read as one (a folder or a FIFO in its place, a file far too
// large) is refused at once with the file and the reason: no hang, no 150 MB read whole. The
// presets stand, the file is not replaced, and the operator hears once.
TEST_F(SettingsFileTold, AFileThatCannotBeReadIsRefusedAtOnceAndNotReplaced) {
    // What the FIFO's writer offers: a whole file naming the TCP link.
    fillRecords();
    LinkSettings.LinkType = 3;
    ASSERT_TRUE(SalvaOpzioni());
    QByteArray offered;
    {
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        offered = file.readAll();
    }
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    struct Case {
        const char* what;
        const char* reason;
        std::function<void()> make;
    };
    std::unique_ptr<test::FifoInPlace> fifo;
    const Case cases[] = {
        {"a folder", "folder",
         [&] { ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Options.Ini"))); }},
        {"a FIFO", "not a regular file",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(SettingsFilePath(), offered);
             ASSERT_TRUE(fifo->made());
         }},
        {"150 MB", "bytes",
         [&] {
             QFile file(SettingsFilePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.write(offered.left(200)) == 200);
             ASSERT_TRUE(file.resize(qint64{150} * 1024 * 1024));  // sparse: no disk taken
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetRecords();
        c.make();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.LinkType, 0) << "the presets stand";
        EXPECT_EQ(LanguageCode, QStringLiteral("ENG"));
        EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("Device 01"));
        EXPECT_FALSE(DataFolder.isEmpty());
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(told[0].contains(SettingsFilePath()));
        EXPECT_TRUE(told[0].contains(QLatin1String(c.reason)));
        // Read again (the options window's Cancel): no second box; no save replaces it.
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(newMessages().isEmpty());
        EXPECT_FALSE(SalvaOpzioni());
        EXPECT_FALSE(QFileInfo(SettingsFilePath()).isFile() &&
                     QFileInfo(SettingsFilePath()).size() < 1024 * 1024)
            << "the file was replaced";
        fifo.reset();
        QDir(dir.path()).rmdir(QStringLiteral("Options.Ini"));
        QFile::remove(SettingsFilePath());
    }
}

// The reason a file was refused is told in the operator's language, as the message around it:
// here that of the edition, the settings that would name another being unread.
TEST_F(SettingsFileTold, TheReasonOfARefusalIsInTheOperatorsLanguage) {
    struct Case {
        const char* language;
        int column;
    };
    const Case cases[] = {{"ITA", 2}, {"FRA", 3}, {"DEU", 4}, {"ESP", 5}};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Options.Ini")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CustomSettings.DefLang = QLatin1String(c.language);
        ASSERT_TRUE(LeggoOpzioni());
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(GetTextLang(8762, c.column))) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains(QLatin1String("folder"))) << told[0].toStdString();
    }
}

// Slot names keep every character the file's code page holds: upper case only where the code
// page has the upper-case letter (not µ, ƒ or ß), and a name of the field's full 50 characters
// whole.
TEST_F(SettingsFileTest, SlotNamesReadBackAsSaved) {
    const QString odd = QString::fromUtf8("µ-metre ƒ straße ÿ œ š ž € Ångström");
    const QString full =
        QString::fromUtf8("ß") + QString(48, QLatin1Char('n')) + QString::fromUtf8("ß");
    CurrentInstrument.SlotCount = 3;
    InstrumentTable[1].SlotName = odd;
    InstrumentTable[2].SlotName = full;
    InstrumentTable[3].SlotName = QString::fromUtf8("ÿÿ");
    ASSERT_TRUE(SalvaOpzioni());
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains('?')) << "a character the code page lacks";
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(InstrumentTable[1].SlotName,
              QString::fromUtf8("µ-METRE ƒ STRAßE Ÿ Œ Š Ž € ÅNGSTRÖM"));
    EXPECT_EQ(InstrumentTable[2].SlotName,
              QString::fromUtf8("ß") + QString(48, QLatin1Char('N')) + QString::fromUtf8("ß"));
    EXPECT_EQ(InstrumentTable[3].SlotName, QString::fromUtf8("ŸŸ"));
    // Saved again, the file does not change (but for the password's new seal).
    const auto withoutPassword = [this] {
        QStringList lines = fileLines();
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("[PAS]")); });
        return lines;
    };
    const QStringList once = withoutPassword();
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(withoutPassword(), once);
}

// A file an editor saved in UTF-8 behind the byte-order mark may name a slot, the modem's init
// string or the serial device in characters Windows-1252 lacks: they read, and a save keeps them
// (the file is then UTF-8 too). A file of Windows-1252 characters saves byte for byte as it was.
TEST_F(SettingsFileTest, TextsOfAUtf8FileSaveAndReadBack) {
    const QString name = QString::fromUtf8("ΩMEGA Ж");
    const QString init = QString::fromUtf8("AT+CGDCONT=1,\"IP\",\"интернет\"");
    const QString device = QString::fromUtf8("/dev/serial/by-id/usb-Прибор-if00");
    writeFileWith({{5, QStringLiteral("001 ") + name},
                   {2, QStringLiteral("[MOD]=1 ") + init},
                   {110, QStringLiteral("[TTY]=") + device}});
    {
        QStringList lines = fileLines();
        QByteArray bytes("\xEF\xBB\xBF");
        for (const QString& line : lines) {
            bytes += line.toUtf8() + "\r\n";
        }
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    for (int save = 0; save < 2; ++save) {
        resetRecords();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(InstrumentTable[1].SlotName, name);
        EXPECT_EQ(LinkSettings.MdmInit, init);
        EXPECT_EQ(LinkSettings.ComDevice, device);
        ASSERT_TRUE(SalvaOpzioni());
    }

    // Every slot in use and the first one current, so that the file holds only what is read.
    fillRecords();
    CurrentInstrument.SlotCount = 32;
    CurrentInstrument.Slot = 1;
    ASSERT_TRUE(SalvaOpzioni());
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ordinary = file.readAll();
    file.close();
    ASSERT_TRUE(ordinary.contains("CITT\xC0 NORD"));
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SalvaOpzioni());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto withoutPassword = [](QByteArray bytes) {
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeIf([](const QByteArray& line) { return line.startsWith("[PAS]="); });
        return lines;
    };
    EXPECT_EQ(withoutPassword(file.readAll()), withoutPassword(ordinary));
}

// Control characters in a text field are saved as blanks: they read as blanks too, so that a
// name, the serial settings, the modem's init string or the serial device read from a file
// saves the same twice
// (one with a control character at an end would lose a blank at every save).
TEST_F(SettingsFileTest, ControlCharactersInTextFieldsReadAsTheyAreSaved) {
    CurrentInstrument.SlotCount = 2;
    ASSERT_TRUE(SalvaOpzioni());
    QStringList lines = fileLines();
    const auto at = [&lines](const char* key) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(QLatin1String(key))) {
                return i;
            }
        }
        return qsizetype{-1};
    };
    ASSERT_GE(at("[MOD]="), 0);
    ASSERT_GE(at("[TTY]="), 0);
    ASSERT_GE(at("[ADD]="), 0);
    ASSERT_GE(at("[COM]="), 0);
    lines[at("[MOD]=")] = QStringLiteral("[MOD]=1 ") + QChar(1) + QStringLiteral("AT Z");
    lines[at("[TTY]=")] = QStringLiteral("[TTY]=/dev/ttyS0") + QChar(9);
    lines[at("[COM]=")] =
        QStringLiteral("[COM]=01,96") + QString(6, QChar(0)) + QStringLiteral("00,n,8,1");
    lines[at("[ADD]=") + 1] =
        QStringLiteral("001 ") + QChar(0) + QChar(0) + QStringLiteral("CABIN");
    writeFile(lines);
    resetRecords();

    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(InstrumentTable[1].SlotName, QStringLiteral("CABIN"));
    EXPECT_EQ(LinkSettings.MdmInit, QStringLiteral("AT Z"));
    EXPECT_EQ(LinkSettings.ComDevice, QStringLiteral("/dev/ttyS0"));
    const auto withoutPassword = [this] {
        QStringList saved = fileLines();
        saved.removeIf([](const QString& line) { return line.startsWith(QLatin1String("[PAS]")); });
        return saved;
    };
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList once = withoutPassword();
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(withoutPassword(), once);
}

// Of two "[PAS]" lines the last is the one used, and the one written back: a plain password
// after a value that cannot be read leaves the user a password.
// Of two "[COM]" lines the last names the speed: one off the list of speeds has no place in it,
// as when the file is read afresh, whatever place the earlier line's speed had.
TEST_F(SettingsFileTest, OfTwoPortLinesTheLastNamesTheSpeed) {
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    QStringList lines = fileLines();
    lines.insert(1, QStringLiteral("[COM]=02,9600,n,8,1"));
    lines[2] = QStringLiteral("[COM]=01,9300,n,8,1");
    writeFile(lines);
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LinkSettings.ComSettings, QStringLiteral("9300,n,8,1"));
    EXPECT_EQ(LinkSettings.BaudIndex, 0);
}

// Of two "[ADD]" lines the last names the slots: one the earlier gave beyond the last one's
// count is none, and the file saved reads back the same slots.
TEST_F(SettingsFileTest, OfTwoSlotListsTheLastNamesTheSlots) {
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    QStringList lines = fileLines();
    const qsizetype add =
        std::find_if(lines.cbegin(), lines.cend(),
                     [](const QString& l) { return l.startsWith(QLatin1String("[ADD]=")); }) -
        lines.cbegin();
    ASSERT_LT(add, lines.size());
    QStringList earlier{QStringLiteral("[ADD]=04 001")};
    for (int i = 1; i <= 32; ++i) {
        earlier << (i <= 4 ? QStringLiteral("001 EARLIER %1").arg(i) : QStringLiteral("000 "));
    }
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        lines.insert(add + i, earlier.at(i));
    }
    writeFile(lines);
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(CurrentInstrument.SlotCount, 3);
    EXPECT_EQ(InstrumentTable[4].SlotEnable, 0);
    EXPECT_TRUE(InstrumentTable[4].SlotName.isEmpty());
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList saved = fileLines();
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_EQ(fileLines().filter(QStringLiteral("[PAS]=")).size(), 1);
    QStringList again = fileLines();
    QStringList first = saved;
    again.removeIf([](const QString& l) { return l.startsWith(QLatin1String("[PAS]=")); });
    first.removeIf([](const QString& l) { return l.startsWith(QLatin1String("[PAS]=")); });
    EXPECT_EQ(again, first);
}

// A file cut short in its last slot list (or damaged after it) gives fewer slot lines than the
// list's count: a slot the last list does not reach is the one no line names, never the one an
// earlier list gave it. The same last list reads the same slots with an earlier list before it
// or without.
TEST_F(SettingsFileTest, ASlotTheLastListDoesNotReachIsNotTheEarlierLists) {
    const std::pair<const char*, QStringList> cases[] = {
        {"one line of three", {QStringLiteral("002 LAST 1")}},
        {"two lines of three", {QStringLiteral("002 LAST 1"), QStringLiteral("000 LAST 2")}},
        {"no line", {}},
    };
    QStringList earlier{QStringLiteral("[ADD]=04 001")};
    for (int i = 1; i <= 32; ++i) {
        earlier << QStringLiteral("001 EARLIER %1").arg(i);
    }
    const auto slots = [] {
        QStringList read{QString::number(CurrentInstrument.SlotCount)};
        for (size_t i = 1; i <= 32; ++i) {
            read << QString::number(InstrumentTable[i].SlotEnable) + QLatin1Char(' ') +
                        InstrumentTable[i].SlotName;
        }
        return read;
    };
    for (const auto& [what, list] : cases) {
        SCOPED_TRACE(what);
        const QStringList last = QStringList{QStringLiteral("[ADD]=03 001")} + list +
                                 QStringList{QStringLiteral("[LOG]=010030       060")};
        const QStringList head{QStringLiteral("[LAN]=ENG"), QStringLiteral("[COM]=99,9600,n,8,1")};
        writeFile(head + last);
        resetRecords();
        ASSERT_TRUE(LeggoOpzioni());
        const QStringList alone = slots();
        writeFile(head + earlier + last);
        resetRecords();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(slots(), alone);
        EXPECT_FALSE(slots().join(QLatin1Char('|')).contains(QLatin1String("EARLIER")));
    }
}

// A setting line that lost its "=" is read one column early: its fields hold the next field's
// digits, not a value the file named. Like a link line, it names nothing: the setting keeps its
// preset and the operator hears once of the line. Read in place, "[ADD]12 001" would give two
// slots of twelve (the next save drops the other ten), "[LOG]015045" a sampling interval of
// 150 s, and "[PAS]" a password that is the protected form itself.
TEST_F(SettingsFileTold, ASettingLineWithoutItsEqualsSignNamesNothing) {
    struct Case {
        int index;
        QString line;
        std::function<bool()> kept;  // the setting is still its preset after the reading
        QString told;                // what the operator hears names; empty: the line
    };
    fillRecords();
    CurrentInstrument.SlotCount = 12;
    ASSERT_TRUE(SalvaOpzioni());
    const QString pas = fileLines().at(103);
    ASSERT_TRUE(pas.startsWith(QLatin1String("[PAS]=")));
    const QString pasWithoutEquals = QStringLiteral("[PAS]") + pas.mid(6);
    const Case cases[] = {
        {4, QStringLiteral("[ADD]12 002"), [] { return CurrentInstrument.SlotCount == 1; }, {}},
        {37,
         QStringLiteral("[LOG]015045       120"),
         [] {
             return LogSettings.Interval == 10 && LogSettings.Days == 30 && LogSettings.Store == 60;
         },
         {}},
        {102,
         QStringLiteral("[COL]123456       ABCDEF"),
         [] {
             return StoredColours.Colour1 == StoredColoursRecord{}.Colour1 &&
                    StoredColours.Colour2 == StoredColoursRecord{}.Colour2;
         },
         {}},
        // The stored value is kept as one that cannot be read, and the operator hears of that.
        {103, pasWithoutEquals,
         [&pas] { return UserPassword.isEmpty() && UnreadableStoredPassword == pas.mid(6); },
         PasswordKeyPath(AppFolders.UserDataDir)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        fillRecords();
        CurrentInstrument.SlotCount = 12;
        writeFileWith({{c.index, c.line}});
        newMessages();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(c.kept()) << "the line was read as a value: slots "
                              << CurrentInstrument.SlotCount << ", log " << LogSettings.Interval
                              << "/" << LogSettings.Days << "/" << LogSettings.Store << ", colours "
                              << std::hex << StoredColours.Colour1 << "/" << StoredColours.Colour2
                              << ", password " << UserPassword.toStdString();
        const QStringList told = newMessages();
        EXPECT_EQ(told.size(), 1U) << "the damaged line was not told";
        EXPECT_TRUE(told.size() == 1 && told[0].contains(c.told.isEmpty() ? c.line : c.told));
    }
}

// The item lines of the data log are its columns: item k is stored in the k-th value column.
// An item line that does not read names no item, but it takes a column all the same; the items
// after it keep theirs, so that no measure is stored in the column of another and shown with the
// records the other left there. The operator hears once of the line.
TEST_F(SettingsFileTold, AnItemLineThatDoesNotReadLeavesTheLaterItemsInTheirColumns) {
    for (const QString& line : {QStringLiteral("0x2   017"), QStringLiteral("040   017")}) {
        SCOPED_TRACE(line.toStdString());
        fillRecords();
        writeFileWith({{39, line}});
        newMessages();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LogSettings.Items[3].Slot, 3);
        EXPECT_EQ(LogSettings.Items[3].Entry, 150) << "the third measure left its column";
        EXPECT_EQ(newMessages().size(), 1U);
    }
}

// An edition whose default language is none of the five the program speaks, and a file without
// a language line: the file pelm writes then reads back with nothing told (rather than telling
// the operator at every start that the language line of pelm's own file does not read).
TEST_F(SettingsFileTold, AFileWrittenWithTheEditionsDefaultLanguageReadsWithNothingTold) {
    for (const char* language : {"ita", "POR"}) {
        SCOPED_TRACE(language);
        CustomSettings.DefLang = QLatin1String(language);
        writeFileWith({});
        QStringList lines = fileLines();
        ASSERT_TRUE(lines.at(0).startsWith(QLatin1String("[LAN]=")));
        lines.removeAt(0);
        writeFile(lines);
        ASSERT_TRUE(LeggoOpzioni());
        newMessages();
        ASSERT_TRUE(SalvaOpzioni());
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(newMessages().isEmpty()) << fileLines().at(0).toStdString();
    }
}

// An item list with an empty item between others, as a damaged line leaves it: removing the
// last item in Options and saving reads back the items the program then has in use (the empty
// item the removal leaves last goes with it).
TEST_F(SettingsFileTest, AnEmptyItemBeforeTheLastItemRemovedReadsBackAsSaved) {
    fillRecords();
    writeFileWith({{39, QStringLiteral("0x2   017")}});
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(LogSettings.ItemCount, 3);
    RemoveLogItem(3);
    const int16_t inUse = LogSettings.ItemCount;
    EXPECT_EQ(inUse, 1);
    ASSERT_TRUE(SalvaOpzioni());
    DiscardLogTableChanges();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(LogSettings.ItemCount, inUse);
    EXPECT_EQ(LogSettings.Items[1].Entry, 4);
}

TEST_F(SettingsFileTest, OfTwoPasswordLinesTheOneUsedIsSaved) {
    const QString unreadable =
        QString::fromLatin1(ProtectedPasswordMark) + QStringLiteral("AAAAnotAnEncryptedValue");
    writeFileWith({{103, QStringLiteral("[PAS]=") + unreadable}});
    QStringList lines = fileLines();
    lines.insert(104, QStringLiteral("[PAS]=PLAIN"));
    writeFile(lines);
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("PLAIN"));
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList saved = fileLines().filter(QStringLiteral("[PAS]="));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_NE(saved[0], QStringLiteral("[PAS]=") + unreadable);
    resetRecords();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, QStringLiteral("PLAIN"));
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
}

// A password line that lost its "=" is no password the operator set: as with a stored value that
// cannot be unsealed, neither the edition's default password logs a user in, nor does a save
// replace the stored value (it would lose the operator's password for good).
TEST_F(SettingsFileTold, APasswordLineWithoutItsEqualsSignLetsNoDefaultInAndIsNotLost) {
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    const QString sealed = fileLines().at(103).mid(6);
    ASSERT_TRUE(IsProtectedPassword(sealed));
    writeFileWith({{103, QStringLiteral("[PAS]") + sealed}});
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_NE(UserPassword, QStringLiteral("0000"))
        << "the edition's default password logs a user in";
    ASSERT_TRUE(SalvaOpzioni());
    EXPECT_TRUE(fileLines().at(103).contains(sealed)) << "the stored password is gone";
}

// A slot count line that lost its "=", or whose count does not read as one of 1 to 32, names
// no count the file meant; the names and enable values of the other slots, whose lines read, are
// still the file's after the next save (the main window saves at every close), and the line
// reads back as it was read.
TEST_F(SettingsFileTold, ASlotCountLineThatDoesNotReadLosesNoSlotAtTheNextSave) {
    const QString lines[] = {
        QStringLiteral("[ADD]12 001"),
        QStringLiteral("[ADD]=1") + QChar(0) + QStringLiteral(" 001"),
        QStringLiteral("[ADD]=x2 001"),
        QStringLiteral("[ADD]=00 001"),
        QStringLiteral("[ADD]=-3 001"),
    };
    for (const QString& line : lines) {
        SCOPED_TRACE(QString(line).replace(QChar(0), QStringLiteral("<NUL>")).toStdString());
        ForgetUnreadSlotLines();
        fillRecords();
        CurrentInstrument.SlotCount = 12;
        ASSERT_TRUE(SalvaOpzioni());
        const QString fifth = fileLines().at(9);
        ASSERT_TRUE(fifth.endsWith(QLatin1String("CABIN 5")));
        writeFileWith({{4, line}});
        ASSERT_TRUE(LeggoOpzioni());
        const int16_t count = CurrentInstrument.SlotCount;
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(fileLines().at(4), line);
        EXPECT_EQ(fileLines().at(9), fifth) << "slot 5 is lost";
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(CurrentInstrument.SlotCount, count);
    }
}

// Of two password lines the last is the one used: an earlier one that cannot be read is no
// stored password of this run, and the operator is not told that no user can log in while the
// password the later line holds logs a user in.
TEST_F(SettingsFileTold, AnUnreadablePasswordLineALaterOneReplacesIsNotTold) {
    const QString unreadable =
        QString::fromLatin1(ProtectedPasswordMark) + QStringLiteral("AAAAnotAnEncryptedValue");
    for (const QString& earlier :
         {QStringLiteral("[PAS]=") + unreadable, QStringLiteral("[PAS]") + unreadable}) {
        SCOPED_TRACE(earlier.toStdString());
        // Each case in a folder of its own: the text told names the key's path, and a text is
        // told once a run.
        AppFolders.UserDataDir = dir.path() + QStringLiteral("/%1/").arg(earlier.size());
        ASSERT_TRUE(QDir().mkpath(AppFolders.UserDataDir));
        writeFileWith({{103, earlier}});
        QStringList lines = fileLines();
        lines.insert(104, QStringLiteral("[PAS]=PLAIN"));
        writeFile(lines);
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        ASSERT_EQ(UserPassword, QStringLiteral("PLAIN"));
        ASSERT_FALSE(UnreadableStoredPassword.has_value());
        for (const QString& told : newMessages()) {
            EXPECT_FALSE(told.startsWith(GetText(9671).section(QStringLiteral("%1"), 0, 0)))
                << told.toStdString();
        }
    }
}

// The same for a link line: a damaged "[COM]" line that a later one replaces leaves the link the
// later line names, and the operator is not told that the link was kept as it was.
// A badly damaged file with more damaged connection lines than the program remembers as told:
// one box for the link at its first reading, none at the readings after (each close of the
// Options window reads the file again).
TEST_F(SettingsFileTold, ManyDamagedLinkLinesAreToldInOneBoxOnce) {
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    QStringList lines = fileLines();
    for (int n = 0; n < 24; ++n) {
        lines.insert(lines.size() - 1, QStringLiteral("[IPP]=x%1").arg(n));
    }
    writeFile(lines);
    static_cast<void>(newMessages());
    for (int reading = 0; reading < 3; ++reading) {
        resetRecords();
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(newMessages().size(), reading == 0 ? 1U : 0U) << "reading " << reading;
    }
}

TEST_F(SettingsFileTold, ADamagedLinkLineALaterOneReplacesIsNotTold) {
    writeFileWith({});
    QStringList lines = fileLines();
    ASSERT_EQ(lines.at(1), QStringLiteral("[COM]=00,9600,n,8,1"));
    lines.insert(1, QStringLiteral("[COM]=x9,9600,n,8,1"));
    writeFile(lines);
    static_cast<void>(newMessages());
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(LinkSettings.LinkType, 2);
    EXPECT_EQ(newMessages(), QStringList());
}

// The same for the other keys: a damaged line that a later line of its key replaces leaves the
// setting the later line names, so the operator is not told that it keeps its preset.
TEST_F(SettingsFileTold, ADamagedLineALaterLineOfItsKeyReplacesIsNotTold) {
    const QString nul(QChar(0));
    const std::vector<std::pair<int, QString>> earlier = {
        {4, QStringLiteral("[ADD]=0") + nul + QStringLiteral(" 002")},
        {37, QStringLiteral("[LOG]=015") + nul + QStringLiteral("45       120")},
        {102, QStringLiteral("[COL]=12G456       ABCDEF")},
    };
    for (const auto& [at, line] : earlier) {
        SCOPED_TRACE(at);
        writeFileWith({});
        QStringList lines = fileLines();
        lines.insert(at, line);
        writeFile(lines);
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(newMessages(), QStringList());
    }
}

// A damaged item line is told though a slot line of the same text, under a slot list a later
// "[ADD]" list replaces, is not: the item keeps its place empty, so the operator must hear of it.
TEST_F(SettingsFileTold, ADamagedItemLineIsToldWhateverReplacesASlotLineOfTheSameText) {
    for (const QString& damaged : {QStringLiteral("zz"), QString()}) {
        SCOPED_TRACE(damaged.toStdString());
        fillRecords();
        writeFileWith({{5, damaged}, {38, damaged}});
        QStringList lines = fileLines();
        lines << QStringLiteral("[ADD]=01 001") << QStringLiteral("001 CABIN 1");
        writeFile(lines);
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        ASSERT_EQ(CurrentInstrument.SlotCount, 1);
        EXPECT_EQ(LogSettings.Items[1].Slot, 0) << "the damaged item line is in force";
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1) << "the damaged item line is not told";
        EXPECT_TRUE(told[0].contains(QLatin1Char('"') + damaged + QLatin1Char('"')));
    }
}

// A line that begins like a key but holds none (a character of its key damaged, or a list line
// that begins with "[", which ends its list there) leaves what it held unread: the operator
// hears of it once, as of any line that does not read. Another program's key, well formed, is
// passed over.
TEST_F(SettingsFileTold, ALineWhoseKeyIsDamagedIsToldOnce) {
    const QString nul(QChar(0));
    const std::vector<std::pair<int, QString>> cases = {
        {0, QStringLiteral("[LA") + nul + QStringLiteral("]=ITA")},
        {4, QStringLiteral("[AD") + nul + QStringLiteral("]=03 002")},
        {37, QStringLiteral("[LO") + nul + QStringLiteral("]=015045       120")},
        {6, QStringLiteral("[02 CABIN 2")},
        {38, QStringLiteral("[01   004")},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.second.toStdString());
        fillRecords();
        writeFileWith({damaged});
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(damaged.second.left(3)));
    }
    // A well-formed key of another program is passed over, also one a character off a key of
    // the file.
    for (const QString& other :
         {QStringLiteral("[XYZ]=1"), QStringLiteral("[C0M]=02,19200,e,8,1")}) {
        SCOPED_TRACE(other.toStdString());
        fillRecords();
        writeFileWith({{0, other}});
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_TRUE(newMessages().isEmpty()) << "another program's key";
        EXPECT_TRUE(LinkSettings.UnreadLines.isEmpty());
    }
}

// The lines without the password line: it is sealed anew at every save.
QStringList withoutPasswordLine(QStringList lines) {
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("[PAS]")); });
    return lines;
}

// The settings the reader took, as the writer gives them.
QStringList settingsTaken() {
    return withoutPasswordLine(SettingsSnapshot());
}

// A line whose key is damaged leads the lines after it up to the next key line (the slot or item
// list of the key it was meant to be): none of them reads, and none is lost at the next save.
// They go back as they stood, after the lines the writer writes, so that the file read again
// takes the same settings and passes over them again.
TEST_F(SettingsFileTold, ALineWhoseKeyIsDamagedLosesNothingAtTheNextSave) {
    const QString nul(QChar(0));
    const std::vector<std::pair<int, QString>> cases = {
        {4, QStringLiteral("[AD") + nul + QStringLiteral("]=03 002")},
        {4, QStringLiteral("[ADx]=03 002")},
        {37, QStringLiteral("[L") + nul + QStringLiteral("G]=015045       120")},
        {6, QStringLiteral("[02 CABIN 2")},
    };
    for (const auto& [at, damaged] : cases) {
        SCOPED_TRACE(QString(damaged).replace(QChar(0), QStringLiteral("<NUL>")).toStdString());
        ForgetSettingsFileReading();
        fillRecords();
        writeFileWith({{at, damaged}});
        const QStringList written = fileLines();
        qsizetype end = at + 1;
        while (end < written.size() && !written.at(end).contains(QLatin1Char('['))) {
            ++end;
        }
        const QStringList kept = written.mid(at, end - at);
        ASSERT_GE(kept.size(), 26) << "the list after the line";
        static_cast<void>(newMessages());
        ASSERT_TRUE(LeggoOpzioni());
        const QStringList taken = settingsTaken();
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString(damaged).replace(QChar(0), QLatin1Char(' '))));
        ASSERT_TRUE(SalvaOpzioni());
        const QStringList saved = fileLines();
        const qsizetype from = saved.indexOf(damaged);
        ASSERT_GE(from, 0) << "the damaged line is lost";
        EXPECT_EQ(saved.mid(from, kept.size()), kept) << "a line of its list is lost";
        for (int reading = 0; reading < 2; ++reading) {
            ASSERT_TRUE(LeggoOpzioni());
            EXPECT_EQ(settingsTaken(), taken) << "read back otherwise";
            EXPECT_TRUE(newMessages().isEmpty()) << "told again in the same run";
            ASSERT_TRUE(SalvaOpzioni());
            EXPECT_EQ(withoutPasswordLine(fileLines()), withoutPasswordLine(saved))
                << "the file changes at every save";
        }
    }
}

// A line of an address key of no byte may be any of the five address lines damaged: the address
// in place stays whole (its other bytes with the byte in place would be an address the file did
// not name), no TCP link is taken from the file, and the operator hears once. The line goes back
// as it stood, so that the saved file reads back the same.
TEST_F(SettingsFileTold, AnAddressLineOfNoByteLeavesTheAddressInPlace) {
    const QString nul(QChar(0));
    struct Case {
        int at;  // the line it replaces
        QString line;
    };
    const Case cases[] = {
        {105, QStringLiteral("[IP") + nul + QStringLiteral("]=192")},
        {106, QStringLiteral("[IP9]=1")},
        {108, QStringLiteral("[IP]]=254")},
        {109, QStringLiteral("[IPQ]=5020")},
    };
    const std::array<uint8_t, 4> inPlace{10, 0, 0, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.line).replace(QChar(0), QStringLiteral("<NUL>")).toStdString());
        LinkSettings.UnreadLines.clear();
        fillRecords();
        writeFileWith({{1, QStringLiteral("[COM]=99,9600,n,8,1")}, {c.at, c.line}});
        static_cast<void>(newMessages());
        LinkSettings.IpAddress = inPlace;
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.IpAddress, inPlace) << "an address the file did not name";
        EXPECT_FALSE(LinkNamedByFile(3));
        const QStringList told = newMessages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString(c.line).replace(QChar(0), QLatin1Char(' '))));
        const QMap<QString, QString> unread = LinkSettings.UnreadLines;
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_TRUE(fileLines().contains(c.line)) << "not saved back as it stood";
        LinkSettings.IpAddress = inPlace;
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(LinkSettings.IpAddress, inPlace) << "read back otherwise";
        EXPECT_EQ(LinkSettings.UnreadLines, unread);
        EXPECT_TRUE(newMessages().isEmpty()) << "told again in the same run";
    }
}

// Two lines of one address key of no byte, each its own damage of the file: both go back as
// they stood, so that the next save loses neither.
TEST_F(SettingsFileTold, TwoAddressLinesOfOneKeyOfNoByteBothGoBack) {
    fillRecords();
    writeFileWith({{1, QStringLiteral("[COM]=99,9600,n,8,1")},
                   {106, QStringLiteral("[IP9]=168")},
                   {107, QStringLiteral("[IP9]=10")}});
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_TRUE(SalvaOpzioni());
    const QStringList saved = fileLines();
    EXPECT_TRUE(saved.contains(QStringLiteral("[IP9]=168"))) << "a line of the file is lost";
    EXPECT_TRUE(saved.contains(QStringLiteral("[IP9]=10"))) << "a line of the file is lost";
    EXPECT_LT(saved.indexOf(QStringLiteral("[IP9]=168")), saved.indexOf(QStringLiteral("[IP9]=10")))
        << "not in the file's order";
}

// A password line whose key is damaged holds the operator's password all the same, sealed: the
// edition's default password must not log a user in.
TEST_F(SettingsFileTold, APasswordLineOfADamagedKeyLetsNoDefaultIn) {
    const QString nul(QChar(0));
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    const QString sealed = fileLines().at(103).mid(6);
    ASSERT_TRUE(IsProtectedPassword(sealed));
    writeFileWith({{103, QStringLiteral("[PA") + nul + QStringLiteral("]=") + sealed}});
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_NE(UserPassword, QStringLiteral("0000"))
        << "the edition's default password logs a user in";
}

// A line whose key is one character off the password's or a link key's, and no other key's, is a
// line of that key that does not read: the password stays stored and lets no one in, a link line
// names no link and opens no port; the operator hears once, and the line goes back as it stood,
// once, so that the file reads back the same.
TEST_F(SettingsFileTold, ALineOfAKeyOneCharacterOffIsThatKeysLineThatDoesNotRead) {
    const QString nul(QChar(0));
    fillRecords();
    ASSERT_TRUE(SalvaOpzioni());
    const QString sealed = fileLines().at(103).mid(6);
    ASSERT_TRUE(IsProtectedPassword(sealed));
    struct Case {
        int at;  // the line it replaces
        QString line;
        const char* key;  // the key it is read as
    };
    const Case cases[] = {
        {103, QStringLiteral("[PA") + nul + QStringLiteral("]=") + sealed, "[PAS]"},
        {103, QStringLiteral("[PAs]=") + sealed, "[PAS]"},
        {110, QStringLiteral("[TT") + nul + QStringLiteral("]=/dev/ttyUSB0"), "[TTY]"},
        {1, QStringLiteral("[CoM]=02,19200,e,8,1"), "[COM]"},
    };
    QStringList toldBefore;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.line).replace(nul, QStringLiteral("<NUL>")).toStdString());
        ForgetSettingsFileReading();
        fillRecords();
        writeFileWith({{c.at, c.line}});
        static_cast<void>(newMessages());
        port.close();
        LinkSettings.ComDevice = QStringLiteral("/dev/ttyS9");
        ASSERT_TRUE(LeggoOpzioni());
        if (QLatin1String(c.key) == QLatin1String("[PAS]")) {
            EXPECT_TRUE(UnreadableStoredPassword.has_value());
            EXPECT_NE(UserPassword, QStringLiteral("0000"))
                << "the edition's default password logs a user in";
        } else {
            EXPECT_EQ(LinkSettings.UnreadLines.value(QLatin1String(c.key)), c.line);
            EXPECT_FALSE(LinkNamedByFile(1));
            EXPECT_FALSE(port.isOpen()) << "a link the file did not name";
        }
        // The stored password that cannot be read is told once in a run, whatever line held it.
        EXPECT_EQ(newMessages().size(), toldBefore.contains(QLatin1String(c.key)) ? 0 : 1);
        toldBefore << QLatin1String(c.key);
        const QStringList taken = settingsTaken();
        ASSERT_TRUE(SalvaOpzioni());
        const QStringList saved = fileLines();
        EXPECT_EQ(saved.count(c.line), 1) << "not saved back as it stood, once";
        ASSERT_TRUE(LeggoOpzioni());
        EXPECT_EQ(settingsTaken(), taken) << "read back otherwise";
        EXPECT_TRUE(newMessages().isEmpty()) << "told again in the same run";
        ASSERT_TRUE(SalvaOpzioni());
        EXPECT_EQ(withoutPasswordLine(fileLines()), withoutPasswordLine(saved));
    }
}

}  // namespace
}  // namespace pelm
