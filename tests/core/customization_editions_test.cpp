/*
 * Tests the customization layer in two parts: round trips of the expert-password and custom-number
 * scramblers, then the reading of custom files into the CustomSettings global. editions() builds
 * two fixture files with the encoder. A test compares them line by line with the files in the
 * fixtures folder, and rewrites those files when PELM_UPDATE_FIXTURES is 1. EditionFixture copies
 * one fixture into a temporary folder beside a defaults file and calls ReadCustomization on that
 * folder. The settings, the command-line options and AlarmCount are globals, so each reading test
 * puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/ModelName.h"
#include "base/TextFile.h"
#include "core/Customization.h"
#include "core/CustomizationScramble.h"
#include "state/CommandLineOptions.h"
#include "state/CustomSettings.h"
#include "support/CustomFile.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::customLine;
using test::deviceLine;

// The path is fixed at compile time from the source tree, so fixture updates land beside the
// sources rather than in the build folder.
const QString kFixtures = QStringLiteral(PELM_TEST_SOURCE_DIR "/core/fixtures");

TEST(CustomizationScramble, PasswordsComeBackAsTheyWere) {
    for (const QString& password :
         {QStringLiteral("A"), QStringLiteral("KREMBID"), QStringLiteral(" ~!09az AZ"),
          QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")}) {
        // Each character becomes two digits, so a seven-letter password gives 14 digits.
        const auto groups = ScrambleExpertPassword(password);
        ASSERT_TRUE(groups.has_value()) << password.toStdString();
        EXPECT_EQ(groups->size(), 2 * password.size());
        EXPECT_EQ(UnscrambleExpertPassword(*groups), password);
        EXPECT_EQ(UnscrambleExpertPassword(*groups + "   "), password) << "trailing blanks";
    }
    // Each position has its own key: a repeated letter does not repeat its groups.
    EXPECT_NE(ScrambleExpertPassword(QStringLiteral("AA"))->left(2),
              ScrambleExpertPassword(QStringLiteral("AA"))->mid(2));
}

// ScrambleExpertPassword refuses an empty password, a non-ASCII letter and a tab.
// UnscrambleExpertPassword refuses empty or blank input, an odd digit count, letters, a leading or
// inner blank, a minus sign, and the two-digit groups 95 and 99.
TEST(CustomizationScramble, InvalidPasswordsAndGroupsAreRefused) {
    EXPECT_EQ(ScrambleExpertPassword(QString()), std::nullopt);
    EXPECT_EQ(ScrambleExpertPassword(QString::fromUtf8("Città")), std::nullopt);
    EXPECT_EQ(ScrambleExpertPassword(QStringLiteral("tab\there")), std::nullopt);
    for (const char* groups : {"", "   ", "1", "123", "1a", " 12", "95", "99", "12 34", "-1"}) {
        EXPECT_EQ(UnscrambleExpertPassword(QString::fromLatin1(groups)), std::nullopt) << groups;
    }
}

// Only 0 to 0xFFFF can be scrambled. Any stored value that is not an exact encoding unscrambles to
// 0, so a result of 0 cannot tell a stored zero from a bad value.
TEST(CustomizationScramble, NumbersComeBackAndNearMissesGiveZero) {
    for (const int32_t value : {0, 1, 5, 0x805, 0xFFF, 0xFFFF}) {
        const auto stored = ScrambleCustomNumber(value);
        ASSERT_TRUE(stored.has_value()) << value;
        EXPECT_EQ(UnscrambleCustomNumber(*stored), value);
        EXPECT_EQ(UnscrambleCustomNumber(*stored + 1), 0) << value;
        EXPECT_EQ(UnscrambleCustomNumber(*stored - 1), 0) << value;
    }
    EXPECT_EQ(ScrambleCustomNumber(-1), std::nullopt);
    EXPECT_EQ(ScrambleCustomNumber(0x10000), std::nullopt);
    for (const int32_t stored : {0, 1, 999, 1001, -5, 2147483647}) {
        EXPECT_EQ(UnscrambleCustomNumber(stored), 0) << stored;
    }
}

// The edition fixtures, written with the encoder. Set PELM_UPDATE_FIXTURES=1
// to write them again after a change of the rules.
struct Edition {
    const char* folder;
    QStringList lines;
};

// The scrambled fields are computed when this runs. If the scrambler changes, the expected lines
// change too, and the comparison test fails until the fixtures are written again.
std::vector<Edition> editions() {
    return {
        {"fendra",
         {QStringLiteral("Edition for the firm Fendra (test fixture)."),
          customLine("[COM_NAME]", "Fendra"), customLine("[PRO_NAMS]", "PFCM"),
          customLine("[PRO_NAML]", "Fendra Power Manager"),
          deviceLine("[DEV_NAME]", "", {"\"PFC \"0", "\"PFC \"0"}),
          deviceLine("[DEV_GRAP]", "Tarv", {"\"TR-\"00", "\"TR-\"00"}),
          customLine("[CUST_OPT]", "HIDE_RES,HIDE_PWR"),
          customLine("[CUST_PAR]", QString::number(*ScrambleCustomNumber(0x5))),
          customLine("[CUST_COD]", QString::number(*ScrambleCustomNumber(1))),
          customLine("[EXP_CRYP]", "  " + *ScrambleExpertPassword(QStringLiteral("FENDRA7"))),
          customLine("[FROM_DEV]", "1"), customLine("[DEF_LANG]", "ITA"),
          customLine("[DEF_PASS]", "2468"), customLine("[WEB_SITE]", "www.fendra.example"),
          customLine("[BACK_PIC]", "Pic\\fendra_back.bmp"),
          customLine("[LOGO_PIC]", "fendra_logo.bmp"), customLine("[COL_SFON]", "16777215")}},
        {"static",
         {QStringLiteral("Edition of the static controllers (test fixture)."),
          customLine("[COM_NAME]", "Stato Srl"), customLine("[PRO_NAMS]", "STC"),
          deviceLine("[DEV_NAME]", "", {"\"DEV \"0", "\"DEV \"0"}),
          deviceLine("[DEV_STAT]", "STATICO", {"\"STATICO \"0", "\"STATICO \"0"}),
          customLine("[EXP_PASS]", "PLAIN9"), customLine("[CTRL_DIR]", "1"),
          customLine("[CUST_COD]", QString::number(*ScrambleCustomNumber(7))),
          customLine("[COL_TITO]", "255")}},
    };
}

// On an update run the files are written just before they are compared, so that run always passes
// for every edition it wrote. Otherwise it checks the committed files.
TEST(CustomizationEditions, FixturesAreWrittenWithTheEncoder) {
    const bool update = qEnvironmentVariableIntValue("PELM_UPDATE_FIXTURES") == 1;
    for (const Edition& e : editions()) {
        const QString path = kFixtures + "/" + e.folder + "/" + kCustomFileName;
        if (update) {
            ASSERT_TRUE(QDir().mkpath(kFixtures + "/" + e.folder));
            ASSERT_TRUE(writeTextLines(path, e.lines));
        }
        EXPECT_EQ(readTextLines(path), e.lines) << path.toStdString();
    }
}

class EditionFixture : public ::testing::Test {
  protected:
    // The old copy is removed first because QFile::copy does not overwrite, which lets one test
    // call load twice. The defaults file supplies [EXP_PASS] = DEFAULT, so the expectations below
    // show each edition's own password taking precedence. stat sets the StatSwitch option before
    // the read.
    void load(const char* folder, bool stat = false) {
        QFile::remove(dir_.file(kCustomFileName));
        ASSERT_TRUE(QFile::copy(kFixtures + "/" + folder + "/" + kCustomFileName,
                                dir_.file(kCustomFileName)));
        ASSERT_TRUE(
            writeTextLines(dir_.file(kDefaultsFileName), {customLine("[EXP_PASS]", "DEFAULT")}));
        CommandLineOptions.StatSwitch = stat;
        ReadCustomization(dir_.path());
    }

    // The fendra edition leaves AlarmCount at 11, so it is reset to 12, the value the static and
    // shipped editions expect.
    void TearDown() override {
        CommandLineOptions = CommandLineOptionsRecord{};
        CustomSettings = CustomSettingsRecord{};
        AlarmCount = 12;
    }

    test::TempDir dir_;
};

TEST_F(EditionFixture, FendraEdition) {
    load("fendra");
    const CustomSettingsRecord& c = CustomSettings;
    EXPECT_EQ(c.FamilyName[1], QStringLiteral("PFC"));
    EXPECT_EQ(c.CustPar, 5);
    EXPECT_EQ(c.CustCod, 1);
    EXPECT_EQ(AlarmCount, 11);
    EXPECT_EQ(c.ExpPass, QStringLiteral("FENDRA7"));
    EXPECT_TRUE(c.FromDev && c.HideRes && c.HidePwr);
    EXPECT_FALSE(c.CtrlDir || c.ShowCus);
    EXPECT_EQ(c.DefLang, QStringLiteral("ITA"));
    EXPECT_EQ(c.WebLabel, QStringLiteral("www.fendra.example"));
    EXPECT_EQ(c.WebLink, QStringLiteral("http://www.fendra.example"));
    EXPECT_EQ(c.BackPic, QDir(dir_.path()).filePath(QStringLiteral("Pic/fendra_back.bmp")));
    EXPECT_EQ(c.LogoPic, QDir(dir_.path()).filePath(QStringLiteral("fendra_logo.bmp")));
    EXPECT_EQ(c.ColSfon, 16777215);
    EXPECT_EQ(DeviceModelName(1, 12, QStringLiteral("#0")), QStringLiteral("PFC 12"));
    EXPECT_EQ(DeviceModelName(3, 8, QStringLiteral("#0")), QStringLiteral("TR-08"));
}

// Without the switch, family 1 keeps the name DEVICE even though [DEV_STAT] is present. The second
// load replaces the custom file and reads again with StatSwitch set, and then the name from
// [DEV_STAT] is used.
TEST_F(EditionFixture, StaticEditionWithAndWithoutTheStatSwitch) {
    load("static");
    EXPECT_EQ(CustomSettings.FamilyName[1], QStringLiteral("DEVICE"));
    EXPECT_EQ(CustomSettings.ExpPass, QStringLiteral("PLAIN9"));
    EXPECT_EQ(CustomSettings.CustCod, 7);
    EXPECT_EQ(AlarmCount, 12);
    EXPECT_TRUE(CustomSettings.CtrlDir);
    EXPECT_EQ(DeviceModelName(2, 8, QStringLiteral("#0")), QStringLiteral("STATICO 8"));
    load("static", true);
    EXPECT_EQ(CustomSettings.FamilyName[1], QStringLiteral("STATICO"));
}

// Reads the data folder of the build. No fixture class resets the globals here, so CustomSettings
// is cleared by hand at the end.
TEST(CustomizationShipped, TheMakersEditionReadsAsIntended) {
    ReadCustomization(QStringLiteral(PELM_DATA_BUILD_DIR));
    const CustomSettingsRecord& c = CustomSettings;
    EXPECT_EQ(c.ComName, QStringLiteral("Nerbis Electric"));
    EXPECT_EQ(c.ProNaml, QStringLiteral("PELM Remote Control"));
    EXPECT_EQ(c.FamilyName[1], QStringLiteral("DEVICE"));
    EXPECT_EQ(c.FamilyName[3], QStringLiteral("Tarv"));
    EXPECT_EQ(c.FamilyName[4], QStringLiteral("Nesk"));
    EXPECT_FALSE(c.ExpPass.isEmpty()) << "the default expert password comes from DEFAULTS.DAT";
    EXPECT_EQ(c.DefLang, QStringLiteral("ENG"));
    EXPECT_NE(c.ColSfon, 0);
    EXPECT_EQ(DeviceModelName(1, 8, QStringLiteral("#0")), QStringLiteral("PELM 8"));
    EXPECT_EQ(DeviceModelName(2, 12, QStringLiteral("#0")), QStringLiteral("PELM-S 12"));
    EXPECT_EQ(DeviceModelName(3, 8, QStringLiteral("#0")), QStringLiteral("TARV 8"));
    EXPECT_EQ(DeviceModelName(4, 5, QStringLiteral("#0")), QStringLiteral("NESK 5"));
    EXPECT_EQ(AlarmCount, 12);
    CustomSettings = CustomSettingsRecord{};
}

}  // namespace
}  // namespace pelm
