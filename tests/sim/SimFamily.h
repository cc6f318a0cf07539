#pragma once

#include <QString>

#include <optional>

namespace pelm::sim {

enum class Family { Pelm, Tarv, Nesk };

// What one simulated controller is. Zero or negative fields take the model's
// defaults (see normalizedSpec).
struct ControllerSpec {
    Family family = Family::Pelm;
    int model = 0;               // model code: Pelm 1 to 4, Tarv 10, Nesk 12 to 14
    int steps = 0;               // Pelm: 8 or 12 (follows the model); Tarv and Nesk: steps in use
    int swRevision = -1;         // firmware revision
    int hwRevision = -1;         // Tarv and Nesk only
    int parRevision = -1;        // Tarv and Nesk only; names the structure file
    int penultimateStepUse = 0;  // Pelm: 0 ordinary step, 1 to 3 special output
    int lastStepUse = 0;         // Pelm: as above
};

// The spec with every default filled in, or nothing (and *error set) when the
// model, the step count or a revision does not fit the family.
[[nodiscard]] std::optional<ControllerSpec> normalizedSpec(const ControllerSpec& spec,
                                                           QString* error = nullptr);

// "pelm", "tarv", "nesk" (any case) to the family.
[[nodiscard]] std::optional<Family> familyFromName(const QString& name);
[[nodiscard]] QString familyName(Family family);

// Pelm models: 1 and 3 have 8 steps, 2 and 4 have 12; 3 and 4 are family code 2.
[[nodiscard]] int pelmModelSteps(int model);

}  // namespace pelm::sim
