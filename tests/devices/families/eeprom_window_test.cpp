// Byte access to the Tarv EEPROM through its register window, against the simulated Tarv.
#include <gtest/gtest.h>

#include "devices/families/EepromWindow.h"
#include "devices/families/FamilyLive.h"

namespace pelm::test {
namespace {

using sim::Family;

// Each address maps to bank address / 8192 and register 0x8000 + address % 8192: 8448 gives bank 1
// and 8448 - 8192 = 256, so register 0x8100.
struct AddressCase {
    int32_t address;
    int bank;
    int reg;
};

const AddressCase kAddresses[] = {
    {0, 0, 0x8000},    {18, 0, 0x8012},   {8191, 0, 0x9FFF},
    {8192, 1, 0x8000}, {8448, 1, 0x8100}, {32767, 3, 0x9FFF},
};

class EepromTest : public FamilyLive {};

TEST_F(EepromTest, ByteReadsAndWritesSelectTheirBank) {
    sim::SimController* tarv = connect(Family::Tarv);
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(c.address);
        clearRequests();
        // With selection, a write sends 255 to 0x20F1, the bank to 0x5050, then the byte to the
        // data register; the read below sends 1 to 0x20F1 instead of 255.
        ASSERT_TRUE(ScrivoDev_Eeprom(c.address, 65, true));
        EXPECT_EQ(requests(), QStringList({trace(6, 0x20F1, 255), trace(6, 0x5050, c.bank),
                                           trace(6, c.reg, 65)}));
        EXPECT_EQ(tarv->eeprom().byte(c.address), 65);

        // Set straight in the simulated EEPROM, so the read must return 0x5A rather than the 65
        // just written.
        tarv->eeprom().setByte(c.address, 0x5A);
        clearRequests();
        ASSERT_TRUE(LeggoDev_Eeprom(c.address, true));
        EXPECT_EQ(requests(),
                  QStringList({trace(6, 0x20F1, 1), trace(6, 0x5050, c.bank), trace(4, c.reg, 1)}));
        EXPECT_EQ(PagedMemoryValue, 0x5A);

        // Without selection only the data register, in the bank the device kept.
        clearRequests();
        ASSERT_TRUE(LeggoDev_Eeprom(c.address, false));
        EXPECT_EQ(requests(), QStringList({trace(4, c.reg, 1)}));
    }
}

TEST_F(EepromTest, FailuresStopBeforeTheDataRegister) {
    sim::SimController* tarv = connect(Family::Tarv);
    // 32768 lies past the last address, 32767 in bank 3, and is refused before any request is
    // sent.
    EXPECT_FALSE(LeggoDev_Eeprom(32768, true));
    EXPECT_FALSE(ScrivoDev_Eeprom(32768, 1, true));
    EXPECT_TRUE(requests().isEmpty());

    tarv->addFault(failing(0x5050).forTimes(1));
    // The bank write fails, so only 0x20F1 and 0x5050 go out and the byte keeps 0xFF.
    EXPECT_FALSE(ScrivoDev_Eeprom(8448, 65, true));
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(tarv->eeprom().byte(8448), 0xFF);

    // Preset to a nonzero value, so the check below shows that a failed data read resets it to 0.
    PagedMemoryValue = 7;
    tarv->addFault(failing(0x8100).forTimes(1));
    EXPECT_FALSE(LeggoDev_Eeprom(8448, true));
    EXPECT_EQ(PagedMemoryValue, 0);
}

TEST_F(EepromTest, BankSelectionProbesThenSelectsAndTellsWhetherItWorked) {
    sim::SimController* tarv = connect(Family::Tarv);
    // The function 17 probe fails once, yet the 0x20F1 and 0x5050 writes still follow and the call
    // returns true.
    tarv->addFault(failingFunction(17).forTimes(1));
    EXPECT_TRUE(SelectEepromBank(1));
    EXPECT_EQ(requests(), QStringList({"1.17.0.0", trace(6, 0x20F1, 255), trace(6, 0x5050, 1)}));
    EXPECT_EQ(tarv->eeprom().bank(), 1);

    // Refused: the device keeps its bank.
    tarv->addFault(sim::Fault::exception(4).onRegister(0x5050).forTimes(1));
    EXPECT_FALSE(SelectEepromBank(2));
    EXPECT_EQ(tarv->eeprom().bank(), 1);
}

}  // namespace
}  // namespace pelm::test
