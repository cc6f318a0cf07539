// The bank test writes its parameter file by the road of every load: the rules about a
// capacitive set-point judge the set-point the file writes, not the one the controller held
// before the test.

#include <QFile>
#include <QPushButton>

#include "setup/pages/BankTestFixture.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimFault.h"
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

// The test's file holds a capacitive set-point; the controller locks capacitive set-points now
// (locked after pelm went on line, so the record of that moment says it does not), or its lock
// cannot be read. The file is refused before anything of it is written, with its word, and the
// test stops.
TEST_F(BankTestFileRules, TheTestFileIsJudgedWithTheLockTheControllerHoldsNow) {
    constexpr quint16 kFlagsRegister = 0x2013;  // bit 1: capacitive set-points locked
    struct Case {
        const char* name;
        bool lockReadRefused;
        int refusal;
    };
    const Case cases[] = {
        {"locked since going on line", false, 2195},
        {"the lock cannot be read", true, 9060},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomSettings.ExpPass = QStringLiteral("OTHER");
        pelm_->setRegister(sim::kPelmSetpoint, 105);
        QFile::remove(folder_.file(QStringLiteral("bank.par")));
        const QString parFile = SaveParameterFile();
        pelm_->setRegister(sim::kPelmSetpoint, 95);
        PelmSetpoint = 95;
        InstrumentTable[1].CapSetpointLocked = false;
        pelm_->setRegister(kFlagsRegister, c.lockReadRefused ? 0 : 2);
        if (c.lockReadRefused) {
            pelm_->addFault(
                sim::Fault::exception(4).onFunction(4).onRegister(kFlagsRegister).forTimes(2));
        }

        frmTest* form = OpenTestWindow(Inputs(parFile));
        ASSERT_NE(form, nullptr);
        form->cmdGo()->click();
        ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
        bool told = false;
        for (const QString& m : Messages()) {
            told = told || m.contains(T(c.refusal));
        }
        EXPECT_TRUE(told) << Messages().join('/').toStdString();
        EXPECT_EQ(pelm_->registerValue(sim::kPelmSetpoint), 95);
        TestState = TestStates::None;
        TestSlot = 0;
        delete form;
        ClearRecords();
    }
}

// The test's file keeps the generation mode as the controller held it (outside the row's limits:
// marked KEPT) with a capacitive set-point. In the edition that blocks capacitive set-points the
// rule judges the generation mode the controller keeps, read from it, not the row of the page
// built for the load: the file is refused before anything of it is written.
TEST_F(BankTestFileRules, TheTestFileIsJudgedWithTheRowItKeeps) {
    constexpr quint16 kHeldOutside = 9;  // beyond the row's limits
    CustomSettings.ExpPass = QStringLiteral("OTHER");
    pelm_->setRegister(sim::kPelmSetpoint, 105);
    pelm_->setRegister(sim::kPelmGenerationMode, kHeldOutside);
    const QString parFile = SaveParameterFile();
    pelm_->setRegister(sim::kPelmSetpoint, 95);
    PelmSetpoint = 95;
    CustomSettings.ExpPass = CustomSettings.CapBlockMarker;

    frmTest* form = OpenTestWindow(Inputs(parFile));
    ASSERT_NE(form, nullptr);
    form->cmdGo()->click();
    ASSERT_TRUE(RunUntil(TestStates::Ready)) << "stuck in state " << TestState;
    EXPECT_TRUE(Messages().contains(T(104) + QStringLiteral("|") + T(2274)))
        << Messages().join('/').toStdString();
    EXPECT_EQ(pelm_->registerValue(sim::kPelmSetpoint), 95);
    TestState = TestStates::None;
    TestSlot = 0;
    delete form;
}

}  // namespace
}  // namespace pelm::test
