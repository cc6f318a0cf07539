// The demo's moving Tarv and Nesk controllers reach the family records through the poll cycles.
#include <gtest/gtest.h>

#include "core/MainLoop.h"
#include "devices/families/FamilyLive.h"
#include "sim/SimDemoMotion.h"

namespace pelm::test {
namespace {

using sim::Family;

class DemoMotionTest : public FamilyLive {};

// Pairs a family with the poll cycle under test and the record that cycle is expected to fill.
struct DemoCase {
    Family family;
    void (*cycle)();
    FamilyData* record;
};

TEST_F(DemoMotionTest, LiveValuesMoveIntoTheRecord) {
    for (const DemoCase& c : {DemoCase{Family::Tarv, &CicloLettura_Tarv, &TarvData},
                              DemoCase{Family::Nesk, &CicloLettura_Nesk, &NeskData}}) {
        SCOPED_TRACE(int(c.family));
        connect(c.family);
        sim::SimDemoMotion motion(installation.engine);
        float voltage = 0;
        int angle = 0;
        int switched = 0;
        int anglesSeen = 0;
        for (int second = 0; second < 120; ++second) {
            motion.step();
            for (int i = 0; i < 2; ++i) {
                c.cycle();
            }
            const FamilyData& d = *c.record;
            // A zero voltage is taken as nothing read yet, so only read values are held to 230 V
            // within 3 V (227.5 passes, 226 fails).
            if (d.VoltageLN[0] != 0) {
                EXPECT_NEAR(d.VoltageLN[0], 230.0F, 3.0F);
                voltage = d.VoltageLN[0];
            }
            // The angle starts at 0, so the first nonzero reading counts as a change; more than
            // two changes show the angle kept moving.
            if (d.Angle[0] != angle) {
                angle = d.Angle[0];
                ++anglesSeen;
            }
            // Keeps the highest step count seen, so a count that later drops still counts as
            // switched.
            switched = std::max(switched, d.Steps[0].Count);
        }
        EXPECT_NE(voltage, 0.0F);
        EXPECT_GT(anglesSeen, 2);
        EXPECT_GT(switched, 0);
        EXPECT_GT(c.record->TotalKvar, 0.0F);
    }
}

}  // namespace
}  // namespace pelm::test
