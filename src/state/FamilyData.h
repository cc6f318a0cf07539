#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace pelm {

// One step of a Tarv or Nesk controller.
struct StepRecord {
    uint8_t State = 0;  // 0 off, 1 on, 2 not available, 3 changing; other device codes as they come
    bool Available = false;
    int32_t Count = 0;    // switching operations
    int32_t Seconds = 0;  // switched-on time
    int32_t Minutes = 0;  // minutes part of the switched-on time, 0 to 59
    int32_t Hours = 0;
    QString TimeText;    // hours "000", ":", minutes "00"
    int64_t Power = 0;   // reactive power, 0.01 kvar; weight x base power can outgrow 32 bits
    int32_t Weight = 0;  // size as a multiple of BasePower
    // Whether the last read of the count, the time and the power answered for this step: a figure
    // without its mark is unknown (a fresh record's zero, or one kept from before a refused read)
    // and is not shown.
    bool CountRead = false;
    bool TimeRead = false;
    bool PowerRead = false;
    // Whether the last read of the states answered for this step: without it the state is unknown
    // (a fresh record's 0 would read as "off"), shows neither on nor off and lets no button switch
    // the step.
    bool StateRead = false;

    bool operator==(const StepRecord&) const = default;
};

// The state of the step as the last read of this controller brought it; nothing while no read
// answered for it. Whatever shows a state, or judges from one, takes it from here.
[[nodiscard]] inline std::optional<uint8_t> ReadState(const StepRecord& s) {
    return s.StateRead ? std::optional<uint8_t>(s.State) : std::nullopt;
}

// The live measures that a poll turn reads, each of its own request. A bit per measure in
// FamilyData::MeasuresRead.
enum class FamilyMeasure : uint16_t {
    VoltageLN,
    VoltageLL,
    Current,
    Overload,
    DeltaKvar,
    Temperature,
    SinPhi,
    CosPhi,
    WeekPf,
};

// The picture of the current Tarv or Nesk controller; one instance per family. One controller's
// figures: it starts afresh where an instrument begins, then a field keeps its last value until a
// reader of that controller writes it again.
struct FamilyData {
    std::array<StepRecord, 33> Steps{};  // step n is entry n - 1; entry 32 is never used
    int16_t WeightSum = 0;
    bool SequentialInsert = false;
    // Whether the last read of a Tarv's insertion order answered: without it the order is unknown
    // (a fresh record's false would read as "free") and lets no step be switched.
    bool SequentialInsertRead = false;
    bool SingleVoltage = false;
    uint8_t PhaseSetting = 0;  // 0 to 5 one measured voltage, 6 and 7 three
    bool SinglePhaseCurrent = false;
    bool ThreePhaseCurrent = false;
    uint8_t CurrentSetting = 0;  // 0 to 3

    // Transformer data, read with the nominal data.
    int32_t CtPrimary2 = 0;   // A; Nesk: copy of CtPrimary
    int32_t CtPrimary = 0;    // A
    int32_t CtSecondary = 0;  // A, 1 or 5
    int32_t CtRatio = 0;
    int32_t RatedVoltage = 0;   // V
    int32_t RatedVoltage2 = 0;  // V; Nesk: copy of RatedVoltage
    bool VtUsed = false;
    int32_t VtPrimary = 0;  // V
    int32_t VtSecondary = 0;
    int32_t VtRatio = 0;     // 0 while the secondary is 0
    int32_t Vt2Primary = 0;  // Tarv only
    int32_t Vt2Secondary = 0;
    int32_t Vt2Ratio = 0;

    uint32_t BasePower = 0;  // 0.01 kvar, unsigned 32-bit on the device
    std::array<float, 7> VoltageLN{};
    std::array<float, 7> VoltageLL{};
    std::array<float, 7> Current{};
    float Temperature = 0.0F;
    std::array<float, 4> CosPhi{};
    std::array<float, 4> SinPhi{};
    std::array<int16_t, 4> Angle{};
    float SetpointCode = 0.0F;  // 100 = 1.00; below inductive, above capacitive
    bool SetpointRead = false;  // SetpointCode was read of this controller: a base for a step
    // The set-point code last written, until the set-point is read again (0: none): a change
    // clicked meanwhile steps from the value asked for, not from the one read before it.
    int16_t SetpointWritten = 0;
    // Whether a step has a base: the set-point read of this controller, or the one written to it.
    [[nodiscard]] bool SetpointKnown() const { return SetpointRead || SetpointWritten != 0; }
    int16_t SetpointAngle = 0;
    float DeltaKvar = 0.0F;
    float TotalKvar = 0.0F;       // kvar, at the end of a full weight cycle
    bool TotalKvarKnown = false;  // a full weight cycle has closed since the record was fresh
    // Every weight read of the round under way answered: a round with a weight unread totals only
    // part of the bank, and leaves TotalKvar as the last whole round had it.
    bool WeightRoundWhole = true;
    std::array<float, 4> Overload{};
    float WeekPf = 0.0F;
    // The measures whose last read of this controller answered (a bit per FamilyMeasure). A
    // measure without its bit is unknown: a fresh record's zero, or the zero a refused read
    // leaves, is no figure of the controller, and nothing shows it as one.
    uint16_t MeasuresRead = 0;
    std::array<bool, 33> Alarms{};  // alarm n in entry n; entry 0 never written
    std::array<float, 5> ExpansionCodes{};
    std::array<QString, 5> ExpansionNames;
    std::array<std::array<float, 5>, 23> HarmonicData{};  // by value kind, then expansion slot
    // Whether the last read of each block of the harmonic-protection values (the currents, then
    // the harmonics and temperatures) answered: without it the block's figures are unknown.
    bool HarmonicCurrentsRead = false;
    bool HarmonicValuesRead = false;

    bool operator==(const FamilyData&) const = default;
};

[[nodiscard]] inline bool MeasureRead(const FamilyData& d, FamilyMeasure m) {
    return (d.MeasuresRead & (1U << static_cast<unsigned>(m))) != 0;
}

inline void SetMeasureRead(FamilyData& d, FamilyMeasure m, bool read) {
    const auto bit = static_cast<uint16_t>(1U << static_cast<unsigned>(m));
    d.MeasuresRead = static_cast<uint16_t>(read ? (d.MeasuresRead | bit) : (d.MeasuresRead & ~bit));
}

inline FamilyData TarvData;  // family code 3
inline FamilyData NeskData;  // family code 4

}  // namespace pelm
