#pragma once

#include "setup/structured/StructuredFixture.h"
#include "setup/structured/TransferWait.h"
#include "state/CoreFlags.h"
#include "support/SimInstallation.h"

namespace pelm::test {

// The structured setup against a simulated Tarv 8 at address 1 on the TCP link, with the
// transfers' plain wait (window events only).
class SimTarvTest : public StructuredTest {
  protected:
    void SetUp() override {
        StructuredTest::SetUp();
        SetTransferWait({});
        WaitCancel = false;
        device = sim.add(1, sim::Family::Tarv, 10);
        useTarv();
    }

    SimInstallation sim;
    sim::SimController* device = nullptr;
};

}  // namespace pelm::test
