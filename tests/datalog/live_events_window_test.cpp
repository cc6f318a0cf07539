// The live events window: its layout, the text export and the printout of the list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>

#include "base/Files.h"
#include "base/OpenWindows.h"
#include "base/Twips.h"
#include "datalog/EventListText.h"
#include "datalog/EventLog.h"
#include "datalog/EventViewsFixture.h"
#include "datalog/frmLiveEvents.h"
#include "state/AppFolders.h"
#include "support/QtPrinters.h"
#include "support/ScriptedFileDialogs.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

TEST(EventListText, ColumnsStartAtTheirPositionOrOnANewLine) {
    struct Case {
        QStringList texts;
        QStringList lines;
    };
    // Each entry is the 1-based character position where a column starts, so the first column, at
    // 1, gets no leading padding.
    constexpr std::array kStarts{1, 15, 30, 40};
    const Case cases[] = {
        {{"01", "05-03-15", "09:04:07", "[007] - Overload"},
         {"01            05-03-15       09:04:07  [007] - Overload"}},
        {{"", "Date", "Time", "Event"}, {"              Date           Time      Event"}},
        // A text that ends just before the next column leaves it on the line.
        {{"12345678901234", "x"}, {"12345678901234x"}},
        // One character more pushes the next column to a new line, at its own position.
        {{"123456789012345", "x", "y"}, {"123456789012345", "              x              y"}},
        {{"a", "b", "a date much too long for its column", "z"},
         {"a             b              a date much too long for its column",
          "                                       z"}},
    };
    // On a failure, the message shows the case's texts joined by '|', so the case can be told
    // apart.
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnLines(c.texts, kStarts), c.lines) << c.texts.join('|').toStdString();
    }
}

// Each test gets a Pelm at slot 1 and a live events window shown Free, holding one caption and two
// rows.
class LiveEventsWindowTest : public EventViewsTest {
  protected:
    void SetUp() override {
        device(1, sim::Family::Pelm);
        ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Free);
        // An ASSERT in SetUp stops the test, so no test body runs with a null window.
        window = OpenLiveEventsWindow();
        ASSERT_NE(window, nullptr);
        window->showEvents(QStringLiteral("Event log - Bank 1"),
                           {{"01", "05-03-15", "09:04:07", "[007] - Overload"},
                            {"02", "06-03-15", "10:00:00", "[012] - Voltage THD"}},
                           frmLiveEvents::Scroll::ToLast);
    }

    // The export and the printout are checked for this stamp. It comes from the simulated clock in
    // the current locale's short format, so it matches only while that clock does not move between
    // the click and the check.
    [[nodiscard]] QString moment() const {
        return QLocale().toString(sim_.clock.now(), QLocale::ShortFormat);
    }

    // An unreadable or absent file yields empty bytes, so it never equals expected content.
    [[nodiscard]] static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    frmLiveEvents* window = nullptr;
    ScriptedFileDialogs dialogs;
    TempDir dir;
};

// The expected bytes are the stamp, two spaces, the caption, CRLF and an empty line. Then come the
// header laid out at the same starts, each row and CRLF after each, all as Latin-1. A fresh path
// raises no prompt.
TEST_F(LiveEventsWindowTest, ExportWritesTheCaptionAndEveryRowAtTheirColumns) {
    const QString path = dir.file(QStringLiteral("events.txt"));
    dialogs.choose(path);
    window->btnExport()->click();
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].options.filter, QStringLiteral("*.txt|*.txt"));
    // The header lines are joined with no separator, so a header that wrapped would be compared
    // run together.
    const QString header = ColumnLines(EventLogHeader(), std::array{1, 15, 30, 40}).join("");
    const QByteArray expected = (moment() + "  Event log - Bank 1\r\n\r\n" + header + "\r\n" +
                                 "01            05-03-15       09:04:07  [007] - Overload\r\n"
                                 "02            06-03-15       10:00:00  [012] - Voltage THD\r\n")
                                    .toLatin1();
    EXPECT_EQ(fileBytes(path), expected);
    EXPECT_TRUE(sim_.prompts.shown.empty());
}

TEST_F(LiveEventsWindowTest, ExportAsksBeforeReplacingAFile) {
    const QString path = dir.file(QStringLiteral("events.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\r\n");
    }
    struct Case {
        PromptAnswer answer;
        bool replaced;
    };
    // No runs first: it must leave "keep me" in place. Yes then replaces it. In the other order,
    // the No case would find the text already gone and prove nothing.
    for (const Case c : {Case{PromptAnswer::No, false}, Case{PromptAnswer::Yes, true}}) {
        dialogs.choose(path);
        sim_.prompts.answer(c.answer);
        window->btnExport()->click();
        ASSERT_FALSE(sim_.prompts.shown.empty());
        EXPECT_EQ(sim_.prompts.shown.back().kind, RecordingPrompts::Kind::OkCancel);
        EXPECT_EQ(sim_.prompts.shown.back().text, GetText(90));
        EXPECT_EQ(sim_.prompts.shown.back().title, GetText(91));
        EXPECT_EQ(fileBytes(path) == "keep me\r\n", !c.replaced);
    }
}

// A link to nothing chosen is a path where something stands: asked about before it is written
// through, and No writes nothing where it leads.
TEST_F(LiveEventsWindowTest, ExportAsksBeforeWritingThroughALinkToNothing) {
    // The target is never created, so the link points at nothing, yet the chosen path still counts
    // as existing.
    const QString target = dir.file(QStringLiteral("unmounted.txt"));
    const QString path = dir.file(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, path));
    dialogs.choose(path);
    sim_.prompts.answer(PromptAnswer::No);
    // Earlier prompts are cleared so that back() is the one this export raised.
    sim_.prompts.shown.clear();
    window->btnExport()->click();
    ASSERT_FALSE(sim_.prompts.shown.empty());
    EXPECT_EQ(sim_.prompts.shown.back().text, GetText(90));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The user folder is swapped for the temporary one. It is restored right after the click, before
// any ASSERT could return early and leave it changed. The chosen path lies in a folder that does
// not exist, so the write must fail and be reported once.
TEST_F(LiveEventsWindowTest,
       TheExportProposesATextFileInTheUserFolderAndReportsAFileItCannotWrite) {
    const QString path = dir.file(QStringLiteral("missing/events.txt"));
    const QString userDir = AppFolders.UserDataDir;
    AppFolders.UserDataDir = dir.path();
    dialogs.choose(path);
    window->btnExport()->click();
    AppFolders.UserDataDir = userDir;
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].options.folder, dir.path());
    EXPECT_EQ(dialogs.asked[0].options.fileName, "EventLog.txt");
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(sim_.prompts.messages(), 1);
    const RecordingPrompts::Shown& told = sim_.prompts.shown.back();
    EXPECT_EQ(told.icon, PromptIcon::Critical);
    EXPECT_EQ(told.title, GetText(104));
    EXPECT_TRUE(told.text.startsWith(GetText(8151) + " " + path)) << told.text.toStdString();
}

// An empty choice stands for a cancelled dialog: nothing is written and nothing is asked.
TEST_F(LiveEventsWindowTest, CancelledExportWritesNothing) {
    dialogs.choose(QString());
    window->btnExport()->click();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(sim_.prompts.shown.empty());
}

// The banner line of sixty '=' and the stamped caption precede the header, which has to sit past
// position 0. The rows follow it in their order.
TEST_F(LiveEventsWindowTest, PrintoutHasTheBannerThenTheHeaderAndTheRows) {
    PdfPrinters printers;
    window->btnPrint()->click();
    EXPECT_EQ(printers.dialogs, 1);
    const QString text = printers.text();
    EXPECT_TRUE(text.contains(QString(60, '='))) << text.toStdString();
    EXPECT_TRUE(text.contains(moment() + " - Event log - Bank 1")) << text.toStdString();
    const qsizetype header = text.indexOf(GetText(16));
    const qsizetype first = text.indexOf("[007] - Overload");
    const qsizetype second = text.indexOf("[012] - Voltage THD");
    EXPECT_GT(header, 0);
    EXPECT_GT(first, header);
    EXPECT_GT(second, first);
    EXPECT_TRUE(text.contains("05-03-15")) << text.toStdString();
}

// With the dialog cancelled, the PDF file is never created.
TEST_F(LiveEventsWindowTest, CancelledPrintDialogPrintsNothing) {
    PdfPrinters printers;
    printers.cancelDialog = true;
    window->btnPrint()->click();
    EXPECT_EQ(printers.dialogs, 1);
    EXPECT_FALSE(QFile::exists(printers.path()));
}

// Sizes are in twips. At 12000 x 6000, the grid is 11520 x 4800. The event column gets 11520 -
// 2760 = 8760. The buttons stand 1320 apart from the right edge. Their top is 120 + 4800 + 120 =
// 5040.
TEST_F(LiveEventsWindowTest, LayoutFollowsTheSizeAndWidensOnlyTheEventColumn) {
    QTableWidget* grid = window->FGrid1();
    window->layoutFor(12000, 6000);
    EXPECT_DOUBLE_EQ(widthTw(grid), 12000 - 480);
    EXPECT_DOUBLE_EQ(heightTw(grid), 6000 - 1200);
    EXPECT_EQ(grid->columnWidth(3), twipsToPixels(12000 - 480 - 2760));
    EXPECT_DOUBLE_EQ(leftTw(window->btnClose()), 12000 - 1680);
    EXPECT_DOUBLE_EQ(leftTw(window->btnPrint()), 12000 - 3000);
    EXPECT_DOUBLE_EQ(leftTw(window->btnExport()), 12000 - 4320);
    EXPECT_DOUBLE_EQ(topTw(window->btnClose()), 120 + 4800 + 120);
    const std::array fixed{grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)};
    EXPECT_EQ(fixed, (std::array{twipsToPixels(400), twipsToPixels(1000), twipsToPixels(1000)}));

    // Narrow: the event column keeps its least width.
    window->layoutFor(4000, 6000);
    // 4000 - 480 - 2760 = 760 falls below the least width, so the column takes 3000.
    EXPECT_EQ(grid->columnWidth(3), twipsToPixels(3000));

    // Too small a window keeps the last layout.
    for (const auto& [w, h] : {std::pair{599.0, 6000.0}, std::pair{8000.0, 1319.0}}) {
        // A width of 599 or a height of 1319 is ignored, so the grid keeps the 3520 x 4800 of the
        // 4000 x 6000 layout.
        window->layoutFor(w, h);
        EXPECT_DOUBLE_EQ(widthTw(grid), 4000 - 480);
        EXPECT_DOUBLE_EQ(heightTw(grid), 6000 - 1200);
    }
}

// For each language, the window is deleted and shown again so its captions are built in that
// language.
TEST_F(LiveEventsWindowTest, EveryColumnShowsItsTextsAndCaptionWholeInEveryLanguage) {
    for (const char* language : {"ENG", "ITA", "FRA", "DEU", "ESP"}) {
        SCOPED_TRACE(language);
        delete FindForm(QStringLiteral("frmLiveEvents"));
        SetLanguage(QLatin1String(language));
        ShowForm(QStringLiteral("frmLiveEvents"), FormShow::Free);
        window = OpenLiveEventsWindow();
        ASSERT_NE(window, nullptr);
        // A Tarv's list: its dates in full.
        window->showEvents(QStringLiteral("Event log - Bank 2"),
                           {{"01", "05/01/2026", "08:20:12", "[A07] - Voltage too high"},
                            {"02", "28/12/2026", "23:59:59", "[M12] - Manual mode"}},
                           frmLiveEvents::Scroll::ToFirst);
        QTableWidget* grid = window->FGrid1();
        int total = 0;
        // The cast reaches the public sizeHintForColumn of QAbstractItemView, since QTableView
        // declares its override protected. A column must fit the wider of its cells and its
        // header.
        for (int c = 0; c < 4; ++c) {
            const int needed = std::max(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c),
                                        grid->horizontalHeader()->sectionSizeHint(c));
            EXPECT_GE(grid->columnWidth(c), needed) << "column " << c;
            total += grid->columnWidth(c);
        }
        // At the opening size every column is in sight.
        EXPECT_LE(total, grid->viewport()->width());
    }
    // English is restored so later tests see the default texts.
    SetLanguage(QStringLiteral("ENG"));
}

// start(0) makes the next tick fire on the next event loop pass. qWaitFor spins events for up to
// five seconds until the tick raises the poll.
TEST_F(LiveEventsWindowTest, TimerRaisesThePollAndClosingStopsIt) {
    PendingRequests.EventLogPoll = false;
    window->Timer1()->start(0);  // the next tick at once
    EXPECT_TRUE(QTest::qWaitFor([] { return PendingRequests.EventLogPoll; }, 5000));
    PendingRequests.EventLogPoll = false;
    // Closing deletes the window on the next DeferredDelete, so the timer is held by a QPointer.
    // It must then be either gone or stopped.
    QPointer<QTimer> timer = window->Timer1();
    window->btnClose()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull() || !timer->isActive());
    EXPECT_EQ(OpenLiveEventsWindow(), nullptr);
}

}  // namespace
}  // namespace pelm::test
