// Exports of the shown records, read back: the fixed-column text file byte for byte and the
// workbook through openpyxl; a file that cannot be written whole.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

#include <ctime>

#include "DataLogFixture.h"
#include "base/Cp1252.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "datalog/DataLogExport.h"
#include "datalog/ExportFiles.h"
#include "datalog/ExportProgress.h"
#include "datalog/PeriodText.h"
#include "datalog/frmLog.h"
#include "state/AppFolders.h"
#include "support/FifoInPlace.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using sim::Family;

// Cancels at the given step (0: never); records every step.
class ScriptedProgress final : public ExportProgress {
  public:
    // Registers itself as the export progress when built and clears the registration when
    // destroyed, so every export run while it lives reports here. Copying is deleted because a
    // copy's destructor would clear the registration while this object still expects calls.
    ScriptedProgress() { setExportProgress(this); }
    ~ScriptedProgress() override { setExportProgress(nullptr); }
    ScriptedProgress(const ScriptedProgress&) = delete;
    ScriptedProgress& operator=(const ScriptedProgress&) = delete;
    // Only the maximum is kept and the widget is ignored, so a test can compare the range an
    // export announced with the moments it later reports.
    void start(QWidget*, qint64 max) override { maximum = max; }
    // Each step is recorded before the answer is decided, so cancelAt counts calls from 1. With
    // cancelAt 2, the first call sees size 1 and returns true, and the second sees size 2 and
    // returns false. Where steps is not cleared between exports, a later export counts on from the
    // earlier steps.
    bool step(qint64 done) override {
        steps.push_back(done);
        return cancelAt == 0 || static_cast<int>(steps.size()) < cancelAt;
    }
    // Counts calls, so a test can check that an export closed its progress exactly once.
    void finish() override { ++finished; }
    qint64 maximum = -1;
    std::vector<qint64> steps;
    int cancelAt = 0;
    int finished = 0;
};

// The expected strings put the second column at position 19 and the third at 39: "a" plus 18
// spaces puts "b" at 19, and 19 spaces after "b" put "c" 20 further on. A first cell that reaches
// position 19 sends the next cell to a new line indented by 19 spaces. An empty middle cell still
// takes its full width, and every line ends in CR LF.
TEST(FixedColumnText, ColumnsStartEveryTwentyCharactersOrOnANewLine) {
    const QString pad19(19, QLatin1Char(' '));
    struct Case {
        const char* name;
        QStringList cells;
        QString text;
    };
    const Case cases[] = {
        {"short cells", {"a", "b", "c"}, "a" + QString(18, ' ') + "b" + pad19 + "c\r\n"},
        {"a 19-character cell is followed directly",
         {QString(19, 'x'), "b"},
         QString(19, 'x') + "b\r\n"},
        {"a 20-character cell pushes the next column down",
         {QString(20, 'x'), "b"},
         QString(20, 'x') + "\r\n" + pad19 + "b\r\n"},
        {"an empty value keeps its place", {"a", "", "c"}, "a" + QString(38, ' ') + "c\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FixedColumnText(c.cells), c.text);
    }
}

// Accepted forms are an optional sign and digits with at most one point or comma (a leading point
// is allowed), optionally followed by a space and CAP or IND. Decimals counts the digits after the
// separator: "0,95" gives 2 and "400000000.0" gives 1. Rejected are an empty text, a lone sign,
// two separators, any other unit, a suffix with no number or without its space, exponent notation,
// and the word Null.
TEST(StoredNumber, ValuesThatReadAsNumbersAndTheRest) {
    struct Case {
        const char* text;
        bool number;
        double value;
        int decimals;
        StoredNumber::SuffixKind suffix;
    };
    const Case cases[] = {
        {"2.50", true, 2.5, 2, StoredNumber::None},
        {"-1", true, -1, 0, StoredNumber::None},
        {"+7", true, 7, 0, StoredNumber::None},
        {"0,95", true, 0.95, 2, StoredNumber::None},  // the decimal comma of another language
        {"0.95 CAP", true, 0.95, 2, StoredNumber::Cap},
        {"-0.95 IND", true, -0.95, 2, StoredNumber::Ind},
        {"400000000.0", true, 400000000.0, 1, StoredNumber::None},
        {".5", true, 0.5, 1, StoredNumber::None},
        {"", false, 0, 0, StoredNumber::None},
        {"-", false, 0, 0, StoredNumber::None},
        {"1.2.3", false, 0, 0, StoredNumber::None},
        {"12.5 V", false, 0, 0, StoredNumber::None},
        {" CAP", false, 0, 0, StoredNumber::None},
        {"0.95CAP", false, 0, 0, StoredNumber::None},
        {"1e5", false, 0, 0, StoredNumber::None},
        {"Null", false, 0, 0, StoredNumber::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<StoredNumber> n = ReadStoredNumber(QByteArrayView(c.text));
        // ASSERT ends the whole test at the first case whose acceptance differs, before the fields
        // below are compared.
        ASSERT_EQ(n.has_value(), c.number);
        if (n) {
            EXPECT_DOUBLE_EQ(n->Value, c.value);
            EXPECT_EQ(n->Decimals, c.decimals);
            EXPECT_EQ(n->Suffix, c.suffix);
        }
    }
}

// Builds a log with two measures on device 1 in which the first record predates the second item,
// then opens the log window over it. It offers helpers to read back text files and workbooks.
// Scripted dialogs and progress are members, so each test queues its answers before calling an
// export.
class ExportTest : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        // The simulated clock is fixed on the records' own day, so anything read from the clock
        // agrees with the records added below.
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        device(1, Family::Pelm);
        // The first measure's caption reads "01 - M1 [kW]" and the second's "01 - M2" in the
        // exported captions, as expectedText spells them.
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
        defineMeasure(1, 2, 0x1002, 4, 2, QString());
        logItems({{1, 1}});
        CalcolaUnitaLog();
        // Only item 1 is logged so far, so this record holds a single value. Its second column
        // reads back as Null in the text export and as an empty cell in the workbook.
        add(QTime(8, 0, 5), {"2.50"});
        // A second item added later: the first record has no value for it.
        ASSERT_TRUE(AddLogItem(1, 2));
        // The table is rebuilt after the item is added so the log gains a value column for it.
        // CalcolaUnitaLog runs again after the rebuild, as it did after the first logItems.
        RicreaTabellaLog();
        CalcolaUnitaLog();
        add(QTime(8, 0, 15), {"2.75", "0.95 CAP"});
        // Made after the records are stored, and exports take their captions and period from it.
        // AnEmptyViewWritesOnlyTheCaptions deletes and recreates it after emptying the log.
        window = new frmLog;
    }
    void TearDown() override {
        // Deleted before the fixture's own teardown, while the log it shows still exists.
        delete window;
        DataLogFixture::TearDown();
    }
    void add(const QTime& time, const QStringList& values) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), time), values));
    }
    // Records a second apart from 09:00, in one transaction.
    void addMany(int count) {
        // All inserts share one transaction committed once at the end. With 5000 records the last
        // one lands at 09:00 plus 4999 seconds, which the progress tests rely on.
        QSqlDatabase db = LogDb();
        db.transaction();
        for (int i = 0; i < count; ++i) {
            add(QTime(9, 0).addSecs(i), {"1.00", "0.99 IND"});
        }
        db.commit();
    }
    // Resolves a name inside the fixture's temporary directory, so every export in these tests
    // stays there.
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        // A file that cannot be opened reads as "<missing>", which differs from every expected
        // content, empty included. A missing file therefore never passes as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The two SetUp records as the text export should write them, encoded with toCp1252. With
    // header false it is exactly what an append adds, since appends write no captions.
    QByteArray expectedText(bool header) const {
        // Built with ShortDateText rather than a fixed string, so the expectation follows whatever
        // form that helper gives the day.
        const QString date = ShortDateText(QDate(2026, 12, 13));
        QString text;
        if (header) {
            text += FixedColumnText({"Date", "Time", "01 - M1 [kW]", "01 - M2"});
        }
        // This record predates the second item, so its second cell is the text Null.
        text += FixedColumnText({date, "08:00:05", "2.50", "Null"});
        text += FixedColumnText({date, "08:00:15", "2.75", "0.95 CAP"});
        return toCp1252(text);
    }
    // Every sheet's rows as openpyxl reads them (null for an empty cell); with formats, each
    // cell as its value and its number format.
    static QJsonArray readWorkbook(const QString& file, bool formats = false) {
        // Runs python3 with openpyxl on the file, and the script prints one JSON array per
        // worksheet with rows as iter_rows yields them. An argv[2] of "1" turns each cell into a
        // pair of value and number format; "0" gives the bare value.
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys,openpyxl\n"
                                     "wb=openpyxl.load_workbook(sys.argv[1])\n"
                                     "cell=(lambda c:[c.value,c.number_format]) if sys.argv[2]=='1'"
                                     " else (lambda c:c.value)\n"
                                     "print(json.dumps([[[cell(c) for c in r] for r in "
                                     "ws.iter_rows()] for ws in wb.worksheets]))"),
                      file, formats ? QStringLiteral("1") : QStringLiteral("0")});
        // Waits at most 60 seconds. If python3 or openpyxl is absent, or the file is not a
        // workbook, no JSON is printed, fromJson yields an empty document and the returned array
        // is empty, so the tests' size checks fail.
        python.waitForFinished(60000);
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }
    static void writeFile(const QString& file, const QByteArray& content) {
        QFile f(file);
        // WriteOnly truncates earlier content, so each case starts from exactly the given bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }
    // Wraps a braced list of cells as one expected row, in the shape readWorkbook returns.
    static QJsonArray row(std::initializer_list<QJsonValue> cells) { return QJsonArray(cells); }

    // choose queues the path the next save dialog returns, and asked records the options each
    // dialog was shown with.
    test::ScriptedFileDialogs dialogs;
    // As a member it registers before any test body runs and stays registered until the fixture is
    // destroyed.
    ScriptedProgress progress;
    frmLog* window = nullptr;
};

TEST_F(ExportTest, TextFromScratchHasTheCaptionsAndNullForMissingValues) {
    // DataLog.txt does not exist yet, so no append or overwrite question comes and the only prompt
    // is the result.
    dialogs.choose(path("DataLog.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(path("DataLog.txt")), expectedText(true));
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_EQ(sim.prompts.shown[0].text, "2 records exported to " + path("DataLog.txt"));
    // The progress runs over the records' moments: ten seconds from the first to the last.
    EXPECT_EQ(progress.maximum, 10000);
    // finish runs once even though only two records are written.
    EXPECT_EQ(progress.finished, 1);
}

// The records come in date order, so the progress is the moment of the record written, from the
// period's first record to its last: no count of the period is read before the export. Both
// exports step alike.
TEST_F(ExportTest, TheProgressFollowsTheMomentsOfTheRecordsWritten) {
    // Together with the two SetUp records these make 5002 rows, enough to reach the steps at rows
    // 2000 and 4000.
    addMany(5000);
    // The 2 matches the number of captions after Date and Time, as in every ExportColumns built in
    // these tests.
    const ExportColumns columns{window->exportCaptions(), 2};
    // Each step reports the moment of the record written minus that of the first record, in
    // milliseconds.
    const qint64 first = QDateTime(QDate(2026, 12, 13), QTime(8, 0, 5)).toMSecsSinceEpoch();
    // Worked example: row 2000 is the 1998th of the many records (i = 1997), at 09:00 plus 1997 s.
    // The maximum is the last record (i = 4999) minus the first, at 08:00:05.
    const qint64 lastMany = QDateTime(QDate(2026, 12, 13), QTime(9, 0)).toMSecsSinceEpoch();
    // Rows 2000 and 4000: the two early records, then the many a second apart from 09:00.
    const std::vector<qint64> expected{lastMany + 1997 * 1000 - first,
                                       lastMany + 3997 * 1000 - first};
    struct Case {
        const char* name;
        std::function<ExportResult()> run;
    };
    const Case cases[] = {
        {"text",
         [&] { return EsportaTesto(path("DataLog.txt"), false, window->shownPeriod(), columns); }},
        {"workbook",
         [&] { return EsportaExcel(path("DataLog.xlsx"), window->shownPeriod(), columns); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so the workbook's steps are compared alone. maximum needs no
        // reset, since each export's start sets it.
        progress.steps.clear();
        EXPECT_EQ(c.run().Outcome, ExportOutcome::Written);
        EXPECT_EQ(progress.maximum, lastMany + 4999 * 1000 - first);
        EXPECT_EQ(progress.steps, expected);
    }
}

TEST_F(ExportTest, AppendingKeepsTheFileAndAddsNoCaptions) {
    const QString file = path("DataLog.txt");
    dialogs.choose(file);
    EsportaTabella(QStringLiteral("DataLog"));
    // The same path again, which now exists, so the first question is whether to append and Yes is
    // queued for it. The captions match, so nothing more is asked.
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::Yes);
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), expectedText(true) + expectedText(false));
    EXPECT_EQ(sim.prompts.shown.back().text, "2 records appended to " + file);
}

TEST_F(ExportTest, AppendingToAFileOfOtherColumnsWarnsFirst) {
    const QString file = path("other.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This first line differs from the export's captions, which is what raises the warning once
    // the append is accepted.
    f.write("Something else\r\n");
    f.close();
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::Yes);  // append
    sim.prompts.answer(PromptAnswer::No);   // not into other columns
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), "Something else\r\n");
    // The last prompt shown is the warning itself, answered No, so nothing follows it.
    EXPECT_EQ(sim.prompts.shown.back().kind, test::RecordingPrompts::Kind::OkCancel);
    EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Warning);
}

// A FIFO chosen to append to: the export neither waits for a writer nor takes what one offers;
// the operator is told, and the FIFO is left where it was.
TEST_F(ExportTest, AppendingToAFifoIsRefusedWithoutWaiting) {
    const QString file = path("pipe.txt");
    // The FIFO offers text whose first line is the export's captions, and both queued answers are
    // Yes. Only the refusal of the FIFO itself can stop the append.
    test::FifoInPlace pipe(file, expectedText(true));
    ASSERT_TRUE(pipe.made());
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::Yes);  // append
    sim.prompts.answer(PromptAnswer::Yes);  // even into other columns
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Critical);
    EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("The export could not be written"))
        << sim.prompts.shown.back().text.toStdString();
    // isFile stays false while the FIFO is still at the path; it would be true had a regular file
    // been put in its place.
    EXPECT_FALSE(QFileInfo(file).isFile()) << "the FIFO was replaced by a file";
}

TEST_F(ExportTest, OverwriteAndItsCancel) {
    const QString file = path("DataLog.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::No);  // not append
    sim.prompts.answer(PromptAnswer::No);  // and not overwrite either
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), "old\r\n");

    // This round refuses the append but accepts the overwrite, so the file then holds a fresh
    // export with captions.
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::No);
    sim.prompts.answer(PromptAnswer::Yes);
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), expectedText(true));
}

// A link to nothing chosen (a file on a drive not mounted) is a path where something stands:
// the export asks before writing through it, naming where it leads, and No writes nothing there.
// It holds no file to append to, so no append is offered.
TEST_F(ExportTest, ALinkToNothingIsAskedAboutLikeAFile) {
    const QString target = path("unmounted.txt");
    const QString file = path("link.txt");
    // QFile::link makes a symbolic link whose target does not exist.
    ASSERT_TRUE(QFile::link(target, file));
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::No);  // not written through the link
    // Cleared so the count below covers this export alone; the queued answer stays.
    sim.prompts.shown.clear();
    EsportaTabella(QStringLiteral("DataLog"));
    ASSERT_EQ(sim.prompts.shown.size(), 1U) << "the write through the link, asked";
    EXPECT_EQ(sim.prompts.shown.back().text, ReplaceQuestion(file));
    EXPECT_TRUE(sim.prompts.shown.back().text.contains(target));
    // No leaves nothing at the target and keeps the link itself in place.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(file).isSymLink());
}

// An append over a link to nothing would write a new file where the link leads and call it
// appended: the export is asked as a write through the link, and Yes writes it whole there,
// told as written.
TEST_F(ExportTest, ALinkToNothingIsWrittenWholeNeverToldAppended) {
    const QString target = path("unmounted.txt");
    const QString file = path("link.txt");
    ASSERT_TRUE(QFile::link(target, file));
    dialogs.choose(file);
    // Two Yes answers are queued. Exactly two prompts shown, the replace question and the result,
    // proves that no append question was asked.
    sim.prompts.answer(PromptAnswer::Yes);
    sim.prompts.answer(PromptAnswer::Yes);
    sim.prompts.shown.clear();
    EsportaTabella(QStringLiteral("DataLog"));
    ASSERT_EQ(sim.prompts.shown.size(), 2U) << "asked, then told";
    EXPECT_EQ(sim.prompts.shown.front().text, ReplaceQuestion(file));
    // The target holds the export with captions: a whole new file, not an append.
    EXPECT_EQ(bytes(target), expectedText(true));
    EXPECT_EQ(sim.prompts.shown.back().text, "2 records exported to " + file);
}

TEST_F(ExportTest, ACancelledOrFailedExportLeavesTheFileAsItWas) {
    addMany(5000);
    const QString file = path("DataLog.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    // Cancels at the second step, the one at row 4000.
    progress.cancelAt = 2;
    const ExportColumns columns{window->exportCaptions(), 2};
    // Given the window as parent, unlike the other direct calls.
    const ExportResult cancelled =
        EsportaTesto(file, false, window->shownPeriod(), columns, window);
    EXPECT_EQ(cancelled.Outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(bytes(file), "old\r\n");
    // steps is not cleared here, so it already holds two entries. The workbook's first step makes
    // three, 3 < 2 fails, and the workbook export cancels at its first step.
    const ExportResult sheet = EsportaExcel(path("DataLog.xlsx"), window->shownPeriod(), columns);
    EXPECT_EQ(sheet.Outcome, ExportOutcome::Cancelled);
    // Neither the target nor a .part file beside it is left behind.
    EXPECT_FALSE(QFile::exists(path("DataLog.xlsx")));
    EXPECT_FALSE(QFile::exists(path("DataLog.xlsx.part")));

    // A folder that does not exist: the operator is told, and no count is reported.
    dialogs.choose(path("missing/DataLog.txt"));
    // The folder is missing, so the write fails and the last prompt is the critical one. No answer
    // is queued, since nothing stands at the path to ask about.
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Critical);
    EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("The export could not be written"));
}

// The workbook is written aside before it replaces the target; the operator's own files beside
// the target, whatever their names, are neither overwritten nor removed by a finished, a
// cancelled or a failed export, and the finished file is as readable as any new file.
TEST_F(ExportTest, AWorkbookWrittenAsideNeverTouchesTheOperatorsOtherFiles) {
    addMany(5000);
    const QString file = path("DataLog.xlsx");
    // Names a file written aside could take, one of them hidden. Each is filled with the
    // operator's text before either export runs.
    const QStringList ownNames = {"DataLog.xlsx.part", ".DataLog.xlsx.part", "DataLog.xlsx.tmp"};
    for (const QString& name : ownNames) {
        QFile own(path(name));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the operator's own");
    }
    const ExportColumns columns{window->exportCaptions(), 2};
    struct Case {
        const char* name;
        int cancelAt;
        ExportOutcome outcome;
    };
    const Case cases[] = {
        {"finished", 0, ExportOutcome::Written},
        {"cancelled", 2, ExportOutcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Steps are cleared per case, so the cancelled run stops at its own second step.
        progress.cancelAt = c.cancelAt;
        progress.steps.clear();
        EXPECT_EQ(EsportaExcel(file, window->shownPeriod(), columns).Outcome, c.outcome);
        for (const QString& name : ownNames) {
            EXPECT_EQ(bytes(path(name)), "the operator's own") << name.toStdString();
        }
        // Hidden files are listed too, so a hidden leftover would show. The program database's
        // files, whose names start with pelm.db, are dropped.
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeIf([](const QString& name) { return name.startsWith("pelm.db"); });
        left.sort();
        QStringList expected = ownNames;
        // The target is expected in both cases: the cancelled run leaves the finished case's
        // workbook in place.
        expected << "DataLog.xlsx";
        expected.sort();
        EXPECT_EQ(left, expected);
    }
    // umask can only be read by setting it, so it is set to 0 and then restored at once to the
    // value returned.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &written), 0);
    // A new file created with mode 0666 loses the umask bits, so with a mask of 022 the expected
    // mode is 0644.
    EXPECT_EQ(written.st_mode & 0777, 0666 & ~mask) << "a new export is as readable as any file";
}

TEST_F(ExportTest, EachRecordHasItsOwnLocalDayAndStoredTextsKeepTheirCharacters) {
    // A zone an hour ahead of UTC: local midnight is not UTC midnight.
    const QByteArray zone = qgetenv("TZ");
    // tzset makes the C library take the new TZ at once, and both exports run under it.
    qputenv("TZ", "Europe/Rome");
    tzset();
    // Emptied so only the two records below, one on each side of local midnight, are exported.
    SvuotaDataLog();
    ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(23, 30)),
                                    {QStringLiteral("25 °C"), QStringLiteral("1")}));
    ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 14), QTime(0, 30)),
                                    {QStringLiteral("26 °C"), QStringLiteral("2")}));
    const ExportColumns columns{{"Date", "Time", "A", "B"}, 2};
    // Exported with the first member true and no bounds, and both records come out.
    const DataLogPeriod all{true, {}, {}};
    const ExportResult text = EsportaTesto(path("days.txt"), false, all, columns);
    const ExportResult sheet = EsportaExcel(path("days.xlsx"), all, columns);
    // TZ is restored before any assertion can end the test, and a TZ that was unset is unset again
    // rather than left empty.
    qputenv("TZ", zone);
    if (zone.isNull()) {
        qunsetenv("TZ");
    }
    tzset();
    ASSERT_EQ(text.Outcome, ExportOutcome::Written);
    EXPECT_EQ(bytes(path("days.txt")),
              toCp1252(FixedColumnText({"Date", "Time", "A", "B"}) +
                       FixedColumnText({ShortDateText(QDate(2026, 12, 13)), "23:30:00",
                                        QStringLiteral("25 °C"), "1"}) +
                       FixedColumnText({ShortDateText(QDate(2026, 12, 14)), "00:30:00",
                                        QStringLiteral("26 °C"), "2"})));
    ASSERT_EQ(sheet.Outcome, ExportOutcome::Written);
    // In the workbook the dates are month-day-year text, the degree values stay text and the plain
    // digits become numbers.
    EXPECT_EQ(readWorkbook(path("days.xlsx"))[0].toArray(),
              QJsonArray({row({"Date", "Time", "A", "B"}),
                          row({"12-13-2026", "23:30:00", QStringLiteral("25 °C"), 1}),
                          row({"12-14-2026", "00:30:00", QStringLiteral("26 °C"), 2})}));
}

// The values as SQLite may hold them, read the way Qt's SQL layer reads a record: the text export
// writes each one as it did when it read them through a query.
TEST_F(ExportTest, EveryStoredFormOfAValueIsWrittenAsAQueryWouldReadIt) {
    // Emptied, then filled by raw SQL, so the values arrive as their literals give them rather
    // than through AppendDataLogRecord.
    SvuotaDataLog();
    const QStringList stored{QStringLiteral("''"),
                             QStringLiteral("NULL"),
                             QStringLiteral("1.5"),
                             QStringLiteral("42"),
                             QStringLiteral("-0.0"),
                             QStringLiteral("1e300"),
                             QStringLiteral("X''"),
                             QStringLiteral("X'C2B0'"),
                             QStringLiteral("'ΩAB€'"),
                             QStringLiteral("CAST(X'410042' AS TEXT)"),
                             QStringLiteral("'1234567890123456'"),
                             QStringLiteral("'  7.25 kvar '")};
    QSqlQuery insert(LogDb());
    // Each row takes the next Date value, so ORDER BY Date reads the rows back in the order of
    // stored.
    qint64 at = DataLogDateValue(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    for (const QString& value : stored) {
        // Each literal goes into both Data1 and Data2, so the two columns must export alike.
        ASSERT_TRUE(insert.exec(QStringLiteral("INSERT INTO DataLog (Date, Time, Data1, Data2) "
                                               "VALUES (%1, '10:00:00', %2, %2)")
                                    .arg(at++)
                                    .arg(value)))
            << insert.lastError().text().toStdString();
    }
    // The reader the export had: the stored bytes of each text, "Null" for none.
    QSqlQuery query(LogDb());
    // Casting Time and the values to BLOB hands back stored text as its bytes. The extra NULL
    // column stands for the third value column, which is never stored.
    ASSERT_TRUE(
        query.exec(QStringLiteral("SELECT Date, CAST(Time AS BLOB), CAST(Data1 AS BLOB), "
                                  "CAST(Data2 AS BLOB), NULL FROM DataLog ORDER BY Date")));
    // A null value becomes the text Null. Bytes are decoded as UTF-8, and any other value goes
    // through toString and then UTF-8.
    const auto cellOf = [](const QVariant& value) {
        if (value.isNull()) {
            return QStringLiteral("Null");
        }
        return QString::fromUtf8(value.typeId() == QMetaType::QByteArray
                                     ? value.toByteArray()
                                     : value.toString().toUtf8());
    };
    QString expected = FixedColumnText({"Date", "Time", "A", "B", "C"});
    while (query.next()) {
        expected +=
            FixedColumnText({ShortDateText(DataLogDateTime(query.value(0).toLongLong()).date()),
                             cellOf(query.value(1)), cellOf(query.value(2)), cellOf(query.value(3)),
                             cellOf(query.value(4))});
    }
    const ExportColumns columns{{"Date", "Time", "A", "B", "C"}, 3};
    // Exported over the whole log with three value columns, matching the query's three.
    const ExportResult text = EsportaTesto(path("forms.txt"), false, {true, {}, {}}, columns);
    ASSERT_EQ(text.Outcome, ExportOutcome::Written);
    // One row for each of the 12 stored forms.
    EXPECT_EQ(text.Rows, stored.size());
    EXPECT_EQ(bytes(path("forms.txt")), toCp1252(expected));
}

TEST_F(ExportTest, TheTypeFollowsTheSuffix) {
    // A folder whose name contains .xls holds the chosen .txt file: only the file's own suffix
    // decides the type.
    ASSERT_TRUE(QDir(dir.path()).mkpath("old.xls.backup"));
    dialogs.choose(path("old.xls.backup/log.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(path("old.xls.backup/log.txt")), expectedText(true));

    dialogs.choose(path("Book.XLS"));
    EsportaTabella(QStringLiteral("DataLog"));
    // Read at the chosen name with x appended: the upper-case XLS suffix leads to a workbook, and
    // the name keeps its case.
    EXPECT_EQ(readWorkbook(path("Book.XLSx")).size(), 1);
}

TEST_F(ExportTest, TheWorkbookHoldsTextDatesAndValuesAsNumbers) {
    // A negative integer and a decimal comma with IND, then a record with a unit and an empty
    // second value.
    add(QTime(8, 0, 25), {"-1", "0,95 IND"});
    add(QTime(8, 0, 35), {"12.5 V", ""});
    dialogs.choose(path("DataLog.xlsx"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(sim.prompts.shown.back().text, "4 records exported to " + path("DataLog.xlsx"));
    const QJsonArray sheets = readWorkbook(path("DataLog.xlsx"), true);
    ASSERT_EQ(sheets.size(), 1);
    // Each cell: its value and its number format. Numbers keep the decimals and the power
    // factor's suffix of the stored text; what is not a number stays text.
    const auto cell = [](const QJsonValue& value, const char* format = "General") {
        return QJsonArray{value, QString::fromLatin1(format)};
    };
    // A null JSON value, as openpyxl gives None for an empty cell. The first record's missing
    // value is empty here, where the text export writes Null.
    const QJsonValue none;
    const QJsonArray expected{
        QJsonArray{cell("Date"), cell("Time"), cell("01 - M1 [kW]"), cell("01 - M2")},
        QJsonArray{cell("12-13-2026"), cell("08:00:05"), cell(2.5, "0.00"), cell(none)},
        QJsonArray{cell("12-13-2026"), cell("08:00:15"), cell(2.75, "0.00"),
                   cell(0.95, "0.00\" CAP\"")},
        QJsonArray{cell("12-13-2026"), cell("08:00:25"), cell(-1, "0"), cell(0.95, "0.00\" IND\"")},
        QJsonArray{cell("12-13-2026"), cell("08:00:35"), cell("12.5 V"), cell(none)},
    };
    const QJsonArray rows = sheets[0].toArray();
    // Compared row by row, so a failure prints the row read in compact JSON.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].toArray(), expected[r].toArray())
            << QJsonDocument(rows[r].toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(ExportTest, TheSaveDialogProposesATextFileInTheUserFolder) {
    // Even where the data folder could be written to (an installed one cannot).
    ASSERT_TRUE(QFileInfo(DataPath()).isWritable());
    const QString userDir = AppFolders.UserDataDir;
    // Restored right after the export, before any assertion could end the test.
    AppFolders.UserDataDir = dir.path();
    // The dialog returns an empty path; only the options it was shown are checked.
    dialogs.choose(QString());
    EsportaTabella(QStringLiteral("DataLog"));
    AppFolders.UserDataDir = userDir;
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].options.folder, dir.path());
    EXPECT_EQ(dialogs.asked[0].options.fileName, "DataLog.txt");
    EXPECT_EQ(dialogs.asked[0].options.defaultSuffix, "txt");
}

TEST_F(ExportTest, ATextExportThatCannotBeWrittenWholeFailsAndLeavesTheTargetAsItWas) {
    struct Case {
        const char* name;
        bool append;
        QByteArray earlier;  // a good earlier export in the target
    };
    // Appending starts from a good export with matching captions, while writing from scratch
    // starts from unrelated bytes that the overwrite answer replaces.
    const Case cases[] = {{"written from scratch", false, "old\r\n"},
                          {"appended", true, expectedText(true)}};
    const QString file = path("DataLog.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.earlier);
        // The size the target would reach: the earlier export plus one more without captions when
        // appending, otherwise a fresh export with captions.
        const qint64 whole =
            c.append ? c.earlier.size() + expectedText(false).size() : expectedText(true).size();
        sim.prompts.shown.clear();
        dialogs.choose(file);
        sim.prompts.answer(c.append ? PromptAnswer::Yes : PromptAnswer::No);  // append?
        sim.prompts.answer(PromptAnswer::Yes);                                // overwrite
        {
            // The disk fills up ten bytes before the export's end.
            const test::FileSizeLimit full(static_cast<rlim_t>(whole - 10));
            EsportaTabella(QStringLiteral("DataLog"));
        }
        // Whether the export was written aside or appended, the target keeps its earlier bytes
        // exactly.
        EXPECT_EQ(bytes(file), c.earlier);
        ASSERT_FALSE(sim.prompts.shown.empty());
        EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Critical);
        EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("The export could not be written"))
            << sim.prompts.shown.back().text.toStdString();
        // No sibling whose name starts with DataLog.txt remains beside the target.
        EXPECT_EQ(QDir(dir.path()).entryList({"DataLog.txt*"}, QDir::Files),
                  QStringList{"DataLog.txt"});
    }
}

TEST_F(ExportTest, AWorkbookThatCannotBeWrittenWholeFailsAndLeavesTheTargetAsItWas) {
    addMany(5000);
    const QString file = path("DataLog.xlsx");
    dialogs.choose(file);
    // A full export first, so the target holds a good workbook to compare against after each
    // failure.
    EsportaTabella(QStringLiteral("DataLog"));
    ASSERT_EQ(sim.prompts.shown.back().text, "5002 records exported to " + file);
    const QByteArray earlier = bytes(file);
    // The sheet as the library assembles it at its close from the rows it kept aside.
    QProcess python;
    // Reads the uncompressed size of the first sheet's XML from the zip directory of the workbook
    // just written.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys,zipfile\n"
                                 "print(zipfile.ZipFile(sys.argv[1])"
                                 ".getinfo('xl/worksheets/sheet1.xml').file_size)"),
                  file});
    python.waitForFinished(60000);
    const qint64 sheet = python.readAllStandardOutput().trimmed().toLongLong();
    // Over 200000 bytes, so the two limits below lie well apart.
    ASSERT_GT(sheet, 200000);
    struct Case {
        const char* name;
        qint64 limit;  // the disk fills up at this file size
    };
    const Case cases[] = {
        {"the rows' temporary file", sheet / 2},
        {"the sheet's temporary file, written at the close", sheet - 10},
    };
    // Half the sheet's size stops the export while rows are kept aside, and 10 bytes short of the
    // sheet stops it at the close, as the case names say.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.prompts.shown.clear();
        dialogs.choose(file);
        sim.prompts.answer(PromptAnswer::Yes);  // overwrite
        {
            const test::FileSizeLimit full(static_cast<rlim_t>(c.limit));
            EsportaTabella(QStringLiteral("DataLog"));
        }
        EXPECT_EQ(bytes(file), earlier);
        ASSERT_FALSE(sim.prompts.shown.empty());
        EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Critical);
        EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("The export could not be written"))
            << sim.prompts.shown.back().text.toStdString();
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeIf([](const QString& name) { return name.startsWith("pelm.db"); });
        // Only the target is left, so neither stage leaves a temporary file behind.
        EXPECT_EQ(left, QStringList{"DataLog.xlsx"});
    }
}

TEST_F(ExportTest, AFullSheetContinuesOnTheNextWithItsOwnCaptions) {
    add(QTime(8, 0, 25), {"3.00", "0.90 IND"});
    const ExportColumns columns{window->exportCaptions(), 2};
    const QString file = path("split.xlsx");
    // The last argument, 3, caps each sheet at three rows including its caption row. The first
    // sheet holds the captions and two records; the second holds its own captions and the third
    // record.
    const ExportResult result = EsportaExcel(file, window->shownPeriod(), columns, nullptr, 3);
    // Rows counts records, not the caption rows repeated on each sheet.
    EXPECT_EQ(result.Rows, 3);
    const QJsonArray sheets = readWorkbook(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toArray().size(), 3);
    EXPECT_EQ(sheets[1].toArray(), QJsonArray({row({"Date", "Time", "01 - M1 [kW]", "01 - M2"}),
                                               row({"12-13-2026", "08:00:25", 3.0, 0.9})}));
}

TEST_F(ExportTest, AnEmptyViewWritesOnlyTheCaptions) {
    SvuotaDataLog();
    delete window;
    // Rebuilt after emptying, so what it exports reflects the empty log.
    window = new frmLog;
    dialogs.choose(path("empty.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    // Only the caption line, encoded as every text export is.
    EXPECT_EQ(bytes(path("empty.txt")),
              toCp1252(FixedColumnText({"Date", "Time", "01 - M1 [kW]", "01 - M2"})));
    EXPECT_EQ(sim.prompts.shown.back().text, "0 records exported to " + path("empty.txt"));
}

}  // namespace
}  // namespace pelm
