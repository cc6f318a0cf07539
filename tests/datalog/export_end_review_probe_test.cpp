// The program's end asked while the data log is exported: a session's end inside the export's
// progress. The program ends once, and the file at the chosen name is either the whole export or
// the earlier one, never part of it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>

#include "DataLogFixture.h"
#include "base/SessionEndState.h"
#include "core/EndProcess.h"
#include "core/Startup.h"
#include "datalog/DataLogExport.h"
#include "datalog/ExportProgress.h"
#include "datalog/frmLog.h"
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
        return real_.step(done);
    }
    void finish() override { real_.finish(); }

    bool asked = false;
    int steps = 0;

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
        setProcessEnd([this](int) { ++ended; });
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
    QPointer<frmLog> window;
    test::ScriptedFileDialogs dialogs;

  private:
    std::function<bool(SaveFailure)> previousSave_;
};

TEST_F(ExportEndReviewProbe, ASessionEndInsideAnExportEndsTheProgramOnceAndLeavesNoPartFile) {
    const QString file = path(QStringLiteral("DataLog.txt"));
    EndingProgress progress([] { TakeSessionEnd(); });
    dialogs.choose(file);
    EsportaTabella(QStringLiteral("DataLog"));
    drain();
    ASSERT_TRUE(progress.asked) << "no step: the end came outside the export";
    EXPECT_EQ(ended, 1) << "the end asked inside the export was lost or taken twice";
    if (QFile::exists(file)) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        EXPECT_EQ(all.count("\r\n"), kRecords + 1) << "a part of the export at the chosen name";
    }
}

}  // namespace
}  // namespace pelm
