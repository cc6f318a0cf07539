#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace pelm::sim {

class SimController;

// A part of a controller's memory that behaves beyond plain registers (a log read event by
// event, a capture started by a command). A controller asks its parts first on every read and
// tells them of every word written.
class SimExtension {
  public:
    virtual ~SimExtension() = default;
    // The words of a read of n registers from reg, when this part serves that read.
    [[nodiscard]] virtual std::optional<QList<quint16>> read(SimController& controller, quint16 reg,
                                                             int n) = 0;
    // A word written by the master, after it was stored.
    virtual void written(SimController& controller, quint16 reg, quint16 value) = 0;
    // The program clock at the arrival of each request, before it is answered.
    virtual void advance(SimController& /*controller*/, qint64 /*nowMs*/) {}
};

// Gives a new controller the parts of its family (harmonic events, event logs).
void addFamilyExtensions(SimController& controller);

}  // namespace pelm::sim
