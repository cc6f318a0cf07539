// The clock window of one controller never shows, nor sends, the clock read from another: its
// fields hold only what was read from the controller in use, or what the operator typed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "setup/pages/OperatorsPelms.h"
#include "sim/SimFault.h"
#include "sim/SimPelmClock.h"

namespace pelm::test {
namespace {

frmClock* openClockWindow(OperatorsPelms& pelms) {
    pelms.Word("Rtc Setup");  // shows the window, whose load asks for the first read
    pelms.Pass();
    frmClock* window = FindClockForm();
    EXPECT_TRUE(window != nullptr && window->isVisible());
    return window;
}

// Slot 1 runs on 2 March 2026 (a Monday), slot 2 on 7 January 2027 (a Thursday). Slot 1's clock
// is read and its window closed; slot 2 is picked, and its clock does not answer the read. The
// window of slot 2 must not show slot 1's date, and the minutes typed, then Transmit, must not
// carry slot 1's date or day of the week (the hidden field) into slot 2.
TEST(ClockOfAnotherController, AFailedReadShowsAndSendsNothingOfTheControllerBefore) {
    OperatorsPelms pelms;
    sim::SimController* second = pelms.installation.engine.controller(2);
    ASSERT_NE(second, nullptr);
    second->extension<sim::SimPelmClock>()->set(QDateTime(QDate(2027, 1, 7), QTime(14, 30, 0)),
                                                pelms.installation.clock.monotonicMs());

    frmClock* first = openClockWindow(pelms);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->RtcText(Day)->text(), QStringLiteral("02"));
    ASSERT_EQ(first->RtcText(Hidden)->text(), QStringLiteral("01"));
    first->close();
    pelms.Pass();
    ASSERT_EQ(FindClockForm(), nullptr);

    pelms.MakeCurrent(2);
    second->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1400));
    frmClock* window = openClockWindow(pelms);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->ValuesRead());
    for (const int k : {Day, Month, Year, Hidden}) {
        const QString shown = window->RtcText(k)->text();
        const QString before = QStringList{"", "", "", "02", "03", "01", "2026"}.at(k);
        EXPECT_NE(shown, before) << "field " << k << " shows slot 1's clock";
    }

    // The operator clicks into the minutes, types 45 and transmits.
    QTest::mouseClick(window->RtcText(Minutes), Qt::LeftButton);
    window->RtcText(Minutes)->selectAll();
    QTest::keyClicks(window->RtcText(Minutes), QStringLiteral("45"));
    pelms.Mark();
    window->TxButton()->click();
    pelms.Pass();
    const QStringList writes = pelms.Writes(2);
    for (const char* fromSlotOne : {"1403=2", "1404=3", "1405=1", "1406=26"}) {
        EXPECT_FALSE(writes.contains(QLatin1String(fromSlotOne)))
            << fromSlotOne << " went to slot 2: " << writes.join(' ').toStdString();
    }
    EXPECT_TRUE(pelms.Writes(1).isEmpty());
}

}  // namespace
}  // namespace pelm::test
