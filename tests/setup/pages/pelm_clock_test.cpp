#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "setup/pages/ClockAndCustomFixture.h"
#include "setup/pages/PelmClock.h"
#include "setup/pages/frmClock.h"
#include "sim/SimFault.h"
#include "sim/SimPelmClock.h"
#include "support/SimInstallation.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using Texts = std::array<QString, kClockFields>;

// Register order: seconds, minutes, hours, day, month, hidden field, year.
Texts InRegisterOrder(const char* day, const char* month, const char* year, const char* hours,
                      const char* minutes, const char* seconds, const char* hidden = "01") {
    return {QString::fromLatin1(seconds), QString::fromLatin1(minutes), QString::fromLatin1(hours),
            QString::fromLatin1(day),     QString::fromLatin1(month),   QString::fromLatin1(hidden),
            QString::fromLatin1(year)};
}

class PelmClockTest : public ClockAndCustomFixture {
  protected:
    ~PelmClockTest() override {
        while (frmClock* form = FindClockForm()) {
            delete form;
        }
        ClockRegisters = {};
    }

    // The window as the show request leaves it: loaded, shown, its first read asked for.
    frmClock* OpenClock() {
        auto* form = qobject_cast<frmClock*>(Create_frmClock());
        form->show();
        return form;
    }

    sim::SimPelmClock& SimClock() { return *pelm_->extension<sim::SimPelmClock>(); }

    // Day, month, year, hours, minutes, seconds as the window shows them, then the hidden field.
    static QStringList Shown(const frmClock* form) {
        QStringList out;
        for (int k : {Day, Month, Year, Hours, Minutes, Seconds, Hidden}) {
            out << form->RtcText(k)->text();
        }
        return out;
    }

    static void Type(frmClock* form, const Texts& texts) {
        for (int k = 0; k < kClockFields; ++k) {
            form->RtcText(k)->setText(texts[static_cast<size_t>(k)]);
        }
    }
};

TEST_F(PelmClockTest, ReadShowsTheLowByteOfEachRegister) {
    frmClock* form = OpenClock();
    EXPECT_TRUE(PendingRequests.RtcRead);
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 800);
    EXPECT_FALSE(form->RtcText(Hidden)->isVisible());

    LeggoDev_Rtc();
    EXPECT_EQ(Requests(), QStringList{"4:1400x7"});
    EXPECT_EQ(Shown(form), (QStringList{"02", "03", "2026", "09", "58", "21", "01"}));
    EXPECT_EQ(ClockRegisters, (std::array<int16_t, kClockFields>{21, 58, 9, 2, 3, 1, 26}));

    // Bits in the high bytes are not part of the fields: 0x0117 reads as 23.
    SimClock().set(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 5)), clock_.monotonicMs());
    SimClock().setHighByte(0x01);
    LeggoDev_Rtc();
    EXPECT_EQ(Shown(form), (QStringList{"31", "12", "2024", "23", "59", "05", "02"}));

    // A failed read shows the last values read again.
    ClearRecords();
    form->RtcText(Day)->setText(QStringLiteral("xx"));
    LetTimeOutPassAt(4, 0x1400);
    LeggoDev_Rtc();
    EXPECT_EQ(Requests(), QStringList{"4:1400x7"});
    EXPECT_EQ(Shown(form), (QStringList{"31", "12", "2024", "23", "59", "05", "02"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(PelmClockTest, TransmitWritesEveryFieldThenTheApplyCommand) {
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    form->StopRefresh();
    Type(form, InRegisterOrder("29", "02", "2028", "13", "07", "45", "01"));
    form->TxButton_Click();
    EXPECT_TRUE(PendingRequests.RtcWrite);
    ClearRecords();

    EXPECT_TRUE(ScrivoDev_Rtc());
    EXPECT_EQ(Requests(), (QStringList{"6:1400=45", "6:1401=7", "6:1402=13", "6:1403=29",
                                       "6:1404=2", "6:1405=1", "6:1406=28", "6:3008=1"}));
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(SimClock().applies(), 1);
    EXPECT_TRUE(form->Refreshing());

    clock_.advance(2000);
    LeggoDev_Rtc();
    EXPECT_EQ(Shown(form), (QStringList{"29", "02", "2028", "13", "07", "47", "01"}));
}

TEST_F(PelmClockTest, ImpossibleDatesAndTimesAreRefused) {
    struct Case {
        Texts texts;
        bool valid;
    };
    const Case cases[] = {
        {InRegisterOrder("29", "02", "2024", "23", "59", "59"), true},
        {InRegisterOrder("1", "1", "2000", "0", "0", ""), true},  // an empty field is 0
        {InRegisterOrder("31", "12", "2255", "00", "00", "00"), true},
        {InRegisterOrder("07 ", "06", "2030", "12", "00", "00"), true},
        {InRegisterOrder("29", "02", "2025", "12", "00", "00"), false},
        {InRegisterOrder("31", "04", "2026", "12", "00", "00"), false},
        {InRegisterOrder("00", "04", "2026", "12", "00", "00"), false},
        {InRegisterOrder("xx", "04", "2026", "12", "00", "00"), false},
        {InRegisterOrder("10", "13", "2026", "12", "00", "00"), false},
        {InRegisterOrder("10", "00", "2026", "12", "00", "00"), false},
        {InRegisterOrder("10", "04", "2026", "24", "00", "00"), false},
        {InRegisterOrder("10", "04", "2026", "25", "00", "00"), false},
        {InRegisterOrder("10", "04", "2026", "12", "60", "00"), false},
        {InRegisterOrder("10", "04", "2026", "12", "-1", "00"), false},
        {InRegisterOrder("10", "04", "2026", "12", "00", "61"), false},
        {InRegisterOrder("10", "04", "2026", "12", "00", "12.5"), false},
        {InRegisterOrder("10", "04", "1999", "12", "00", "00"), false},
        {InRegisterOrder("10", "04", "2256", "12", "00", "00"), false},
        {InRegisterOrder("10", "04", "", "12", "00", "00"), false},
        {InRegisterOrder("10", "04", "40000", "12", "00", "00"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockFromTexts(c.texts).has_value(), c.valid)
            << c.texts[Day].toStdString() << "/" << c.texts[Month].toStdString() << "/"
            << c.texts[Year].toStdString() << " " << c.texts[Hours].toStdString() << ":"
            << c.texts[Minutes].toStdString() << ":" << c.texts[Seconds].toStdString();
    }

    // Refused in the window: nothing is sent, the fields keep what was typed and the refresh
    // stays off so that it can be mended.
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    form->StopRefresh();
    Type(form, InRegisterOrder("10", "04", "2026", "25", "00", "00"));
    ClearRecords();
    EXPECT_FALSE(ScrivoDev_Rtc());
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Messages(), QStringList{Message(104, 8021)});
    EXPECT_EQ(form->RtcText(Hours)->text(), QStringLiteral("25"));
    EXPECT_FALSE(form->Refreshing());
    EXPECT_EQ(SimClock().applies(), 0);
}

TEST_F(PelmClockTest, TheClockTakesNothingUnlessEveryWriteSucceeded) {
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    form->StopRefresh();
    Type(form, InRegisterOrder("15", "08", "2027", "06", "30", "00"));
    ClearRecords();
    pelm_->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x1403));
    EXPECT_FALSE(ScrivoDev_Rtc());
    EXPECT_EQ(Requests(), (QStringList{"6:1400=0", "6:1401=30", "6:1402=6", "6:1403=15"}));
    EXPECT_EQ(Messages(), QStringList{Message(104, 3713)});
    EXPECT_EQ(SimClock().applies(), 0);
    EXPECT_TRUE(form->Refreshing());

    // A refused apply command is a failure too.
    pelm_->clearFaults();
    ClearRecords();
    pelm_->addFault(sim::Fault::exception(4).onRegister(0x3008));
    EXPECT_FALSE(ScrivoDev_Rtc());
    EXPECT_EQ(Requests().size(), 8);
    EXPECT_EQ(Messages(), QStringList{Message(104, 3713)});
}

TEST_F(PelmClockTest, EditingAFieldStopsTheRefreshUntilTheWrite) {
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    form->Timer1_Timer();
    EXPECT_TRUE(PendingRequests.RtcRead);

    // Typing stops the refresh and withdraws the read already asked for.
    QTest::keyClicks(form->RtcText(Minutes), QStringLiteral("7"));
    EXPECT_FALSE(form->Refreshing());
    EXPECT_FALSE(PendingRequests.RtcRead);
    const QString typed = form->RtcText(Minutes)->text();

    // A read that was under way stores the clock but leaves the fields alone.
    SimClock().set(QDateTime(QDate(2026, 3, 2), QTime(11, 11, 11)), clock_.monotonicMs());
    LeggoDev_Rtc();
    EXPECT_EQ(ClockRegisters[Minutes], 11);
    EXPECT_EQ(form->RtcText(Minutes)->text(), typed);

    // The write brings the refresh back.
    Type(form, InRegisterOrder("02", "03", "2026", "11", "47", "00"));
    EXPECT_TRUE(ScrivoDev_Rtc());
    EXPECT_TRUE(form->Refreshing());

    // Moving into a field does not stop it; a click into one does.
    form->RtcText(Hours)->setFocus();
    EXPECT_TRUE(form->Refreshing());
    QTest::mouseClick(form->RtcText(Day), Qt::LeftButton);
    EXPECT_FALSE(form->Refreshing());

    // A pending write holds the refresh's reads back.
    form->StartRefresh();
    PendingRequests = {};
    PendingRequests.RtcWrite = true;
    form->Timer1_Timer();
    EXPECT_FALSE(PendingRequests.RtcRead);
}

// A time typed and not transmitted goes by no way out without the question of the setup pages
// (102): No keeps the window with the typed time, Yes lets it go. Once written, the window shows
// the controller's clock again and nothing is asked.
TEST_F(PelmClockTest, EveryWayOutAsksBeforeATypedTimeIsLost) {
    const QString dropEdits = GetText(102) + QStringLiteral(": ") + GetText(500);
    const std::pair<const char*, std::function<void(frmClock&)>> ways[] = {
        {"close box", [](frmClock& w) { w.close(); }},
        {"Esc", [](frmClock& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        const QPointer<frmClock> form = OpenClock();
        LeggoDev_Rtc();
        QTest::keyClicks(form->RtcText(Minutes), QStringLiteral("7"));
        prompts_.shown.clear();
        prompts_.answer(PromptAnswer::No);
        leave(*form);
        EXPECT_EQ(Questions(), QStringList{dropEdits});
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        prompts_.answer(PromptAnswer::Yes);
        leave(*form);
        EXPECT_TRUE(form == nullptr || !form->isVisible());
        delete form.data();
    }
    const QPointer<frmClock> form = OpenClock();
    LeggoDev_Rtc();
    QTest::keyClicks(form->RtcText(Minutes), QStringLiteral("7"));
    Type(form, InRegisterOrder("02", "03", "2026", "11", "47", "00"));
    ASSERT_TRUE(ScrivoDev_Rtc());
    prompts_.shown.clear();
    form->close();
    EXPECT_TRUE(Questions().isEmpty());
    EXPECT_TRUE(form == nullptr || !form->isVisible());
}

// Enter after typing into a field sends the typed time, not the PC's; while the window shows the
// controller's clock Enter still means Auto set.
TEST_F(PelmClockTest, EnterSendsTheFieldsBeingEdited) {
    UserLogin = true;
    clock_.setNow(QDateTime(QDate(2027, 7, 4), QTime(8, 9, 3)));
    frmClock* form = OpenClock();
    form->Form_Activate();
    LeggoDev_Rtc();
    const QStringList read = Shown(form);
    PendingRequests = {};

    QTest::mouseClick(form->RtcText(Minutes), Qt::LeftButton);
    QTest::keyClick(form->RtcText(Minutes), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->RtcText(Minutes), QStringLiteral("45"));
    QTest::keyClick(form->RtcText(Minutes), Qt::Key_Return);
    EXPECT_TRUE(PendingRequests.RtcWrite);
    QStringList typed = read;
    typed[4] = QStringLiteral("45");
    EXPECT_EQ(Shown(form), typed) << "Enter must not put the PC's time into the fields";

    // Served as the dispatcher serves it: taken, then written.
    EXPECT_TRUE(TakeRequest(PendingRequests.RtcWrite));
    ClearRecords();
    EXPECT_TRUE(ScrivoDev_Rtc());
    ASSERT_GE(Requests().size(), 2);
    EXPECT_EQ(Requests()[1], QStringLiteral("6:1401=45"));

    // The write brings the controller's clock back into the fields, and Enter to Auto set.
    PendingRequests = {};
    QTest::keyClick(form->RtcText(Hours), Qt::Key_Return);
    EXPECT_TRUE(PendingRequests.RtcWrite);
    EXPECT_EQ(Shown(form).mid(0, 6), (QStringList{"04", "07", "2027", "08", "09", "03"}));
}

TEST_F(PelmClockTest, AutoSetSendsThePcTimeAndKeepsTheHiddenField) {
    UserLogin = true;
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    clock_.setNow(QDateTime(QDate(2027, 7, 4), QTime(8, 9, 3)));
    PendingRequests.RtcRead = true;
    form->AutoButton_Click();
    EXPECT_EQ(Shown(form), (QStringList{"04", "07", "2027", "08", "09", "03", "01"}));
    EXPECT_TRUE(PendingRequests.RtcWrite);
    EXPECT_FALSE(PendingRequests.RtcRead);

    ClearRecords();
    EXPECT_TRUE(ScrivoDev_Rtc());
    EXPECT_EQ(Requests(), (QStringList{"6:1400=3", "6:1401=9", "6:1402=8", "6:1403=4", "6:1404=7",
                                       "6:1405=1", "6:1406=27", "6:3008=1"}));
    LeggoDev_Rtc();
    EXPECT_EQ(Shown(form), (QStringList{"04", "07", "2027", "08", "09", "03", "01"}));
}

TEST_F(PelmClockTest, TheLoginEnablesTransmitAndAutoSet) {
    frmClock* form = OpenClock();
    form->Form_Activate();
    EXPECT_FALSE(form->TxButton()->isEnabled());
    EXPECT_FALSE(form->AutoButton()->isEnabled());
    EXPECT_TRUE(form->AutoButton()->isDefault());

    UserLogin = true;
    form->Form_Activate();
    EXPECT_TRUE(form->TxButton()->isEnabled());
    EXPECT_TRUE(form->AutoButton()->isEnabled());
    EXPECT_EQ(form->focusWidget(), form->AutoButton());

    // Enter in a field presses Auto set.
    PendingRequests = {};
    QTest::keyClick(form->RtcText(Day), Qt::Key_Return);
    EXPECT_TRUE(PendingRequests.RtcWrite);
}

TEST_F(PelmClockTest, OnlyAnOpenWindowOfAPelmIsWritten) {
    frmClock* form = OpenClock();
    LeggoDev_Rtc();
    QTest::keyClick(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FindClockForm(), nullptr);
    ClearRecords();
    EXPECT_FALSE(ScrivoDev_Rtc());
    SimClock().set(QDateTime(QDate(2026, 5, 1), QTime(1, 2, 3)), clock_.monotonicMs());
    LeggoDev_Rtc();  // only stores the registers
    EXPECT_EQ(Requests(), QStringList{"4:1400x7"});
    EXPECT_EQ(ClockRegisters[Day], 1);

    UseInstrument(3, 10);
    OpenClock();
    ClearRecords();
    LeggoDev_Rtc();
    EXPECT_FALSE(ScrivoDev_Rtc());
    EXPECT_TRUE(Requests().isEmpty());
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// The caption shows whole at the opening size in every language: the title bar holds it beside
// the window's icon and three of the desktop's buttons, and the controls stay inside the window.
TEST(PelmClockWindow, CaptionShowsWholeInEveryLanguage) {
    const InstallationRecords shipped;
    for (const char* language : {"ENG", "ITA", "FRA", "DEU", "ESP"}) {
        SCOPED_TRACE(language);
        SetLanguage(QLatin1String(language));
        const std::unique_ptr<QWidget> window(Create_frmClock());
        ASSERT_EQ(window->windowTitle(), GetText(2168));
        QFont bold = window->font();
        bold.setBold(true);
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_GE(window->width(),
                  QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 4 * titleBar);
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            if (control->isWindow() || control->isHidden()) {
                continue;
            }
            const QRect place(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window->rect().contains(place)) << control->objectName().toStdString();
        }
    }
    SetLanguage(QStringLiteral("ENG"));
    ClockRegisters = {};
    PendingRequests = {};
}

}  // namespace
}  // namespace pelm::test
