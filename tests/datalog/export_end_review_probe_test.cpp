// The program's end asked while the data log is exported: a session's end inside the export's
// progress. The program ends once, and the file at the chosen name is either the whole export or,
// told, the earlier one, never part of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>
#include <vector>

#include "DataLogFixture.h"
#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/Startup.h"
#include "datalog/DataLogExport.h"
#include "datalog/ExportProgress.h"
#include "datalog/WorkbookCheck.h"
#include "datalog/frmLog.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

using sim::Family;

// The progress window as it is, with the session's end asked at the export's first step.
class EndingProgress final : public ExportProgress {
  public:
    explicit EndingProgress(std::function<void()> end)
        : real_(exportProgress()), end_(std::move(end)) {
        setExportProgress(this);
    }
    ~EndingProgress() override { setExportProgress(nullptr); }
    EndingProgress(const EndingProgress&) = delete;
    EndingProgress& operator=(const EndingProgress&) = delete;

    void start(QWidget* owner, qint64 maximum) override { real_.start(owner, maximum); }
    bool step(qint64 done) override {
        if (!asked) {
            asked = true;
            end_();
        }
        ++steps;
        // The operator's Cancel, at a step after the end was asked.
        if (cancelAtStep > 0 && steps >= cancelAtStep) {
            static_cast<void>(real_.step(done));
            return false;
        }
        return real_.step(done);
    }
    void finish() override { real_.finish(); }

    bool asked = false;
    int steps = 0;
    int cancelAtStep = 0;  // 0: never

  private:
    ExportProgress& real_;
    std::function<void()> end_;
};

class ExportEndReviewProbe : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        device(1, Family::Pelm);
        defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
        logItems({{1, 1}});
        CalcolaUnitaLog();
        QSqlDatabase db = LogDb();
        db.transaction();
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 13), QTime(9, 0).addSecs(i)),
                                            {QStringLiteral("1.00")}));
        }
        db.commit();
        previousSave_ = SaveSettingsOnClose;
        SaveSettingsOnClose = [](SaveFailure) { return true; };
        setProcessEnd([this](int) {
            ++ended;
            if (exporting) {
                ++endedDuringExport;
                filesAtEnd = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
                QFile whole(path(QStringLiteral("DataLog.txt")));
                linesAtEnd = whole.open(QIODevice::ReadOnly) ? whole.readAll().count("\r\n") : -1;
            }
        });
        SetProgramStage(ProgramStage::Running);
        window = new frmLog;
        window->show();
    }
    void TearDown() override {
        delete window.data();
        drain();
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        setProcessEnd({});
        SaveSettingsOnClose = previousSave_;
        DataLogFixture::TearDown();
    }
    static void drain() {
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    static constexpr int kRecords = 9000;
    int ended = 0;
    bool exporting = false;
    int endedDuringExport = 0;  // the process end asked before the export's work was over
    QStringList filesAtEnd;     // the folder's files when it came
    qsizetype linesAtEnd = -1;  // the lines of the chosen file then (-1: none)
    QPointer<frmLog> window;
    test::ScriptedFileDialogs dialogs;

  private:
    std::function<bool(SaveFailure)> previousSave_;
};

// Failed before the dropped export was logged: the way out runs inside the export's progress (the
// export is no job, so nothing holds the end back), its closes cancel the progress window, and the
// export is dropped: no file is written at the chosen name, and nothing, not even the debug log,
// names the export that was not written. The earlier file at that name, if any, is kept.
TEST_F(ExportEndReviewProbe, ASessionEndInsideAnExportWritesItWholeOrSaysItWasNot) {
    const QString file = path(QStringLiteral("DataLog.txt"));
    const test::LogCapture log;
    EndingProgress progress([] { TakeSessionEnd(); });
    dialogs.choose(file);
    exporting = true;
    EsportaTabella(QStringLiteral("DataLog"));
    exporting = false;
    drain();
    ASSERT_TRUE(progress.asked) << "no step: the end came outside the export";
    EXPECT_EQ(ended, 1) << "the end asked inside the export was lost or taken twice";
    qsizetype lines = -1;
    if (QFile f(file); f.open(QIODevice::ReadOnly)) {
        lines = f.readAll().count("\r\n");
    }
    if (lines == kRecords + 1) {
        // Whole: the process must not have ended before it was.
        EXPECT_TRUE(endedDuringExport == 0 || linesAtEnd == kRecords + 1)
            << "the process ended inside the export, the folder held "
            << filesAtEnd.join(QLatin1Char(' ')).toStdString();
        return;
    }
    EXPECT_EQ(lines, -1) << "a part of the export at the chosen name";
    EXPECT_FALSE(log.all().filter(file).isEmpty())
        << "the export dropped at the end is named nowhere:\n"
        << log.all().join(QLatin1Char('\n')).toStdString();
}

// Each way the program is asked to end, from the export's window events: Exit, the main window's
// close box, a session's end, a session that insists.
enum class EndKind { Exit, CloseBox, Session, SessionTwice };

struct EndRow {
    EndKind kind;
    const char* name;
    bool operatorThere;  // the outcome is told in a box (else only logged)
};

constexpr EndRow kEnds[] = {
    {EndKind::Exit, "Exit", true},
    {EndKind::CloseBox, "the close box", true},
    {EndKind::Session, "a session's end", false},
    {EndKind::SessionTwice, "a session's end, insisted on", false},
};

void askEnd(EndKind kind) {
    switch (kind) {
        case EndKind::Exit:
            frmMainEvents::mnuExit_Click();
            return;
        case EndKind::CloseBox:
            frmMainEvents::Form_QueryUnload();
            return;
        case EndKind::Session:
            TakeSessionEnd();
            return;
        case EndKind::SessionTwice:
            TakeSessionEnd();
            TakeSessionEnd();
            return;
    }
}

// The messages of the recorded prompts that name the file.
std::vector<QString> messagesNaming(const test::RecordingPrompts& prompts, const QString& file) {
    std::vector<QString> found;
    for (const test::RecordingPrompts::Shown& shown : prompts.shown) {
        if (shown.text.contains(file)) {
            found.push_back(shown.text);
        }
    }
    return found;
}

// Failed before the way out waited for the export: every end closed the log window under the
// export, which was dropped (nothing at the chosen name). Now the file the operator asked for is
// written whole, text or workbook, its outcome told (to the log alone while the session ends),
// and only then does the program end, once.
TEST_F(ExportEndReviewProbe, EveryEndAskedInsideAnExportWaitsForTheWholeFileThenEndsOnce) {
    for (const char* name : {"DataLog.txt", "DataLog.xlsx"}) {
        for (const EndRow& row : kEnds) {
            SCOPED_TRACE(std::string(name) + ", " + row.name);
            const QString file = path(QString::fromLatin1(name));
            QFile::remove(file);
            ended = 0;
            endedDuringExport = 0;
            sim.prompts.shown.clear();
            const test::LogCapture log;
            {
                EndingProgress progress([&row] { askEnd(row.kind); });
                dialogs.choose(file);
                exporting = true;
                EsportaTabella(QStringLiteral("DataLog"));
                exporting = false;
                drain();
                ASSERT_TRUE(progress.asked) << "no step: the end came outside the export";
            }
            EXPECT_EQ(ended, 1) << "the end asked inside the export was lost or taken twice";
            EXPECT_EQ(endedDuringExport, 0)
                << "the process ended inside the export, the folder held "
                << filesAtEnd.join(QLatin1Char(' ')).toStdString();
            if (file.endsWith(QLatin1String(".txt"))) {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "nothing at the chosen name";
                EXPECT_EQ(f.readAll().count("\r\n"), kRecords + 1) << "a part of the export";
            } else {
                QString why;
                EXPECT_TRUE(WorkbookWhole(file, {kRecords + 1}, &why)) << why.toStdString();
            }
            const std::vector<QString> told = messagesNaming(sim.prompts, file);
            if (row.operatorThere) {
                ASSERT_EQ(told.size(), 1U) << "the written export is not told, or told twice";
                EXPECT_TRUE(told.front().startsWith(QString::number(kRecords)))
                    << told.front().toStdString();
            } else {
                EXPECT_TRUE(told.empty())
                    << "a box nobody reads holds the end: " << told.front().toStdString();
                EXPECT_FALSE(log.all().filter(file).isEmpty()) << "the export is named nowhere";
            }
            // Ready for the next row: the log window is shown again, the session's end over.
            SessionEndStopped();
            if (window == nullptr) {
                window = new frmLog;
            }
            window->show();
            drain();
        }
    }
}

// The operator cancels the export while the end he asked waits for it: his Cancel keeps the
// file that stood at the name, nothing says the program's end stopped it, and the end then comes.
TEST_F(ExportEndReviewProbe, ACancelWhileTheEndWaitsKeepsTheEarlierFileAndThenEnds) {
    const QString file = path(QStringLiteral("DataLog.txt"));
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    sim.prompts.answer(PromptAnswer::No);   // not appended: overwritten
    sim.prompts.answer(PromptAnswer::Yes);  // the overwrite confirmed
    EndingProgress progress([] { frmMainEvents::mnuExit_Click(); });
    progress.cancelAtStep = 2;
    dialogs.choose(file);
    exporting = true;
    EsportaTabella(QStringLiteral("DataLog"));
    exporting = false;
    drain();
    ASSERT_TRUE(progress.asked);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endedDuringExport, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier\r\n"));
    EXPECT_TRUE(messagesNaming(sim.prompts, file).empty())
        << "the operator's own Cancel is told as something else";
}

}  // namespace
}  // namespace pelm
