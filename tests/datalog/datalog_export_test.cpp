// Exports of the shown records, read back: the fixed-column text file byte for byte and the
// workbook through openpyxl.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "DataLogFixture.h"
#include "base/Cp1252.h"
#include "datalog/DataLogExport.h"
#include "datalog/ExportProgress.h"
#include "datalog/PeriodText.h"
#include "datalog/frmLog.h"
#include "support/ScriptedFileDialogs.h"

namespace pelm {
namespace {

using sim::Family;

// Cancels at the given step (0: never); records every step.
class ScriptedProgress final : public ExportProgress {
  public:
    ScriptedProgress() { setExportProgress(this); }
    ~ScriptedProgress() override { setExportProgress(nullptr); }
    ScriptedProgress(const ScriptedProgress&) = delete;
    ScriptedProgress& operator=(const ScriptedProgress&) = delete;
    void start(QWidget*, qint64 max) override { maximum = max; }
    bool step(qint64 done) override {
        steps.push_back(done);
        return cancelAt == 0 || static_cast<int>(steps.size()) < cancelAt;
    }
    void finish() override { ++finished; }
    qint64 maximum = -1;
    std::vector<qint64> steps;
    int cancelAt = 0;
    int finished = 0;
};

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

class ExportTest : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        device(1, Family::Pelm);
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
        defineMeasure(1, 2, 0x1002, 4, 2, QString());
        logItems({{1, 1}});
        CalcolaUnitaLog();
        add(QTime(8, 0, 5), {"2.50"});
        // A second item added later: the first record has no value for it.
        ASSERT_TRUE(AddLogItem(1, 2));
        RicreaTabellaLog();
        CalcolaUnitaLog();
        add(QTime(8, 0, 15), {"2.75", "0.95 CAP"});
        window = new frmLog;
    }
    void TearDown() override {
        delete window;
        DataLogFixture::TearDown();
    }
    void add(const QTime& time, const QStringList& values) {
        ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), time), values));
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QByteArray expectedText(bool header) const {
        const QString date = ShortDateText(QDate(2026, 12, 13));
        QString text;
        if (header) {
            text += FixedColumnText({"Date", "Time", "01 - M1 [kW]", "01 - M2"});
        }
        text += FixedColumnText({date, "08:00:05", "2.50", "Null"});
        text += FixedColumnText({date, "08:00:15", "2.75", "0.95 CAP"});
        return toCp1252(text);
    }
    // Every sheet's rows as openpyxl reads them (null for an empty cell).
    static QJsonArray readWorkbook(const QString& file) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json,sys,openpyxl\n"
                                     "wb=openpyxl.load_workbook(sys.argv[1])\n"
                                     "print(json.dumps([[list(r) for r in ws.iter_rows("
                                     "values_only=True)] for ws in wb.worksheets]))"),
                      file});
        python.waitForFinished(60000);
        return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    }
    static QJsonArray row(std::initializer_list<QJsonValue> cells) { return QJsonArray(cells); }

    test::ScriptedFileDialogs dialogs;
    ScriptedProgress progress;
    frmLog* window = nullptr;
};

TEST_F(ExportTest, TextFromScratchHasTheCaptionsAndNullForMissingValues) {
    dialogs.choose(path("DataLog.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(path("DataLog.txt")), expectedText(true));
    ASSERT_EQ(sim.prompts.shown.size(), 1U);
    EXPECT_EQ(sim.prompts.shown[0].text, "2 records exported to " + path("DataLog.txt"));
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_EQ(progress.finished, 1);
}

TEST_F(ExportTest, AppendingKeepsTheFileAndAddsNoCaptions) {
    const QString file = path("DataLog.txt");
    dialogs.choose(file);
    EsportaTabella(QStringLiteral("DataLog"));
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
    f.write("Something else\r\n");
    f.close();
    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::Yes);  // append
    sim.prompts.answer(PromptAnswer::No);   // not into other columns
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), "Something else\r\n");
    EXPECT_EQ(sim.prompts.shown.back().kind, test::RecordingPrompts::Kind::OkCancel);
    EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Warning);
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

    dialogs.choose(file);
    sim.prompts.answer(PromptAnswer::No);
    sim.prompts.answer(PromptAnswer::Yes);
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(file), expectedText(true));
}

TEST_F(ExportTest, ACancelledOrFailedExportLeavesTheFileAsItWas) {
    QSqlDatabase db = LogDb();
    db.transaction();
    for (int i = 0; i < 5000; ++i) {
        add(QTime(9, 0).addSecs(i), {"1.00", "0.99 IND"});
    }
    db.commit();
    const QString file = path("DataLog.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old\r\n");
    f.close();
    progress.cancelAt = 2;
    const ExportColumns columns{window->exportCaptions(), 2};
    const ExportResult cancelled =
        EsportaTesto(file, false, window->shownPeriod(), columns, window);
    EXPECT_EQ(cancelled.Outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(bytes(file), "old\r\n");
    const ExportResult sheet = EsportaExcel(path("DataLog.xlsx"), window->shownPeriod(), columns);
    EXPECT_EQ(sheet.Outcome, ExportOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(path("DataLog.xlsx")));
    EXPECT_FALSE(QFile::exists(path("DataLog.xlsx.part")));

    // A folder that does not exist: the operator is told, and no count is reported.
    dialogs.choose(path("missing/DataLog.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(sim.prompts.shown.back().icon, PromptIcon::Critical);
    EXPECT_TRUE(sim.prompts.shown.back().text.startsWith("The export could not be written"));
}

TEST_F(ExportTest, TheTypeFollowsTheSuffix) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("old.xls.backup"));
    dialogs.choose(path("old.xls.backup/log.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(path("old.xls.backup/log.txt")), expectedText(true));

    dialogs.choose(path("Book.XLS"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(readWorkbook(path("Book.XLSx")).size(), 1);
}

TEST_F(ExportTest, TheWorkbookHoldsTextDatesAndEmptyCellsForMissingValues) {
    dialogs.choose(path("DataLog.xlsx"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(sim.prompts.shown.back().text, "2 records exported to " + path("DataLog.xlsx"));
    const QJsonArray sheets = readWorkbook(path("DataLog.xlsx"));
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].toArray(),
              QJsonArray({row({"Date", "Time", "01 - M1 [kW]", "01 - M2"}),
                          row({"12-13-2026", "08:00:05", "2.50", QJsonValue()}),
                          row({"12-13-2026", "08:00:15", "2.75", "0.95 CAP"})}));
}

TEST_F(ExportTest, AFullSheetContinuesOnTheNextWithItsOwnCaptions) {
    add(QTime(8, 0, 25), {"3.00", "0.90 IND"});
    const ExportColumns columns{window->exportCaptions(), 2};
    const QString file = path("split.xlsx");
    const ExportResult result = EsportaExcel(file, window->shownPeriod(), columns, nullptr, 3);
    EXPECT_EQ(result.Rows, 3);
    const QJsonArray sheets = readWorkbook(file);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toArray().size(), 3);
    EXPECT_EQ(sheets[1].toArray(),
              QJsonArray({row({"Date", "Time", "01 - M1 [kW]", "01 - M2"}),
                          row({"12-13-2026", "08:00:25", "3.00", "0.90 IND"})}));
}

TEST_F(ExportTest, AnEmptyViewWritesOnlyTheCaptions) {
    SvuotaDataLog();
    delete window;
    window = new frmLog;
    dialogs.choose(path("empty.txt"));
    EsportaTabella(QStringLiteral("DataLog"));
    EXPECT_EQ(bytes(path("empty.txt")),
              toCp1252(FixedColumnText({"Date", "Time", "01 - M1 [kW]", "01 - M2"})));
    EXPECT_EQ(sim.prompts.shown.back().text, "0 records exported to " + path("empty.txt"));
}

}  // namespace
}  // namespace pelm
