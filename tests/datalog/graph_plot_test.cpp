// The graph's arithmetic: scales per quantity, the y of stored values, and the geometry the
// plotter draws for small fixtures, including the reduction of dense records.
#include <gtest/gtest.h>

#include <QColor>

#include "datalog/GraphPlot.h"
#include "datalog/GraphScale.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

TEST(RoundScaleStep, RoundsUpToAStepOfTheDecade) {
    const std::pair<double, double> cases[] = {
        {0.2, 0.2}, {0.55, 0.6},          {1.05, 1.5}, {6.25, 7.5},  {40.5, 50}, {69.28, 75},
        {92, 100},  {333.3, 400},         {0, 0.05},   {0.03, 0.05}, {2, 2},     {20000, 20000},
        {-3, 1},    {12345678, 15000000},
    };
    for (const auto& [value, step] : cases) {
        EXPECT_NEAR(RoundScaleStep(value), step, step * 1e-9) << value;
    }
}

struct ScaleCase {
    const char* quantity;
    int divisions;
    const char* perDivision;
    const char* unit;
};

TEST(GraphScale, EachQuantityHasItsUnitAndFullScale) {
    InstrumentTable[4] = {};
    InstrumentTable[4].VoltageFullScale = 400;
    InstrumentTable[4].CtPrimary = 250;
    InstrumentTable[4].NominalPower = 20000;
    const ScaleCase cases[] = {
        {"VOLT", 10, "40", "V"},      {"VOLT", 20, "20", "V"},   {"VOLT", 5, "90", "V"},
        {"CURR", 10, "25", "A"},      {"COSFI", 10, "0.20", ""}, {"PF", 20, "0.10", ""},
        {"SETPOINT", 5, "0.40", ""},  {"VAR", 10, "2", "Mvar"},  {"DELTAKVAR", 20, "1", "Mvar"},
        {"W", 10, "2", "MW"},         {"VA", 10, "2", "MVA"},    {"OVRL", 10, "25", "%"},
        {"TEMP", 10, "10", "°"},      {"HARM", 40, "2.5", "%"},  {"TRIM1", 10, "2", "Kvar"},
        {"PWRSTEP", 10, "2", "Kvar"},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " / " + std::to_string(c.divisions));
        const GraphChannelScale scale =
            ScaleForQuantity(QString::fromLatin1(c.quantity), 4, c.divisions, 0);
        EXPECT_EQ(scale.PerDivisionText, QString::fromLatin1(c.perDivision));
        EXPECT_EQ(scale.Unit, QString::fromUtf8(c.unit));
    }
    // A voltage full scale of 10000 V and more is counted in kV; an unknown quantity keeps the
    // full scale it had, without unit.
    InstrumentTable[4].VoltageFullScale = 16000;
    EXPECT_EQ(ScaleForQuantity("VOLT", 4, 10, 0).Unit, "kV");
    EXPECT_EQ(ScaleForQuantity("VOLT", 4, 10, 0).PerDivisionText, "2");
    const GraphChannelScale other = ScaleForQuantity("FREQ", 4, 10, 55);
    EXPECT_EQ(other.FullScale, 55.0F);
    EXPECT_EQ(other.PerDivisionText, "6");
    EXPECT_EQ(other.Unit, "");
    InstrumentTable[4] = {};
}

TEST(ValueAxisLabels, TheLinesCarryTheScaleOfTheChannel) {
    using Labels = std::array<QString, GraphDivisions + 1>;
    struct Case {
        const char* quantity;
        double perDivision;
        Labels labels;  // top line first
    };
    const Case cases[] = {
        {"VOLT", 40, {"400", "360", "320", "280", "240", "200", "160", "120", "80", "40", "0"}},
        {"HARM",
         2.5,
         {"25.0", "22.5", "20.0", "17.5", "15.0", "12.5", "10.0", "7.5", "5.0", "2.5", "0.0"}},
        {"PF",
         0.2,
         {"0.00 CAP", "0.20 CAP", "0.40 CAP", "0.60 CAP", "0.80 CAP", "1.00", "0.80 IND",
          "0.60 IND", "0.40 IND", "0.20 IND", "0.00 IND"}},
        {"COSFI",
         0.05,
         {"0.75 CAP", "0.80 CAP", "0.85 CAP", "0.90 CAP", "0.95 CAP", "1.00", "0.95 IND",
          "0.90 IND", "0.85 IND", "0.80 IND", "0.75 IND"}},
        {"DELTAKVAR", 2, {"10", "8", "6", "4", "2", "0", "-2", "-4", "-6", "-8", "-10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(ValueAxisLabels(QString::fromLatin1(c.quantity), c.perDivision), c.labels);
    }
}

struct YCase {
    const char* name;
    const char* quantity;
    QVariant value;
    double yScale;
    double y;
};

TEST(GraphValueY, ValuesStandWhereTheirQuantityPutsThem) {
    const double h = 3000;
    const YCase cases[] = {
        {"power factor CAP above the middle", "COSFI", "0.95 CAP", 1500, 1425},
        {"power factor IND below the middle", "PF", "0.95 IND", 1500, 1575},
        {"a decimal comma is read", "COSFI", "0,95 CAP", 1500, 1425},
        {"delta kvar positive above", "DELTAKVAR", "12.5", 40, 1000},
        {"delta kvar negative below", "DELTAKVAR", "-12.5", 40, 2000},
        {"magnitude from the bottom", "VOLT", "230.0", 3, 2310},
        {"a negative value at its magnitude", "CURR", "-100", 3, 2700},
        {"the unit is dropped", "VOLT", "230.0 V", 3, 2310},
        {"zero just above the edge", "VOLT", "0.0", 3, 2975},
        {"no value on the edge", "VOLT", QVariant(), 3, 3000},
        {"empty on the edge", "VOLT", "", 3, 3000},
        {"far above the top is clipped", "VOLT", "99999", 3, -100},
    };
    for (const YCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(GraphValueY(QString::fromLatin1(c.quantity), c.value, c.yScale, h), c.y);
    }
}

// What the plotter drew.
class RecordingCanvas final : public GraphCanvas {
  public:
    struct Mark {
        bool dot;
        QPointF from;
        QPointF to;
        QColor colour;
        bool operator==(const Mark&) const = default;
    };
    void line(QPointF from, QPointF to, const QColor& colour) override {
        marks.push_back({false, from, to, colour});
    }
    void dot(QPointF at, const QColor& colour) override { marks.push_back({true, at, at, colour}); }
    std::vector<Mark> marks;
};

void PrintTo(const RecordingCanvas::Mark& m, std::ostream* os) {
    *os << (m.dot ? "dot " : "line ") << "(" << m.from.x() << "," << m.from.y() << ")-(" << m.to.x()
        << "," << m.to.y() << ") " << m.colour.name().toStdString();
}

class PlotterTest : public ::testing::Test {
  protected:
    // One day on 86400 twips: one twip per second, a gap beyond 50 s (interval 10 s).
    PlotterTest() {
        frame.Width = 86400;
        frame.Height = 1000;
        frame.Start = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        frame.End = frame.Start.addDays(1);
        frame.IntervalSeconds = 10;
        frame.TwipsPerPixel = 15;
    }
    GraphPlotter plotter(double yScale = 1) {
        return GraphPlotter(frame, {{1, "VOLT", yScale, Qt::red, Qt::darkRed}});
    }
    void add(GraphPlotter& p, int second, const QVariant& value) {
        p.add(frame.Start.toMSecsSinceEpoch() + 1000LL * second, {value}, canvas);
    }
    using Mark = RecordingCanvas::Mark;
    static Mark line(double x1, double y1, double x2, double y2, const QColor& c) {
        return {false, {x1, y1}, {x2, y2}, c};
    }
    static Mark dot(double x, double y, const QColor& c) { return {true, {x, y}, {x, y}, c}; }

    GraphFrame frame;
    RecordingCanvas canvas;
};

TEST_F(PlotterTest, PointsAreJoinedAndGapsBridgedInTheGapColour) {
    GraphPlotter p = plotter();
    add(p, 20, 100);          // within the gap width of the left edge: a dot
    add(p, 40, 200);          // joined
    add(p, 140, 300);         // 100 s later: a gap line, then a dot
    add(p, 160, QVariant());  // no value: down to the edge
    p.flush(canvas);
    EXPECT_EQ(canvas.marks, (std::vector<Mark>{
                                dot(20, 900, Qt::red),
                                line(20, 900, 40, 800, Qt::red),
                                line(40, 800, 140, 700, Qt::darkRed),
                                dot(140, 700, Qt::red),
                                line(140, 700, 160, 1000, Qt::red),
                            }));
}

TEST_F(PlotterTest, NothingIsDrawnBeforeTheFirstRecord) {
    // Logging began an hour into the period: no line leads in from the left edge.
    GraphPlotter p = plotter();
    add(p, 3600, 250);
    add(p, 3700, 300);  // a gap between two records is still bridged
    EXPECT_EQ(canvas.marks,
              (std::vector<Mark>{dot(3600, 750, Qt::red), line(3600, 750, 3700, 700, Qt::darkRed),
                                 dot(3700, 700, Qt::red)}));

    // The first record appended to a period that had none is a dot too.
    canvas.marks.clear();
    GraphPlotter empty = plotter();
    empty.flush(canvas);
    add(empty, 7200, 100);
    EXPECT_EQ(canvas.marks, (std::vector<Mark>{dot(7200, 900, Qt::red)}));
}

TEST_F(PlotterTest, NegativeStretchesAlternateGreyAndColour) {
    frame.Height = 2000;
    GraphPlotter p(frame, {{1, "DELTAKVAR", 1, Qt::green, Qt::darkGreen}});
    const QColor grey(0x80, 0x80, 0x80);
    add(p, 30, -10);
    add(p, 60, -10);   // 60 mod 200 is not above 100: coloured
    add(p, 150, -10);  // gap (90 s) is a gap line
    add(p, 170, -10);  // 170 mod 200 > 100: grey
    add(p, 200, 10);   // positive: coloured
    p.flush(canvas);
    EXPECT_EQ(canvas.marks, (std::vector<Mark>{
                                dot(30, 1010, Qt::green),
                                line(30, 1010, 60, 1010, Qt::green),
                                line(60, 1010, 150, 1010, Qt::darkGreen),
                                dot(150, 1010, Qt::green),
                                line(150, 1010, 170, 1010, grey),
                                line(170, 1010, 200, 990, Qt::green),
                            }));
}

TEST_F(PlotterTest, DenseRecordsReduceToOneSpanPerPixelColumnKeepingTheExtremes) {
    // Ten days on the same strip: 86,400 records, one per twip, 15 per pixel.
    frame.End = frame.Start.addDays(10);
    GraphPlotter p = plotter();
    const int records = 10 * 8640;
    for (int r = 0; r < records; ++r) {
        // A flat 100 with one spike of 900 and one dip to 0 (drawn at 25).
        int value = 100;
        if (r == 30000) {
            value = 900;
        } else if (r == 60000) {
            value = 0;
        }
        add(p, 10 * r, value);
    }
    p.flush(canvas);
    // A handful of marks per pixel column at most, not one per record.
    EXPECT_LT(canvas.marks.size(), 3 * 86400 / 15);
    double top = 1000;
    double bottom = 0;
    for (const Mark& m : canvas.marks) {
        top = std::min({top, m.from.y(), m.to.y()});
        bottom = std::max({bottom, m.from.y(), m.to.y()});
    }
    EXPECT_DOUBLE_EQ(top, 100);     // the spike
    EXPECT_DOUBLE_EQ(bottom, 975);  // the dip
}

TEST_F(PlotterTest, AnAppendJoinsTheCurveOfThePreviousDraw) {
    GraphPlotter p = plotter();
    add(p, 10, 100);
    add(p, 40, 100);
    p.flush(canvas);
    canvas.marks.clear();
    add(p, 70, 400);
    p.flush(canvas);
    EXPECT_EQ(canvas.marks, (std::vector<Mark>{line(40, 900, 70, 600, Qt::red)}));
    EXPECT_DOUBLE_EQ(p.lastX(), 70);
}

}  // namespace
}  // namespace pelm
