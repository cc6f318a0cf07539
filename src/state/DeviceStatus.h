#pragma once

#include <QString>
#include <cstdint>

namespace pelm {

// Mode and alarm state of the current instrument, from its status byte and alarm registers. One
// controller's figures: it starts afresh where an instrument begins (ForgetControllerFigures),
// and until a status read of the new controller answers (Read), none of it is that controller's.
struct DeviceStatusRecord {
    bool Read = false;  // a status read of the current controller has answered since it began
    bool Manual = false;
    bool Automatic = false;  // Tarv and Nesk only
    bool Test = false;       // Tarv and Nesk only
    bool AlarmActive = false;
    bool PelmFahrenheit = false;     // Pelm only
    bool StepPowerMeasured = false;  // Pelm only: the controller holds measured step powers
    bool Busy = false;               // Pelm only
    bool ThreePhase = false;         // Pelm only: three voltages and overloads are measured
    int16_t AutosetState = 0;        // Pelm only: 0 to 2
    bool Celsius = false;            // Tarv and Nesk only
    bool Fahrenheit = false;         // Tarv and Nesk only
    uint16_t AlarmWord = 0;          // bit n - 1 = alarm n
    uint16_t AlarmWord2 = 0;         // Tarv and Nesk only: bit n - 17 = alarm n
    QString AlarmBits;  // "0"/"1" per alarm, highest alarm first (16 or 32); empty: unknown

    bool operator==(const DeviceStatusRecord&) const = default;

    // What a status read brings (the status byte, and a Tarv's temperature unit read with it)
    // made unknown, as where an instrument begins: the one road of a status read that was refused
    // or whose answer proved another request's, so that nothing judged from the mode (the step
    // buttons and registers, the setup-mode question, the bank test) acts on an earlier read's
    // mode. The alarm words are read on their own and stay as their read left them.
    void forgetStatus() {
        DeviceStatusRecord unknown;
        unknown.AlarmWord = AlarmWord;
        unknown.AlarmWord2 = AlarmWord2;
        unknown.AlarmBits = AlarmBits;
        *this = unknown;
    }

    // What an alarm read brings made unknown (no alarm named, AlarmBits empty): the one road of
    // an alarm read that was refused or whose answer proved another request's. The status flag
    // of an active alarm is the status read's and stays.
    void forgetAlarms() {
        AlarmWord = 0;
        AlarmWord2 = 0;
        AlarmBits.clear();
    }
};

inline DeviceStatusRecord DeviceStatus;

}  // namespace pelm
