// The graph window over a database on disk: its channel lists and scales, live appends and
// the shift at the right edge, a bad period, and the printout read back from a PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>

#include "DataLogFixture.h"
#include "LocalZone.h"
#include "datalog/GraphAxis.h"
#include "datalog/GraphScale.h"
#include "datalog/PeriodText.h"
#include "datalog/frmGraph.h"
#include "state/GraphChannels.h"
#include "support/PdfText.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

using sim::Family;

class GraphWindowTest : public test::DataLogFixture {
  protected:
    void SetUp() override {
        DataLogFixture::SetUp();
        sim.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
        GraphChannels = {};
        GraphChannelExtra = {};
        GraphSavedPeriod = {};
        device(1, Family::Pelm);
        InstrumentTable[1].SlotName = QStringLiteral("Main");
        InstrumentTable[1].VoltageFullScale = 400;
        defineMeasure(1, 1, 0x1000, 0, 1, QStringLiteral("V"));
        measure(1, 1).Tag = QStringLiteral("Volt");
        defineMeasure(1, 2, 0x1002, 4, 2, QString());
        measure(1, 2).Tag = QStringLiteral("cosfi");
    }
    void TearDown() override {
        delete window;
        setGraphPrinterFactory({});
        GraphChannels = {};
        GraphChannelExtra = {};
        GraphSavedPeriod = {};
        GraphPeriodPast = false;
        DataLogFixture::TearDown();
    }
    frmGraph& open() {
        window = new frmGraph;
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    static QDateTime today(int h, int m = 0) { return QDateTime(QDate(2026, 12, 13), QTime(h, m)); }
    QStringList period() const {
        return {window->txtFrom()->text(), window->txtFromHr()->text(), window->txtTo()->text(),
                window->txtToHr()->text()};
    }

    frmGraph* window = nullptr;
};

TEST_F(GraphWindowTest, WithoutLoggedItemsOnlyTheGridIsDrawn) {
    frmGraph& w = open();
    for (int i = 0; i < frmGraph::Channels; ++i) {
        EXPECT_EQ(w.cmbLog(i)->count(), 1);
        EXPECT_FALSE(w.txtDiv(i)->isVisible());
        EXPECT_FALSE(w.IncDiv(i)->isVisible());
    }
    EXPECT_FALSE(w.Label3()->isVisible());
    EXPECT_FALSE(w.Label4()->isVisible());
    EXPECT_EQ(w.Picture1()->picture.width(), 4000);
    EXPECT_EQ(w.Picture1()->dates[0], ShortDateText(QDate(2026, 12, 13)));
    EXPECT_EQ(w.Picture1()->times[1], "01:00:00");
    EXPECT_EQ(sim.prompts.messages(), 0);
}

TEST_F(GraphWindowTest, ChannelsComeBackWithTheirColumnsAndTenDivisions) {
    logItems({{1, 1}, {1, 2}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    GraphChannels.LogColumn[4] = 2;
    GraphChannels.LogColumn[1] = 3;  // beyond the list: none
    GraphChannels.Divisions[0] = 25;
    frmGraph& w = open();
    EXPECT_EQ(w.cmbLog(0)->currentText(), "Main-Measure 1");
    EXPECT_EQ(w.cmbLog(1)->currentIndex(), 0);
    EXPECT_EQ(w.txtDiv(0)->text(), "40");
    EXPECT_EQ(w.DivLab(0)->text(), "V");
    EXPECT_EQ(w.txtDiv(4)->text(), "0.20");
    EXPECT_TRUE(w.Label3()->isVisible());
    EXPECT_TRUE(w.Label4()->isVisible());

    // "-" down to 5 divisions and no further; "+" up to 40 and no further.
    const char* down[] = {"90", "90"};
    for (const char* expected : down) {
        w.DecDiv(0)->click();
        EXPECT_EQ(w.txtDiv(0)->text(), expected);
    }
    EXPECT_EQ(GraphChannels.Divisions[0], 5);
    for (int i = 0; i < 8; ++i) {
        w.IncDiv(0)->click();
    }
    EXPECT_EQ(GraphChannels.Divisions[0], 40);
    EXPECT_EQ(w.txtDiv(0)->text(), "10");
}

TEST_F(GraphWindowTest, TheValueScaleStandsBesideTheStripInTheChannelsColours) {
    logItems({{1, 1}, {1, 2}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    GraphChannels.LogColumn[4] = 2;
    frmGraph& w = open();
    const std::vector<GraphValueAxis::Column>& columns = w.valueAxis()->columns();
    ASSERT_EQ(columns.size(), 2U);
    EXPECT_EQ(columns[0].labels.front(), "400");
    EXPECT_EQ(columns[0].labels.back(), "0");
    EXPECT_EQ(columns[0].screen, GraphLineColour(0));
    EXPECT_EQ(columns[1].labels[5], "1.00");
    EXPECT_EQ(columns[1].labels.front(), "0.00 CAP");
    EXPECT_EQ(columns[1].screen, GraphLineColour(4));
    EXPECT_GT(w.valueAxis()->width(), 0);
    // The scale follows the divisions: 20 divisions show half the full scale.
    w.IncDiv(0)->click();
    w.IncDiv(0)->click();
    EXPECT_EQ(w.valueAxis()->columns()[0].labels.front(), "200");

    // No channel chosen: no scale.
    w.cmbLog(0)->setCurrentIndex(0);
    w.SetupGraphChannel(0);
    w.cmbLog(4)->setCurrentIndex(0);
    w.SetupGraphChannel(4);
    w.DrawLogGraph(true);
    EXPECT_TRUE(w.valueAxis()->columns().empty());
    EXPECT_EQ(w.valueAxis()->width(), 0);
}

TEST_F(GraphWindowTest, TheCurveStartsAtTheFirstSample) {
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    ASSERT_TRUE(AppendDataLogRecord(today(22, 55), {"230.0"}));
    frmGraph& w = open();
    const double h = w.plotter().frame().Height;
    const int y = static_cast<int>((h - 230.0 * h / 400) / 15);
    const int first = static_cast<int>(60000.0 * (22 + 55.0 / 60) / 24 / 15);
    EXPECT_EQ(w.Picture1()->picture.pixelColor(first, y), QColor(Qt::red));
    // Left of it, where nothing was logged, only the grid and the black background.
    for (int x = 2; x < first - 3; ++x) {
        const QColor seen = w.Picture1()->picture.pixelColor(x, y);
        ASSERT_TRUE(seen == QColor(Qt::black) || seen == QColor(0x00, 0x80, 0x80))
            << x << " " << seen.name().toStdString();
    }
}

// The graph opened while another program holds pelm.db whole cannot read the log: the operator is
// told which file and why, as every refusal of the program database, not with a bare "Error".
TEST_F(GraphWindowTest, AGraphThatCannotReadTheLogSaysWhichFileAndWhy) {
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    ASSERT_TRUE(AppendDataLogRecord(today(8), {"230.0"}));
    {
        QSqlQuery noWait(LogDb());
        ASSERT_TRUE(noWait.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    }
    test::LockHolder writer;
    ASSERT_TRUE(writer.hold(ProgramDatabasePath(dir.path()), "write"));
    sim.prompts.shown.clear();
    open();
    QStringList told;
    for (const test::RecordingPrompts::Shown& s : sim.prompts.shown) {
        told << s.text;
    }
    ASSERT_TRUE(writer.release());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(QStringLiteral("pelm.db")))
        << told.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(told.join(QLatin1Char('\n')).contains(GetText(9113)))
        << told.join(QLatin1Char('|')).toStdString();
}

TEST_F(GraphWindowTest, NewSamplesAreAppendedAndTheEdgeShiftsTheDay) {
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    ASSERT_TRUE(AppendDataLogRecord(today(10), {"230.0"}));
    frmGraph& w = open();
    const double w10 = 60000.0 * 10 / 24;
    EXPECT_NEAR(w.plotter().lastX(), w10, 0.01);

    ASSERT_TRUE(AppendDataLogRecord(today(10, 1), {"200.0"}));
    w.appendNewest();
    const double x = 60000.0 * (10 + 1.0 / 60) / 24;
    EXPECT_NEAR(w.plotter().lastX(), x, 0.01);
    const double h = w.plotter().frame().Height;
    const double y = h - 200.0 * h / 400;
    const QPoint pixel(static_cast<int>(x / 15), static_cast<int>(y / 15));
    EXPECT_EQ(w.Picture1()->picture.pixelColor(pixel), QColor(Qt::red));

    // A record at 23:30 lies past 95.9 % of the strip: the day moves on by an hour.
    ASSERT_TRUE(AppendDataLogRecord(today(23, 30), {"231.0"}));
    w.appendNewest();
    EXPECT_EQ(period(), (QStringList{ShortDateText(QDate(2026, 12, 13)), "01:00:00",
                                     ShortDateText(QDate(2026, 12, 14)), "01:00:00"}));
    // Redrawn on the new day: the sample of 10:01 now stands an hour further left.
    const QPoint shifted(static_cast<int>((x - 60000.0 / 24) / 15), pixel.y());
    // (the line on to 23:30 is a gap line over its dot: red or dark red, channel 0 either way)
    const QColor drawn = w.Picture1()->picture.pixelColor(shifted);
    EXPECT_TRUE(drawn == QColor(Qt::red) || drawn == GraphGapColour(0))
        << drawn.name().toStdString();
    EXPECT_NEAR(w.plotter().lastX(), 60000.0 * 22.5 / 24, 0.01);
    // A period confirmed as past never shifts.
    GraphPeriodPast = true;
    ASSERT_TRUE(AppendDataLogRecord(QDateTime(QDate(2026, 12, 14), QTime(0, 55)), {"231.0"}));
    w.appendNewest();
    EXPECT_EQ(w.txtFromHr()->text(), "01:00:00");
}

// Samples that waited for the database go in together: each of them is drawn, not only the
// newest.
TEST_F(GraphWindowTest, EverySampleStoredTogetherIsDrawn) {
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    ASSERT_TRUE(AppendDataLogRecord(today(10), {"230.0"}));
    frmGraph& w = open();
    ASSERT_TRUE(AppendDataLogRecord(today(10, 1), {"200.0"}));
    ASSERT_TRUE(AppendDataLogRecord(today(10, 2), {"230.0"}));
    w.appendNewest();
    EXPECT_NEAR(w.plotter().lastX(), 60000.0 * (10 + 2.0 / 60) / 24, 0.01);
    const double h = w.plotter().frame().Height;
    const QPoint dip(static_cast<int>(60000.0 * (10 + 1.0 / 60) / 24 / 15),
                     static_cast<int>((h - 200.0 * h / 400) / 15));
    const QColor drawn = w.Picture1()->picture.pixelColor(dip);
    EXPECT_TRUE(drawn == QColor(Qt::red) || drawn == GraphGapColour(0))
        << drawn.name().toStdString();
}

// Hourly logging on a day graph: each sample lands a step short of the right edge or beyond the
// period's end (an hour and a second after the last one). The period moves on by as many steps
// as bring the newest sample back into the strip, and every sample is drawn once.
TEST_F(GraphWindowTest, TheLiveCurveMovesOnWhateverTheInterval) {
    logItems({{1, 1}});
    LogSettings.Interval = 3600;
    LogSettings.Days = 30;
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    frmGraph& w = open();
    ASSERT_TRUE(w.autoRefresh());
    sim.engine.controller(1)->setRegister32(0x1000, 2300);
    const QDate day(2026, 12, 13);
    struct Sample {
        QDateTime when;
        const char* from;  // the period's start afterwards
        double x;          // where the sample stands on the strip, in hours of the day shown
    };
    const Sample samples[] = {
        {QDateTime(day, QTime(22, 0)), "00:00:00", 22},
        {QDateTime(day, QTime(23, 0, 0, 400)), "00:00:00", 23},
        {QDateTime(day.addDays(1), QTime(0, 0, 1)), "01:00:00", 23},
        {QDateTime(day.addDays(1), QTime(1, 0, 2)), "02:00:00", 23},
        {QDateTime(day.addDays(1), QTime(2, 0, 3)), "03:00:00", 23},
        // A sample after a long pause moves the period on as far as it takes.
        {QDateTime(day.addDays(1), QTime(7, 30)), "09:00:00", 22.5},
    };
    double second = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.when.toString(Qt::ISODateWithMs).toStdString());
        second += 3601;
        at(second);
        sim.clock.setNow(s.when);
        sampleAndLook();  // the logger's sample reaches the graph, whose Auto is on
        EXPECT_EQ(w.txtFromHr()->text(), QLatin1String(s.from));
        EXPECT_NEAR(w.plotter().lastX(), 60000.0 * s.x / 24, 5.0) << "the newest sample is drawn";
    }
}

TEST_F(GraphWindowTest, AnEmptyPeriodBeepsAndFallsBackToToday) {
    GraphSavedPeriod = {ShortDateText(QDate(2026, 5, 1)), "08:00:00",
                        ShortDateText(QDate(2026, 5, 1)), "08:00:00"};
    frmGraph& w = open();
    EXPECT_GE(sim.prompts.beeps(), 1);
    EXPECT_EQ(period(), (QStringList{ShortDateText(QDate(2026, 12, 13)), "00:00:00",
                                     ShortDateText(QDate(2026, 12, 14)), "00:00:00"}));
    EXPECT_EQ(w.HScroll1()->value(), 0);
}

TEST_F(GraphWindowTest, ThePeriodDialogsOkRedrawsAndRemembersThePeriod) {
    frmGraph& w = open();
    frmPeriod* dialog = ShowPeriodDialog(&w, &w, QStringLiteral("G"));
    dialog->txtFrom()->setText(ShortDateText(QDate(2026, 12, 1)));
    dialog->txtTo()->setText(ShortDateText(QDate(2026, 12, 2)));
    dialog->cmdOK_Click();
    EXPECT_EQ(GraphSavedPeriod.From, ShortDateText(QDate(2026, 12, 1)));
    EXPECT_EQ(GraphSavedPeriod.To, ShortDateText(QDate(2026, 12, 2)));
    EXPECT_TRUE(GraphPeriodPast);
    EXPECT_EQ(w.Picture1()->dates[0], ShortDateText(QDate(2026, 12, 1)));
}

TEST_F(GraphWindowTest, APeriodStartingInTheSpringForwardGapHasItsLengthAndItsSamples) {
    const test::LocalZone zone("Europe/Rome");
    const QDate sunday(2026, 3, 29);  // 02:00 becomes 03:00
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    ASSERT_TRUE(AppendDataLogRecord(QDateTime(sunday, QTime(3, 10)), {"230.0"}));
    GraphSavedPeriod = {ShortDateText(sunday), "02:30:00", ShortDateText(sunday), "05:00:00"};
    frmGraph& w = open();
    const GraphFrame& frame = w.plotter().frame();
    EXPECT_EQ(frame.Start, QDateTime(sunday, QTime(3, 0)));
    EXPECT_EQ(frame.Start.secsTo(frame.End), 2 * 3600);
    EXPECT_EQ(w.Picture1()->times[0], "03:00:00");
    EXPECT_EQ(w.Picture1()->times[12], "04:00:00");
    // The sample ten minutes after the gap stands a twelfth of the strip in.
    EXPECT_NEAR(w.plotter().lastX(), 60000.0 / 12, 0.01);
    EXPECT_EQ(sim.prompts.beeps(), 0);
}

// On the day the clocks go back the day has 25 hours; the period still moves on by an hour of
// the wall clock, a 24th of the day the boxes name, not by a 24th of the hours that passed.
TEST_F(GraphWindowTest, ThePeriodMovesOnByAnHourAcrossTheAutumnClockChange) {
    const test::LocalZone zone("Europe/Rome");
    const QDate sunday(2026, 10, 25);  // 03:00 becomes 02:00
    logItems({{1, 1}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    const QDateTime sample(sunday, QTime(23, 30));
    sim.clock.setNow(sample);
    GraphSavedPeriod = {ShortDateText(sunday), "00:00:00", ShortDateText(sunday.addDays(1)),
                        "00:00:00"};
    frmGraph& w = open();
    ASSERT_TRUE(AppendDataLogRecord(sample, {"231.0"}));
    w.appendNewest();
    EXPECT_EQ(period(), (QStringList{ShortDateText(sunday), "01:00:00",
                                     ShortDateText(sunday.addDays(1)), "01:00:00"}));
}

TEST_F(GraphWindowTest, EveryTimeLabelShowsWholeWhereverTheStripIsScrolled) {
    struct Case {
        const char* language;
        const char* locale;  // the system's, which gives the date form
    };
    const Case cases[] = {
        {"ENG", "en_US"}, {"ITA", "it_IT"}, {"FRA", "fr_FR"}, {"DEU", "de_DE"}, {"ESP", "es_ES"}};
    const QLocale systemLocale;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(QLatin1String(c.language));
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        frmGraph& w = open();
        GraphStrip* strip = w.Picture1();
        const QRect band(0, strip->pictureHeight(), strip->width(),
                         strip->height() - strip->pictureHeight());
        QImage shown(band.size(), QImage::Format_RGB32);
        // A label cut by an edge leaves its white in the outermost columns of the band.
        const auto inkAt = [&](int x) {
            for (int y = 0; y < shown.height(); ++y) {
                if (qGray(shown.pixel(x, y)) > 0x80) {
                    return true;
                }
            }
            return false;
        };
        const int last = GraphStrip::WidthTwips / GraphStrip::TwipsPerPixel - strip->width();
        // Every label drawn stands just right of its own line, so that they stand evenly apart.
        for (int offset = 0; offset <= last; offset += 7) {
            const QFontMetrics metrics(strip->labelFont());
            for (const GraphStrip::LabelPlace& place :
                 strip->labelPlaces(metrics, offset, strip->width())) {
                const int line = 2500 * place.index / GraphStrip::TwipsPerPixel - offset;
                ASSERT_EQ(place.x, line + 2) << "label " << place.index << ", offset " << offset;
            }
        }
        for (int offset = 0; offset <= last; offset += 7) {
            strip->offset = offset;
            strip->render(&shown, QPoint(), QRegion(band));
            int inked = 0;
            for (int x = 0; x < shown.width(); ++x) {
                inked += inkAt(x) ? 1 : 0;
            }
            ASSERT_GT(inked, 0) << "no label at offset " << offset;
            for (int x : {0, 1, shown.width() - 2, shown.width() - 1}) {
                ASSERT_FALSE(inkAt(x)) << "a label cut at x " << x << ", offset " << offset;
            }
        }
        delete window;
        window = nullptr;
    }
    QLocale::setDefault(systemLocale);
    SetLanguage(QStringLiteral("ENG"));
}

TEST_F(GraphWindowTest, ThePrintoutShowsThePeriodLabelsAndScales) {
    logItems({{1, 1}, {1, 2}});
    CalcolaUnitaLog();
    GraphChannels.LogColumn[0] = 1;
    GraphChannels.LogColumn[1] = 2;
    ASSERT_TRUE(AppendDataLogRecord(today(1), {"230.0", "0.95 IND"}));
    const QString pdf = qEnvironmentVariableIsSet("PELM_KEEP_PDF")
                            ? QStringLiteral("/tmp/graph-look.pdf")
                            : QDir(dir.path()).filePath("graph.pdf");
    setGraphPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    frmGraph& w = open();
    w.Command1()->click();
    const QString printed = test::PdfText(pdf).simplified();
    EXPECT_TRUE(printed.contains("Graph")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(ShortDateText(QDate(2026, 12, 13)) + " 00:00:00"));
    EXPECT_TRUE(printed.contains("01:00:00"));
    EXPECT_TRUE(printed.contains("Main-Measure 1 1 VERTICAL DIV.= 40 V"));
    EXPECT_TRUE(printed.contains("Main-Measure 2 1 VERTICAL DIV.= 0.20"));
    // The value scale is printed beside the strip.
    EXPECT_TRUE(printed.contains("360")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("0.80 CAP")) << printed.toStdString();
    // The window is black again afterwards.
    EXPECT_EQ(w.Picture1()->picture.pixelColor(1005, 7), QColor(Qt::black));

    // No printer: nothing printed, nothing said.
    setGraphPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
    w.Command1()->click();
    EXPECT_EQ(sim.prompts.messages(), 0);
}

// Another program reads the database while the options window's OK removes the first of two
// voltage items: the rebuild is refused and owed. The graph's first item is now the second one,
// and it draws that item's values from the field the stored table keeps them in.
TEST_F(GraphWindowTest, WhileARefusedRebuildIsOwedTheGraphDrawsEachItemsOwnValues) {
    logItems({{1, 1}, {1, 1}});
    ASSERT_TRUE(AppendDataLogRecord(today(10), {"100.0", "300.0"}));
    test::LockHolder lock;
    removeItemWhileAnotherProgramReads(1, lock);
    ASSERT_EQ(DataLogFieldCount(), 5) << "the rebuild was refused";
    GraphChannels.LogColumn[0] = 1;
    frmGraph& w = open();
    const double h = w.plotter().frame().Height;
    const int x = static_cast<int>(60000.0 * 10 / 24 / 15);
    const auto y = [h](double volts) { return static_cast<int>((h - volts * h / 400) / 15); };
    EXPECT_EQ(w.Picture1()->picture.pixelColor(x, y(300)), QColor(Qt::red));
    EXPECT_NE(w.Picture1()->picture.pixelColor(x, y(100)), QColor(Qt::red));
    ASSERT_TRUE(lock.release());
}

TEST_F(GraphWindowTest, ARebuildOfTheValueFieldsClosesTheGraph) {
    frmGraph& w = open();
    EXPECT_EQ(dataLogGraphWindow(), &w);
    ASSERT_TRUE(AddLogItem(1, 1));
    RicreaTabellaLog();
    EXPECT_EQ(dataLogGraphWindow(), nullptr);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace pelm
