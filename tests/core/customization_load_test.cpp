/*
 * Tests how ReadCustomization turns the customisation file and the installation defaults file in a
 * data folder into the global CustomSettings and AlarmCount, and how ModelCodeFromId and
 * DeviceModelName map identification bytes and step counts to model names. Each fixture test
 * writes lines into a fresh temporary folder, calls ReadCustomization, then checks the record.
 * RecordingPrompts collects every message the reader shows, so a test can tell a silent default
 * from a reported refusal. The globals are process-wide, so SetUp and TearDown save and restore
 * them around each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include "base/ModelName.h"
#include "base/TextFile.h"
#include "core/Customization.h"
#include "core/CustomizationScramble.h"
#include "state/CommandLineOptions.h"
#include "state/CustomSettings.h"
#include "support/CustomFile.h"
#include "support/FifoInPlace.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::customLine;
using test::deviceLine;

// Every test starts from empty command-line options and a defaults file whose expert password is
// EXPERT. That value tells a test whether the defaults were read or refused.
class Customization : public ::testing::Test {
  protected:
    void SetUp() override {
        savedOptions_ = CommandLineOptions;
        CommandLineOptions = CommandLineOptionsRecord{};
        // The first line of the defaults file is a plain word, not a key, so only the EXP_PASS
        // line carries a value.
        ASSERT_TRUE(writeTextLines(
            dir_.file(kDefaultsFileName),
            {QStringLiteral("Defaults"), customLine(QStringLiteral("[EXP_PASS]"), "EXPERT")}));
    }

    void TearDown() override {
        CommandLineOptions = savedOptions_;
        CustomSettings = CustomSettingsRecord{};
        // AlarmCount is put back to 12 because valid scrambled entries change it, and later tests
        // compare against 12.
        AlarmCount = 12;
    }

    // Writes CUSTOM.DAT with the lines and reads it.
    const CustomSettingsRecord& read(const QStringList& lines) {
        // The file is rewritten whole each time, so a loop of cases never sees lines left by the
        // case before.
        EXPECT_TRUE(writeTextLines(dir_.file(kCustomFileName), lines));
        // The returned reference points at the global record, so a later call to read overwrites
        // what an earlier caller holds.
        ReadCustomization(dir_.path());
        return CustomSettings;
    }

    // Builds the absolute path a picture value is expected to resolve to inside the temporary data
    // folder.
    QString data(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    test::TempDir dir_;
    test::RecordingPrompts prompts_;
    CommandLineOptionsRecord savedOptions_;
};

// Leftover values are planted first, so the test shows that a missing file resets fields rather
// than leaving them untouched.
TEST_F(Customization, WithoutTheFileEverySettingKeepsItsDefault) {
    CustomSettings.ComName = QStringLiteral("left over");
    AlarmCount = 11;
    ReadCustomization(dir_.path());
    const CustomSettingsRecord& c = CustomSettings;
    EXPECT_TRUE(c.ComName.isEmpty());
    EXPECT_TRUE(c.FamilyName[1].isEmpty());
    EXPECT_TRUE(c.BackPic.isEmpty());
    EXPECT_EQ(c.ExpPass, QStringLiteral("EXPERT")) << "from the installation's defaults";
    EXPECT_EQ(c.CustPar, 0);
    EXPECT_EQ(c.CustCod, 0);
    EXPECT_EQ(c.ColSfon, 0);
    EXPECT_FALSE(c.FromDev || c.CtrlDir || c.HidePwr || c.HideRes || c.ShowCus);
    // The 11 planted above must come back as 12, so a missing file also resets AlarmCount.
    EXPECT_EQ(AlarmCount, 12);
    EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(Customization, WithoutTheDefaultsFileTheExpertPasswordIsEmpty) {
    ASSERT_TRUE(QFile::remove(dir_.file(kDefaultsFileName)));
    // Without the defaults file, nothing supplies the expert password, even when the customisation
    // file itself is read.
    EXPECT_TRUE(read({customLine("[COM_NAME]", "X")}).ExpPass.isEmpty());
}

struct KeyCase {
    const char* line;
    std::function<QString(const CustomSettingsRecord&)> field;
    const char* expected;
};

// Each case reads a one-line file on its own, so no key's field is set by another line.
TEST_F(Customization, EachKeySetsItsField) {
    // Spaces around a value are dropped and inner spaces are kept: "   pw 12  " becomes "pw 12".
    // Colours round to the nearest whole number with halves going to the even neighbour, so 12.5
    // gives 12 and 13.5 gives 14. A value that is not a number, or one too large for 32 bits,
    // gives 0.
    const std::vector<KeyCase> cases = {
        {"[DEF_PASS]   pw 12  ", [](const auto& c) { return c.DefPass; }, "pw 12"},
        {"[DEF_LANG] ITA", [](const auto& c) { return c.DefLang; }, "ITA"},
        {"[CUST_OPT] SHOW_CUS", [](const auto& c) { return c.CustOpt; }, "SHOW_CUS"},
        {"[EXP_PASS] ALPHA", [](const auto& c) { return c.ExpPass; }, "ALPHA"},
        {"[COM_NAME] Nerbis Electric", [](const auto& c) { return c.ComName; }, "Nerbis Electric"},
        {"[PRO_NAMS] PELM", [](const auto& c) { return c.ProNams; }, "PELM"},
        {"[PRO_NAML] Alpha Panel Manager", [](const auto& c) { return c.ProNaml; },
         "Alpha Panel Manager"},
        {"[WEB_SITE] https://www.example.com/pfc",
         [](const auto& c) { return c.WebLabel + "|" + c.WebLink; },
         "https://www.example.com/pfc|https://www.example.com/pfc"},
        {"[COL_SFON] 13160660", [](const auto& c) { return QString::number(c.ColSfon); },
         "13160660"},
        {"[COL_TITO] &H800000", [](const auto& c) { return QString::number(c.ColTito); },
         "8388608"},
        {"[COL_OTIT] 12.5", [](const auto& c) { return QString::number(c.ColOtit); }, "12"},
        {"[COL_LINO] 13.5 red", [](const auto& c) { return QString::number(c.ColLino); }, "14"},
        {"[COL_LINO] blue", [](const auto& c) { return QString::number(c.ColLino); }, "0"},
        {"[COL_LINO] 99999999999", [](const auto& c) { return QString::number(c.ColLino); }, "0"},
        {"[DEV_GRAP] Tarv              \"TARV\"              \"TARV 12\"",
         [](const auto& c) {
             // The key and one space fill columns 1 to 11. The family name runs from column 12 to
             // 29, and the two model formats start at columns 30 and 50, with their padding
             // trimmed.
             return c.FamilyName[3] + "|" + c.ModelFmt3[0] + "|" + c.ModelFmt3[1];
         },
         "Tarv|\"TARV\"|\"TARV 12\""},
        {"[DEV_ICON] Nesk              A                   B                   C",
         [](const auto& c) {
             // The three DEV_ICON formats start at columns 30, 50 and 70, one character each here.
             return c.FamilyNameB[4] + "|" + c.ModelFmt4[0] + c.ModelFmt4[1] + c.ModelFmt4[2];
         },
         "Nesk|ABC"},
        // Columns 48-49 and 68-69 are not read; names are cut at column 29.
        {"[DEV_GRAP] A_very_long_name_that_runs_onXY12345678901234567890ZZ",
         [](const auto& c) {
             // Traced: the name holds the 18 characters of columns 12 to 29, and the first format
             // holds columns 30 to 47. After the skipped 67, the second format starts with the 8
             // at column 50.
             return c.FamilyName[3] + "|" + c.ModelFmt3[0] + "|" + c.ModelFmt3[1];
         },
         "A_very_long_name_t|hat_runs_onXY12345|8901234567890ZZ"},
        {"[dev_name]", [](const auto& c) { return c.FamilyName[1]; }, ""},
        {"[DEV_NAME", [](const auto& c) { return c.FamilyName[1]; }, ""},
        {"", [](const auto& c) { return c.ComName; }, ""},
    };
    // The last three cases have a lower-case key, a key missing its closing bracket and an empty
    // line. None of them counts as a DEV_NAME line, so family 1 stays empty as with no file.
    for (const KeyCase& k : cases) {
        const auto& c = read({QString::fromUtf8(k.line)});
        EXPECT_EQ(k.field(c), QString::fromUtf8(k.expected)) << k.line;
    }
}

// A second DEV_ICON line with no formats clears the three formats that the first line set, rather
// than keeping them.
TEST_F(Customization, ALaterLineWithTheSameKeyWins) {
    const auto& c = read({customLine("[COM_NAME]", "First"), customLine("[COM_NAME]", "Second"),
                          deviceLine("[DEV_ICON]", "Nesk", {"A", "B", "C"}),
                          deviceLine("[DEV_ICON]", "Nesk2")});
    EXPECT_EQ(c.ComName, QStringLiteral("Second"));
    EXPECT_EQ(c.FamilyName[4], QStringLiteral("Nesk2"));
    EXPECT_TRUE(c.ModelFmt4[0].isEmpty() && c.ModelFmt4[1].isEmpty() && c.ModelFmt4[2].isEmpty());
}

// DEV_NAME never takes its own name text ("ignored"). It sets family 1 to PFC only when the
// company name read on an earlier line is exactly that spelling, and to DEVICE otherwise. With
// StatSwitch on, a DEV_STAT line read after it puts its own name into family 1.
TEST_F(Customization, TheStatSwitchAndTheFendraEditionNameDeviceTypeOne) {
    const QStringList statThenName = {deviceLine("[DEV_STAT]", "STATICO", {"\"ST \"0"}),
                                      deviceLine("[DEV_NAME]", "ignored", {"P8", "P12"})};
    // The same two lines in both orders show that the later line decides family 1.
    const QStringList nameThenStat = {statThenName[1], statThenName[0]};
    struct Case {
        bool stat;
        QStringList lines;
        const char* family1;
    };
    const std::vector<Case> cases = {
        {false, nameThenStat, "DEVICE"},
        {true, nameThenStat, "STATICO"},
        {true, statThenName, "DEVICE"},
        {true, {statThenName[0]}, "STATICO"},
        {false, {customLine("[COM_NAME]", "Fendra"), statThenName[1]}, "PFC"},
        {false, {statThenName[1], customLine("[COM_NAME]", "Fendra")}, "DEVICE"},
        {false, {customLine("[COM_NAME]", "fendra"), statThenName[1]}, "DEVICE"},
    };
    for (const Case& k : cases) {
        CommandLineOptions.StatSwitch = k.stat;
        const auto& c = read(k.lines);
        EXPECT_EQ(c.FamilyName[1], QString::fromLatin1(k.family1))
            << k.lines.join('/').toStdString();
        // The B copy of family 1 always follows the main name, whichever line set it.
        EXPECT_EQ(c.FamilyNameB[1], c.FamilyName[1]);
        // A DEV_STAT line always fills family 2, whether or not StatSwitch is on.
        if (k.lines.contains(statThenName[0])) {
            EXPECT_EQ(c.FamilyName[2], QStringLiteral("STATICO"));
        }
    }
    // These model formats come from the DEV_NAME line of the last case read, so they show that
    // DEV_NAME fills model type 1.
    EXPECT_EQ(CustomSettings.ModelFmt1[0], QStringLiteral("P8"));
    EXPECT_EQ(CustomSettings.ModelFmt1[1], QStringLiteral("P12"));
}

// Only a value of exactly "1" sets a flag: a trailing space, a shifted 1, a 0 or no value at all
// leave it false.
TEST_F(Customization, FlagsNeedExactlyOneInColumnTwelve) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"[FROM_DEV] 1", true},  {"[FROM_DEV] 1 ", false}, {"[FROM_DEV]  1", false},
        {"[FROM_DEV] 0", false}, {"[FROM_DEV]", false},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(read({QString::fromLatin1(line)}).FromDev, expected) << line;
        QString ctrl = QString::fromLatin1(line);
        // The same line under the CTRL_DIR key must give the same answer, so both flags follow one
        // rule.
        ctrl.replace(QLatin1String("[FROM_DEV]"), QLatin1String("[CTRL_DIR]"));
        EXPECT_EQ(read({ctrl}).CtrlDir, expected) << line;
    }
}

TEST_F(Customization, OptionWordsAreFoundExactlyAnywhere) {
    auto c = read({customLine("[CUST_OPT]", "HIDE_RES,HIDE_PWR")});
    EXPECT_TRUE(c.HideRes && c.HidePwr);
    EXPECT_FALSE(c.ShowCus);
    // Matching is case-sensitive and needs no word boundary, so xSHOW_CUSx sets ShowCus while the
    // lower-case words set nothing.
    c = read({customLine("[CUST_OPT]", "hide_res xSHOW_CUSx")});
    EXPECT_FALSE(c.HideRes || c.HidePwr);
    EXPECT_TRUE(c.ShowCus);
}

TEST_F(Customization, PicturesStayInsideTheDataFolder) {
    // A relative value, with backslashes or forward slashes, resolves under the data folder with
    // forward slashes. Absolute paths, drive letters and any value that climbs out with .. give an
    // empty path.
    const std::vector<std::pair<QString, QString>> cases = {
        {"back.bmp", data("back.bmp")},
        {"Pic\\back.bmp", data("Pic/back.bmp")},
        {"", ""},
        {"..\\..\\etc\\passwd", ""},
        {"/etc/passwd", ""},
        {"C:\\Windows\\back.bmp", ""},
        {"Pic/../../back.bmp", ""},
    };
    for (const auto& [value, expected] : cases) {
        const auto& c = read({customLine("[BACK_PIC]", value), customLine("[LOGO_PIC]", value)});
        EXPECT_EQ(c.BackPic, expected) << value.toStdString();
        EXPECT_EQ(c.LogoPic, expected) << value.toStdString();
    }
}

TEST_F(Customization, OnlyHttpAddressesAreKeptAsWebLinks) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"http://www.example.com", "http://www.example.com"},
        {"www.example.com", "http://www.example.com"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/x", ""},
        {"", ""},
    };
    for (const auto& [value, link] : cases) {
        const auto& c = read({customLine("[WEB_SITE]", value)});
        EXPECT_EQ(c.WebLink, link) << value.toStdString();
        // Even a refused link keeps its label, so the text can still be shown without being
        // opened.
        EXPECT_EQ(c.WebLabel, value) << "the label shows the text as written";
    }
}

TEST_F(Customization, ScrambledEntriesGiveTheirValues) {
    // The values are made with the scrambling functions themselves, so the test checks that
    // reading reverses them. The two leading spaces before the scrambled password must be ignored.
    const QString password = *ScrambleExpertPassword(QStringLiteral("SECRET7"));
    const auto& c = read({customLine("[CUST_PAR]", QString::number(*ScrambleCustomNumber(0x805))),
                          customLine("[CUST_COD]", QString::number(*ScrambleCustomNumber(1))),
                          customLine("[EXP_CRYP]", "  " + password)});
    EXPECT_EQ(c.CustPar, 0x805);
    EXPECT_EQ(c.CustCod, 1);
    EXPECT_EQ(c.ExpPass, QStringLiteral("SECRET7"));
    // Reading these valid scrambled entries is expected to leave AlarmCount at 11 instead of the
    // 12 set in TearDown.
    EXPECT_EQ(AlarmCount, 11);
}

// A scrambled number that does not decode gives 0, and a scrambled password that does not decode
// leaves the plain EXP_PASS value in place.
TEST_F(Customization, BadScrambledEntriesGiveZeroOrKeepThePassword) {
    const auto& c = read({customLine("[CUST_PAR]", "5"), customLine("[CUST_COD]", "-3"),
                          customLine("[EXP_PASS]", "CLEAR"), customLine("[EXP_CRYP]", "  12x4")});
    EXPECT_EQ(c.CustPar, 0);
    EXPECT_EQ(c.CustCod, 0);
    EXPECT_EQ(c.ExpPass, QStringLiteral("CLEAR")) << "an invalid entry does not empty it";
    EXPECT_EQ(AlarmCount, 12);
    // An empty EXP_CRYP line also keeps the password, here the EXPERT from the defaults file.
    EXPECT_EQ(read({customLine("[EXP_CRYP]")}).ExpPass, QStringLiteral("EXPERT"));
}

TEST_F(Customization, ReadsWindows1252AndBothLineEnds) {
    QFile file(dir_.file(kCustomFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes E9, 80 and E0 must decode as Windows-1252 é, € and à. The first line ends in a
    // bare LF and the second in CRLF.
    file.write("[PRO_NAML] R\xE9gulateur \x80\n[COM_NAME] Citt\xE0\r\n");
    file.close();
    ReadCustomization(dir_.path());
    EXPECT_EQ(CustomSettings.ProNaml, QString::fromUtf8("Régulateur €"));
    EXPECT_EQ(CustomSettings.ComName, QString::fromUtf8("Città"));
}

TEST_F(Customization, AnUnreadableFileIsReported) {
    // A folder standing at the customisation file's name makes the file unreadable.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(kCustomFileName));
    ReadCustomization(dir_.path());
    ASSERT_EQ(prompts_.messages(), 1);
    EXPECT_TRUE(prompts_.shown[0].text.contains(kCustomFileName));
    // The defaults are still applied after the customisation file is refused.
    EXPECT_EQ(CustomSettings.ExpPass, QStringLiteral("EXPERT"));
}

// A defaults file that cannot be read (a folder or a FIFO in its place, a file far too large)
// is refused as one not there: the built-in defaults stand, and the operator hears which file and
// why. One not there is no refusal.
TEST_F(Customization, ARefusedDefaultsFileIsToldWithItsNameAndWhy) {
    const QString path = dir_.file(kDefaultsFileName);
    // The FIFO is held outside the cases so it stays in place while ReadCustomization runs, and it
    // is dropped at the end of each case.
    std::unique_ptr<test::FifoInPlace> fifo;
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;  // empty: nothing told
    };
    const Case cases[] = {
        {"missing", [] {}, ""},
        {"a folder", [&] { ASSERT_TRUE(QDir(dir_.path()).mkdir(kDefaultsFileName)); }, "folder"},
        {"a FIFO",
         [&] {
             fifo = std::make_unique<test::FifoInPlace>(path, "[EXP_PASS] FROMFIFO\r\n");
             ASSERT_TRUE(fifo->made());
         },
         "not a regular file"},
        {"16 MiB and a byte",
         [&] {
             ASSERT_TRUE(writeTextLines(path, {customLine(QStringLiteral("[EXP_PASS]"), "BIG")}));
             ASSERT_TRUE(QFile::resize(path, qint64{16} * 1024 * 1024 + 1));
         },
         "bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts by removing the defaults file, which is why the cleanup below always
        // writes it back.
        ASSERT_TRUE(QFile::remove(path));
        c.make();
        prompts_.shown.clear();
        ReadCustomization(dir_.path());
        // Every case, the FIFO's FROMFIFO and the oversized BIG file included, must end with the
        // built-in empty password, not a value from the file.
        EXPECT_EQ(CustomSettings.ExpPass, CustomSettingsRecord{}.ExpPass);
        if (*c.reason == 0) {
            EXPECT_EQ(prompts_.messages(), 0);
        } else {
            ASSERT_EQ(prompts_.messages(), 1);
            EXPECT_TRUE(prompts_.shown[0].text.contains(path))
                << prompts_.shown[0].text.toStdString();
            EXPECT_TRUE(prompts_.shown[0].text.contains(QLatin1String(c.reason)))
                << prompts_.shown[0].text.toStdString();
        }
        // The cleanup undoes whichever thing the case made, either a FIFO, a folder or a file,
        // then writes a plain defaults file for the next case to remove.
        fifo.reset();
        QDir(dir_.path()).rmdir(kDefaultsFileName);
        QFile::remove(path);
        ASSERT_TRUE(writeTextLines(path, {QStringLiteral("Defaults")}));
    }
}

// Only the listed identification bytes map to model codes, and every other byte, 0 included, gives
// 0.
TEST(CustomizationModels, ModelCodesOfTheIdentificationBytes) {
    const std::vector<std::pair<int, int>> cases = {
        {136, 1}, {140, 2}, {200, 3}, {204, 4}, {72, 10}, {76, 11}, {67, 12},
        {69, 13}, {73, 14}, {0, 0},   {137, 0}, {104, 0}, {255, 0},
    };
    for (const auto& [id, code] : cases) {
        EXPECT_EQ(ModelCodeFromId(static_cast<uint8_t>(id)), code) << id;
    }
}

// A plain TEST has no fixture TearDown, so the global settings are saved here and restored at the
// end by hand.
TEST(CustomizationModels, ModelNamesFromPatternsOrFamilyNames) {
    const CustomSettingsRecord saved = CustomSettings;
    CustomSettings = CustomSettingsRecord{};
    CustomSettings.FamilyName = {"", "DEVICE", "STAT", "Tarv", "Nesk"};
    CustomSettings.ModelFmt2 = {"\"ST-\"0", ""};
    CustomSettings.ModelFmt3 = {"\"TARV \"0", "\"TARV\"00"};
    CustomSettings.ModelFmt4 = {"\"NESK \"0", "\"NESK \"0", "\"NESK-\"00"};
    // Steps of 8 use the first format of a type and 12 the second, and type 4 uses 3, 5 and 8 for
    // its three formats. A 0 in a format is replaced by the step count and 00 pads it to two
    // digits, as in NESK-08. An empty format gives the bare number, other steps give the family
    // name followed by the number, and an unknown type gives an empty name.
    const std::vector<std::tuple<int, int, const char*>> cases = {
        {1, 12, "DEVICE12"}, {1, 0, "DEVICE8"}, {1, 8, "DEVICE8"}, {2, 8, "ST-8"},
        {2, 12, "12"},       {2, 10, "STAT10"}, {2, 0, "STAT0"},   {3, 8, "TARV 8"},
        {3, 12, "TARV12"},   {4, 3, "NESK 3"},  {4, 5, "NESK 5"},  {4, 8, "NESK-08"},
        {4, 14, "Nesk14"},   {7, 8, ""},        {0, 8, ""},
    };
    for (const auto& [type, steps, name] : cases) {
        EXPECT_EQ(DeviceModelName(type, steps, QStringLiteral("#0")), QString::fromUtf8(name))
            << type << "/" << steps;
    }
    CustomSettings = saved;
}

// Bytes of another kind under the customisation file's name (a damaged copy) would leave the
// product and family names empty: they are refused, with the file named. Blank lines alone
// leave them as empty, and are refused as well.
TEST_F(Customization, AFileOfNoCustomisationLinesIsRefusedWithItsName) {
    // The formula fills 2048 bytes with a fixed spread of values, none of which form customisation
    // lines.
    QByteArray noise(2048, '\0');
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 73 + 11) % 256);
    }
    {
        QFile file(dir_.file(kCustomFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(noise), noise.size());
    }
    // The defaults still give EXPERT after the refusal, so only the customisation file is refused.
    ReadCustomization(dir_.path());
    ASSERT_EQ(prompts_.messages(), 1);
    EXPECT_TRUE(prompts_.shown[0].text.contains(dir_.file(kCustomFileName)));
    EXPECT_TRUE(prompts_.shown[0].text.contains(QStringLiteral("no customisation file")));
    EXPECT_EQ(CustomSettings.ExpPass, QStringLiteral("EXPERT"));
    // An empty line and a line of spaces hold no key either, and they bring a second message of
    // the same kind.
    read({QString(), QStringLiteral("   ")});
    ASSERT_EQ(prompts_.messages(), 2);
    EXPECT_TRUE(prompts_.shown[1].text.contains(QStringLiteral("no customisation file")));
}

// A colour is the number its value begins with, rounded: a value that goes on with a word, and
// a hexadecimal colour ending in the long-integer mark "&", read as that number.
TEST_F(Customization, AColourIsTheNumberItsValueBeginsWith) {
    // Traced: 13.5 rounds up to 14. &HC0C0C0& is read as hexadecimal C0C0C0, which is 12632256,
    // with the trailing & ignored.
    const std::pair<const char*, int32_t> cases[] = {
        {"13.5 red", 14},
        {"&HC0C0C0&", 12632256},
    };
    for (const auto& [value, colour] : cases) {
        SCOPED_TRACE(value);
        const auto& c = read({customLine(QStringLiteral("[COL_SFON]"), value)});
        EXPECT_EQ(c.ColSfon, colour);
    }
}

}  // namespace
}  // namespace pelm
