#pragma once

namespace pelm::sim {

class SimController;

// Second t of a Tarv's or a Nesk's life: the load drifts, an automatic controller switches
// steps to follow it, and the voltages, currents, phase angles, overloads, temperature, delta
// kvar, counters, switched-in times and step powers move with it (and on a Tarv, now and then
// an alarm).
void moveTarv(SimController& c, int t);
void moveNesk(SimController& c, int t);

}  // namespace pelm::sim
