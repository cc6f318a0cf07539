/*
 * Checks each TextIdTable the program uses to compose a text id from a base and a number. Every id
 * it composes must have non-blank text in all five languages of the shipped translations database.
 * The table's own mapping is also checked: numbers first to last map to consecutive ids from
 * firstId, and any other number maps to 0.
 */
#include <gtest/gtest.h>

#include "core/LanguageFlags.h"
#include "datalog/EventLog.h"
#include "datalog/HarmonicEvents.h"
#include "devices/families/FamilyDisplay.h"
#include "devices/main/PelmCycle.h"
#include "setup/pages/TestReport.h"
#include "setup/structured/StructureFile.h"
#include "support/QtPrinters.h"
#include "texts/TextIdTable.h"
#include "texts/Texts.h"
#include "ui/main/CommandsMenu.h"

namespace pelm {
namespace {

// PELM_DATA_BUILD_DIR is a string literal, joined to the file name at compile time.
const QString kDatabase = QStringLiteral(PELM_DATA_BUILD_DIR "/translations.db");

struct NamedTable {
    const char* name;
    TextIdTable table;
};

// Every place that composes a text id from a base and a number, by its table.
const NamedTable kComposedTables[] = {
    {"Tarv commands", kTarvCommandTexts},
    {"Nesk commands", kNeskCommandTexts},
    {"Tarv alarms A01 to A19", kTarvAlarmTexts},
    {"Tarv alarms A20 to A24", kTarvLateAlarmTexts},
    {"Nesk alarms A01 to A19", kNeskAlarmTexts},
    {"Nesk alarms A20 to A24", kNeskLateAlarmTexts},
    {"Pelm alarms", kPelmAlarmTexts},
    {"Pelm autoset states", kAutosetTexts},
    {"Pelm event codes", kPelmEventTexts},
    {"harmonic event types", kHarmonicEventTypeTexts},
    {"bank test report columns", kReportColumnTexts},
    {"first-installation language buttons", kFirstInstallLanguageTexts},
    {"options language buttons", kOptionsLanguageTexts},
    {"relay output names", kRelayNameTexts},
};

class ComposedTextIds : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(OpenTextDatabase(kDatabase)) << kDatabase.toStdString(); }
    void TearDown() override { CloseTextDatabase(); }
};

TEST_F(ComposedTextIds, EveryIdATableComposesHasItsTextInAllFiveLanguages) {
    for (const auto& [name, table] : kComposedTables) {
        SCOPED_TRACE(name);
        // An empty table would let the loops below pass without checking anything.
        ASSERT_GT(table.count(), 0);
        for (int number = table.first; number <= table.last; ++number) {
            const int id = table.idOf(number);
            // Languages are numbered 1 to 5, one for each text column.
            for (int language = 1; language <= 5; ++language) {
                // Trimming means a text made only of blanks counts as missing.
                EXPECT_FALSE(GetTextLang(id, language).trimmed().isEmpty())
                    << "number " << number << " composes text " << id
                    << ", which has no text in language " << language;
            }
        }
    }
}

TEST(TextIdTable, NumbersInsideTheTableComposeItsIdsAndOthersNone) {
    // Number 30 gives 3927 + (30 - 28) = 3929. The five numbers 28 to 32 end at id 3931.
    constexpr TextIdTable table{.first = 28, .last = 32, .firstId = 3927};
    static_assert(table.count() == 5 && table.lastId() == 3931);
    // The numbers 27 and 33 lie one past each end and -1 is negative, so each must give id 0 and
    // holds() must be false.
    const std::pair<int, int> cases[] = {{28, 3927}, {30, 3929}, {32, 3931},
                                         {27, 0},    {33, 0},    {-1, 0}};
    for (const auto& [number, id] : cases) {
        EXPECT_EQ(table.idOf(number), id) << number;
        EXPECT_EQ(table.holds(number), id != 0) << number;
    }
}

}  // namespace
}  // namespace pelm
