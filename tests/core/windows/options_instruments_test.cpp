// The instruments page of the options window: adding, removing and editing slots.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

#include "core/OptionsFixture.h"

namespace pelm {
namespace {

using OptionsInstruments = test::OptionsFixture;
using test::RecordingPrompts;

// Adding shows slot 4 in the boxes at once, with the family name and the two-digit number as its
// description, but the slot count stays three until a tab change stores the page.
TEST_F(OptionsInstruments, AddedSlotIsOfferedAndStoredAtTheNextTabChange) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    w.btnAddN->click();
    EXPECT_EQ(w.txtNumN->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtActN->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.chkEnableN->isChecked());
    EXPECT_EQ(w.txtDesc->text(), CustomSettings.FamilyNameB[1] + QStringLiteral(" 04"));
    EXPECT_EQ(CurrentInstrument.SlotCount, 3) << "not stored before the next SaveAct";

    w.txtDesc->setText(QStringLiteral("feeder 4"));
    // Leaving the page stores the slot: the count becomes 4, and the name typed in lower case is
    // stored in capitals.
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    EXPECT_EQ(CurrentInstrument.SlotCount, 4);
    EXPECT_EQ(InstrumentTable[4].SlotEnable, 1);
    EXPECT_EQ(InstrumentTable[4].SlotName, QStringLiteral("FEEDER 4"));
    EXPECT_EQ(w.cmbInst->count(), 4) << "the data-log page offers the new slot";
    EXPECT_EQ(prompts.beeps(), 0);
}

// A slot count line that lost its "=" reads as one slot; OK without a slot set keeps the file's
// other slots, a slot set in the window makes the window's slots the file's.
TEST_F(OptionsInstruments, ASlotCountLineThatDidNotReadStaysUntilASlotIsSet) {
    QStringList lines = settingsLines();
    const qsizetype add = lines.indexOf(QRegularExpression(QStringLiteral("\\[ADD\\]=.*")));
    ASSERT_GE(add, 0);
    // Index 5 is the "=" after the five characters of "[ADD]", so the count line loses its "=" and
    // reads as one slot.
    lines[add].remove(5, 1);
    const QString damaged = lines[add];
    ASSERT_TRUE(writeTextLines(SettingsFilePath(), lines));
    ASSERT_TRUE(LeggoOpzioni());
    ASSERT_EQ(CurrentInstrument.SlotCount, 1);

    // Nothing on the instruments page is touched here, so OK writes the damaged count line back as
    // it was read.
    open().cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(settingsLines().contains(damaged));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("001 PELM 02"))) << "slot 2 is lost";

    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    // Editing the description sets a slot, so this OK writes the window's slot list, and the
    // damaged line is replaced.
    w.txtDesc->setText(QStringLiteral("feeder 1"));
    w.cmdOK->click();
    ASSERT_TRUE(closed());
    EXPECT_FALSE(settingsLines().contains(damaged));
    EXPECT_TRUE(settingsLines().contains(QStringLiteral("001 FEEDER 1")));
}

TEST_F(OptionsInstruments, LimitsAndEndsBeep) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    // From three slots, these 29 clicks reach 32, the highest count; the next click only beeps.
    for (int n = 4; n <= 32; ++n) {
        w.btnAddN->click();
    }
    EXPECT_EQ(w.txtNumN->text(), QStringLiteral("32"));
    EXPECT_EQ(prompts.beeps(), 0);
    w.btnAddN->click();
    EXPECT_EQ(prompts.beeps(), 1);
    EXPECT_EQ(w.txtNumN->text(), QStringLiteral("32"));
    EXPECT_EQ(CurrentInstrument.SlotCount, 32);

    // Forward from the last slot and Back from the first both beep and move nowhere.
    w.btnFwd->click();  // slot 32 is the last
    EXPECT_EQ(prompts.beeps(), 2);
    w.txtActN->setText(QStringLiteral("1"));
    w.btnBack->click();
    EXPECT_EQ(prompts.beeps(), 3);

    // Down to one slot (each removal of a counted slot asks text 76; Yes empties the items,
    // and the data-log question that follows is not asked while the table is empty).
    prompts.defaultAnswer = PromptAnswer::Yes;
    // These 31 removals take the count from 32 to 1, with the default answer Yes to each question;
    // removing the only slot left beeps instead.
    for (int n = 32; n > 1; --n) {
        w.btnRemN->click();
    }
    EXPECT_EQ(CurrentInstrument.SlotCount, 1);
    const int beeps = prompts.beeps();
    w.btnRemN->click();
    EXPECT_EQ(prompts.beeps(), beeps + 1);
    EXPECT_EQ(w.txtNumN->text(), QStringLiteral("1"));
}

TEST_F(OptionsInstruments, RemovingAsksAndNoRestoresTheCount) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    // No to text 76 puts the count back to 3 and leaves both the item list and the grid as they
    // were.
    prompts.answer(PromptAnswer::No);
    w.btnRemN->click();
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(prompts.shown[0].text, GetText(76));
    EXPECT_EQ(w.txtNumN->text(), QStringLiteral("3"));
    EXPECT_EQ(CurrentInstrument.SlotCount, 3);
    EXPECT_EQ(LogSettings.ItemCount, 2);
    EXPECT_EQ(w.griLog->rowCount(), 2);
}

TEST_F(OptionsInstruments, RemovingWithYesEmptiesTheItemsAndOffersToEmptyTheLog) {
    LogTableChanges = 2;
    RicreaTabellaLog();
    ASSERT_TRUE(
        AppendDataLogRecord(fakeClock.now(), {QStringLiteral("0.95"), QStringLiteral("3")}));
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    // The first Yes lets the slot go and empties the items; the second agrees to lose the one
    // stored record, which stays in the table until OK.
    prompts.answer(PromptAnswer::Yes);  // text 76
    prompts.answer(PromptAnswer::Yes);  // delete the records
    w.btnRemN->click();
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 2);
    // The one record appended above is the count that the second question names.
    EXPECT_TRUE(prompts.shown[1].text.contains(QLatin1String(" 1 "))) << "names the record count";
    EXPECT_EQ(CurrentInstrument.SlotCount, 2);
    EXPECT_EQ(LogSettings.ItemCount, 0);
    EXPECT_EQ(w.griLog->rowCount(), 0);
    EXPECT_EQ(CountDataLog({true, {}, {}}), 1) << "the records go when OK confirms";
    w.cmdOK->click();
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
}

TEST_F(OptionsInstruments, NavigationStoresEachSlotInCapitals) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabInstruments);
    w.chkEnableN->setChecked(false);
    // "incomer " and 60 x's make 68 characters, more than the 50 the box holds, so the stored name
    // is cut to 50 and put in capitals.
    w.txtDesc->setText(QStringLiteral("incomer ") + QString(60, QLatin1Char('x')));
    // Forward stores slot 1 from the boxes before it shows slot 2's own name and state.
    w.btnFwd->click();
    EXPECT_EQ(InstrumentTable[1].SlotEnable, 0);
    EXPECT_EQ(InstrumentTable[1].SlotName.size(), 50) << "the box holds 50 characters";
    EXPECT_TRUE(InstrumentTable[1].SlotName.startsWith(QLatin1String("INCOMER XX")));
    EXPECT_EQ(w.txtActN->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txtDesc->text(), QStringLiteral("PELM 02"));
    w.btnFwd->click();
    EXPECT_FALSE(w.chkEnableN->isChecked()) << "slot 3 is disabled";
    w.btnBack->click();
    w.btnBack->click();
    // Back twice returns to slot 1, which shows the unchecked box stored when Forward left it.
    EXPECT_FALSE(w.chkEnableN->isChecked());
    EXPECT_EQ(w.txtActN->text(), QStringLiteral("1"));
}

}  // namespace
}  // namespace pelm
