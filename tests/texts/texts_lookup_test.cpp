/*
 * Checks the text lookup against small translation databases that each test writes for itself. It
 * covers how a language code picks one of five columns, how the first upper-case PELM in a text
 * gives way to the current family name, what empty, missing and out-of-range lookups return, and
 * when an open is refused. The TextsLookup fixture saves the custom settings, names the family
 * NRX, sets English and opens its own four-row database. TearDown closes the database and restores
 * the settings and English, so each test starts from the same global state. The last test opens
 * databases in fresh folders where a FIFO stands in the database's place or a companion's.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "state/CustomSettings.h"
#include "support/FifoInPlace.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"
#include "support/TextDatabase.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class TextsLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        // CustomSettings is global, so the copy is put back in TearDown and the family names set
        // here and changed by the tests do not leak into later tests.
        saved_ = CustomSettings;
        // FamilyName[1] replaces the placeholder in row 2174, and NRX makes that replacement
        // visible in every expectation.
        CustomSettings.FamilyName[1] = QStringLiteral("NRX");
        SetLanguage(QStringLiteral("ENG"));
        // Row 2174 gives each placeholder case its own column: English has PELM twice, Italian has
        // a lower-case Pelm before the upper-case one, French is an empty string, German has no
        // value and Spanish has two placeholders back to back. Row 300 has no value in any column,
        // and row 301 has characters outside ASCII in each column.
        std::vector<test::TextRow> rows = {
            test::taggedRow(27, QStringLiteral("Password")),
            {2174,
             {QStringLiteral("PELM model unknown, PELM again"), QStringLiteral("Pelm e PELM"),
              QString(), std::nullopt, QStringLiteral("PELMPELM")}},
            {300, {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
            {301,
             {QStringLiteral("Power factor \u2264 1"), QStringLiteral("Perché più"),
              QStringLiteral("Température à régler"), QStringLiteral("Größe über Maß"),
              QStringLiteral("Año señal")}},
        };
        path_ = dir_.file(QStringLiteral("translations.db"));
        ASSERT_TRUE(test::writeTextDatabase(path_, rows));
        // A fatal failure in SetUp skips the test body, so no test runs against a table that was
        // not opened.
        ASSERT_TRUE(OpenTextDatabase(path_));
    }

    void TearDown() override {
        CloseTextDatabase();
        CustomSettings = saved_;
        SetLanguage(QStringLiteral("ENG"));
    }

    test::TempDir dir_;
    QString path_;
    CustomSettingsRecord saved_;
};

// Only the five upper-case codes pick columns 2 to 5. Anything else falls back to column 1,
// English: lower case, a leading space, a longer code, an unknown code or the empty string.
TEST(TextsLanguage, NumeroLinguaMatchesTheFiveCodesExactly) {
    const std::vector<std::pair<QString, int>> cases = {
        {"ENG", 1}, {"ITA", 2}, {"FRA", 3},  {"DEU", 4},  {"ESP", 5},
        {"ita", 1}, {"", 1},    {" ITA", 1}, {"ITAL", 1}, {"XYZ", 1},
    };
    for (const auto& [code, column] : cases) {
        EXPECT_EQ(NumeroLingua(code), column) << code.toStdString();
    }
}

TEST(TextsLanguage, SetLanguageSetsCodeAndColumnTogether) {
    SetLanguage(QStringLiteral("FRA"));
    EXPECT_EQ(LanguageCode, QStringLiteral("FRA"));
    EXPECT_EQ(LanguageIndex, 3);
    // The code is stored as given even when it maps to nothing, while the column falls back to 1,
    // so LanguageCode and LanguageIndex can then disagree.
    SetLanguage(QStringLiteral("fra"));
    EXPECT_EQ(LanguageCode, QStringLiteral("fra"));
    EXPECT_EQ(LanguageIndex, 1);
    // No fixture runs for these tests, so English is restored here by hand.
    SetLanguage(QStringLiteral("ENG"));
}

TEST_F(TextsLookup, GivesTheColumnOfTheCurrentOrTheGivenLanguage) {
    EXPECT_EQ(GetText(27), QStringLiteral("ENG Password"));
    SetLanguage(QStringLiteral("DEU"));
    EXPECT_EQ(GetText(27), QStringLiteral("DEU Password"));
    // GetTextLang ignores the current language: with German set, column 2 still gives Italian and
    // column 5 gives Spanish.
    EXPECT_EQ(GetTextLang(27, 2), QStringLiteral("ITA Password"));
    EXPECT_EQ(GetTextLang(27, 5), QStringLiteral("ESP Password"));
}

TEST_F(TextsLookup, ReplacesOnlyTheFirstUpperCasePlaceholder) {
    // Only the first upper-case PELM is replaced. In English the second one stays, in Italian Pelm
    // is passed over and the later PELM replaced, and PELMPELM becomes NRXPELM.
    EXPECT_EQ(GetText(2174), QStringLiteral("NRX model unknown, PELM again"));
    EXPECT_EQ(GetTextLang(2174, 2), QStringLiteral("Pelm e NRX"));
    EXPECT_EQ(GetTextLang(2174, 5), QStringLiteral("NRXPELM"));

    CustomSettings.FamilyName[1].clear();
    // An empty family name removes the placeholder and keeps the space after it.
    EXPECT_EQ(GetText(2174), QStringLiteral(" model unknown, PELM again"));

    // Nothing is cached: the name in force at the call is used.
    CustomSettings.FamilyName[1] = QStringLiteral("PFC");
    EXPECT_EQ(GetText(2174), QStringLiteral("PFC model unknown, PELM again"));
}

TEST_F(TextsLookup, MissingRowsAndEmptyFieldsGiveTheEmptyText) {
    // A lookup that finds nothing gives the empty text, not nullopt. This holds for an id with no
    // row, a row of nulls, an empty French field, a null German field, and the ids 0 and -5.
    EXPECT_EQ(LookupText(9999, 1), QString());
    EXPECT_EQ(LookupText(300, 1), QString());
    EXPECT_EQ(LookupText(2174, 3), QString());
    EXPECT_EQ(LookupText(2174, 4), QString());
    EXPECT_EQ(LookupText(0, 1), QString());
    EXPECT_EQ(LookupText(-5, 1), QString());
    EXPECT_TRUE(GetText(9999).isEmpty());
}

// Accents, umlauts and signs come back as they were written, in each language.
TEST_F(TextsLookup, TextsKeepEveryCharacterOfEachLanguage) {
    const std::vector<QString> expected = {
        QStringLiteral("Power factor \u2264 1"), QStringLiteral("Perché più"),
        QStringLiteral("Température à régler"), QStringLiteral("Größe über Maß"),
        QStringLiteral("Año señal")};
    for (int language = 1; language <= 5; ++language) {
        EXPECT_EQ(LookupText(301, language), expected[static_cast<size_t>(language - 1)])
            << language;
    }
}

TEST_F(TextsLookup, FailsWithoutTheDatabaseOrWithABadColumn) {
    // nullopt is kept for failures: a column outside 1 to 5, or any lookup while no database is
    // open. GetText turns such a failure into the empty text.
    EXPECT_EQ(LookupText(27, 0), std::nullopt);
    EXPECT_EQ(LookupText(27, 6), std::nullopt);
    CloseTextDatabase();
    EXPECT_FALSE(TextDatabaseOpen());
    EXPECT_EQ(LookupText(27, 1), std::nullopt);
    EXPECT_TRUE(GetText(27).isEmpty());
    // OpenTextDatabaseIn takes a folder and opens the translations.db in it, which is the file the
    // fixture wrote.
    ASSERT_TRUE(OpenTextDatabaseIn(dir_.path()));
    EXPECT_EQ(GetText(27), QStringLiteral("ENG Password"));
}

TEST_F(TextsLookup, TextsAreReadOnceAndAgainOnlyWhenTheTableIsOpenedAgain) {
    // Lookups answer from memory: the file may go once it is read.
    ASSERT_TRUE(QFile::remove(path_));
    EXPECT_EQ(GetText(27), QStringLiteral("ENG Password"));
    EXPECT_EQ(GetTextLang(2174, 2), QStringLiteral("Pelm e NRX"));
    // Another table replaces every text read before.
    ASSERT_TRUE(test::writeTextDatabase(path_, {test::taggedRow(27, QStringLiteral("Code"))}));
    ASSERT_TRUE(OpenTextDatabase(path_));
    EXPECT_EQ(GetText(27), QStringLiteral("ENG Code"));
    // Row 2174 was only in the first table, so after the reopen it is gone instead of kept from
    // before.
    EXPECT_EQ(LookupText(2174, 1), QString());
}

TEST_F(TextsLookup, RefusesFilesThatAreNoTranslationsDatabase) {
    const QString missing = dir_.file(QStringLiteral("missing.db"));
    EXPECT_FALSE(OpenTextDatabase(missing));
    // Opening a missing path fails without creating a file there, and it also leaves no database
    // open, although the fixture had one open before.
    EXPECT_FALSE(QFile::exists(missing)) << "opening must not create the file";
    EXPECT_FALSE(TextDatabaseOpen());

    const QString other = dir_.file(QStringLiteral("other.db"));
    QFile junk(other);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all");
    junk.close();
    // A file holding other bytes is refused as well, and lookups then fail with nullopt.
    EXPECT_FALSE(OpenTextDatabase(other));
    EXPECT_EQ(LookupText(27, 1), std::nullopt);
}

// The translations database in the data folder is read like any file there: a FIFO in its place,
// or in a companion's that SQLite reads beside it, is refused without being opened (the
// database's first read would wait for a writer for ever, and start-up with it: no window, no
// word), and the reason names what stands there.
TEST(TextsDatabaseInPlace, AFifoInItsPlaceIsRefusedWithoutBeingOpened) {
    for (const char* fifoName : {"translations.db", "translations.db-journal",
                                 "translations.db-wal", "translations.db-shm"}) {
        SCOPED_TRACE(fifoName);
        CloseTextDatabase();
        test::TempDir dir;
        const QString path = dir.file(QStringLiteral("translations.db"));
        // For a companion name the database is written first, so only the companion is not a
        // regular file. For the database's own name the FIFO is the only file there.
        if (QLatin1String(fifoName) != QLatin1String("translations.db")) {
            ASSERT_TRUE(test::writeTextDatabase(path, {test::taggedRow(1, QStringLiteral("One"))}));
        }
        {
            // The FIFO exists only inside this block, and TextDatabaseOpen is checked after the
            // block ends, so a refused open must leave no database behind.
            const test::FifoInPlace fifo(dir.file(QLatin1String(fifoName)), QByteArray(4096, '\0'));
            ASSERT_TRUE(fifo.made());
            QString why;
            EXPECT_FALSE(OpenTextDatabase(path, &why));
            // The reason must name what stands at the path, not only report a failure.
            EXPECT_TRUE(why.contains(QLatin1String("not a regular file"))) << why.toStdString();
        }
        EXPECT_FALSE(TextDatabaseOpen());
    }
}

}  // namespace
}  // namespace pelm
