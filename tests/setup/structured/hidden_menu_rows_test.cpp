#include <gtest/gtest.h>

#include "setup/structured/BulkValues.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/ValueFile.h"
#include "state/AccessFlags.h"

namespace pelm::test {
namespace {

// A row whose menu or submenu the access byte hides at the user level is as closed to the
// operator as one hidden by its own byte: no bulk value and no value file replaces what was read
// from the controller.
class HiddenMenuRowsTest : public StructuredTest {
  protected:
    struct Row {
        int m;
        int s;
        int p;
        int32_t read;   // the value read from the controller
        int32_t other;  // a value within the limits that a file or a bulk button could give
    };

    void SetUp() override {
        StructuredTest::SetUp();
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
        CustomSettings.CtrlDir = true;
        AccessLevel = 0;
    }

    static void read(const Row& r, int32_t value) {
        TreeNode& n = ParamTree.edit(r.m, r.s, r.p);
        n.Value = value;
        n.Known = true;
    }

    // The rated voltage 2.0.8 (100 to 690 V) under its menu, and the weight of step 1, 3.1.1
    // (0 to 16), under its submenu.
    static constexpr Row kMenuRow{2, 0, 8, 230, 500};
    static constexpr Row kSubmenuRow{3, 1, 1, 5, 9};
};

TEST_F(HiddenMenuRowsTest, RowsOfAHiddenMenuOrSubmenuKeepWhatWasRead) {
    struct Case {
        const char* what;
        Row row;
    };
    const Case cases[] = {{"menu", kMenuRow}, {"submenu", kSubmenuRow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Row& r = c.row;
        // A value file saved while the rows were open holds the other value.
        ParamTree.edit(r.m, r.s, 0).Access = 0;
        read(r, r.other);
        const QString path = dir.file(QStringLiteral("open.par"));
        ScrivoFile_ValoriParametri(path);

        ParamTree.edit(r.m, r.s, 0).Access = 2;  // hidden
        read(r, r.read);
        ImpostoDefault(0);
        EXPECT_EQ(ParamTree.node(r.m, r.s, r.p).Value, r.read) << "Default";
        ImpostoMin(0);
        EXPECT_EQ(ParamTree.node(r.m, r.s, r.p).Value, r.read) << "Min";
        ImpostoMax(0);
        EXPECT_EQ(ParamTree.node(r.m, r.s, r.p).Value, r.read) << "Max";
        static_cast<void>(LeggoFile_ValoriParametri(path));
        EXPECT_EQ(ParamTree.node(r.m, r.s, r.p).Value, r.read) << "value file";
        ParamTree.edit(r.m, r.s, 0).Access = 0;
    }
}

// A value file saved at the user level holds no row the user level cannot see, whether its own
// byte or its submenu's hides it.
TEST_F(HiddenMenuRowsTest, AValueFileHoldsNoRowOfAHiddenSubmenu) {
    read(kSubmenuRow, kSubmenuRow.read);
    ParamTree.edit(3, 1, 0).Access = 2;
    const QString path = dir.file(QStringLiteral("user.par"));
    ScrivoFile_ValoriParametri(path);
    ParamTree.edit(3, 1, 0).Access = 0;
    read(kSubmenuRow, kSubmenuRow.other);
    static_cast<void>(LeggoFile_ValoriParametri(path));
    EXPECT_EQ(ParamTree.node(3, 1, 1).Value, kSubmenuRow.other);
}

}  // namespace
}  // namespace pelm::test
