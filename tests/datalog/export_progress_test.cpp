// The progress of a data-log export lets the window events in through counted waits only: the
// main loop's timer comes meanwhile, and its pass is refused, so that neither the logger's
// insert into the table being read nor the requests of a poll run inside the export.
#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>
#include <QSqlDatabase>

#include "DataLogFixture.h"
#include "base/EventPump.h"
#include "core/MainLoop.h"
#include "datalog/DataLogExport.h"
#include "datalog/frmLog.h"
#include "state/LoopTimes.h"
#include "state/TickFlags.h"
#include "support/JobHarness.h"

namespace pelm::test {
namespace {

// Qt's own round of window events, with the progress window shown at once (not after half a
// second), so that its modal setValue runs window events of its own as well.
class ShowingPump final : public EventPump {
  public:
    explicit ShowingPump(QWidget& owner) : owner_(owner) { setEventPump(this); }
    ~ShowingPump() override { setEventPump(nullptr); }
    ShowingPump(const ShowingPump&) = delete;
    ShowingPump& operator=(const ShowingPump&) = delete;

    void pump() override {
        ++rounds;
        auto* progress = owner_.findChild<QProgressDialog*>();
        if (progress != nullptr && !progress->isVisible()) {
            progress->setMinimumDuration(0);
        }
        QCoreApplication::processEvents();
    }

    int rounds = 0;

  private:
    QWidget& owner_;
};

class ExportInsideTheLoop : public DataLogFixture {
  protected:
    void TearDown() override {
        LoopTimes = {};
        TickFlags = {};
        DataLogFixture::TearDown();
    }
};

TEST_F(ExportInsideTheLoop, NoPassAndNoDeviceRequestRunInsideAnExport) {
    device(1, sim::Family::Pelm);
    defineMeasure(1, 1, 0x1000, 0, 0, QStringLiteral("W"));
    logItems({{1, 1}});
    CalcolaUnitaLog();
    SlotOneCurrentAndOnLine();
    QSqlDatabase db = LogDb();
    db.transaction();
    const QDateTime first(QDate(2026, 12, 13), QTime(8, 0));
    for (int i = 0; i < 4001; ++i) {
        ASSERT_TRUE(AppendDataLogRecord(first.addSecs(i), {QStringLiteral("2.50")}));
    }
    db.commit();
    frmLog window;
    ShowingPump pump(window);
    MainLoop loop;
    loop.start(0);  // a shot in every round of window events
    const MainLoopCounters before = mainLoopCounters();
    sim.engine.clearRequests();

    const ExportResult result =
        EsportaTesto(QDir(dir.path()).filePath(QStringLiteral("DataLog.txt")), false,
                     DataLogPeriod{true, {}, {}}, {window.exportCaptions(), 1}, &window);
    loop.stop();

    EXPECT_EQ(result.Rows, 4001);
    EXPECT_GT(pump.rounds, 0);
    EXPECT_GT(mainLoopCounters().refusedPasses, before.refusedPasses);
    EXPECT_EQ(mainLoopCounters().passes, before.passes);
    EXPECT_EQ(sim.engine.traces().join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(CountDataLog({true, {}, {}}), 4001);
}

}  // namespace
}  // namespace pelm::test
