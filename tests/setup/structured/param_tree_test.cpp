/*
 * Checks the parameter tree's lookup and formatting helpers: unit names by code, charset and code
 * page by language index, per-language text encoding, zeroed reads of unset or out-of-range
 * entries, default and list texts, the header of a file about to be written, and the model check.
 * Each test writes the fixture's shared state (ParamTree, CustomSettings, StructuredSettings,
 * ParamFileHeader) and then calls the helper that reads it.
 */
#include <gtest/gtest.h>

#include "setup/structured/CodePages.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/StructuredFixture.h"

namespace pelm::test {
namespace {

using ParamTreeTest = StructuredTest;

// Any code missing from the table falls back to "xxx": 5 lies between known codes, and 0 and -1
// lie below them all.
TEST_F(ParamTreeTest, UnitTextsByCode) {
    const std::vector<std::pair<int16_t, QString>> cases = {
        {10, "s"},    {11, "min"},  {12, "h"},  {20, "A"},    {30, "V"},
        {40, "kVar"}, {41, "kCnt"}, {101, "%"}, {102, "Cyc"}, {103, QStringLiteral("\u00B0")},
        {998, "CAP"}, {999, "IND"}, {5, "xxx"}, {0, "xxx"},   {-1, "xxx"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(NomeUnita(code), text) << code;
    }
}

// Both functions are checked on the same index so they agree. Languages 6 and 7 share charset 238
// and code page 1250, 8 gives 204 and 1251, and every other index, including -1 and 10, falls back
// to 0 and 1252.
TEST_F(ParamTreeTest, CharsetAndCodePageFollowTheLanguage) {
    const std::vector<std::tuple<int, int, int>> cases = {
        {0, 0, 1252},   {5, 0, 1252}, {6, 238, 1250}, {7, 238, 1250},
        {8, 204, 1251}, {9, 0, 1252}, {10, 0, 1252},  {-1, 0, 1252},
    };
    for (const auto& [k, charset, codePage] : cases) {
        EXPECT_EQ(CharsetLingua(k), charset) << k;
        EXPECT_EQ(CodePageOfLanguage(k), codePage) << k;
    }
}

TEST_F(ParamTreeTest, NamesAreBytesDecodedByTheirLanguage) {
    // One byte means a different letter in each code page.
    const QByteArray bytes("\xB3\xEA\xE6", 3);
    EXPECT_EQ(DecodeLanguageText(bytes, 0), QStringLiteral("\u00B3\u00EA\u00E6"));
    EXPECT_EQ(DecodeLanguageText(bytes, 6), QStringLiteral("\u0142\u0119\u0107"));  // ł ę ć
    EXPECT_EQ(DecodeLanguageText(bytes, 8), QStringLiteral("\u0456\u043A\u0436"));  // і к ж

    // Encoding then decoding with the same language must give back the text unchanged, accented
    // letters included.
    const std::vector<std::pair<int, QString>> roundTrips = {
        {6, QStringLiteral("Czułość źródła")},
        {7, QStringLiteral("Zpoždění řízení")},
        {8, QStringLiteral("Задержка аварии")},
        {1, QStringLiteral("Sensibilità")},
    };
    for (const auto& [k, text] : roundTrips) {
        EXPECT_EQ(DecodeLanguageText(EncodeLanguageText(text, k), k), text) << k;
    }
    // A letter the language's code page cannot hold is written as "?", so the round trip only
    // holds for text in that page.
    EXPECT_EQ(EncodeLanguageText(QStringLiteral("Ж"), 6), QByteArray("?"));

    // The node keeps the raw bytes in one slot per language, and Text decodes a slot with that
    // slot's language; index 10 is outside the slots and reads empty.
    ParamTree.edit(1, 0, 0).Text[8] = EncodeLanguageText(QStringLiteral("Уставка"), 8);
    EXPECT_EQ(ParamTree.Text(1, 0, 0, 8), QStringLiteral("Уставка"));
    EXPECT_EQ(ParamTree.Text(1, 0, 0, 10), QString());
}

// Reads of entries never set, and of indices past the tree's range (menu 31, submenu 37, parameter
// 51, item 200, device text 5000), return a zeroed entry instead of failing.
TEST_F(ParamTreeTest, UnsetEntriesReadEmptyAndOutOfRangeIsHarmless) {
    EXPECT_EQ(ParamTree.node(3, 2, 5).Type, 0);
    EXPECT_TRUE(ParamTree.node(3, 2, 5).Text[0].isEmpty());
    EXPECT_EQ(ParamTree.node(31, 0, 0).TextId, 0);
    EXPECT_EQ(ParamTree.node(1, 37, 1).Access, 0);
    EXPECT_EQ(ParamTree.node(1, 0, 51).Value, 0);
    EXPECT_EQ(ParamTree.ParamCount(40, 0), 0);
    EXPECT_EQ(ParamTree.SubmenuCount(99), 0);
    EXPECT_TRUE(ParamTree.node(1, 0, 1).item(200).Text[0].isEmpty());
    EXPECT_TRUE(ParamTree.DeviceText(5000)[0].isEmpty());
}

// A text parameter's default is its DefaultText bytes, empty until set; a number's default is
// written in its shortest decimal form.
TEST_F(ParamTreeTest, DefaultAndListTexts) {
    TreeNode& text = ParamTree.edit(1, 0, 1);
    text.Type = ParTypeText16;
    EXPECT_EQ(TestoDefault(1, 0, 1), QByteArray());
    text.DefaultText = "Plant A";
    EXPECT_EQ(TestoDefault(1, 0, 1), QByteArray("Plant A"));

    // The cases pin that form: 2.5 keeps its fraction, 4294967295 is written in full with no
    // exponent, and 0.1 shows no binary rounding digits.
    const std::vector<std::pair<double, QByteArray>> numbers = {
        {5, "5"}, {-12, "-12"}, {2.5, "2.5"}, {4294967295.0, "4294967295"}, {0.1, "0.1"}};
    for (const auto& [value, written] : numbers) {
        TreeNode& n = ParamTree.edit(1, 0, 2);
        n.Type = ParTypeNumber;
        n.Default = value;
        EXPECT_EQ(TestoDefault(1, 0, 2), written) << value;
    }

    ListItem& item = ParamTree.edit(2, 0, 1).editItem(3);
    item.Text[6] = EncodeLanguageText(QStringLiteral("Włączony"), 6);
    EXPECT_EQ(TestoLista(2, 0, 1, 3, 6), QStringLiteral("Włączony"));
    EXPECT_EQ(TestoLista(2, 0, 1, 3, 10), QString());
    EXPECT_EQ(TestoLista(2, 0, 1, 3, -1), QString());
}

TEST_F(ParamTreeTest, HeaderOfAFileAboutToBeWritten) {
    CustomSettings.ProNams = QStringLiteral("PELM");
    // Only header slot 1 is filled: slot 0 stays empty, FileName is left blank, and ProgramVersion
    // carries two dots.
    Genero_Intestazione(1);
    const FileHeaderRecord& h = ParamFileHeader[1];
    EXPECT_EQ(h.FormatVersion, QStringLiteral("01"));
    EXPECT_EQ(h.ParRevision, QStringLiteral("1"));
    EXPECT_EQ(h.FileKind, 1);
    EXPECT_EQ(h.ModelName, QStringLiteral("TARV 8"));
    EXPECT_EQ(h.ProductName, QStringLiteral("PELM"));
    EXPECT_EQ(h.CompanyName, QStringLiteral("Nerbis Electric"));
    EXPECT_TRUE(h.FileName.isEmpty());
    EXPECT_EQ(h.ProgramVersion.count(QLatin1Char('.')), 2);
    EXPECT_TRUE(ParamFileHeader[0].ModelName.isEmpty());
}

TEST_F(ParamTreeTest, ModelCheck) {
    struct Case {
        QString fileModel;
        QString connectedFamily;
        QString exempt;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"TARV 8", "TARV ", "Z7KM", true},   {"tarv 8", "TARV ", "Z7KM", false},  // case-sensitive
        {"NESK 5", "TARV ", "Z7KM", false},  {"", "TARV ", "Z7KM", false},
        {"", "Z7KM", "Z7KM", false},          // "Z7KM8" is not the exempt name
        {"NESK 5", "TARV ", "TARV 8", true},  // the exempt model is a setting
        {"", "TARV ", "TARV 8", true},
    };
    // Each row sets the connected family, the exempt model setting and the file's model, then
    // expects the verdict. The comparison is case-sensitive, and with the exempt setting at "TARV
    // 8" even an empty or a NESK file model is accepted.
    for (const Case& c : cases) {
        CustomSettings.FamilyName[3] = c.connectedFamily;
        StructuredSettings.ExemptModel = c.exempt;
        ParamFileHeader[0].ModelName = c.fileModel;
        EXPECT_EQ(VerificoModello(0), c.accepted) << c.fileModel.toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
