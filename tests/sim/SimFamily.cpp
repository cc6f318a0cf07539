/*
 * Checks a ControllerSpec and completes it for its family. A model or steps of 0 or less, and a
 * negative revision, take the family's default; values out of range fail with a message through
 * the optional error pointer. Family names, step counts and register maps are looked up here too.
 */
#include "sim/SimFamily.h"

#include "sim/SimRegisterMap.h"

namespace pelm::sim {

namespace {

void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

bool inByteRange(int value) {
    return value >= 0 && value <= 255;
}

std::optional<ControllerSpec> normalizedPelm(ControllerSpec spec, QString* error) {
    if (spec.model <= 0) {
        // With no model given, 8 steps choose model 1 and any other step count, unset included,
        // chooses model 2.
        spec.model = spec.steps == 8 ? 1 : 2;
    }
    if (spec.model > 4) {
        setError(error, QStringLiteral("a Pelm model is 1 to 4"));
        return std::nullopt;
    }
    const int steps = pelmModelSteps(spec.model);
    // Steps that are given must match the model; model 3 has 8, so 12 steps are rejected.
    if (spec.steps > 0 && spec.steps != steps) {
        setError(error, QStringLiteral("Pelm model %1 has %2 steps").arg(spec.model).arg(steps));
        return std::nullopt;
    }
    spec.steps = steps;
    if (spec.swRevision < 0) {
        spec.swRevision = 8;
    }
    // These are set to 0 whatever was given, so the revision check later always passes for them.
    spec.hwRevision = 0;  // the Pelm identification carries neither
    spec.parRevision = 0;
    if (spec.penultimateStepUse < 0 || spec.penultimateStepUse > 3 || spec.lastStepUse < 0 ||
        spec.lastStepUse > 3) {
        setError(error, QStringLiteral("a step-output use is 0 to 3"));
        return std::nullopt;
    }
    return spec;
}

std::optional<ControllerSpec> normalizedTarvNesk(ControllerSpec spec, QString* error) {
    const bool tarv = spec.family == Family::Tarv;
    if (spec.model <= 0) {
        spec.model = tarv ? 10 : 13;
    }
    if (tarv && spec.model != 10) {
        setError(error, QStringLiteral("the Tarv model is 10"));
        return std::nullopt;
    }
    if (!tarv && (spec.model < 12 || spec.model > 14)) {
        setError(error, QStringLiteral("a Nesk model is 12 to 14"));
        return std::nullopt;
    }
    if (spec.steps <= 0) {
        // Step panels of the models: Tarv 12 of its 32; Nesk 5, 7 or 14.
        static constexpr int kNeskSteps[] = {5, 7, 14};
        // The index is 0 to 2 here, since the model was checked to be 12 to 14; model 13 gets 7
        // steps.
        spec.steps = tarv ? 12 : kNeskSteps[spec.model - 12];
    }
    // Nesk models 12 and 13 allow 8 steps and model 14 allows 14; a Tarv allows 32.
    const int maxSteps = tarv ? 32 : (spec.model == 14 ? 14 : 8);
    if (spec.steps > maxSteps) {
        setError(error, QStringLiteral("at most %1 steps in use").arg(maxSteps));
        return std::nullopt;
    }
    if (spec.swRevision < 0) {
        spec.swRevision = 5;
    }
    if (spec.hwRevision < 0) {
        spec.hwRevision = 1;
    }
    if (spec.parRevision < 0) {
        spec.parRevision = 1;
    }
    // The step-output uses are cleared for these families whatever was given.
    spec.penultimateStepUse = 0;
    spec.lastStepUse = 0;
    return spec;
}

}  // namespace

std::optional<ControllerSpec> normalizedSpec(const ControllerSpec& spec, QString* error) {
    auto result =
        spec.family == Family::Pelm ? normalizedPelm(spec, error) : normalizedTarvNesk(spec, error);
    if (!result) {
        return result;
    }
    // The range is checked after the defaults are filled in, so only values that were given can
    // fail.
    if (!inByteRange(result->swRevision) || !inByteRange(result->hwRevision) ||
        !inByteRange(result->parRevision)) {
        setError(error, QStringLiteral("a revision is 0 to 255"));
        return std::nullopt;
    }
    return result;
}

std::optional<Family> familyFromName(const QString& name) {
    // Matching ignores case and surrounding spaces, so " PELM " gives Pelm.
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("pelm")) {
        return Family::Pelm;
    }
    if (lower == QLatin1String("tarv")) {
        return Family::Tarv;
    }
    if (lower == QLatin1String("nesk")) {
        return Family::Nesk;
    }
    return std::nullopt;
}

QString familyName(Family family) {
    switch (family) {
        case Family::Pelm:
            return QStringLiteral("Pelm");
        case Family::Tarv:
            return QStringLiteral("Tarv");
        case Family::Nesk:
            return QStringLiteral("Nesk");
    }
    return {};
}

int pelmModelSteps(int model) {
    // Models 2 and 4 have 12 steps; any other number, even one out of range, gives 8.
    return model == 2 || model == 4 ? 12 : 8;
}

const FamilyMap& familyMap(Family family) {
    switch (family) {
        case Family::Pelm:
            return pelmMap();
        case Family::Tarv:
            return tarvMap();
        case Family::Nesk:
            return neskMap();
    }
    // A value outside the enumeration falls back to the Pelm map.
    return pelmMap();
}

}  // namespace pelm::sim
