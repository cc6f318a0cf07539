#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

#include "sim/SimFamily.h"
#include "sim/SimParameterWindow.h"
#include "sim/SimStructure.h"

namespace pelm::sim {

// The structure window of a Tarv (0x5200 to 0x5700): counts, names, parameter descriptors,
// list items and the ten-language text table of its tree, for the parameter that the
// parameter window has selected. Other families have none.
class StructureWindow {
  public:
    explicit StructureWindow(Family family);

    // The words of a read at reg, or nothing when reg is not a structure register.
    [[nodiscard]] std::optional<QList<quint16>> read(quint16 reg, int count,
                                                     const ParameterWindow& selection);
    // True when reg is the text-table pointer (a write of 0 restarts the table).
    bool write(quint16 reg, quint16 value);

    // Entry the next text-table read gives.
    [[nodiscard]] int textPointer() const { return pointer_; }

    // Serves another tree from now on (tests with shapes the shipped trees lack); the caller
    // keeps it alive.
    void serve(const SimStructure& structure) { structure_ = &structure; }

  private:
    [[nodiscard]] QList<quint16> textEntry();

    const SimStructure* structure_ = nullptr;
    int pointer_ = 0;
};

// Sets every parameter of the family's tree to its default (Nesk by flat number).
void seedStructureDefaults(Family family, ParameterWindow& window);

}  // namespace pelm::sim
