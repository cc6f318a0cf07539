// The bank test's inputs that the program's way out cannot write to Test.ini are told: with the
// file's name, and with the reason the write was refused for, as every refusal is.
#include <QFile>
#include <QLineEdit>
#include <QPointer>

#include "base/OwnTextFile.h"
#include "base/TextFile.h"
#include "setup/pages/BankTestFixture.h"
#include "support/TempDir.h"
#include "ui/main/frmMain.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {
namespace {

class BankTestIniReviewProbe : public BankTestFixture {
  protected:
    test::TempDir elsewhere_;
};

// Test.ini is a link to a file in another folder: it reads through the link, and the write at
// the end is refused ("a symbolic link stands at the file's name: pelm does not write through
// it"). The operator heard only that the inputs "could not be written" to Test.ini, not why, so
// he could not tell a link from a full disk.
TEST_F(BankTestIniReviewProbe, InputsTheWayOutCannotWriteAreToldWithTheReason) {
    const QString target = elsewhere_.file(QStringLiteral("Test.ini"));
    ASSERT_TRUE(WriteTestIni(target, Inputs(QStringLiteral("bank.par"))));
    QFile::remove(TestIniPath());
    ASSERT_TRUE(QFile::link(target, TestIniPath()));
    QString why;
    ASSERT_TRUE(RefuseOwnFileLink(TestIniPath(), &why));
    ASSERT_FALSE(why.isEmpty());

    // Opened as the request dispatcher opens it, over the link (OpenTestWindow writes the file).
    ShowForm(QStringLiteral("frmTest"), FormShow::Owned);
    const QPointer<frmTest> form = FindTestForm();
    ASSERT_NE(form, nullptr);
    form->Timer1()->stop();
    ASSERT_EQ(form->txtParFile()->text(), QStringLiteral("bank.par")) << "read through the link";
    TypeParFile(form, QStringLiteral("typed.par"));
    ClearRecords();
    std::optional<QStringList> toldAtEnd;
    rec_.ops.EndProcess = [this, &toldAtEnd] { toldAtEnd = Messages(); };
    MainEvents(MainWindow())->mnuExit_Click();
    ASSERT_TRUE(toldAtEnd.has_value()) << "the program did not end";
    const QString told = toldAtEnd->join(QLatin1Char('\n'));
    EXPECT_TRUE(told.contains(QStringLiteral("Test.ini"))) << told.toStdString();
    EXPECT_TRUE(told.contains(why)) << "told without the reason: " << told.toStdString();
    delete form.data();
}

}  // namespace
}  // namespace pelm::test
