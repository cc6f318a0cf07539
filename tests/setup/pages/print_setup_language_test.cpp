// The setup printout speaks the operator's language: also the mark of a value it could not read.
#include "setup/pages/AlarmTable.h"
#include "setup/pages/PrintSetupFixture.h"
#include "sim/SimFault.h"
#include "support/PdfText.h"

namespace pelm::test {
namespace {

class PrintSetupLanguage : public PrintSetupFixture {
  protected:
    PrintSetupLanguage() : PrintSetupFixture(QStringLiteral("setup-ita.pdf")) {}
    ~PrintSetupLanguage() override {
        StopPrinting();
        AlarmTable = {};
        SetLanguage(QStringLiteral("ENG"));
    }
};

// In Italian, a page whose read failed part-way and a set-point that was not read are marked in
// Italian, not with the English "(not read)".
TEST_F(PrintSetupLanguage, TheMarkOfAValueNotReadIsInTheOperatorsLanguage) {
    SetLanguage(QStringLiteral("ITA"));
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x200D));
    pelm_->addFault(sim::Fault::exception(2).onFunction(4).onRegister(0x2126));
    PrintSetup();
    const QStringList lines = PdfLines(pdf_);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("(not read)")).isEmpty())
        << lines.filter(QStringLiteral("(not read)")).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace pelm::test
