// The period dialog: what it takes from its owner, how it validates and steps the four
// boxes, and what its OK hands back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "LocalZone.h"
#include "datalog/DataLogTable.h"
#include "datalog/PeriodText.h"
#include "datalog/frmPeriod.h"
#include "support/FakeClock.h"

namespace pelm {
namespace {

// A widget that owns the four period boxes and plays the dialog's owner. Its constructor fills the
// boxes through ImpostaPeriodo, so every test starts from the period that call sets.
class OwnerWindow final : public QWidget, public PeriodOwnerWindow {
  public:
    OwnerWindow()
        : boxes_{new QLineEdit(this), new QLineEdit(this), new QLineEdit(this),
                 new QLineEdit(this)} {
        ImpostaPeriodo(boxes_);
    }
    // The dialog reads and writes these same four line edits. Their texts after OK show what the
    // dialog wrote back.
    PeriodBoxes periodBoxes() const override { return boxes_; }
    // Each OK appends one period here. Tests check both the count of calls and the limits handed
    // over.
    void periodChosen(const PeriodLimits& period) override { chosen.push_back(period); }
    QStringList texts() const {
        return {boxes_.From->text(), boxes_.FromHr->text(), boxes_.To->text(), boxes_.ToHr->text()};
    }
    std::vector<PeriodLimits> chosen;

  private:
    PeriodBoxes boxes_;
};

class PeriodTest : public ::testing::Test {
  protected:
    // Builds expected dates with the same short form the dialog writes, so the comparisons do not
    // depend on the locale's date layout.
    static QString day(int y, int m, int d) { return ShortDateText(QDate(y, m, d)); }
    QStringList texts(const frmPeriod& dialog) const {
        return {dialog.txtFrom()->text(), dialog.txtFromHr()->text(), dialog.txtTo()->text(),
                dialog.txtToHr()->text()};
    }

    // Declared before owner, so the fake clock already reads 13 December 15:20 when OwnerWindow's
    // constructor fills the boxes. In the other order, the boxes would take the real time.
    test::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(15, 20))};
    OwnerWindow owner;
};

// The boxes hold today's midnight to tomorrow's midnight under the fake clock. A dialog copies
// them only when PeriodOwner is "L"; with "X" all four boxes open empty.
TEST_F(PeriodTest, OpensWithTheOwnersPeriodOnlyForAKnownOwner) {
    const QStringList today{day(2026, 12, 13), "00:00:00", day(2026, 12, 14), "00:00:00"};
    EXPECT_EQ(owner.texts(), today);
    PeriodOwner = QStringLiteral("L");
    EXPECT_EQ(texts(frmPeriod(&owner, &owner)), today);
    PeriodOwner = QStringLiteral("X");
    EXPECT_EQ(texts(frmPeriod(&owner, &owner)), (QStringList{"", "", "", ""}));
}

// The four typed texts (from date, from time, to date, to time) and what the boxes hold after
// ValidDate and then ValidTime.
struct ValidationCase {
    const char* name;
    QStringList typed;
    QStringList validated;
};

TEST_F(PeriodTest, ValidationResetsOnlyWhatDoesNotRead) {
    const QString d1 = day(2026, 3, 2);
    const QString d2 = day(2026, 3, 9);
    const QString today = day(2026, 12, 13);
    const QString tomorrow = day(2026, 12, 14);
    // Only an unreadable box is reset: a bad start date becomes today, a bad end date becomes
    // tomorrow, and a bad time becomes 00:00:00. Partial times are completed, as "7:5" becomes
    // "07:05:00" and "23" becomes "23:00:00".
    const ValidationCase cases[] = {
        {"all valid, times completed", {d1, "7:5", d2, "23"}, {d1, "07:05:00", d2, "23:00:00"}},
        // A bad start stops there: the end is looked at next time.
        {"bad start date",
         {"abc", "01:00:00", "xyz", "02:00:00"},
         {today, "01:00:00", "xyz", "02:00:00"}},
        {"bad end date",
         {d1, "01:00:00", "31/31/31", "02:00:00"},
         {d1, "01:00:00", tomorrow, "02:00:00"}},
        {"bad start time", {d1, "25:00:00", d2, "99"}, {d1, "00:00:00", d2, "99"}},
        {"bad end time", {d1, "10:00:00", d2, "noon"}, {d1, "10:00:00", d2, "00:00:00"}},
    };
    PeriodOwner = QStringLiteral("L");
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        frmPeriod dialog(&owner, &owner);
        dialog.txtFrom()->setText(c.typed[0]);
        dialog.txtFromHr()->setText(c.typed[1]);
        dialog.txtTo()->setText(c.typed[2]);
        dialog.txtToHr()->setText(c.typed[3]);
        dialog.ValidDate();
        dialog.ValidTime();
        EXPECT_EQ(texts(dialog), c.validated);
    }
}

// Buttons 0 to 3 step from date, from time, to date and to time. Trace: 31 January plus a day
// gives 1 February. From time 00:00 back an hour gives 23:00, but the from date stays on the 13th
// until button 0 moves it to the 12th. So wrapping the hour never touches the date box.
TEST_F(PeriodTest, StepsMoveOneBoxByADayOrAnHour) {
    PeriodOwner = QStringLiteral("L");
    frmPeriod dialog(&owner, &owner);
    dialog.txtTo()->setText(day(2026, 1, 31));
    dialog.stepButton(2, true)->click();   // end date across the month end
    dialog.stepButton(1, false)->click();  // start time back from midnight wraps
    dialog.stepButton(0, false)->click();  // start date back
    dialog.stepButton(3, true)->click();   // end time on
    EXPECT_EQ(texts(dialog),
              (QStringList{day(2026, 12, 12), "23:00:00", day(2026, 2, 1), "01:00:00"}));
}

// A start after the end is neither swapped nor refused. The owner receives 20 December 06:30 to 14
// December 00:00, and its boxes show the same.
TEST_F(PeriodTest, OkHandsTheOwnerThePeriodEvenWhenItRunsBackwards) {
    PeriodOwner = QStringLiteral("L");
    auto* dialog = ShowPeriodDialog(&owner, &owner, QStringLiteral("L"));
    dialog->txtFrom()->setText(day(2026, 12, 20));
    dialog->txtFromHr()->setText("06:30:00");
    dialog->cmdOK_Click();
    ASSERT_EQ(owner.chosen.size(), 1U);
    EXPECT_EQ(owner.chosen[0].Start, QDateTime(QDate(2026, 12, 20), QTime(6, 30)));
    EXPECT_EQ(owner.chosen[0].End, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    EXPECT_EQ(owner.texts(),
              (QStringList{day(2026, 12, 20), "06:30:00", day(2026, 12, 14), "00:00:00"}));
}

// A skipped local time maps to the first instant after the gap. In Rome, 02:00, 02:30 and 02:59:59
// all become 01:00Z, which is 03:00 summer time, while 03:30 becomes 01:30Z. The October case is
// an hour before the fallback, still at UTC+2.
TEST(LocalMoment, ATimeTheClockSkipsIsTheFirstTimeAfterTheGap) {
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
        const char* utc;  // the moment taken
    };
    const QDate rome(2026, 3, 29);  // 02:00 becomes 03:00
    const Case cases[] = {
        {"Europe/Rome", rome, QTime(1, 59, 59), "2026-03-29T00:59:59Z"},
        {"Europe/Rome", rome, QTime(2, 0), "2026-03-29T01:00:00Z"},
        {"Europe/Rome", rome, QTime(2, 30), "2026-03-29T01:00:00Z"},
        {"Europe/Rome", rome, QTime(2, 59, 59), "2026-03-29T01:00:00Z"},
        {"Europe/Rome", rome, QTime(3, 0), "2026-03-29T01:00:00Z"},
        {"Europe/Rome", rome, QTime(3, 30), "2026-03-29T01:30:00Z"},
        {"Europe/Rome", QDate(2026, 10, 25), QTime(1, 30), "2026-10-24T23:30:00Z"},
        // Midnight skipped: the day starts at 01:00.
        {"America/Santiago", QDate(2026, 9, 6), QTime(0, 0), "2026-09-06T04:00:00Z"},
        // A whole day skipped.
        {"Pacific/Apia", QDate(2011, 12, 30), QTime(12, 0), "2011-12-30T10:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.time.toString().toStdString());
        // The zone is set only for the body of this loop, so each case reads its own zone's rules.
        const test::LocalZone zone(c.zone);
        const QDateTime moment = LocalMoment(c.date, c.time);
        ASSERT_TRUE(moment.isValid());
        EXPECT_EQ(moment.toUTC().toString(Qt::ISODate), QLatin1String(c.utc));
    }
}

// Both limits fall in Rome's spring gap and read as 03:00. The owner's boxes are rewritten to show
// the time actually taken.
TEST_F(PeriodTest, APeriodInTheGapReadsAsTheFirstTimeAfterIt) {
    const test::LocalZone zone("Europe/Rome");
    const QString sunday = day(2026, 3, 29);
    PeriodOwner = QStringLiteral("L");
    auto* dialog = ShowPeriodDialog(&owner, &owner, QStringLiteral("L"));
    dialog->txtFrom()->setText(sunday);
    dialog->txtFromHr()->setText("02:30:00");
    dialog->txtTo()->setText(sunday);
    dialog->txtToHr()->setText("02:45:00");
    dialog->cmdOK_Click();
    ASSERT_EQ(owner.chosen.size(), 1U);
    const QDateTime three(QDate(2026, 3, 29), QTime(3, 0));
    EXPECT_EQ(owner.chosen[0].Start, three);
    EXPECT_EQ(owner.chosen[0].End, three);
    EXPECT_EQ(owner.texts(), (QStringList{sunday, "03:00:00", sunday, "03:00:00"}));

    // A day whose midnight is skipped starts at the first time it has.
    const test::LocalZone chile("America/Santiago");
    // At noon on a Santiago day whose midnight is skipped, the default period starts at 01:00
    // local (04:00Z). It runs to the next midnight, so it lasts 23 hours, not 24.
    clock.setNow(QDateTime(QDate(2026, 9, 6), QTime(12, 0)));
    const DataLogPeriod today = DefaultDataLogPeriod();
    ASSERT_TRUE(today.From.isValid());
    EXPECT_EQ(today.From.toUTC().toString(Qt::ISODate), "2026-09-06T04:00:00Z");
    EXPECT_EQ(today.From.secsTo(today.To), 23 * 3600);
}

// Dates before 2000, near the clock's year and decades later must all read back unchanged from the
// short text.
TEST_F(PeriodTest, DatesKeepTheirCenturyThroughTheShortForm) {
    for (const QDate& date : {QDate(1999, 12, 31), QDate(2026, 2, 28), QDate(2070, 1, 1)}) {
        EXPECT_EQ(ReadShortDate(ShortDateText(date)), date);
    }
}

}  // namespace
}  // namespace pelm
