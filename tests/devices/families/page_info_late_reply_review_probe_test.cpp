// Probe: the information page read when the own reply of the last character's read, answered out
// of step, comes later than the looks the link makes while the read goes on, yet before the next
// request: a write of the page finds it, and the link says in the debug log that the answer taken
// was void. A write of a line sends the line as shown.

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
constexpr int kLastLine = kPageInfoLines - 1;
// How late the own reply comes, counted in the link's looks at the port after the other reply
// was handed over.
constexpr int kLatest = 8;

class PageInfoLateReplyReviewProbe : public EepromOutOfStepFixture {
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
    [[nodiscard]] bool linkVoidedAnAnswer(qsizetype from) const {
        return !log.all()
                    .mid(from)
                    .filter(
                        QStringLiteral("the reply taken before them was out of step: it is void"))
                    .isEmpty();
    }

    frmPageInfo* window = nullptr;
};

// The operator edits the last line's first word and writes the page. Failed before (3, 5 and 7 looks
// here): the write sends the other request's character as the line's last, while the debug log
// says its answer was void.
TEST_F(PageInfoLateReplyReviewProbe, ALastCharacterProvenVoidAtTheWriteIsNotWrittenBack) {
    int proven = 0;
    for (int looks = 1; looks <= kLatest; ++looks) {
        SCOPED_TRACE(looks);
        ForgetLinkState(LinkKind::Serial);
        const QByteArray text = QByteArrayLiteral("Line 7 of the pages.");
        for (int column = 1; column <= kPageInfoColumns; ++column) {
            character(kLastLine, column) = static_cast<uint8_t>(text.at(column - 1));
        }
        port.outOfStepAfterLooks(kPageBank, reg(kLastLine, kPageInfoColumns), looks);
        const qsizetype readAt = log.all().size();

        LeggoDev_PageInfo();

        if (linkVoidedAnAnswer(readAt)) {
            continue;
        }
        QString line = window->txtLine(kLastLine)->text();
        line.replace(0, 4, QStringLiteral("LINE"));
        window->txtLine(kLastLine)->setText(line);
        const qsizetype writeAt = log.all().size();
        ScrivoDev_PageInfo();
        if (!linkVoidedAnAnswer(writeAt)) {
            continue;
        }
        ++proven;
        EXPECT_EQ(character(kLastLine, kPageInfoColumns), '.');
        prompts.shown.clear();
    }
    EXPECT_GT(proven, 0);
}

}  // namespace
}  // namespace pelm::test
