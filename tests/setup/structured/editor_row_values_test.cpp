#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "setup/structured/ClickTreeNode.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructuredFixture.h"
#include "setup/structured/frmSetupX.h"
#include "support/SimInstallation.h"

namespace pelm::test {
namespace {

// The editor's rows of a Nesk: values of the full two-register ranges, and the access codes.
class EditorRowValuesTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        useNesk();
        ASSERT_NE(sim.add(1, sim::Family::Nesk, 13), nullptr);
        window = static_cast<frmSetupX*>(Create_frmSetupX());
        LeggoFile_StrutturaParametri(shipped(QStringLiteral("ParStr_13_01.dat")));
        ASSERT_TRUE(ParamTree.Loaded);
        window->chkAutoRead->setChecked(false);
    }

    void TearDown() override {
        ParamTree.MenuChanged = {};
        delete window;
        StructuredTest::TearDown();
    }

    void openNode(const char* key) { ClickTreeNode(*window, key); }

    // Parameter 1.0.1 with the limits and the value, its page shown.
    EditorRow& showWide(double min, double max, double value) {
        TreeNode& n = ParamTree.edit(1, 0, 1);
        n.Type = ParTypeNumber;
        n.Min = min;
        n.Max = max;
        n.Decimals = 0;
        n.Unit = 0;
        SetNumericValue(n, value);
        n.Known = true;
        Genero_AlberoSetup();
        openNode("M01");
        EditorRow* row = window->row(1);
        EXPECT_NE(row, nullptr);
        return *row;
    }

    static void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        box->setModified(true);
        Q_EMIT box->editingFinished();
    }

    SimInstallation sim;
    frmSetupX* window = nullptr;
};

// A two-register value shows, steps and is entered exactly over the whole range of its limits:
// the unsigned 0 to 4294967295 and the signed -2147483648 to 2147483647.
TEST_F(EditorRowValuesTest, TwoRegisterValuesShowAndEnterExactly) {
    struct Case {
        double min;
        double max;
        double held;
        const char* typed;
        double entered;
    };
    const Case cases[] = {
        {0, 4294967295.0, 3000000000.0, "3500000000", 3500000000.0},
        {0, 4294967295.0, 4294967295.0, "2147483648", 2147483648.0},
        {0, 4294967295.0, 2147483649.0, "4294967295", 4294967295.0},
        {0, 4294967295.0, 7.0, "4294967296", 4294967295.0},  // held within the limits
        {-2147483648.0, 2147483647.0, -2147483648.0, "2147483647", 2147483647.0},
        {-2147483648.0, 2147483647.0, 2147483647.0, "-2147483648", -2147483648.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        EditorRow& row = showWide(c.min, c.max, c.held);
        EXPECT_EQ(row.BasVal->text(), QString::number(c.held, 'f', 0));
        EXPECT_EQ(NumericValue(ParamTree.node(1, 0, 1)), c.held);
        EXPECT_FALSE(ParamTree.MenuChanged[1]);

        type(row.BasVal, QString::fromLatin1(c.typed));
        EXPECT_EQ(NumericValue(ParamTree.node(1, 0, 1)), c.entered);
        EXPECT_EQ(row.BasVal->text(), QString::number(c.entered, 'f', 0));

        // A slider step from where it stands moves the value a step of the range, no further.
        const double before = NumericValue(ParamTree.node(1, 0, 1));
        const int at = row.BasScroll->value();
        row.BasScroll->setValue(at == row.BasScroll->minimum() ? at + 1 : at - 1);
        const double after = NumericValue(ParamTree.node(1, 0, 1));
        EXPECT_NE(after, before);
        EXPECT_LE(std::abs(after - before), (c.max - c.min) / 1e6);
        EXPECT_GE(after, c.min);
        EXPECT_LE(after, c.max);
        EXPECT_EQ(row.BasVal->text(), QString::number(after, 'f', 0));
        ParamTree.MenuChanged = {};
    }
}

// The access codes (flat parameters 22 and 23: menu 2, rows 2 and 3) are never shown in clear:
// their boxes echo no digit and neither slider nor arrows show where they stand.
TEST_F(EditorRowValuesTest, AccessCodesAreNeverShownInClear) {
    ParamTree.edit(2, 0, 2).Value = 4711;
    ParamTree.edit(2, 0, 3).Value = 6173;
    CustomSettings.CtrlDir = false;
    Genero_AlberoSetup();
    openNode("M02");
    window->show();
    for (const int r : {2, 3}) {
        SCOPED_TRACE(r);
        EditorRow* row = window->row(r);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->BasVal->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(row->BasScroll->isVisible());
        EXPECT_FALSE(row->UpDown->isVisible());
    }
    EditorRow* other = window->row(1);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->BasVal->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(other->BasScroll->isVisible());
}

}  // namespace
}  // namespace pelm::test
