// A write the program refuses before it sends anything leaves the controller as it was and says
// so: no restart reaches the controller, and no message says that a write failed. A check that
// judges the controller's status judges what was read of this controller, not a record that no
// read of it filled.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "setup/pages/OperatorsPelms.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "state/PelmSetpoint.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

bool anyMessageHolds(const QStringList& told, int textId) {
    for (const QString& m : told) {
        if (m.contains(GetText(textId))) {
            return true;
        }
    }
    return false;
}

// The advanced page is open in the edition that blocks capacitive set-points; the operator sets
// the generation mode on and clicks Transmit. The write job refuses the page before any row is
// sent: the set-point it reads now is capacitive, or its read is refused. Nothing was written,
// so nothing restarts the controller and no message says that the write failed or that the
// controller "keeps its stored parameters" after a failure.
TEST(RefusalBeforeAnyWrite, APageRefusedBeforeItsFirstRowNeitherRestartsNorSaysTheWriteFailed) {
    struct Case {
        const char* name;
        bool setpointReadRefused;
        int refusalText;
    };
    const Case cases[] = {
        {"the controller holds a capacitive set-point now", false, 2274},
        {"the set-point read before the write is refused", true, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = *pelms.installation.engine.controller(1);
        CustomSettings.ExpPass = CustomSettings.CapBlockMarker;
        pelm.setRegister(sim::kPelmSetpoint, 95);
        PelmSetpoint = 95;
        pelm.setRegister(sim::kPelmGenerationMode, 0);
        pelms.Word("A Setup");
        frmSetup* page = FindSetupForm();
        ASSERT_NE(page, nullptr);
        // Meanwhile the controller's set-point becomes capacitive (its keypad), or its read fails.
        if (c.setpointReadRefused) {
            pelm.addFault(sim::Fault::exception(2)
                              .onFunction(4)
                              .onRegister(sim::kPelmSetpoint)
                              .forTimes(1));
        } else {
            pelm.setRegister(sim::kPelmSetpoint, 105);
        }
        page->row(5)->BasCombo->setCurrentIndex(1);
        ASSERT_EQ(SetupPage.Value[5], 1);

        pelms.Mark();
        page->TxButton()->click();
        pelms.Pass();
        const QStringList told = pelms.Messages();
        EXPECT_TRUE(anyMessageHolds(told, c.refusalText)) << told.join('|').toStdString();
        EXPECT_TRUE(pelms.Writes(1).isEmpty())
            << "reached the controller: " << pelms.Writes(1).join(' ').toStdString();
        EXPECT_FALSE(anyMessageHolds(told, 2198)) << told.join('|').toStdString();
        EXPECT_FALSE(anyMessageHolds(told, 8023)) << told.join('|').toStdString();
        EXPECT_EQ(pelm.registerValue(sim::kPelmGenerationMode), 0);
    }
}

// The controller at slot 2 is in the autoset state in which its setup may only be changed after
// the setup-mode command and a restart. A parameter file loaded from the menu is not written as
// though the controller were in the ordinary state: with its status read, the question is asked;
// with its status read refused since it became current (nothing of its status known), the status
// is read or the question asked first all the same. Without an answer (the question's default is
// No) nothing of the file reaches the controller.
TEST(RefusalBeforeAnyWrite, AParameterFileIsNotWrittenIntoAControllerWhoseAutosetStateWasNotRead) {
    struct Case {
        const char* name;
        bool statusReadRefused;
    };
    const Case cases[] = {
        {"status read", false},
        {"status read refused since the pick", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        const QString path = pelms.user.file(QStringLiteral("setup.par"));
        pelms.dialogs.choose(path);
        pelms.Word("Save");
        pelms.Pass();
        ASSERT_TRUE(QFile::exists(path)) << pelms.Messages().join('|').toStdString();

        sim::SimController& second = *pelms.installation.engine.controller(2);
        second.setStatus(0x10);  // autoset state 2
        if (c.statusReadRefused) {
            second.addFault(sim::Fault::exception(1).onFunction(7));
        }
        pelms.MakeCurrent(2);
        ASSERT_EQ(DeviceStatus.Read, !c.statusReadRefused);

        pelms.dialogs.choose(path);
        pelms.Mark();
        pelms.Word("Load");
        pelms.Pass();
        EXPECT_TRUE(pelms.Writes(2).isEmpty())
            << "questions: " << pelms.Questions().join('|').toStdString()
            << "\nreached the controller: " << pelms.Writes(2).join(' ').toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
