#pragma once

#include "sim/SimFamily.h"

namespace pelm::test {

// A controller of the family and model, with its firmware revision, the Pelm uses of the last
// two step outputs and its step count; -1 and 0 take the model's defaults.
inline sim::ControllerSpec spec(sim::Family family, int model, int rev = -1, int penultimate = 0,
                                int last = 0, int steps = 0) {
    sim::ControllerSpec s;
    s.family = family;
    s.model = model;
    s.swRevision = rev;
    s.penultimateStepUse = penultimate;
    s.lastStepUse = last;
    s.steps = steps;
    return s;
}

}  // namespace pelm::test
