#include <gtest/gtest.h>

#include "setup/structured/ParamAccess.h"
#include "setup/structured/StructuredFixture.h"

namespace pelm::test {
namespace {

using ParamAccessTest = StructuredTest;

// Selectors: e edit, v view, h hidden. Columns: flags, level, then the answers to the eight
// selections 0 (none), e, v, ev, h, eh, vh, evh.
struct AccessRow {
    uint8_t flags;
    uint8_t level;
    std::array<bool, 8> answers;
};

TEST_F(ParamAccessTest, LevelsAgainstFlagsWithAccessControlOn) {
    CustomSettings.CtrlDir = true;
    const std::vector<AccessRow> table = {
        //          none   e      v      ev     h      eh     vh     evh
        {0x00, 0, {false, true, true, true, true, true, true, true}},
        {0xF8, 0, {false, true, true, true, true, true, true, true}},  // bits 3 to 7 ignored
        {0x01, 0, {false, false, true, false, true, false, true, false}},
        {0x01, 1, {false, true, true, true, true, true, true, true}},
        {0x02, 0, {false, true, true, true, false, false, false, false}},
        {0x02, 1, {false, true, true, true, false, false, false, false}},  // hidden for all
        {0x04, 0, {false, true, false, false, true, true, false, false}},
        {0x04, 1, {false, true, true, true, true, true, true, true}},
        {0x05, 0, {false, false, false, false, true, false, false, false}},
        {0x07, 1, {false, true, true, true, false, false, false, false}},
    };
    for (const AccessRow& row : table) {
        for (int selector = 0; selector < 8; ++selector) {
            const bool edit = (selector & 1) != 0;
            const bool view = (selector & 2) != 0;
            const bool hidden = (selector & 4) != 0;
            EXPECT_EQ(ParametroAccessibile(row.level, row.flags, edit, view, hidden),
                      row.answers[static_cast<size_t>(selector)])
                << "flags " << int(row.flags) << " level " << int(row.level) << " selector "
                << selector;
        }
    }
}

TEST_F(ParamAccessTest, AccessControlOffAnswersTrueEvenWithoutATest) {
    CustomSettings.CtrlDir = false;
    for (const uint8_t flags : {0, 1, 2, 4, 7}) {
        EXPECT_TRUE(ParametroAccessibile(0, flags, false, false, false));
        EXPECT_TRUE(ParametroAccessibile(0, flags, true, true, true));
    }
}

TEST_F(ParamAccessTest, CountsOfParametersAndSubmenuSlots) {
    EXPECT_EQ(ContaParametri(0), 0);
    EXPECT_EQ(ContaSottomenu(0), 0);

    ParamTree.MenuCount = 3;
    ParamTree.SetParamCount(1, 0, 8);  // menu 1: no submenus
    ParamTree.SetSubmenuCount(2, 3);   // menu 2: three submenus of 5
    for (int s = 1; s <= 3; ++s) {
        ParamTree.SetParamCount(2, s, 5);
    }
    ParamTree.SetParamCount(2, 0, 2);  // parameters under a menu with submenus count too
    ParamTree.SetSubmenuCount(3, 1);
    ParamTree.SetParamCount(3, 1, 1);
    ParamTree.SetSubmenuCount(4, 2);  // beyond MenuCount: never counted
    ParamTree.SetParamCount(4, 1, 9);
    ParamTree.SetParamCount(1, 1, 7);  // beyond menu 1's submenu count: never counted

    EXPECT_EQ(ContaParametri(1), 8);
    EXPECT_EQ(ContaParametri(2), 17);
    EXPECT_EQ(ContaParametri(0), 8 + 17 + 1);
    EXPECT_EQ(ContaSottomenu(1), 1);
    EXPECT_EQ(ContaSottomenu(2), 4);
    EXPECT_EQ(ContaSottomenu(0), 1 + 4 + 2);
}

}  // namespace
}  // namespace pelm::test
