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

// "C Setup" and "M Setup" open their window and ask for its read in the same pass; the operator
// closes the window inside a wait of that pass (a step-power read the main window's timer asked)
// before the read's turn, and the closed window is gone by the wait of the next request (an
// autoset): the window is not built again, and no read goes out for it.
TEST(WindowsOverAPick, NoReadIsMadeForAWindowClosedBeforeItsRead) {
    const struct {
        const char* word;
        const char* window;
        int firstRegister;
        int lastRegister;
        bool SetupJobsRecord::*read;
    } cases[] = {{"C Setup", "frmCustom", 0x1900, 0x1910, &SetupJobsRecord::ReadCustom},
                 {"M Setup", "frmMdmPar", 0x1100, 0x11FF, &SetupJobsRecord::ReadMdmPar}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        OperatorsPelms pelms;
        CustomSettings.CustPar = 0b1;
        AdvancedLogin = true;
        PendingRequests.StepPower = true;
        PendingRequests.Autoset = true;
        const QString name = QLatin1String(c.window);
        bool closed = false;
        auto hook = std::make_shared<QMetaObject::Connection>();
        *hook = QObject::connect(&pelms.installation.engine, &sim::SimEngine::requestHandled,
                                 [hook, &closed, name](const sim::SimRequest&) {
                                     QObject::disconnect(*hook);
                                     QTimer::singleShot(0, [&closed, name] {
                                         QWidget* w = FindForm(name);
                                         if (w != nullptr && w->isVisible()) {
                                             w->close();
                                             closed = true;
                                         }
                                     });
                                 });
        pelms.Mark();
        pelms.Word(c.word);
        ASSERT_TRUE(closed);
        int reads = 0;
        for (const sim::SimRequest& r : pelms.installation.engine.requests()) {
            if (r.function == 4 && r.reg >= c.firstRegister && r.reg <= c.lastRegister) {
                ++reads;
            }
        }
        EXPECT_EQ(reads, 0) << "read for a closed window";
        EXPECT_FALSE(SetupJobs.*c.read);
        const QWidget* again = FindForm(name);
        EXPECT_TRUE(again == nullptr || !again->isVisible()) << "the window was built again";
        while (QWidget* window = FindForm(name)) {
            delete window;
        }
    }
}

}  // namespace
}  // namespace pelm::test
