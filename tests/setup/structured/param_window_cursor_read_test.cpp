// The structured setup's parameter read, through the controller's parameter window (each read of
// the value register moves the window on to the next parameter). A value read the link proves
// out of step is never asked again alone: the parameter is selected afresh and read once more; out
// of step again, it is left unread. The peer answers as the controller does, one reply of another
// request before the read's own, while the link still holds the first.

#include <gtest/gtest.h>

#include "devices/main/WindowOutOfStepPeer.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "state/CoreFlags.h"

namespace pelm::test {
namespace {

void noStart(int16_t, const QString&) {}
void noStep(int16_t) {}
void noText(const QString&) {}
void noClose() {}

class ParamWindowCursorRead : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        SetTransferWait({&noStart, &noStep, &noText, &noClose});
        WaitCancel = false;
        QString error;
        ASSERT_TRUE(port.open(QStringLiteral("/dev/ttyS0"), {}, &error));
        LinkSettings.LinkType = 1;
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
        // Menu 2 of a Tarv 8: parameters 1 to 8 (the 7th of two registers), each at its default
        // but the first.
        for (int p = 2; p <= 8; ++p) {
            port.window.set(2, 0, p, ParamTree.node(2, 0, p).Default);
        }
        port.window.set(2, 0, 1, 1250);
    }
    void TearDown() override {
        SetTransferWait({});
        LinkSettings = {};
        ForgetLinkState(LinkKind::Serial);
        ForgetReplies();
        StructuredTest::TearDown();
    }

    [[nodiscard]] QString logText() const { return log.all().join(QLatin1Char('\n')); }

    RecordingPrompts prompts;
    LogCapture log;
    FakeClock clock;
    WindowOutOfStepPort port{sim::ParameterNumbering::Tree};
};

// Failed before: the link asked parameter 1's value again alone and took parameter 2's as
// parameter 1's; parameter 1's own value never came.
TEST_F(ParamWindowCursorRead, AValueOutOfStepIsSelectedAndReadAgain) {
    port.outOfStep(2, 0, 1, 1);

    LeggoDev_Parametri(2);

    const TreeNode& first = ParamTree.node(2, 0, 1);
    EXPECT_TRUE(first.Known) << logText().toStdString();
    EXPECT_EQ(first.Value, 1250);
    EXPECT_EQ(port.readsOf(2, 0, 1), 2);
    for (int p = 2; p <= 8; ++p) {
        EXPECT_TRUE(ParamTree.node(2, 0, p).Known) << p;
        EXPECT_EQ(port.readsOf(2, 0, p), 1) << p;
    }
    EXPECT_TRUE(ParamTree.MenuFromDevice[2]);
}

TEST_F(ParamWindowCursorRead, AValueOutOfStepTwiceIsLeftUnread) {
    port.outOfStep(2, 0, 1, 2);

    LeggoDev_Parametri(2);

    const TreeNode& first = ParamTree.node(2, 0, 1);
    EXPECT_FALSE(first.Known) << logText().toStdString();
    EXPECT_NE(first.Value, ParamTree.node(2, 0, 2).Value);
    EXPECT_EQ(port.readsOf(2, 0, 1), 2);
    EXPECT_FALSE(ParamTree.MenuFromDevice[2]);
    for (int p = 2; p <= 8; ++p) {
        EXPECT_TRUE(ParamTree.node(2, 0, p).Known) << p;
        EXPECT_EQ(port.readsOf(2, 0, p), 1) << p;
    }
}

}  // namespace
}  // namespace pelm::test
