#pragma once

#include <algorithm>
#include <cstdint>

namespace pelm {

// The instrument every device request goes to, with copies of its model data.
struct CurrentInstrumentRecord {
    int16_t Slot = 1;           // 1 to 32: Modbus address and index into InstrumentTable
    int16_t RequestedSlot = 1;  // slot chosen by the operator; the main loop switches to it
    int16_t SlotCount = 1;      // number of configured slots 1 to 32
    bool Online = false;
    uint8_t StepCount = 0;      // step panels of the model; 12 when it would otherwise be 0
    int16_t NormalSteps = 0;    // steps that are ordinary capacitor steps
    bool StaticSetup = false;   // Pelm model codes 3 and 4: static setup page "S"
    bool OvrSteOption = false;  // overriding-steps alarm option
    int16_t SwRevision = 0;
    int16_t HwRevision = 0;
    int16_t ParRevision = 0;
    bool ShowStepPower = false;  // show the measured step-power percentage panels
    bool PhaseNeutral = false;   // Pelm voltage measured phase to neutral
    bool RefreshAll = false;     // repaint everything once after going on line
};

inline CurrentInstrumentRecord CurrentInstrument;

// The slots the table has room for.
inline constexpr int16_t kSlotsAtMost = 32;

// The configured slots, within the table whatever count was set.
[[nodiscard]] inline int16_t SlotsConfigured() {
    return std::clamp<int16_t>(CurrentInstrument.SlotCount, 0, kSlotsAtMost);
}

// Slots recognised by the last scan.
inline int16_t InstrumentsFound = 0;

// Waveform sizes of the harmonic-event views, set with the model.
inline int16_t WavePoints = 0;   // points per channel shown (two cycles)
inline int16_t WaveSamples = 0;  // samples per cycle in a Pelm harmonic-event record

}  // namespace pelm
