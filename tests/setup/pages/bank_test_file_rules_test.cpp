// The bank test writes its parameter file by the road of every load: the rules about a
// capacitive set-point judge the set-point the file writes, not the one the controller held
// before the test.

#include <QFile>
#include <QPushButton>

#include "setup/pages/BankTestFixture.h"
#include "sim/PelmSetupRegisters.h"
#include "state/PelmSetpoint.h"

namespace pelm::test {
namespace {

using BankTestFileRules = BankTestFixture;

// In the edition that blocks capacitive set-points, the test's file holds the generation mode on
// (P.15 = 1) and a set-point of the case; the controller holds the other one, as the poll last
// read it. A capacitive file is refused before anything of it is written, and the test stops; an
// inductive file into a capacitive controller is written whole.
TEST_F(BankTestFileRules, TheTestFileIsJudgedWithTheSetpointItWrites) {
    struct Case {
        const char* name;
        int fileSetpoint;
        int heldSetpoint;
        bool refused;
    };
    const Case cases[] = {
        {"capacitive file, inductive controller", 105, 95, true},
        {"inductive file, capacitive controller", 95, 105, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomSettings.ExpPass = QStringLiteral("OTHER");
        pelm_->setRegister(sim::kPelmSetpoint, static_cast<quint16>(c.fileSetpoint));
        pelm_->setRegister(sim::kPelmGenerationMode, 1);
        QFile::remove(folder_.file(QStringLiteral("bank.par")));
        const QString parFile = SaveParameterFile();
        pelm_->setRegister(sim::kPelmSetpoint, static_cast<quint16>(c.heldSetpoint));
        pelm_->setRegister(sim::kPelmGenerationMode, 0);
        PelmSetpoint = static_cast<int16_t>(c.heldSetpoint);
        CustomSettings.ExpPass = CustomSettings.CapBlockMarker;

        frmTest* form = OpenTestWindow(Inputs(parFile));
        ASSERT_NE(form, nullptr);
        form->cmdGo()->click();
        if (c.refused) {
            ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
            EXPECT_TRUE(Messages().contains(T(104) + QStringLiteral("|") + T(2274)))
                << Messages().join('/').toStdString();
            EXPECT_EQ(pelm_->registerValue(sim::kPelmSetpoint), c.heldSetpoint);
            EXPECT_EQ(pelm_->registerValue(sim::kPelmGenerationMode), 0);
        } else {
            ASSERT_TRUE(RunUntil(5))
                << "stuck in state " << TestState << " " << Messages().join('/').toStdString();
            EXPECT_FALSE(Messages().contains(T(104) + QStringLiteral("|") + T(2274)))
                << Messages().join('/').toStdString();
            EXPECT_EQ(pelm_->registerValue(sim::kPelmSetpoint), c.fileSetpoint);
            EXPECT_EQ(pelm_->registerValue(sim::kPelmGenerationMode), 1);
        }
        TestState = TestStates::None;
        TestSlot = 0;
        delete form;
        ClearRecords();
    }
}

}  // namespace
}  // namespace pelm::test
