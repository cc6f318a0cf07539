#include <gtest/gtest.h>

#include "base/DroppedWork.h"
#include "state/CurrentDevice.h"
#include "support/RecordingPrompts.h"

namespace pelm {
namespace {

int messages(const test::RecordingPrompts& prompts) {
    return prompts.count(test::RecordingPrompts::Kind::Message);
}

// Going off line and back on line to the same controller is no change of controller: work
// dropped as asked for another controller is not told again. A key pressed off line is told in
// each spell off line, once.
TEST(DroppedWork, ASpellOffLineTellsItsKeysOnceAndAReconnectionIsNoChange) {
    test::RecordingPrompts prompts;
    ForgetDropsTold();
    CurrentInstrument.Slot = 1;

    TellDropped(DroppedWork::AskedForControllerLeft);
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 1);

    TellDropped(DroppedWork::KeyOffLine);
    TellDropped(DroppedWork::KeyOffLine);
    EXPECT_EQ(messages(prompts), 2);

    DropOccasionSettled();  // back on line, the same controller
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 2);
    TellDropped(DroppedWork::KeyOffLine);  // off line again
    TellDropped(DroppedWork::KeyOffLine);
    EXPECT_EQ(messages(prompts), 3);

    CurrentInstrument.Slot = 2;  // another controller in use
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 4);
    ForgetDropsTold();
    CurrentInstrument = {};
}

// Keys let go ahead of the options are told as the beginning of a change. The options are
// closed without going on line (the program was off line before them): the same controller stays
// in use and the change never happened. A pick made later is a change of its own: the work it
// drops is told.
TEST(DroppedWork, AChangeThatNeverHappenedDoesNotSilenceALaterPick) {
    test::RecordingPrompts prompts;
    ForgetDropsTold();
    CurrentInstrument.Slot = 1;

    NewDropOccasion();
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 1);

    // Options closed off line: nothing goes on line, and the change it began is over. Later
    // another controller is picked, and the switch goes on line with it.
    DropOccasionSettled();
    CurrentInstrument.Slot = 2;
    DropOccasionSettled();
    TellDropped(DroppedWork::AskedForControllerLeft);
    EXPECT_EQ(messages(prompts), 2);
    ForgetDropsTold();
    CurrentInstrument = {};
}

}  // namespace
}  // namespace pelm
