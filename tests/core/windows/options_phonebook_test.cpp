// The phone-book page of the options window and the phone-book list of the other windows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/OptionsFixture.h"
#include "core/PhoneBookModel.h"
#include "core/ProgramDatabase.h"
#include "support/LockHolder.h"

namespace pelm {
namespace {

using test::RecordingPrompts;

// Tests drive the phone-book page of the window that open() returns and read the Dial table of the
// log database straight away, so every assertion sees what was actually written.
class OptionsPhoneBook : public test::OptionsFixture {
  protected:
    // Returns one string per Dial row, ordered by ID, joined as Code|Desc|Tel|Stat; the Desc
    // column is quoted in the query as an identifier.
    [[nodiscard]] static QStringList stored() {
        QStringList rows;
        QSqlQuery query(LogDb());
        EXPECT_TRUE(
            query.exec(QStringLiteral("SELECT Code, \"Desc\", Tel, Stat FROM Dial ORDER BY ID")));
        while (query.next()) {
            rows << QStringList{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toString()}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }
    // Fills the page's three edit boxes on the fixture's window without pressing any button.
    void type(const QString& code, const QString& desc, const QString& phone) const {
        window->txtMdmCode->setText(code);
        window->txtMdmDesc->setText(desc);
        window->txtMdmPhone->setText(phone);
    }
    // Making a row current in the grid loads that record into the edit boxes, as the description
    // check in the first test shows.
    void selectRow(int row) const {
        window->DBGrid1->setCurrentIndex(window->Data1->index(row, 1));
    }
};

TEST_F(OptionsPhoneBook, AddUpdateAndRemoveWithAnApostrophe) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
    // The boxes and Add stay disabled until Command4 starts a new record.
    EXPECT_FALSE(w.txtMdmCode->isEnabled());
    EXPECT_FALSE(w.cmdMdmAdd->isEnabled());

    w.Command4->click();
    EXPECT_TRUE(w.txtMdmCode->isEnabled());
    EXPECT_TRUE(w.cmdMdmAdd->isEnabled());
    type(QStringLiteral("OB1"), QStringLiteral("O'Brien's farm"), QStringLiteral("+353 1 555"));
    w.cmdMdmAdd->click();
    // An empty units box stores Stat as 1 and writes 1 back into the box.
    EXPECT_EQ(stored(), QStringList{"OB1|O'Brien's farm|+353 1 555|1"}) << "units empty: 1";
    EXPECT_EQ(w.txtMdmUnits->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.cmdMdmAdd->isEnabled());
    ASSERT_EQ(w.Data1->rowCount(), 1);
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 0);

    w.Command4->click();
    // Quotes and SQL text in the code and description must be stored literally; with the phone box
    // empty, the first Add only beeps and writes nothing.
    type(QStringLiteral("X'; DROP"), QStringLiteral("Quote ' test\"; --"), QString());
    w.cmdMdmAdd->click();
    EXPECT_EQ(prompts.beeps(), 1) << "no phone number";
    EXPECT_EQ(stored().size(), 1);
    w.txtMdmPhone->setText(QStringLiteral("123"));
    w.cmdMdmAdd->click();
    ASSERT_EQ(stored().size(), 2);
    EXPECT_EQ(stored()[1], QStringLiteral("X'; DROP|Quote ' test\"; --|123|1"));

    selectRow(0);
    EXPECT_EQ(w.txtMdmDesc->text(), QStringLiteral("O'Brien's farm"));
    w.txtMdmDesc->setText(QStringLiteral("O'Brien's new farm"));
    w.cmdMdmUpdate->click();
    EXPECT_EQ(stored()[0], QStringLiteral("OB1|O'Brien's new farm|+353 1 555|1"));
    EXPECT_EQ(stored().size(), 2);

    // Answering No leaves the row; the question joins texts 50 and 500 around the record's
    // description.
    prompts.answer(PromptAnswer::No);
    w.cmdMdmDel->click();
    ASSERT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(prompts.shown.back().text,
              GetText(50) + QStringLiteral(" O'Brien's new farm: ") + GetText(500));
    EXPECT_EQ(stored().size(), 2);
    prompts.answer(PromptAnswer::Yes);
    w.cmdMdmDel->click();
    EXPECT_EQ(stored(), QStringList{"X'; DROP|Quote ' test\"; --|123|1"});
    EXPECT_EQ(w.Data1->rowCount(), 1);

    // Cancel keeps none of the window's phone-book edits: the book was empty.
    w.cmdCancel->click();
    // The book was empty when the window opened, so Cancel must leave the table empty as well.
    ASSERT_TRUE(closed());
    EXPECT_TRUE(stored().isEmpty());
}

// Cancel puts the phone book back as the window found it, keys and all, whatever was added,
// changed or removed; OK keeps the edits.
TEST_F(OptionsPhoneBook, CancelKeepsNoEditAndOkKeepsThemAll) {
    {
        // Two rows are seeded with the IDs 4 and 9 and distinct Page values, so that the test can
        // check Cancel restores keys and hidden columns and not just the visible fields.
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(
            QStringLiteral("INSERT INTO Dial (ID, Code, \"Desc\", Tel, Stat, Page) VALUES "
                           "(4, 'N1', 'North', '111', 2, 'B'), (9, 'S1', 'South', '222', 1, '')")));
    }
    const QStringList before = stored();
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        frmOptions& w = open();
        w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
        w.Command4->click();
        type(QStringLiteral("E1"), QStringLiteral("East"), QStringLiteral("333"));
        w.cmdMdmAdd->click();
        selectRow(0);
        w.txtMdmDesc->setText(QStringLiteral("North gate"));
        w.cmdMdmUpdate->click();
        selectRow(1);
        prompts.answer(PromptAnswer::Yes);
        w.cmdMdmDel->click();
        // After the edits, N1 is renamed, S1 (row 1) is deleted, and E1 comes last because it is
        // added after the seeded IDs.
        const QStringList edited{"N1|North gate|111|2", "E1|East|333|1"};
        ASSERT_EQ(stored(), edited);
        (ok ? w.cmdOK : w.cmdCancel)->click();
        ASSERT_TRUE(closed());
        EXPECT_EQ(stored(), ok ? edited : before);
        // Only Cancel must give back the original IDs and Page values, which stored() does not
        // show.
        if (!ok) {
            QSqlQuery keys(LogDb());
            ASSERT_TRUE(keys.exec(QStringLiteral("SELECT ID, Page FROM Dial ORDER BY ID")));
            ASSERT_TRUE(keys.next());
            EXPECT_EQ(keys.value(0).toInt(), 4);
            EXPECT_EQ(keys.value(1).toString(), QStringLiteral("B"));
            ASSERT_TRUE(keys.next());
            EXPECT_EQ(keys.value(0).toInt(), 9);
        }
    }
}

// A Cancel the database refuses (another program reads pelm.db meanwhile) leaves the window's
// edits in the phone book: the operator is told so, with the file and why, not with a beep that
// reads as done.
TEST_F(OptionsPhoneBook, ACancelTheDatabaseRefusesIsToldWithTheFile) {
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
    w.Command4->click();
    type(QStringLiteral("E1"), QStringLiteral("East"), QStringLiteral("333"));
    w.cmdMdmAdd->click();
    ASSERT_EQ(stored(), QStringList{"E1|East|333|1"});
    {
        // With busy_timeout at 0, the database refuses at once while the reader holds its lock,
        // instead of waiting.
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    test::LockHolder reader;
    ASSERT_TRUE(reader.hold(ProgramDatabasePath(dir.path()), "read"));
    // The earlier messages are cleared so that only what Cancel shows is checked.
    prompts.shown.clear();
    w.cmdCancel->click();
    QStringList told;
    for (const RecordingPrompts::Shown& s : prompts.shown) {
        told << s.text;
    }
    // The messages have already been copied while the lock was held; it is released before the
    // checks.
    ASSERT_TRUE(reader.release());
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("pelm.db")))
        << "the phone-book edits the Cancel could not undo were kept without a word: "
        << told.join(QLatin1Char('|')).toStdString() << " (beeps: " << prompts.beeps() << ")";
}

// An Add, an Update or a Delete of the phone-book page that the database refuses (another program
// reads pelm.db meanwhile) is told with the file and why, not with the beep of a box left empty.
// Each word is tried in turn under a read lock.
TEST_F(OptionsPhoneBook, AnAddUpdateOrDeleteTheDatabaseRefusesIsToldWithTheFile) {
    {
        // The one seeded row gives Update and Delete a record 0 to act on.
        QSqlQuery query(LogDb());
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO Dial (ID, Code, \"Desc\", Tel, Stat, Page) VALUES (4, 'N1', 'North', "
            "'111', 2, '')")));
    }
    frmOptions& w = open();
    w.SSTab1->setCurrentIndex(frmOptions::TabPhoneBook);
    {
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    const QStringList before = stored();
    enum class Word { Add, Update, Delete };
    for (const Word word : {Word::Add, Word::Update, Word::Delete}) {
        SCOPED_TRACE(word == Word::Add ? "Add" : word == Word::Update ? "Update" : "Delete");
        // Each pass takes its own read lock, which lasts only until the end of that pass.
        test::LockHolder reader;
        ASSERT_TRUE(reader.hold(ProgramDatabasePath(dir.path()), "read"));
        prompts.shown.clear();
        // Beeps are counted from this point on, because the counter runs on across the passes.
        const int beepsBefore = prompts.beeps();
        if (word == Word::Add) {
            w.Command4->click();
            type(QStringLiteral("E1"), QStringLiteral("East"), QStringLiteral("333"));
            w.cmdMdmAdd->click();
        } else {
            selectRow(0);
            if (word == Word::Update) {
                w.txtMdmDesc->setText(QStringLiteral("North gate"));
                w.cmdMdmUpdate->click();
            } else {
                prompts.answer(PromptAnswer::Yes);
                w.cmdMdmDel->click();
            }
        }
        QStringList told;
        for (const RecordingPrompts::Shown& s : prompts.shown) {
            told << s.text;
        }
        ASSERT_TRUE(reader.release());
        // Each refused word must leave the table exactly as it was before the loop.
        EXPECT_EQ(stored(), before) << "the reader held the file: nothing was written";
        EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("pelm.db")))
            << "refused without a word naming the file: "
            << told.join(QLatin1Char('|')).toStdString()
            << " (beeps: " << prompts.beeps() - beepsBefore << ")";
    }
}

TEST_F(OptionsPhoneBook, UpdateOrRemoveWithoutACurrentRecordBeeps) {
    frmOptions& w = open();
    // EnableInput opens the boxes without making any record current, so both Update and Delete
    // have nothing to act on and each one beeps.
    w.EnableInput();
    type(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    w.cmdMdmUpdate->click();
    w.cmdMdmDel->click();
    EXPECT_EQ(prompts.beeps(), 2);
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(OptionsPhoneBook, LoadPhoneBookListsAllButCountsOnlyInModemMode) {
    PhoneBookModel book;
    for (const char* desc : {"North", "South", "East"}) {
        ASSERT_TRUE(book.add({0, "C", desc, "1", "1", ""}).has_value());
    }
    QComboBox list;
    // A stale entry shows that LoadPhoneBook clears the list before filling it.
    list.addItem(QStringLiteral("stale"));
    // Out of modem mode, the list still gets every entry, but the book count is reset to 0 and
    // MultiStation is cleared.
    LinkSettings.ModemMode = false;
    ModemState.BookCount = 7;
    LoadPhoneBook(&list);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(2), QStringLiteral("East"));
    EXPECT_EQ(ModemState.BookCount, 0);
    EXPECT_FALSE(ModemState.MultiStation);

    LinkSettings.ModemMode = true;
    // A null list is accepted; in modem mode the three rows are counted and MultiStation is set.
    LoadPhoneBook(nullptr);
    EXPECT_EQ(ModemState.BookCount, 3);
    EXPECT_TRUE(ModemState.MultiStation);

    // A table that cannot be read keeps the counts.
    QSqlQuery drop(LogDb());
    // Once the table is gone, the list is emptied but the counts from the last successful read
    // stay.
    ASSERT_TRUE(drop.exec(QStringLiteral("DROP TABLE Dial")));
    LoadPhoneBook(&list);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(ModemState.BookCount, 3);
}

}  // namespace
}  // namespace pelm
