#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace pelm {

// One instrument slot; the slot number is the device's Modbus slave address.
// The Tarv and Nesk device data live in their own family records (FamilyData).
struct InstrumentRecord {
    int16_t SlotEnable = 0;  // below 1 = disabled
    QString SlotName;        // operator's name of the slot, from the settings file
    uint8_t Present = 0;     // the enable value when last recognised, else 0
    uint8_t ModelCode = 0;   // 1-4 Pelm, 10 Tarv, 12-14 Nesk; 0 = not identified
    uint8_t ModelSteps = 0;  // step count coded in the identification reply
    uint8_t StepsInUse = 0;  // Tarv and Nesk only
    QString ModelName;       // display name of the identified model
    uint8_t SwRevision = 0;
    uint8_t HwRevision = 0;   // Tarv and Nesk only
    uint8_t ParRevision = 0;  // Tarv and Nesk only; names the structure file
    uint8_t DeviceType = 0;   // family code: 1, 2 Pelm, 3 Tarv, 4 Nesk; 0 = not identified
    bool IdAnswered = false;  // the slot answered its last identification request
    // The link the identification above was taken over (its type and the address it reaches
    // controllers by): what answers at this slot over another link is another controller.
    // Empty while no identification of the slot was asked in this run.
    uint8_t IdLinkType = 0;
    QString IdLinkAddress;
    // Pelm use of the second-to-last and last step outputs: 0 ordinary step, 1 or 2 special
    // output, 3 other special output.
    // The firmware loads begun on the slot's controller in this run: what answers after a load is
    // another controller, even where its revisions read as before.
    uint16_t FirmwareLoads = 0;
    int16_t PenultimateStepUse = 0;
    int16_t LastStepUse = 0;

    // Nominal data, read after identification. Nothing while no read of this controller brought
    // the figure (a read refused or unanswered leaves it unknown): nothing is drawn, reckoned or
    // judged from a figure the controller did not give.
    std::optional<bool> VoltageWaveShift;     // Pelm: voltage waveform shifted by half a period
    std::optional<bool> CapSetpointLocked;    // Pelm: capacitive set-points not allowed
    std::optional<int16_t> ConnectionType;    // Pelm connection type 0 to 4
    std::optional<int32_t> CtPrimary;         // A
    std::optional<int32_t> NominalPower;      // Pelm: kVA; Tarv and Nesk: total step power in kvar
    std::optional<int32_t> VoltageFullScale;  // V
    std::optional<float> RatedKv;             // Pelm rated voltage, kV
};

// Indexed by slot 1 to 32; entry 0 is never used.
inline std::array<InstrumentRecord, 33> InstrumentTable{};

// A firmware load began on the slot's controller: from now on it is another controller to
// whatever was kept for it (its codes, the logins they granted, the windows' lists and values).
inline void NoteFirmwareLoad(int16_t slot) {
    if (slot < 1 || slot >= static_cast<int16_t>(InstrumentTable.size())) {
        return;
    }
    ++InstrumentTable[static_cast<size_t>(slot)].FirmwareLoads;
}

// Nominal step powers of the current instrument (not per slot), 0.1 kvar; element i is step i + 1.
// Nothing where the power is not known (its row of the base page not read): a power that could
// not be read is no step of power 0.
inline std::array<std::optional<int32_t>, 13> StepKvar{};

}  // namespace pelm
