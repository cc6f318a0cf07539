// The options window closed while the program is off line ends the change of controller that
// its opening began (the keys let go ahead of it, told then): what a later pick drops is a
// change of its own, and the operator is told of it.
#include <gtest/gtest.h>

#include <QPushButton>

#include <algorithm>

#include "base/ControllerPick.h"
#include "base/DroppedWork.h"
#include "base/WindowRequests.h"
#include "core/GoOnline.h"
#include "core/OptionsFixture.h"
#include "state/PendingRequests.h"
#include "texts/OtherController.h"

namespace pelm::test {
namespace {

class OptionsDropsTold : public OptionsFixture {
  protected:
    void TearDown() override {
        PendingRequests = {};
        ForgetDropsTold();
        OptionsFixture::TearDown();
    }

    // The boxes shown with the text given.
    [[nodiscard]] int told(int textId) const {
        const QString text = GetText(textId);
        return static_cast<int>(std::count_if(prompts.shown.begin(), prompts.shown.end(),
                                              [&](const auto& p) { return p.text == text; }));
    }
};

TEST_F(OptionsDropsTold, APickAfterTheOptionsClosedOffLineTellsWhatItDrops) {
    struct Case {
        const char* name;
        QPushButton* frmOptions::*button;
    };
    const Case cases[] = {{"Cancel", &frmOptions::cmdCancel}, {"OK", &frmOptions::cmdOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetDropsTold();
        prompts.shown.clear();
        CurrentInstrument.Slot = 1;
        CurrentInstrument.RequestedSlot = 1;
        CurrentInstrument.Online = false;
        InstrumentTable[1].DeviceType = 1;
        InstrumentTable[2].DeviceType = 1;
        // Off line, a key let go and one pressed after it: the options drop them as they open,
        // and say so, as keys pressed off line.
        PostFor(nullptr, PendingRequests.FrontKeysEarlier, QList<PelmKeyWrite>{{0, 0}});
        PostFor(nullptr, PendingRequests.FrontKey, int16_t{64});
        TellKeysDroppedAtSwitch(ReleaseKeyBeforeSwitch());
        ASSERT_EQ(told(8602), 1);
        frmOptions& w = open();
        (w.*c.button)->click();
        ASSERT_TRUE(closed());
        ASSERT_EQ(CurrentInstrument.Slot, 1);

        // Work asked for slot 1, then a pick of slot 2: the work is dropped at its turn, and told.
        const AskedController askedForOne = CurrentControllerAsked();
        loop.ops.GoOnline = [] { GoOnline(); };
        CurrentInstrument.RequestedSlot = 2;
        SwitchToRequestedSlot();
        ASSERT_EQ(CurrentInstrument.Slot, 2);
        EXPECT_FALSE(StillAskedController(askedForOne));
        EXPECT_EQ(told(8601), 1);
        UnloadMainWindow();
    }
}

}  // namespace
}  // namespace pelm::test
