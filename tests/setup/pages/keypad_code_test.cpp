#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSlider>

#include <algorithm>

#include "base/TextFile.h"
#include "modem/LinkBufferProbe.h"
#include "setup/pages/PagesFixture.h"
#include "support/LogCapture.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

constexpr int kKeypadCode = 9876;  // P.22, register 0x212D: 0 to 9999

class KeypadCodeTest : public PagesFixture {
  protected:
    // The row of page A that holds the keypad code.
    [[nodiscard]] static int KeypadRow() {
        for (int i = 1; i <= SetupPage.RowCount; ++i) {
            if (SetupPage.Register[i] == 0x212D) {
                return i;
            }
        }
        ADD_FAILURE() << "no keypad code row";
        return 1;
    }

    [[nodiscard]] static bool PageHoldsTheCode() {
        return std::find(SetupPage.Value.begin(), SetupPage.Value.end(), kKeypadCode) !=
               SetupPage.Value.end();
    }

    // The shipped tables in a scratch folder, the advanced page cut down to its title and the
    // keypad code: the code is the last value a read of the page takes.
    void UseKeypadOnlyPage() {
        const QDir shipped(QStringLiteral(PELM_DATA_BUILD_DIR));
        for (const QString& file : shipped.entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(shipped.filePath(file), data_.file(file)))
                << file.toStdString();
        }
        const auto lines = readTextLines(data_.file(QStringLiteral("AS.DAT")));
        ASSERT_TRUE(lines.has_value());
        QStringList page{lines->value(0), lines->value(1)};
        page << lines->filter(QRegularExpression(QStringLiteral("^P\\.22 ")));
        ASSERT_EQ(page.size(), 3);
        ASSERT_TRUE(QFile::remove(data_.file(QStringLiteral("AS.DAT"))));
        ASSERT_TRUE(writeTextLines(data_.file(QStringLiteral("AS.DAT")), page));
        UseData(data_.path());
    }

    TempDir data_;
};

// The keypad code travels as a secret: the log stays shut while it is read, and once it was
// taken from the reply nothing of it is left in the link's buffers.
TEST_F(KeypadCodeTest, ItIsReadAsASecret) {
    UseKeypadOnlyPage();
    pelm_->setRegister(0x212D, kKeypadCode);
    const LogCapture log;
    ShowSetup(QStringLiteral("A"));
    ASSERT_EQ(SetupPage.RowCount, 1);
    ASSERT_TRUE(ReadSetup(false, false));
    EXPECT_EQ(SetupPage.Value[1], kKeypadCode);
    EXPECT_TRUE(LinkBuffersWiped());
    EXPECT_TRUE(log.contains(QStringLiteral("[credentials] requests not logged")))
        << log.all().join('\n').toStdString();
}

// The window shows the code masked, as a password box does, with no slider whose position would
// tell it; when the window closes the page no longer holds it.
TEST_F(KeypadCodeTest, ItsBoxIsMaskedAndItGoesWithTheWindow) {
    pelm_->setRegister(0x212D, kKeypadCode);
    OpenPage(QStringLiteral("A"));
    const int row = KeypadRow();
    const frmSetup::Row* r = FindSetupForm()->row(row);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SetupPage.Value[row], kKeypadCode);
    EXPECT_EQ(r->BasVal->text().size(), 4);
    EXPECT_FALSE(r->BasVal->text().contains(QLatin1Char('9')));
    EXPECT_FALSE(r->BasScroll->isVisibleTo(FindSetupForm()));
    // The other rows show their values.
    EXPECT_FALSE(FindSetupForm()->row(1)->BasScroll->isHidden());

    const QPointer<frmSetup> form(FindSetupForm());
    form->show();
    form->ExitButton_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(form, nullptr);
    EXPECT_FALSE(PageHoldsTheCode());
}

}  // namespace
}  // namespace pelm::test
