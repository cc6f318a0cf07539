// A setup window left open while the operator picks another controller shows nothing of the
// controller before once it reads from the new one: a read that fails there empties what the
// window showed, rather than leave the first controller's values on show as the new one's.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>

#include <memory>

#include "setup/pages/OperatorsPelms.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "sim/SimPelmClock.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

// Slot 1 runs on 2 March 2026, slot 2 on 7 January 2027. The clock window reads slot 1 and
// stays open; slot 2 is picked, and its clock refuses the read that the window's refresh asks.
TEST(WindowsOverAPick, TheClockWindowShowsNothingOfTheControllerBefore) {
    OperatorsPelms pelms;
    sim::SimController* second = pelms.installation.engine.controller(2);
    ASSERT_NE(second, nullptr);
    second->extension<sim::SimPelmClock>()->set(QDateTime(QDate(2027, 1, 7), QTime(14, 30, 0)),
                                                pelms.installation.clock.monotonicMs());
    pelms.Word("Rtc Setup");
    pelms.Pass();
    frmClock* window = FindClockForm();
    ASSERT_TRUE(window != nullptr && window->isVisible());
    ASSERT_EQ(window->RtcText(Day)->text(), QStringLiteral("02"));

    pelms.MakeCurrent(2);
    second->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1400));
    window->Timer1_Timer();  // the refresh
    pelms.Pass();
    ASSERT_EQ(FindClockForm(), window);
    EXPECT_FALSE(window->ValuesRead());
    for (const int k : {Day, Month, Year, Hidden}) {
        EXPECT_TRUE(window->RtcText(k)->text().isEmpty())
            << "field " << k << " shows " << window->RtcText(k)->text().toStdString();
    }

    // Once slot 2 answers, the window shows its clock.
    second->clearFaults();
    window->Timer1_Timer();
    pelms.Pass();
    EXPECT_TRUE(window->ValuesRead());
    EXPECT_EQ(window->RtcText(Day)->text(), QStringLiteral("07"));
    EXPECT_EQ(window->RtcText(Year)->text(), QStringLiteral("2027"));
}

// Slot 1 holds CU01 = 44, slot 2 CU01 = 7. The custom values window reads slot 1 and stays
// open; slot 2 is picked, and the read the operator asks there fails.
TEST(WindowsOverAPick, TheCustomValuesWindowShowsNothingOfTheControllerBefore) {
    OperatorsPelms pelms;
    CustomSettings.CustPar = 0b1;
    AdvancedLogin = true;
    pelms.installation.engine.controller(1)->setRegister(0x1900, 44);
    sim::SimController* second = pelms.installation.engine.controller(2);
    ASSERT_NE(second, nullptr);
    second->setRegister(0x1900, 7);
    pelms.Word("C Setup");
    frmCustom* window = FindCustomForm();
    ASSERT_TRUE(window != nullptr && window->ValuesRead());
    ASSERT_EQ(window->CusVal(1)->text(), QStringLiteral("44"));

    pelms.MakeCurrent(2);
    second->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1900));
    pelms.Word("C Setup");
    ASSERT_EQ(FindCustomForm(), window);
    EXPECT_FALSE(window->ValuesRead());
    EXPECT_NE(window->CusVal(1)->text(), QStringLiteral("44"));
    EXPECT_FALSE(CustomValuesChanged);  // nothing the operator typed

    second->clearFaults();
    pelms.Word("C Setup");
    EXPECT_TRUE(window->ValuesRead());
    EXPECT_EQ(window->CusVal(1)->text(), QStringLiteral("7"));
}

// "C Setup" opens the custom values window and asks for its read at the end of the pass; the
// operator closes the window inside a wait of that pass (a step-power read the main window's
// timer asked): the read does not go out for the window that is gone.
TEST(WindowsOverAPick, NoCustomValuesAreReadForAWindowClosedBeforeItsRead) {
    OperatorsPelms pelms;
    CustomSettings.CustPar = 0b1;
    AdvancedLogin = true;
    PendingRequests.StepPower = true;
    bool closed = false;
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = QObject::connect(&pelms.installation.engine, &sim::SimEngine::requestHandled,
                             [hook, &closed](const sim::SimRequest&) {
                                 QObject::disconnect(*hook);
                                 QTimer::singleShot(0, [&closed] {
                                     if (frmCustom* w = FindCustomForm(); w && w->isVisible()) {
                                         w->close();
                                         closed = true;
                                     }
                                 });
                             });
    pelms.Mark();
    pelms.Word("C Setup");
    ASSERT_TRUE(closed);
    int customReads = 0;
    for (const sim::SimRequest& r : pelms.installation.engine.requests()) {
        if (r.function == 4 && r.reg >= 0x1900 && r.reg <= 0x1910) {
            ++customReads;
        }
    }
    EXPECT_EQ(customReads, 0) << "custom values read for a closed window";
    EXPECT_FALSE(SetupJobs.ReadCustom);
}

}  // namespace
}  // namespace pelm::test
