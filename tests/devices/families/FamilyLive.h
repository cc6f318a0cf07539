#pragma once

// A Tarv or Nesk controller of the simulator behind the device link, in process and on virtual
// time, as the current instrument on line, so that the family readers run as in the program
// and their requests reach the simulator. Every record the readers touch starts fresh.

#include <gtest/gtest.h>

#include <QStringList>

#include "devices/families/FamilyTurns.h"
#include "sim/SimFault.h"
#include "state/AccessFlags.h"
#include "state/GaugeSelection.h"
#include "support/SimInstallation.h"

namespace pelm::test {

inline QString trace(int function, int reg, int countOrValue) {
    return QStringLiteral("1.%1.%2.%3").arg(function).arg(reg).arg(countOrValue);
}

class FamilyLive : public ::testing::Test {
  protected:
    FamilyLive() { resetTurns(); }
    ~FamilyLive() override { resetTurns(); }

    static void resetTurns() {
        TarvTurns = {};
        NeskTurns = {};
        StepSwitchMarks = {};
        StepInMarks = {};
        AdvancedLogin = false;
    }

    // The controller at slot 1 as going on line leaves it: identified, current and on line.
    sim::SimController* connect(sim::Family family, int model = 0, int steps = 0) {
        sim::ControllerSpec s = spec(family, model, -1, 0, 0, steps);
        const auto normal = sim::normalizedSpec(s);
        EXPECT_TRUE(normal.has_value());
        sim::SimController* c = installation.add(1, *normal);
        InstrumentRecord& r = InstrumentTable[1];
        r.DeviceType = family == sim::Family::Tarv ? 3 : 4;
        r.ModelCode = static_cast<uint8_t>(normal->model);
        r.ModelSteps = static_cast<uint8_t>(normal->steps);
        r.StepsInUse = static_cast<uint8_t>(normal->steps);
        CurrentInstrument.Slot = 1;
        CurrentInstrument.Online = true;
        static_cast<void>(MainWindow());
        installation.engine.clearRequests();
        return c;
    }

    // A request that fails: the reply's checksum is wrong, so the link refuses it at once.
    static sim::Fault failing(int reg) { return sim::Fault::badChecksum().onRegister(reg); }
    static sim::Fault failingFunction(int function) {
        return sim::Fault::badChecksum().onFunction(function);
    }

    [[nodiscard]] QStringList requests() const { return installation.engine.traces(); }
    void clearRequests() { installation.engine.clearRequests(); }

    SimInstallation installation;
};

}  // namespace pelm::test
