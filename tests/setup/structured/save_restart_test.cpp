// The save and restart that follow a structured write and a write of the Tarv modem pages, over
// the VU41 adapter: each one sets the adapter's reply time-out to 1000 ms first.
#include <gtest/gtest.h>

#include <QByteArray>

#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "modem/TarvModemPages.h"
#include "setup/structured/BulkValues.h"
#include "setup/structured/ParamTransfer.h"
#include "setup/structured/SimTarvFixture.h"
#include "setup/structured/StructureFile.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "support/RecordingLoopOps.h"

namespace pelm::test {
namespace {

constexpr int kCommandRegister = 0x2F03;
constexpr uint8_t kTimeoutCommand = 3;

// A write of the command register as it reached the controller, with the adapter's time-out
// in force then.
struct CommandWrite {
    int value = 0;
    int adapterTimeoutMs = 0;

    bool operator==(const CommandWrite&) const = default;
};

class SaveRestartTest : public SimTarvTest {
  protected:
    void SetUp() override {
        SimTarvTest::SetUp();
        LinkSettings.LinkType = 2;
        resetAdapterModule();
        const sim::SimVu41::BlockHandler behind = sim::controllersBehind(sim.engine);
        adapter.setHandler([this, behind](const QByteArray& block, int timeoutMs) {
            noteCommandWrite(block, timeoutMs);
            return behind(block, timeoutMs);
        });
        adapter.timeoutMs = 300;  // as another exchange may have left it
        ASSERT_TRUE(FindTheHid());
    }

    void TearDown() override {
        CloseUSB();
        resetAdapterModule();
        StructuredTest::TearDown();
    }

    static void resetAdapterModule() {
        UsbSeq = 0;
        UsbExpectedSeq = 0;
        UsbDeviceFound = false;
    }

    void noteCommandWrite(const QByteArray& block, int timeoutMs) {
        if (block.size() < 6 || block[1] != 6) {
            return;
        }
        const int reg =
            ((static_cast<uint8_t>(block[2]) << 8) | static_cast<uint8_t>(block[3])) + 1;
        const int value = (static_cast<uint8_t>(block[4]) << 8) | static_cast<uint8_t>(block[5]);
        if (reg == kCommandRegister) {
            commandWrites.push_back({value, timeoutMs});
        }
    }

    [[nodiscard]] int timeoutCommands() const {
        int n = 0;
        for (const auto& c : adapter.commands) {
            n += c == std::array<uint8_t, 5>{kTimeoutCommand, 0, 0, 0x03, 0xE8} ? 1 : 0;
        }
        return n;
    }

    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    std::vector<CommandWrite> commandWrites;
};

TEST_F(SaveRestartTest, AStructuredWriteSetsTheAdapterTimeOutBeforeSaveAndRestart) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    ASSERT_TRUE(ParamTree.Loaded);
    ImpostoDefault(5);  // values the operator set, so that the write has something to send
    ScrivoDev_Parametri(5);
    EXPECT_EQ(commandWrites, (std::vector<CommandWrite>{{1, 1000}, {0x8000, 1000}, {4, 1000}}));
    EXPECT_EQ(timeoutCommands(), 2);
}

TEST_F(SaveRestartTest, TheTarvModemPagesSetTheAdapterTimeOutBeforeTheRestart) {
    RecordingLoopOps loop;
    UserLogin = true;
    RxParamModemDrun();
    sim.prompts.answer(PromptAnswer::No);  // no store command for the modem pages
    TxParamModemDrun();
    UserLogin = false;
    EXPECT_EQ(commandWrites, (std::vector<CommandWrite>{{4, 1000}}));
    EXPECT_EQ(timeoutCommands(), 1);
    EXPECT_TRUE(loop.operations().contains(QStringLiteral("GoOffline")));
}

}  // namespace
}  // namespace pelm::test
