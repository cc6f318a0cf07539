#include <gtest/gtest.h>

#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/ValueFile.h"

namespace pelm::test {
namespace {

// A value file saved at the advanced level holds parameters the user level may not change (Tarv
// 6.0.2, access byte 1). Loaded at the user level, those values are not taken, which is right;
// but the load must say so, as it says for values outside their limits, rather than end as if the
// whole file had been loaded.
class ValueFileLockedRowsTest : public StructuredTest {};

TEST_F(ValueFileLockedRowsTest, ValuesTheUserLevelMayNotChangeAreReportedNotTaken) {
    LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_10_01.dat")));
    ASSERT_TRUE(ParamTree.Loaded);
    CustomSettings.CtrlDir = true;
    AccessLevel = 1;
    ParamTree.edit(6, 0, 2).Value = 1234;  // entered
    ParamTree.edit(6, 0, 2).Known = true;
    const QString path = dir.file(QStringLiteral("advanced.par"));
    ScrivoFile_ValoriParametri(path);

    ParamTree.edit(6, 0, 2).Value = 8760;
    AccessLevel = 0;
    prompts.shown.clear();
    ASSERT_TRUE(LeggoFile_ValoriParametri(path));
    EXPECT_EQ(ParamTree.node(6, 0, 2).Value, 8760);  // kept: the user level may not change it
    const QStringList shown = messages();
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
}

}  // namespace
}  // namespace pelm::test
