// Expansion-module names of Tarv and Nesk controllers read when going on line.
#include <gtest/gtest.h>

#include "devices/families/FamilyLive.h"
#include "devices/families/GoingOnline.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

// A name depends on family, model and module code, and on whether the Fendra COM name is set: 0x91
// on family 3 gives "XD/XG - OUT REL" without it and "XD/XG - OUT 2NO" with it.
struct NameCase {
    uint8_t family, model, code;
    bool fendra;
    const char* name;  // nullptr: the empty-slot name
};

// A code can be unsupported on one model only: 0x61 is "XN - ETH" on Nesk 14 but "[NOT SUP]" on
// model 12. 0xFF gives the empty-slot name.
const NameCase kNames[] = {
    {3, 10, 0x01, false, "XL - RS 232"},     {3, 10, 0xC1, true, "XM - COM 485"},
    {4, 12, 0xC1, true, "XM - COM 485"},     {3, 10, 0x61, false, "XN - ETH"},
    {4, 14, 0x61, false, "XN - ETH"},        {4, 12, 0x61, false, "[NOT SUP]"},
    {3, 10, 0x91, false, "XD/XG - OUT REL"}, {3, 10, 0x91, true, "XD/XG - OUT 2NO"},
    {4, 13, 0x91, true, "XH - OUT 2NO"},     {4, 14, 0x89, true, "XH - OUT 3NO"},
    {3, 10, 0xB3, true, "XR - MCP 5"},       {3, 10, 0xB3, false, "XR - PRT HAR"},
    {4, 14, 0xB3, false, "[NOT SUP]"},       {3, 10, 0x43, true, "XB - STA 4NO"},
    {3, 10, 0x00, false, "[NOT SUP]"},       {4, 12, 0x02, false, "[NOT SUP]"},
    {3, 10, 0xFF, false, nullptr},           {4, 12, 0xFF, true, nullptr},
};

class ExpansionsTest : public FamilyLive {};

TEST_F(ExpansionsTest, NamesByFamilyModelAndEdition) {
    // The empty-slot name is text 2401 in capitals between brackets.
    const QString empty = QLatin1Char('[') + GetText(2401).toUpper() + QLatin1Char(']');
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(testing::Message()
                     << int(c.family) << "/" << int(c.model) << " " << int(c.code));
        CustomSettings.ComName = c.fendra ? CustomSettings.FendraComName : QString();
        EXPECT_EQ(NomeEspansione(c.family, c.model, c.code),
                  c.name != nullptr ? QLatin1String(c.name) : empty);
    }
}

TEST_F(ExpansionsTest, SlotsFromTheExpansionRegisters) {
    sim::SimController* tarv = connect(Family::Tarv);
    // The four bytes FF FF 91 01 are taken from the last. Slot 1 gets 0x01 (RS 232), slot 2 gets
    // 0x91 = 145, and slot 3 gets 0xFF, the empty name.
    tarv->setRegisters(0x1A70, {0xFFFF, 0x9101});
    LeggoDev_Espansioni();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1A70, 2)}));
    EXPECT_EQ(TarvData.ExpansionNames[1], QStringLiteral("XL - RS 232"));
    EXPECT_EQ(TarvData.ExpansionNames[2], QStringLiteral("XD/XG - OUT REL"));
    EXPECT_TRUE(TarvData.ExpansionNames[3].startsWith('['));
    EXPECT_FLOAT_EQ(TarvData.ExpansionCodes[2], 145.0F);

    // A failed read marks all four slots "?" with code 0 instead of keeping the names read before.
    tarv->addFault(failing(0x1A70).forTimes(1));
    LeggoDev_Espansioni();
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(TarvData.ExpansionNames[static_cast<size_t>(slot)], QStringLiteral("?"));
        EXPECT_FLOAT_EQ(TarvData.ExpansionCodes[static_cast<size_t>(slot)], 0.0F);
    }

    sim::SimController* nesk = connect(Family::Nesk, 14);
    // A Nesk 14 reads a second pair at 0x1A72. The low byte of each pair's last register, 0x61 and
    // then 0xA1, fills slots 1 and 2.
    nesk->setRegisters(0x1A70, {0x0000, 0x0061, 0x0000, 0x00A1});
    LeggoDev_Espansioni();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1A70, 2), trace(4, 0x1A72, 2)}));
    EXPECT_EQ(NeskData.ExpansionNames[1], QStringLiteral("XN - ETH"));
    EXPECT_EQ(NeskData.ExpansionNames[2], QStringLiteral("XK - USB"));
    // Only the second read fails, so only slot 2 turns to "?".
    nesk->addFault(failing(0x1A72).forTimes(1));
    LeggoDev_Espansioni();
    EXPECT_EQ(NeskData.ExpansionNames[1], QStringLiteral("XN - ETH"));
    EXPECT_EQ(NeskData.ExpansionNames[2], QStringLiteral("?"));

    // A Pelm: the register is read, nothing is stored.
    connect(Family::Nesk, 12);
    // The table's device type is set to 1 while the simulator stays a Nesk 12.
    InstrumentTable[1].DeviceType = 1;
    NeskData.ExpansionNames[1] = QStringLiteral("kept");
    LeggoDev_Espansioni();
    EXPECT_EQ(requests(), QStringList({trace(4, 0x1A70, 2)}));
    EXPECT_EQ(NeskData.ExpansionNames[1], QStringLiteral("kept"));
}

}  // namespace
}  // namespace pelm::test
