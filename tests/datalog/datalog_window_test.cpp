// The data-log window over a database on disk: the period it shows, its columns, the lazy
// grid, the deletes it offers and how the table's rebuild closes it.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QTableView>
#include <QTest>

#include "DataLogFixture.h"
#include "LocalZone.h"
#include "base/Cp1252.h"
#include "datalog/DataLogExport.h"
#include "datalog/DataLogGridModel.h"
#include "datalog/PeriodText.h"
#include "datalog/frmLog.h"
#include "state/AccessFlags.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/main/AccessLevelDisplay.h"

namespace pelm {
namespace {

using sim::Family;
using test::RecordingPrompts;

class LogWindowTest : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        UserLogin = true;
        device(3, Family::Pelm);
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
        defineMeasure(1, 2, 0x1002, 0, 1, QStringLiteral("V"));
        logItems({{3, 1}, {3, 2}});
        CalcolaUnitaLog();
    }
    void TearDown() override {
        delete window;
        UserLogin = false;
        DataLogFixture::TearDown();
    }

    void add(const QDateTime& when, const QStringList& values = {"1.00", "230.0"}) {
        ASSERT_TRUE(AppendDataLogRecord(when, values));
    }
    frmLog& open() {
        window = new frmLog;
        return *window;
    }
    static QDateTime on(int day, int h, int m = 0, int s = 0) {
        return QDateTime(QDate(2026, 12, day), QTime(h, m, s));
    }
    QString cell(int row, int column) const {
        return window->gridModel()->index(row, column).data().toString();
    }

    frmLog* window = nullptr;
};

TEST_F(LogWindowTest, OpensOnTodayWithBothLimitsIncluded) {
    add(on(12, 23, 59, 59));
    add(on(13, 0));
    add(on(13, 12));
    add(on(14, 0));
    add(on(14, 0, 0, 1));
    frmLog& w = open();
    EXPECT_EQ(w.txtFrom()->text(), ShortDateText(QDate(2026, 12, 13)));
    EXPECT_EQ(w.txtFromHr()->text(), "00:00:00");
    EXPECT_EQ(w.txtTo()->text(), ShortDateText(QDate(2026, 12, 14)));
    EXPECT_EQ(w.windowTitle(), "Data log - (3 records)");
    EXPECT_EQ(w.gridModel()->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), ShortDateText(QDate(2026, 12, 13)));
    EXPECT_EQ(cell(0, 2), "00:00:00");
    EXPECT_EQ(cell(2, 2), "00:00:00");

    w.btnViewAll()->click();
    EXPECT_EQ(w.windowTitle(), "Data log - (5 records)");
    EXPECT_EQ(cell(0, 2), "23:59:59");
}

TEST_F(LogWindowTest, APeriodThatStartsOrEndsInTheSpringForwardGapKeepsTheSamplesAfterIt) {
    const test::LocalZone zone("Europe/Rome");
    const QDate sunday(2026, 3, 29);  // 02:00 becomes 03:00
    for (const QTime& t : {QTime(1, 50), QTime(3, 0), QTime(3, 10), QTime(3, 40)}) {
        add(QDateTime(sunday, t));
    }
    frmLog& w = open();
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        QStringList times;  // of the rows shown and exported
    };
    const Case cases[] = {
        {"starting in the gap", "02:30:00", "04:00:00", {"03:00:00", "03:10:00", "03:40:00"}},
        {"ending in the gap", "01:00:00", "02:30:00", {"01:50:00", "03:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.txtFrom()->setText(ShortDateText(sunday));
        w.txtFromHr()->setText(QLatin1String(c.from));
        w.txtTo()->setText(ShortDateText(sunday));
        w.txtToHr()->setText(QLatin1String(c.to));
        w.SelDate();
        QStringList shown;
        for (int r = 0; r < w.gridModel()->rowCount(); ++r) {
            shown << cell(r, 2);
        }
        EXPECT_EQ(shown, c.times);

        test::ScriptedFileDialogs dialogs;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("gap.txt"));
        QFile::remove(file);
        dialogs.choose(file);
        EsportaTabella(QStringLiteral("DataLog"));
        QFile exported(file);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = exported.readAll().split('\n');
        QStringList times;
        for (qsizetype l = 1; l < lines.size(); ++l) {  // after the caption line
            if (!lines[l].isEmpty()) {
                times << QString::fromLatin1(lines[l].mid(19, 8));
            }
        }
        EXPECT_EQ(times, c.times);
    }
}

TEST_F(LogWindowTest, ShowsOneCaptionedColumnPerItemAndHidesTheRest) {
    // A third value field left over from a removed item.
    LogSettings.ItemCount = 3;
    LogSettings.Items[3] = {3, 2};
    LogTableChanges = 1;
    RicreaTabellaLog();
    LogSettings.ItemCount = 2;
    add(on(13, 8), {"1.00", "230.0", "x"});
    frmLog& w = open();
    QTableView* grid = w.dbgLog();
    const auto header = [&](int c) {
        return w.gridModel()->headerData(c, Qt::Horizontal).toString();
    };
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(header(1), "Date");
    EXPECT_EQ(header(2), "Time");
    EXPECT_EQ(header(3), "03 - M1 [kW]");
    EXPECT_EQ(header(4), "03 - M2 [V]");
    EXPECT_FALSE(grid->isColumnHidden(4));
    EXPECT_TRUE(grid->isColumnHidden(5));
    EXPECT_EQ(w.exportCaptions(), (QStringList{"Date", "Time", "03 - M1 [kW]", "03 - M2 [V]"}));
}

TEST_F(LogWindowTest, TheGridReadsALongPeriodPageByPageButCountsItAll) {
    QSqlDatabase db = LogDb();
    db.transaction();
    for (int i = 0; i < 3000; ++i) {
        add(on(13, 0).addSecs(10 * i));
    }
    db.commit();
    frmLog& w = open();
    EXPECT_EQ(w.windowTitle(), "Data log - (3,000 records)");
    EXPECT_LT(w.gridModel()->rowCount(), 3000);
    while (w.gridModel()->canFetchMore()) {
        w.gridModel()->fetchMore();
    }
    EXPECT_EQ(w.gridModel()->rowCount(), 3000);
}

// The data-log window over a long period reads its grid page by page, and no query stays open
// between the pages: one left open would hold a read lock on pelm.db for as long as the window
// stays open unscrolled, and every other program would be refused a write to the file (here a
// deletion by another connection), as when a transaction was left open.
TEST_F(LogWindowTest, AnOpenWindowOverALongPeriodHoldsNoLockOnTheFile) {
    QSqlDatabase db = LogDb();
    db.transaction();
    for (int i = 0; i < 3000; ++i) {
        add(on(13, 0).addSecs(10 * i));
    }
    db.commit();
    // Another program's write (a deletion), refused at once when the file is locked; its words.
    const auto anotherProgramsWrite = [this] {
        QString refused;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                           QStringLiteral("another program"));
            other.setDatabaseName(ProgramDatabasePath(dir.path()));
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            if (!other.open()) {
                return other.lastError().text();
            }
            QSqlQuery write(other);
            if (!write.exec(QStringLiteral(
                    "DELETE FROM DataLog WHERE ID = (SELECT MIN(ID) FROM DataLog)"))) {
                refused = write.lastError().text();
            }
            write.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("another program"));
        return refused;
    };
    frmLog& w = open();
    w.show();
    ASSERT_LT(w.gridModel()->rowCount(), 3000) << "the grid reads page by page";
    const QString refused = anotherProgramsWrite();
    EXPECT_TRUE(refused.isEmpty())
        << "another program's write while the window is open: " << refused.toStdString();
    // The window closed, the same write is taken.
    delete window;
    window = nullptr;
    EXPECT_EQ(anotherProgramsWrite().toStdString(), "") << "with the window closed";
}

TEST_F(LogWindowTest, ARefreshKeepsTheRowsScrolledTo) {
    QSqlDatabase db = LogDb();
    db.transaction();
    for (int i = 0; i < 1000; ++i) {
        add(on(13, 0).addSecs(10 * i));
    }
    db.commit();
    frmLog& w = open();
    w.show();
    w.dbgLog()->scrollTo(w.gridModel()->index(0, 1));
    while (w.gridModel()->rowCount() < 700) {
        w.gridModel()->fetchMore();
    }
    w.dbgLog()->doItemsLayout();
    w.dbgLog()->verticalScrollBar()->setValue(600);
    ASSERT_EQ(w.dbgLog()->verticalScrollBar()->value(), 600);
    add(on(13, 23));
    AggiornaLog();
    EXPECT_EQ(w.windowTitle(), "Data log - (1,001 records)");
    EXPECT_EQ(w.dbgLog()->verticalScrollBar()->value(), 600);
    EXPECT_EQ(w.dbgLog()->rowAt(0), 600);
}

TEST_F(LogWindowTest, DeleteNamesTheRecordsThatWillGo) {
    add(on(12, 8));
    add(on(13, 8));
    add(on(13, 9));
    frmLog& w = open();
    w.show();
    sim.prompts.answer(PromptAnswer::No);
    w.cmdCancel()->click();
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_TRUE(sim.prompts.shown[0].text.startsWith("Delete 2 records"));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 3);

    // After "View all" the whole table goes.
    w.btnViewAll()->click();
    sim.prompts.answer(PromptAnswer::Yes);
    w.cmdCancel()->click();
    EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("Delete 3 records"));
    EXPECT_EQ(CountDataLog({true, {}, {}}), 0);
    EXPECT_EQ(w.windowTitle(), "Data log - (0 records)");
}

TEST_F(LogWindowTest, DeleteNeedsALogin) {
    UserLogin = false;
    frmLog& w = open();
    w.show();
    EXPECT_FALSE(w.cmdCancel()->isEnabled());
}

// Delete, offered at a login, goes with it as it ends, the window open and not activated again.
TEST_F(LogWindowTest, DeleteEndsWithTheLogin) {
    UserLogin = true;
    frmLog& w = open();
    w.show();
    ASSERT_TRUE(w.cmdCancel()->isEnabled());
    EndLogin();
    MostraLivelloUtente();
    EXPECT_FALSE(w.cmdCancel()->isEnabled());
}

TEST_F(LogWindowTest, RowsDeletedFromTheGridAreAskedFirst) {
    add(on(13, 8));
    add(on(13, 9));
    add(on(13, 10));
    frmLog& w = open();
    w.show();
    w.dbgLog()->selectRow(1);
    sim.prompts.answer(PromptAnswer::No);
    QTest::keyClick(w.dbgLog(), Qt::Key_Delete);
    EXPECT_EQ(CountDataLog({true, {}, {}}), 3);
    EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("Delete 1 records"));

    w.dbgLog()->selectRow(1);
    sim.prompts.answer(PromptAnswer::Yes);
    QTest::keyClick(w.dbgLog(), Qt::Key_Delete);
    EXPECT_EQ(w.windowTitle(), "Data log - (2 records)");
    EXPECT_EQ(cell(0, 2), "08:00:00");
    EXPECT_EQ(cell(1, 2), "10:00:00");
}

// A deletion the database refuses (another program reads pelm.db meanwhile), from the grid (Delete
// key) or of the shown period (Delete button), is told with the file and why, not with SQLite's
// words alone: the operator can tell which file another program holds.
TEST_F(LogWindowTest, ADeletionTheDatabaseRefusesIsToldWithTheFile) {
    add(on(13, 8));
    add(on(13, 9));
    add(on(13, 10));
    frmLog& w = open();
    w.show();
    {
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "a grid deletion" : "the shown period's deletion");
        test::LockHolder reader;
        ASSERT_TRUE(reader.hold(ProgramDatabasePath(dir.path()), "read"));
        sim.prompts.shown.clear();
        sim.prompts.answer(PromptAnswer::Yes);
        if (grid) {
            w.dbgLog()->selectRow(1);
            QTest::keyClick(w.dbgLog(), Qt::Key_Delete);
        } else {
            w.cmdCancel()->click();
        }
        QStringList told;
        for (const RecordingPrompts::Shown& s : sim.prompts.shown) {
            told << s.text;
        }
        ASSERT_TRUE(reader.release());
        EXPECT_EQ(CountDataLog({true, {}, {}}), 3) << "the reader held the file";
        ASSERT_GE(told.size(), 2) << "asked, then told";
        EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("pelm.db")))
            << "told without the file: " << told.join(QLatin1Char('|')).toStdString();
    }
}

// The data-log window opened while another program holds pelm.db whole (an exclusive lock, as a
// program that rewrites it) cannot read the log: it says which file and why, not an empty grid
// with a beep, as a log with nothing to show.
TEST_F(LogWindowTest, AWindowThatCannotReadTheLogSaysWhichFileAndWhy) {
    add(on(13, 8));
    add(on(13, 9));
    {
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    test::LockHolder writer;
    ASSERT_TRUE(writer.hold(ProgramDatabasePath(dir.path()), "write"));
    sim.prompts.shown.clear();
    frmLog& w = open();
    w.show();
    const int rows = w.gridModel()->rowCount();
    const QString caption = w.windowTitle();
    QStringList told;
    for (const RecordingPrompts::Shown& s : sim.prompts.shown) {
        told << s.text;
    }
    ASSERT_TRUE(writer.release());
    EXPECT_EQ(rows, 0) << "nothing could be read";
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("pelm.db")))
        << "caption \"" << caption.toStdString()
        << "\", told: " << told.join(QLatin1Char('|')).toStdString()
        << " (beeps: " << sim.prompts.beeps() << ")";
}

TEST_F(LogWindowTest, ARebuildOfTheValueFieldsClosesTheWindow) {
    add(on(13, 8));
    QPointer<frmLog> w = &open();
    w->show();
    ASSERT_TRUE(AddLogItem(3, 2));
    RicreaTabellaLog();
    EXPECT_EQ(DataLogFieldCount(), 6);
    EXPECT_EQ(dataLogWindow(), nullptr);
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    window = nullptr;
}

// Another program reads the database while the options window's OK removes the first item: the
// rebuild is refused and owed. Meanwhile the window, a window opened anew and the export show
// every item's values from the field the stored table keeps them in, and the window stays open;
// it closes for the rebuild once that goes through.
TEST_F(LogWindowTest, WhileARefusedRebuildIsOwedTheWindowShowsTheTableAsStored) {
    add(on(13, 8), {"1.00", "230.0"});
    QPointer<frmLog> w = &open();
    w->show();
    test::LockHolder lock;
    removeItemWhileAnotherProgramReads(1, lock);
    ASSERT_EQ(DataLogFieldCount(), 5) << "the rebuild was refused";
    ASSERT_FALSE(w.isNull()) << "a refused rebuild closes no window";
    ASSERT_EQ(dataLogWindow(), w.data());
    const QString date = ShortDateText(QDate(2026, 12, 13));
    const auto shows = [&](frmLog& shown) {
        AggiornaLog();
        EXPECT_EQ(shown.gridModel()->headerData(3, Qt::Horizontal).toString(), "03 - M2 [V]");
        EXPECT_EQ(shown.gridModel()->index(0, 3).data().toString(), "230.0");
        // The removed item's field, while it is still stored, stays out of sight.
        EXPECT_EQ(shown.dbgLog()->isColumnHidden(4), DataLogFieldCount() == 5);
        const QString file = QDir(dir.path()).filePath(QStringLiteral("owed.txt"));
        QFile::remove(file);
        const ExportResult written = EsportaTesto(file, false, {true, {}, {}},
                                                  {shown.exportCaptions(), LogSettings.ItemCount});
        ASSERT_EQ(written.Outcome, ExportOutcome::Written);
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_EQ(text.readAll(), toCp1252(FixedColumnText({"Date", "Time", "03 - M2 [V]"}) +
                                           FixedColumnText({date, "08:00:00", "230.0"})));
    };
    {
        SCOPED_TRACE("the window open at the refusal");
        shows(*w);
    }
    {
        SCOPED_TRACE("a window opened while the rebuild is owed");
        delete w.data();
        window = nullptr;
        shows(open());
    }
    ASSERT_TRUE(lock.release());
    RicreaTabellaLog();
    EXPECT_EQ(DataLogFieldCount(), 4);
    EXPECT_EQ(dataLogWindow(), nullptr) << "closed for the rebuild";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = nullptr;
    shows(open());
}

// Records stored in Rome, shown after the machine's zone became London's (an hour behind): the
// grid, the export and the period all take the moment on the clock as it is
// now, so the record of 00:30 on the 14th in Rome shows as 23:30 on the 13th everywhere, and the
// period of that evening holds it.
TEST_F(LogWindowTest, AfterTheZoneChangedARecordShowsOneDateAndTimeEverywhere) {
    {
        const test::LocalZone rome("Europe/Rome");
        add(QDateTime(QDate(2026, 12, 14), QTime(0, 30)), {"1.00", "230.0"});
        add(QDateTime(QDate(2026, 12, 14), QTime(9, 0)), {"2.00", "231.0"});
    }
    const test::LocalZone london("Europe/London");
    frmLog& w = open();
    WritePeriod(w.periodBoxes(), QDateTime(QDate(2026, 12, 13), QTime(23, 0)),
                QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    w.SelDate();
    ASSERT_EQ(w.gridModel()->rowCount(), 1) << "the period of 23:00 to midnight on the 13th";
    EXPECT_EQ(cell(0, 1), ShortDateText(QDate(2026, 12, 13)));
    EXPECT_EQ(cell(0, 2), "23:30:00");
    const ExportColumns columns{w.exportCaptions(), LogSettings.ItemCount};
    const QString text = QDir(dir.path()).filePath(QStringLiteral("zone.txt"));
    ASSERT_EQ(EsportaTesto(text, false, w.shownPeriod(), columns).Outcome, ExportOutcome::Written);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), toCp1252(FixedColumnText(columns.Captions) +
                                       FixedColumnText({ShortDateText(QDate(2026, 12, 13)),
                                                        "23:30:00", "1.00", "230.0"})));
    // The whole log: the second record is at 08:00 on the 14th in London.
    w.btnViewAll()->click();
    ASSERT_EQ(w.gridModel()->rowCount(), 2);
    EXPECT_EQ(cell(1, 1), ShortDateText(QDate(2026, 12, 14)));
    EXPECT_EQ(cell(1, 2), "08:00:00");
    // The night London's clock falls back: both passes of 01:30 show as 01:30.
    ASSERT_TRUE(QSqlQuery(LogDb()).exec(QStringLiteral("DELETE FROM DataLog")));
    add(QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), {"1", "a"});
    add(QDateTime(QDate(2026, 10, 25), QTime(1, 30), Qt::UTC), {"2", "b"});
    add(QDateTime(QDate(2026, 10, 25), QTime(2, 30), Qt::UTC), {"3", "c"});
    QFile::remove(text);
    ASSERT_EQ(EsportaTesto(text, false, {true, {}, {}}, columns).Outcome, ExportOutcome::Written);
    const QString day = ShortDateText(QDate(2026, 10, 25));
    QFile again(text);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), toCp1252(FixedColumnText(columns.Captions) +
                                        FixedColumnText({day, "01:30:00", "1", "a"}) +
                                        FixedColumnText({day, "01:30:00", "2", "b"}) +
                                        FixedColumnText({day, "02:30:00", "3", "c"})));
}

}  // namespace
}  // namespace pelm
