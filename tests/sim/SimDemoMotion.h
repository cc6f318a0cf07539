#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>

#include "sim/SimPelmFront.h"

namespace pelm::sim {

class SimController;
class SimEngine;

// Keeps the simulated controllers of an engine moving as in a live installation: the
// reactive load drifts, a controller in automatic mode switches steps to follow it, and the
// phase angle, overloads, temperature, voltages, counters, switched-in times, step powers,
// peaks and now and then an alarm move with it. pelm-sim --demo runs it once a second; the
// front panels of the Pelms follow their controllers and keys ten times a second.
class SimDemoMotion : public QObject {
    Q_OBJECT

  public:
    explicit SimDemoMotion(SimEngine& engine, QObject* parent = nullptr);

    void start(int intervalMs = 1000);

    // One second of the installation's life.
    void step();
    [[nodiscard]] int seconds() const { return seconds_; }
    // The front panels drawn again, after the keys pressed since last time.
    void updateFronts();

  private:
    SimEngine& engine_;
    QTimer timer_;
    QTimer frontTimer_;
    QHash<int, PelmFront> fronts_;  // by address
    int seconds_ = 0;
};

// Second t of a Pelm's life.
void movePelm(SimController& pelm, int t);

}  // namespace pelm::sim
