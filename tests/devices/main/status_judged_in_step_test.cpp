// The status a check reads to judge the controller's mode is read in a pass of its own: an answer
// the link proves another request's (its own comes after it) judges nothing, and the status is
// read once more. Scripted serial peer; no time passes.

#include "devices/main/PelmPassFixture.h"

#include "base/LoopOperations.h"
#include "core/CommandWords.h"

namespace pelm::test {
namespace {

class StatusJudgedInStep : public PelmPassFixture {
  protected:
    void SetUp() override {
        PelmPassFixture::SetUp();
        ops = loopOps();
        ops.ShowSetup = [this](const QString& page) { shown << page; };
        ops.SetupModeCommand = [this] { ++setupModes; };
        ops.Comando_Reboot = [this] { ++reboots; };
        setLoopOps(&ops);
    }
    void TearDown() override {
        setLoopOps(nullptr);
        PelmPassFixture::TearDown();
    }

    LoopOperations ops;
    QStringList shown;
    int setupModes = 0;
    int reboots = 0;
};

// "B Setup" on a Pelm whose status no read has brought yet: the status is read first. Its answer
// tells autoset state 2 but is another request's (the request's own, state 0, follows it): the
// operator is asked nothing on it, nor is the controller put in setup mode; read again, the
// status tells state 0, and the page opens.
TEST_F(StatusJudgedInStep, ASetupPageIsNotJudgedOnAStatusAnswerProvenAnotherRequests) {
    script.push(followed(statusReply(0x10), statusReply(0x00)));
    script.push(statusReply(0x00));
    PendingRequests.ToolbarCommand = QStringLiteral("B Setup");
    GestioneToolbar();

    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0)
        << "asked on an autoset state another request's answer told";
    EXPECT_EQ(setupModes, 0);
    EXPECT_EQ(reboots, 0);
    EXPECT_TRUE(DeviceStatus.Read);
    EXPECT_EQ(DeviceStatus.AutosetState, 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("B")});
}

// The same, the status read again refused: nothing is judged, the operator hears that the read
// failed, and no page opens.
TEST_F(StatusJudgedInStep, AStatusProvenAnotherRequestsThenRefusedOpensNothing) {
    script.push(followed(statusReply(0x10), statusReply(0x00)));
    script.push(rtu({1, 0x87, 2}));
    PendingRequests.ToolbarCommand = QStringLiteral("B Setup");
    GestioneToolbar();

    EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 0);
    EXPECT_EQ(setupModes, 0);
    EXPECT_FALSE(DeviceStatus.Read);
    EXPECT_EQ(shown, QStringList{});
    EXPECT_EQ(prompts.messages(), 1) << "a page refused without a word";
}

}  // namespace
}  // namespace pelm::test
