// The Tarv information page keeps, in a line the operator edits, the characters it read from the
// controller.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "base/OpenWindows.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmPageInfo.h"

namespace pelm::test {
namespace {

class PageInfoReadCharactersTest : public FamilyLive {
  protected:
    void SetUp() override {
        tarv = connect(sim::Family::Tarv);
        CurrentInstrument.SwRevision = 3;
        UserLogin = true;
        ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
        window = PageInfoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete PageInfoWindow();
        UserLogin = false;
    }

    sim::SimController* tarv = nullptr;
    frmPageInfo* window = nullptr;
};

// The controller's line 0 reads "25°C" (the degree sign is byte 0xB0 of Windows-1252, shown as
// such); the operator adds " max" after it and writes the page. The degree sign the operator did
// not touch goes back as the controller held it, not as a question mark.
TEST_F(PageInfoReadCharactersTest, ACharacterReadFromTheControllerIsNotReplacedInAnEditedLine) {
    const QByteArray held =
        "25\xB0"
        "C";
    for (int column = 1; column <= kPageInfoColumns; ++column) {
        const int code = column <= held.size() ? static_cast<uint8_t>(held[column - 1]) : ' ';
        tarv->eeprom().setByte(PageInfoAddress(0, column), static_cast<uint8_t>(code));
    }
    LeggoDev_PageInfo();
    ASSERT_EQ(window->txtLine(0)->text(), QStringLiteral("25\u00B0C"));

    window->txtLine(0)->setText(QStringLiteral("25\u00B0C max"));
    ScrivoDev_PageInfo();
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(0, 3)), 0xB0);
    EXPECT_EQ(tarv->eeprom().byte(PageInfoAddress(0, 6)), 'm');
}

}  // namespace
}  // namespace pelm::test
