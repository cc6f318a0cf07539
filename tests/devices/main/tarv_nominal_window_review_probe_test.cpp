// Probe: a Tarv's CT figures, read through its parameter window, which moves on to the next
// parameter with each read of its value: 2.0.1 (the CT primary) and 2.0.2 (the secondary's code)
// are read one after the other from one selection. Here the primary's read takes another request's
// reply, and its own comes right after it, within the link's hold of the answer. The peer answers
// as the controller does: a value read again without a selection gives the parameter after.

#include <gtest/gtest.h>

#include "devices/main/Nominali.h"
#include "devices/main/WindowOutOfStepPeer.h"
#include "state/FamilyData.h"

namespace pelm::test {
namespace {

class TarvNominalWindowReviewProbe : public WindowOutOfStepFixture {
  protected:
    void SetUp() override {
        WindowOutOfStepFixture::SetUp();
        TarvData = {};
        port.window.set(2, 0, 1, 500);
        port.window.set(2, 0, 2, 1);
        port.window.set(2, 0, 3, 7);
        port.window.set(2, 0, 20, 600);
    }
    void TearDown() override {
        TarvData = {};
        WindowOutOfStepFixture::TearDown();
    }
};

// The controller holds a CT of 500/5 A (2.0.1 = 500, 2.0.2 = 1) and 600 A for the second CT.
// Failed before: the link voided the primary's answer in its hold and sent the value's read again
// on its own, with no selection between; the window had moved on, and 2.0.2's 1 became the CT
// primary (the secondary read then took 2.0.3's value). Nothing was voided or told.
TEST_F(TarvNominalWindowReviewProbe, ACtPrimaryReadOutOfStepIsNotAskedAgainAlone) {
    port.outOfStep(2, 0, 1, 1);

    LeggoDev_TA(1);

    EXPECT_EQ(TarvData.CtPrimary, 500) << logText().toStdString();
    EXPECT_EQ(TarvData.CtSecondary, 5);
    EXPECT_EQ(TarvData.CtPrimary2, 600);
    // Once as the reply out of step came, once selected afresh.
    EXPECT_EQ(port.readsOf(2, 0, 1), 2);
}

}  // namespace
}  // namespace pelm::test
