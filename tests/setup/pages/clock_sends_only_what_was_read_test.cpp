// The clock window sends only what was read from its controller or what the operator entered:
// the field it keeps hidden holds nothing the operator can type, so without a read of this
// controller it is not sent, and the controller keeps its own value there.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "setup/pages/OperatorsPelms.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "sim/SimPelmClock.h"

namespace pelm::test {
namespace {

constexpr size_t kHiddenField = 5;

void typeTheDate(frmClock* window) {
    const char* typed[kClockFields] = {"20", "30", "10", "15", "06", "", "2026"};
    for (int k = 0; k < kClockFields; ++k) {
        if (k != Hidden) {
            window->RtcText(k)->setText(QLatin1String(typed[k]));
        }
    }
    window->RtcText_Change(Day);
}

// The controller holds 3 (its day of the week) behind the hidden field. The first read of the
// window is refused and the operator types the date and time, or clicks Auto set before the first
// read was served: every field but the hidden one is written, then the command that makes the clock
// take them.
TEST(ClockSendsOnlyWhatWasRead, TheHiddenFieldIsNotWrittenWithoutARead) {
    struct Case {
        const char* name;
        bool readRefused;
        bool autoSet;
    };
    const Case cases[] = {
        {"first read refused, the date typed", true, false},
        {"first read refused, Auto set", true, true},
        {"Auto set before the first read", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = *pelms.installation.engine.controller(1);
        sim::SimPelmClock& clock = *pelm.extension<sim::SimPelmClock>();
        // A Wednesday: the field the window hides holds 3.
        clock.set(QDateTime(QDate(2026, 3, 4), QTime(9, 0, 0)),
                  pelms.installation.clock.monotonicMs());
        if (c.readRefused) {
            pelm.addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1400));
        }
        pelms.Word("Rtc Setup");  // shows the window, whose load asks for the first read
        if (c.readRefused) {
            pelms.Pass();
        }
        frmClock* window = FindClockForm();
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->ValuesRead());

        pelms.Mark();
        if (c.autoSet) {
            window->AutoButton()->click();
        } else {
            typeTheDate(window);
            window->TxButton()->click();
        }
        pelms.Pass();
        const QStringList writes = pelms.Writes(1);
        EXPECT_TRUE(writes.contains(QStringLiteral("3008=1"))) << writes.join(' ').toStdString();
        EXPECT_TRUE(writes.filter(QStringLiteral("1405=")).isEmpty())
            << writes.join(' ').toStdString();
        EXPECT_EQ(clock.fieldsAt(pelms.installation.clock.monotonicMs())[kHiddenField], 3);
    }
}

}  // namespace
}  // namespace pelm::test
