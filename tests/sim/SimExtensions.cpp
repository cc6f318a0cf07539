/*
 * Gives a new controller the extensions of its family. A Pelm has its event data seeded into the
 * controller and gets events, clock, custom values and bank test; a Tarv gets an event log that
 * seeds itself; a Nesk gets none.
 */
#include <memory>

#include "sim/SimController.h"
#include "sim/SimExtension.h"
#include "sim/SimPelmBankTest.h"
#include "sim/SimPelmClock.h"
#include "sim/SimPelmCustomValues.h"
#include "sim/SimPelmEvents.h"
#include "sim/SimTarvEvents.h"

namespace pelm::sim {

void addFamilyExtensions(SimController& controller) {
    switch (controller.family()) {
        case Family::Pelm: {
            SimPelmEvents::seed(controller);
            controller.addExtension(std::make_shared<SimPelmEvents>());
            controller.addExtension(std::make_shared<SimPelmClock>());
            controller.addExtension(std::make_shared<SimPelmCustomValues>(controller));
            controller.addExtension(std::make_shared<SimPelmBankTest>());
            return;
        }
        case Family::Tarv: {
            auto log = std::make_shared<SimTarvEvents>();
            log->seed();
            controller.addExtension(log);
            return;
        }
        case Family::Nesk:
            return;
    }
}

}  // namespace pelm::sim
