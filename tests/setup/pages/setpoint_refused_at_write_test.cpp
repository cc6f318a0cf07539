// A parameter file whose set-point the controller's lock refuses at the write itself (the lock
// was set on the controller after the file's rules were judged, within the same load): nothing
// of the file reached the controller, so no restart is sent to it and no message says that a
// write failed.
#include <gtest/gtest.h>

#include <memory>

#include "setup/pages/OperatorsPelms.h"
#include "sim/PelmSetupRegisters.h"
#include "sim/SimEngine.h"
#include "sim/SimExtension.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

constexpr quint16 kFlagsRegister = 0x2013;  // bit 1: capacitive set-points locked

// The controller's flags as its keypad changes them during the load: unlocked for the reads
// before the set-point write's own check, locked from that one on.
class LockedAfterFirstRead final : public sim::SimExtension {
  public:
    std::optional<QList<quint16>> read(sim::SimController&, quint16 reg, int n) override {
        if (reg != kFlagsRegister || n != 1) {
            return std::nullopt;
        }
        ++reads;
        return QList<quint16>{static_cast<quint16>(reads < lockFrom ? 0 : 2)};
    }
    void written(sim::SimController&, quint16, quint16) override {}
    int reads = 0;
    // The load reads the flags once as it sets up the model and once as it judges the file's
    // rules; the third read is the set-point write's own check.
    int lockFrom = 3;
};

// DISABLED: the load's second look at the lock (the set-point write's own check) refuses the
// set-point with 2195; the write pass takes that for a failed write, restarts the controller
// (a command it did not need: nothing was written) and says 2198, "the write failed".
TEST(SetpointRefusedAtWrite, AFileRefusedByTheWritesOwnCheckSendsNoRestart) {
    OperatorsPelms pelms;
    sim::SimController& pelm = *pelms.installation.engine.controller(1);
    CustomSettings.ExpPass = QStringLiteral("OTHER");
    pelm.setRegister(sim::kPelmSetpoint, 105);
    const QString path = pelms.user.file(QStringLiteral("setup.par"));
    pelms.dialogs.choose(path);
    pelms.Word("Save");
    pelms.Pass();
    ASSERT_TRUE(QFile::exists(path)) << pelms.Messages().join('|').toStdString();
    pelm.setRegister(sim::kPelmSetpoint, 95);
    auto lock = std::make_shared<LockedAfterFirstRead>();
    pelm.addExtension(lock);
    const int rebootsBefore = pelm.reboots();

    pelms.dialogs.choose(path);
    pelms.Mark();
    pelms.Word("Load");
    pelms.Pass();
    const QStringList told = pelms.Messages();
    ASSERT_GE(lock->reads, 2) << told.join('|').toStdString();
    EXPECT_EQ(pelm.registerValue(sim::kPelmSetpoint), 95);
    EXPECT_TRUE(told.join('|').contains(GetText(2195))) << told.join('|').toStdString();
    EXPECT_EQ(pelm.reboots(), rebootsBefore) << "writes: " << pelms.Writes(1).join(' ').toStdString();
    for (const QString& m : told) {
        EXPECT_FALSE(m.contains(GetText(2198))) << m.toStdString();
    }
}

}  // namespace
}  // namespace pelm::test
