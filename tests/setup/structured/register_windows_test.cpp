/*
 * Checks how parameters map onto controller registers: the register count a parameter takes by its
 * type, maximum and device family, the flat numbers of Nesk parameters, and the decoding of a raw
 * descriptor reply into its fields.
 */
#include <gtest/gtest.h>

#include "setup/structured/RegisterWindows.h"
#include "setup/structured/StructuredFixture.h"

namespace pelm::test {
namespace {

using RegisterWindowsTest = StructuredTest;

// A number needs two registers once its maximum passes 32767 on family 3 but only past 65534 on
// family 4. Texts take one register per two characters (6 gives 3, 16 gives 8, 20 gives 10), and
// an IP address takes 2. A family 1 number and an unknown type 9 give 0.
TEST_F(RegisterWindowsTest, RegisterCountByTypeMaximumAndFamily) {
    struct Case {
        uint8_t family;
        uint8_t type;
        double max;
        int registers;
    };
    const std::vector<Case> cases = {
        {3, ParTypeNumber, 32767, 1},
        {3, ParTypeNumber, 32768, 2},
        {4, ParTypeNumber, 65534, 1},
        {4, ParTypeNumber, 65535, 2},
        {4, ParTypeNumber, 32768, 1},
        {3, ParTypeIdList6, 128, 1},
        {3, ParTypeText6, 0, 3},
        {4, ParTypeText16, 0, 8},
        {3, ParTypeText20, 0, 10},
        {4, ParTypeIpAddress, 0, 2},
        {3, ParTypeIpAddress, 4294967295.0, 2},
        {1, ParTypeNumber, 10, 0},
        {2, ParTypeText6, 0, 3},
        {0, 9, 70000, 0},
    };
    for (const Case& c : cases) {
        // The count reads the family from InstrumentTable slot 1, so each row rewrites that slot
        // before calling.
        InstrumentTable[1].DeviceType = c.family;
        TreeNode& n = ParamTree.edit(2, 0, 4);
        n.Type = c.type;
        n.Max = c.max;
        EXPECT_EQ(NumeroRegistri(2, 0, 4), c.registers)
            << "family " << int(c.family) << " type " << int(c.type) << " max " << c.max;
    }
}

// Each menu starts where the previous one ends: menu 1 holds 1 to 20, menu 2 21 to 60, menu 3 61
// to 104, and menu 4 105 to 154. So 3.5 gives 60 + 5 = 65. Parameter 0, menu 0, menu 5, or a
// parameter past its menu's range gives 0.
TEST_F(RegisterWindowsTest, NeskFlatNumbers) {
    const std::vector<std::tuple<int, int, int>> cases = {
        {1, 1, 1},
        {1, 20, 20},
        {2, 1, 21},
        {2, 2, 22},
        {3, 5, 65},
        {4, 1, 105},
        {5, 1, 0},
        {0, 3, 0},
        // Each menu within its own range: beyond it lies the next menu's first number.
        {1, 21, 0},
        {2, 40, 60},
        {2, 41, 0},
        {3, 44, 104},
        {3, 45, 0},
        {4, 50, 154},
        {4, 51, 0},
        {1, 0, 0},
    };
    for (const auto& [m, p, flat] : cases) {
        EXPECT_EQ(NeskFlatParameter(m, p), flat) << m << "." << p;
    }
}

TEST_F(RegisterWindowsTest, DescriptorFieldsSignedAndUnsigned) {
    // min -10, max 100000, default -100000, type 0, text 7, unit 40, flags 0x80, access 5,
    // spare 3, decimals 2
    const QByteArray number = QByteArray::fromHex(
        "FFFFFFF6"
        "000186A0"
        "FFFE7960"
        "0000"
        "0007"
        "0028"
        "80"
        "05"
        "03"
        "02");
    const ParameterDescriptor d = DecodeDescriptor(number);
    EXPECT_EQ(d.Min, -10);
    EXPECT_EQ(d.Max, 100000);
    EXPECT_EQ(d.Default, -100000);
    EXPECT_EQ(d.Type, 0);
    EXPECT_EQ(d.TextId, 7);
    EXPECT_EQ(d.Unit, 40);
    // Bit7Flag is the top bit of the flags byte: 0x80 sets it and 0x7F leaves it clear.
    EXPECT_TRUE(d.Bit7Flag);
    EXPECT_EQ(d.Access, 5);
    EXPECT_EQ(d.SpareByte, 3);
    EXPECT_EQ(d.Decimals, 2);

    const QByteArray address = QByteArray::fromHex(
        "00000000"
        "FFFFFFFF"
        "C0A80164"
        "000F"
        "0010"
        "0000"
        "7F"
        "00"
        "00"
        "00");
    const ParameterDescriptor ip = DecodeDescriptor(address);
    // The same all-ones word that would read as -1 signed comes back as 4294967295 here, so the
    // sign of these fields follows the descriptor's type word.
    EXPECT_EQ(ip.Max, 4294967295.0);
    EXPECT_EQ(ip.Default, 3232235876.0);
    EXPECT_FALSE(ip.Bit7Flag);

    // A reply shorter than a full descriptor decodes to zeroed fields rather than reading past its
    // end.
    const ParameterDescriptor shortReply = DecodeDescriptor(QByteArray(10, '\x7F'));
    EXPECT_EQ(shortReply.Max, 0);
}

}  // namespace
}  // namespace pelm::test
