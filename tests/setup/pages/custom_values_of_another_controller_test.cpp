// The custom-values window of one controller never shows the values read from another as its
// own: until its read succeeds it shows nothing read.
#include <gtest/gtest.h>

#include <QPushButton>

#include "setup/pages/OperatorsPelms.h"
#include "sim/SimFault.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

// Slot 1 holds CU01 = 44, slot 2 holds CU01 = 7. The window is opened on slot 1 and left;
// slot 2 is picked, and its custom values do not answer the read. The window opened on slot 2
// shows 44 as CU01, slot 1's value, as if slot 2 held it.
TEST(CustomValuesOfAnotherController, AFailedReadShowsNoValueOfTheControllerBefore) {
    OperatorsPelms pelms;
    CustomSettings.CustPar = 0b1;
    AdvancedLogin = true;
    pelms.installation.engine.controller(1)->setRegister(0x1900, 44);
    sim::SimController* second = pelms.installation.engine.controller(2);
    ASSERT_NE(second, nullptr);
    second->setRegister(0x1900, 7);

    pelms.Word("C Setup");
    frmCustom* first = FindCustomForm();
    ASSERT_TRUE(first != nullptr && first->ValuesRead());
    ASSERT_EQ(first->CusVal(1)->text(), QStringLiteral("44"));
    first->ExitButton()->click();
    pelms.Pass();
    ASSERT_EQ(FindCustomForm(), nullptr);

    pelms.MakeCurrent(2);
    second->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x1900));
    pelms.Word("C Setup");
    frmCustom* window = FindCustomForm();
    ASSERT_TRUE(window != nullptr && window->isVisible());
    EXPECT_FALSE(window->ValuesRead());
    EXPECT_NE(window->CusVal(1)->text(), QStringLiteral("44"))
        << "slot 2's window shows slot 1's CU01";
}

}  // namespace
}  // namespace pelm::test
