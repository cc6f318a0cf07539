// Probe: the read of a Tarv's information page. What it shows is what the operator edits and
// writes back (a line edited goes whole, but for the positions the read could not show), so a
// character of another request's answer must not be shown as the controller's. Here chosen
// character reads are answered out of step: the reply taken is another request's, the
// character's own comes after it.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "base/OpenWindows.h"
#include "devices/families/EepromOutOfStepPeer.h"
#include "devices/families/PageInfo.h"
#include "devices/families/frmPageInfo.h"
#include "state/AccessFlags.h"

namespace pelm::test {
namespace {

constexpr int kPageBank = 1;
// A peer that answers a read out of step however often it is asked.
constexpr int kAlways = 1000;

class PageInfoReadOutOfStepProbe : public EepromOutOfStepFixture {
  protected:
    void SetUp() override {
        EepromOutOfStepFixture::SetUp();
        CurrentInstrument.SwRevision = 3;
        UserLogin = true;
        for (int line = 0; line < kPageInfoLines; ++line) {
            const QByteArray text = QStringLiteral("Line %1 of the pages.").arg(line).toLatin1();
            for (int column = 1; column <= kPageInfoColumns; ++column) {
                character(line, column) = static_cast<uint8_t>(text.at(column - 1));
            }
        }
        ShowForm(QStringLiteral("frmPageInfo"), FormShow::Free);
        window = PageInfoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete PageInfoWindow();
        UserLogin = false;
        EepromOutOfStepFixture::TearDown();
    }

    uint8_t& character(int line, int column) {
        return port.byte(kPageBank, PageInfoAddress(line, column) % 8192);
    }
    [[nodiscard]] static int32_t reg(int line, int column) {
        return 0x8000 + PageInfoAddress(line, column) % 8192;
    }
    [[nodiscard]] QString shown(int line) const { return window->txtLine(line)->text(); }

    frmPageInfo* window = nullptr;
};

// Read once more when the link is quiet, the character is the controller's own.
TEST_F(PageInfoReadOutOfStepProbe, ACharacterOfAReplyFollowedByAnotherIsReadAgain) {
    port.outOfStep(kPageBank, reg(2, 3), 1);
    port.outOfStep(kPageBank, reg(7, 20), 1);

    LeggoDev_PageInfo();

    EXPECT_TRUE(toldOutOfStep()) << log.all().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(port.readsOf(kPageBank, reg(2, 3)), 2);
    // Before: the other request's character stood in its place ("LiËe 2 ...").
    for (int line = 0; line < kPageInfoLines; ++line) {
        EXPECT_EQ(shown(line), QStringLiteral("Line %1 of the pages.").arg(line));
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// Out of step again (and whenever the link asks again itself): the character shows as one the read
// could not show, and a write of its line, edited elsewhere, leaves the controller's byte there as
// it was.
TEST_F(PageInfoReadOutOfStepProbe, ACharacterAlwaysOutOfStepIsShownUnreadAndNotWrittenBack) {
    port.outOfStep(kPageBank, reg(2, 3), kAlways);

    LeggoDev_PageInfo();

    EXPECT_EQ(shown(2), QStringLiteral("Li?e 2 of the pages."));
    EXPECT_EQ(shown(3), QStringLiteral("Line 3 of the pages."));

    window->txtLine(2)->setText(QStringLiteral("Li?e 2 of the PAGES."));
    ScrivoDev_PageInfo();

    EXPECT_EQ(character(2, 3), 'n');
    EXPECT_EQ(character(2, 15), 'P');
}

}  // namespace
}  // namespace pelm::test
