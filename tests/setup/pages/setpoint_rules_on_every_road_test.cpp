// The rules about a capacitive set-point judge what the controller holds as the write is made,
// and hold on every road that writes the set-point or the advanced page: a parameter file loaded
// from the menu, and the advanced page's Transmit. A file refused by them is refused before
// anything of it is sent; a load that fails part-way says what it wrote and what it did not.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include "setup/pages/OperatorsPelms.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimEngine.h"
#include "sim/SimFault.h"
#include "state/PelmSetpoint.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

constexpr quint16 kPelmFlagsRegister = 0x2013;  // bit 1: capacitive set-points locked

void useEditionThatBlocks(bool on) {
    CustomSettings.ExpPass = on ? CustomSettings.CapBlockMarker : QStringLiteral("OTHER");
}

sim::SimController& slotOne(OperatorsPelms& pelms) {
    return *pelms.installation.engine.controller(1);
}

// The operator saves the parameter file of slot 1 from the menu.
QString saveFromMenu(OperatorsPelms& pelms, const QString& name) {
    const QString path = pelms.user.file(name);
    pelms.dialogs.choose(path);
    pelms.Word("Save");
    pelms.Pass();
    EXPECT_TRUE(QFile::exists(path)) << pelms.Messages().join('|').toStdString();
    return path;
}

// The operator loads the file from the menu: its write pass and its comparison.
void loadFromMenu(OperatorsPelms& pelms, const QString& path) {
    pelms.dialogs.choose(path);
    pelms.Mark();
    pelms.Word("Load");
    pelms.Pass();
}

bool anyMessageHolds(const OperatorsPelms& pelms, int textId) {
    for (const QString& m : pelms.Messages()) {
        if (m.contains(GetText(textId))) {
            return true;
        }
    }
    return false;
}

// A file with the generation mode on (P.15 = 1) and the set-point of the case, loaded into a
// controller that holds another set-point. The edition that blocks capacitive set-points refuses
// the mode with a capacitive set-point: the set-point judged is the file's, which the load writes
// first, never the one the controller held before. The controller's lock bit refuses a
// capacitive set-point in a file as it does on the bar.
TEST(SetpointRulesOnEveryRoad, AParameterFileIsJudgedWithTheSetpointItWrites) {
    struct Case {
        const char* name;
        bool edition;
        bool locked;
        int fileSetpoint;
        int heldSetpoint;
        int refusal;  // the text of the refusal; 0: the file loads
    };
    const Case cases[] = {
        {"capacitive file into an inductive controller", true, false, 105, 95, 2274},
        {"inductive file into a capacitive controller", true, false, 95, 105, 0},
        {"capacitive file into a controller that locks them", false, true, 105, 95, 2195},
        {"inductive file into a controller that locks them", false, true, 95, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = slotOne(pelms);
        pelm.setRegister(sim::kPelmSetpoint, static_cast<quint16>(c.fileSetpoint));
        pelm.setRegister(sim::kPelmGenerationMode, 1);
        const QString path = saveFromMenu(pelms, QStringLiteral("setup.par"));
        pelm.setRegister(sim::kPelmSetpoint, static_cast<quint16>(c.heldSetpoint));
        pelm.setRegister(sim::kPelmGenerationMode, 0);
        PelmSetpoint = static_cast<int16_t>(c.heldSetpoint);  // as the poll last read it
        useEditionThatBlocks(c.edition);
        // The lock as the controller's flags say it, and as going on line read them.
        pelm.setRegister(kPelmFlagsRegister, c.locked ? 2 : 0);
        InstrumentTable[1].CapSetpointLocked = c.locked;

        loadFromMenu(pelms, path);
        const QStringList told = pelms.Messages();
        if (c.refusal != 0) {
            EXPECT_TRUE(anyMessageHolds(pelms, c.refusal)) << told.join('|').toStdString();
            EXPECT_TRUE(anyMessageHolds(pelms, 2143)) << told.join('|').toStdString();
            EXPECT_TRUE(pelms.Writes(1).isEmpty()) << pelms.Writes(1).join(' ').toStdString();
            EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), c.heldSetpoint);
            EXPECT_EQ(pelm.registerValue(sim::kPelmGenerationMode), 0);
        } else {
            EXPECT_FALSE(anyMessageHolds(pelms, 2143)) << told.join('|').toStdString();
            EXPECT_TRUE(anyMessageHolds(pelms, 2140)) << told.join('|').toStdString();
            EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), c.fileSetpoint);
            EXPECT_EQ(pelm.registerValue(sim::kPelmGenerationMode), 1);
        }
    }
}

// The controller's lock and the edition's block are read as the capacitive set-point is judged,
// on the bar and in a parameter file alike: the controller may have been locked or unlocked since
// pelm went on line (the record of that moment says otherwise), and a check that cannot read
// what it judges refuses with a word rather than let the set-point through.
TEST(SetpointRulesOnEveryRoad, TheLockAndTheBlockAreReadAsTheSetpointIsJudged) {
    enum class Road { Bar, File };
    enum class Read { Answered, LockRefused, BlockRefused };
    struct Case {
        const char* name;
        Road road;
        bool edition;
        bool lockedNow;
        bool lockedOnLine;  // the record of going on line
        Read read;
        int refusal;  // 0: written
    };
    const Case cases[] = {
        {"bar, locked since going on line", Road::Bar, false, true, false, Read::Answered, 2195},
        {"file, locked since going on line", Road::File, false, true, false, Read::Answered, 2195},
        {"file, unlocked since going on line", Road::File, false, false, true, Read::Answered, 0},
        {"bar, the lock cannot be read", Road::Bar, false, false, false, Read::LockRefused, 9060},
        {"file, the lock cannot be read", Road::File, false, false, false, Read::LockRefused, 9060},
        {"bar, the block cannot be read", Road::Bar, true, false, false, Read::BlockRefused, 9060},
        {"file, the block cannot be read", Road::File, true, false, false, Read::BlockRefused,
         9060},
    };
    constexpr int kHeld = 95;
    constexpr int kCapacitive = 105;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = slotOne(pelms);
        QString path;
        if (c.road == Road::File) {
            pelm.setRegister(sim::kPelmSetpoint, kCapacitive);
            path = saveFromMenu(pelms, QStringLiteral("setup.par"));
        }
        pelm.setRegister(sim::kPelmSetpoint, kHeld);
        PelmSetpoint = kHeld;
        useEditionThatBlocks(c.edition);
        pelm.setRegister(kPelmFlagsRegister, c.lockedNow ? 2 : 0);
        InstrumentTable[1].CapSetpointLocked = c.lockedOnLine;
        if (c.read != Read::Answered) {
            const int reg = c.read == Read::LockRefused ? kPelmFlagsRegister : 0x1617;
            pelm.addFault(sim::Fault::exception(4).onFunction(4).onRegister(reg));
        }

        if (c.road == Road::Bar) {
            QScrollBar* bar = MainWindow().barSetPoint();
            {
                const QSignalBlocker asRead(bar);
                bar->setValue(kHeld - 100);
            }
            pelms.Mark();
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            for (int pass = 0; pass < 5 && PendingRequests.WriteSetpoint; ++pass) {
                pelms.Pass();
            }
        } else {
            loadFromMenu(pelms, path);
        }
        const QStringList told = pelms.Messages();
        const int setpoint = pelm.registerValue(sim::kPelmSetpoint);
        if (c.refusal == 0) {
            EXPECT_EQ(setpoint, kCapacitive) << told.join('|').toStdString();
            EXPECT_TRUE(anyMessageHolds(pelms, 2140)) << told.join('|').toStdString();
            continue;
        }
        EXPECT_TRUE(anyMessageHolds(pelms, c.refusal)) << told.join('|').toStdString();
        // The lock met on the bar's road puts the bar on 1.00, and that is what is written in
        // place of the capacitive move; a file is refused whole.
        if (c.road == Road::Bar && c.refusal == 2195) {
            EXPECT_EQ(MainWindow().barSetPoint()->value(), 0);
            EXPECT_EQ(pelms.Writes(1), QStringList{QStringLiteral("200d=100")});
            continue;
        }
        EXPECT_EQ(setpoint, kHeld);
        EXPECT_TRUE(pelms.Writes(1).isEmpty()) << pelms.Writes(1).join(' ').toStdString();
        if (c.road == Road::File) {
            EXPECT_TRUE(anyMessageHolds(pelms, 2143)) << told.join('|').toStdString();
        }
    }
}

// The advanced page is open; the operator moves the set-point with the bar meanwhile (the poll
// is paused while the page is shown, so the set-point last read stays as it was). He sets the
// generation mode on and transmits: the edition's rule judges the set-point the controller holds
// now, in both directions.
TEST(SetpointRulesOnEveryRoad, TheAdvancedPageIsJudgedWithTheSetpointTheControllerHoldsNow) {
    struct Case {
        const char* name;
        int setpointRead;
        int setpointNow;
        bool refused;
    };
    const Case cases[] = {
        {"moved to capacitive", 95, 105, true},
        {"moved to inductive", 105, 95, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = slotOne(pelms);
        useEditionThatBlocks(true);
        QScrollBar* bar = MainWindow().barSetPoint();
        pelm.setRegister(sim::kPelmSetpoint, static_cast<quint16>(c.setpointRead));
        PelmSetpoint = static_cast<int16_t>(c.setpointRead);
        {
            const QSignalBlocker asRead(bar);
            bar->setValue(c.setpointRead - 100);
        }
        pelms.Word("A Setup");
        frmSetup* page = FindSetupForm();
        ASSERT_NE(page, nullptr);
        // Two page steps of 5 on the bar.
        const auto step = c.setpointNow > c.setpointRead ? QAbstractSlider::SliderPageStepAdd
                                                         : QAbstractSlider::SliderPageStepSub;
        bar->triggerAction(step);
        bar->triggerAction(step);
        ASSERT_TRUE(PendingRequests.WriteSetpoint);
        for (int pass = 0; pass < 5 && PendingRequests.WriteSetpoint; ++pass) {
            pelms.Pass();
        }
        ASSERT_EQ(pelm.registerValue(sim::kPelmSetpoint), c.setpointNow);
        page->row(5)->BasCombo->setCurrentIndex(1);
        ASSERT_EQ(SetupPage.Value[5], 1);

        pelms.Mark();
        const int rebootsBefore = pelm.reboots();
        page->TxButton()->click();
        pelms.Pass();
        const QStringList told = pelms.Messages();
        EXPECT_EQ(told.contains(GetText(2274)), c.refused) << told.join('|').toStdString();
        EXPECT_EQ(pelm.registerValue(sim::kPelmGenerationMode), c.refused ? 0 : 1);
        EXPECT_EQ(told.contains(GetText(331)), !c.refused) << told.join('|').toStdString();
        if (c.refused) {
            // Refused before anything was sent: no restart, and no word of a failed write.
            EXPECT_EQ(pelm.reboots(), rebootsBefore);
            for (const QString& m : told) {
                EXPECT_FALSE(m.startsWith(GetText(2198))) << m.toStdString();
            }
        }
    }
}

// The controller refuses a register of the advanced page as the file is loaded from the menu.
// The base page and the set-point were written before; the function page and the alarms are not
// written after it (their store would keep the advanced page's first rows, written but not
// stored), and the message names what the controller took from the file and what it did not,
// rather than saying that it keeps its stored parameters.
TEST(SetpointRulesOnEveryRoad, ALoadThatFailsPartWaySaysWhatWasWritten) {
    OperatorsPelms pelms;
    sim::SimController& pelm = slotOne(pelms);
    const QString path = saveFromMenu(pelms, QStringLiteral("setup.par"));
    pelm.addFault(
        sim::Fault::exception(2).onFunction(6).onRegister(sim::kPelmGenerationMode).forTimes(1));

    loadFromMenu(pelms, path);
    const QStringList writes = pelms.Writes(1);
    const qsizetype refused = writes.indexOf(QStringLiteral("2125=0"));
    ASSERT_GE(refused, 0) << writes.join(' ').toStdString();
    EXPECT_FALSE(writes.mid(refused + 1).contains(QStringLiteral("3004=4")))
        << "a page stored after the refusal: " << writes.join(' ').toStdString();
    const QStringList told = pelms.Messages();
    ASSERT_FALSE(told.isEmpty());
    const QString last = told.last();
    EXPECT_TRUE(last.contains(GetText(2143))) << last.toStdString();
    EXPECT_FALSE(last.contains(GetText(8023))) << last.toStdString();
    EXPECT_TRUE(last.contains(GetText(8840).arg(QStringLiteral("[SETPOINT], [BASE SETUP]"))))
        << last.toStdString();
    EXPECT_TRUE(last.contains(GetText(8841).arg(
        QStringLiteral("[ADVANCED SETUP], [FUNCTION SETUP], [ERROR PROPERTIES]"))))
        << last.toStdString();
}

// A row the file marks KEPT (the controller held it outside its limits when the file was saved)
// is judged by the edition's rules as the controller holds it, read from it, never as the page
// was built for the load: each rule that compares two rows of a page, with one of them kept.
TEST(SetpointRulesOnEveryRoad, ARowTheFileKeepsIsJudgedAsTheControllerHoldsIt) {
    struct Case {
        const char* name;
        quint16 keptRegister;
        quint16 keptValue;  // outside the row's limits
        quint16 otherRegister;
        quint16 otherValue;
        int refusal;  // 0: the file loads
    };
    const Case cases[] = {
        {"upper voltage limit kept below the lower one", 0x2130, 50, 0x2131, 90, 2273},
        {"upper voltage limit kept above the lower one", 0x2130, 140, 0x2131, 90, 0},
        {"low current threshold kept above the high one", 0x2145, 600, 0x2146, 400, 2276},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms;
        sim::SimController& pelm = slotOne(pelms);
        pelm.setRegister(c.keptRegister, c.keptValue);
        pelm.setRegister(c.otherRegister, c.otherValue);
        const QString path = saveFromMenu(pelms, QStringLiteral("kept.par"));
        useEditionThatBlocks(true);

        loadFromMenu(pelms, path);
        const QStringList told = pelms.Messages();
        if (c.refusal != 0) {
            EXPECT_TRUE(anyMessageHolds(pelms, c.refusal)) << told.join('|').toStdString();
            EXPECT_TRUE(anyMessageHolds(pelms, 2143)) << told.join('|').toStdString();
            EXPECT_TRUE(pelms.Writes(1).isEmpty()) << pelms.Writes(1).join(' ').toStdString();
        } else {
            EXPECT_FALSE(anyMessageHolds(pelms, 2143)) << told.join('|').toStdString();
            EXPECT_TRUE(anyMessageHolds(pelms, 2140)) << told.join('|').toStdString();
        }
        EXPECT_EQ(pelm.registerValue(c.keptRegister), c.keptValue);
    }
}

}  // namespace
}  // namespace pelm::test
