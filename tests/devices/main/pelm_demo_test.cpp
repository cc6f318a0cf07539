// The demo installation's Pelm, moving as pelm-sim --demo moves it, seen through the poll.
// Set PELM_SCREENSHOT_DIR to keep a picture of the window after a few minutes of it.

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>

#include "devices/main/PelmCycle.h"
#include "devices/main/PelmLive.h"
#include "devices/main/PelmSteps.h"
#include "sim/SimDemoMotion.h"
#include "ui/main/Picture.h"

namespace pelm::test {
namespace {

class PelmDemo : public PelmLive {};

TEST_F(PelmDemo, TheWindowFollowsAControllerThatRegulates) {
    sim::SimDemoMotion motion(engine);
    QStringList angles;
    QStringList temperatures;
    int switchedIn = 0;
    int alarmPasses = 0;
    for (int second = 0; second < 240; ++second) {
        motion.step();
        TickFlags.Blink500ms = true;
        LeggoDev_Ciclo();
        angles.append(window().labSfas(0)->text());
        temperatures.append(window().labTemp()->text());
        if (PendingRequests.StepCounters) {
            PendingRequests.StepCounters = false;
            LeggoDev_StepContatori();
        }
        alarmPasses += window().pnlError()->isHidden() ? 0 : 1;
    }
    for (int i = 0; i < 12; ++i) {
        switchedIn += pelm->stepOn(i) ? 1 : 0;
    }
    angles.removeDuplicates();
    temperatures.removeDuplicates();
    EXPECT_GT(angles.size(), 5);
    EXPECT_GT(temperatures.size(), 2);
    EXPECT_GT(switchedIn, 0);
    EXPECT_EQ(alarmPasses, 30);
    EXPECT_NE(window().labStepCount(0)->text(), QStringLiteral("00000"));
    EXPECT_TRUE(DeviceStatus.StepPowerMeasured);

    const QString folder = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        StepKvar.fill(125);
        LeggoDev_StepTempi();
        LeggoDev_StepKvar();
        MostraPannelli(window());
        window().resize(1400, 800);
        window().applyLayout(1400 * 15.0);
        EXPECT_TRUE(window().grab().save(QDir(folder).filePath(QStringLiteral("pelm-live.png"))));
    }

    // In manual mode the operator switches: the controller leaves its steps alone.
    pelm->setManual();
    QList<bool> before;
    for (int i = 0; i < 12; ++i) {
        before.append(pelm->stepOn(i));
    }
    for (int second = 0; second < 60; ++second) {
        motion.step();
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(pelm->stepOn(i), before[i]) << i;
    }
}

}  // namespace
}  // namespace pelm::test
