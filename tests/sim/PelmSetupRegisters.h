#pragma once

#include <QList>
#include <QtGlobal>

namespace pelm::sim {

class SimController;

// The Pelm setup registers behind the shipped page tables (base, advanced, function and static
// pages), at the values a controller leaves the factory with, set for the model's step count.
void seedPelmSetup(SimController& controller);

// What each step of a bank built as the controller's setup says measures, step 0 first, in
// hundredths of kvar: the base step power times the step's multiplier, the last two outputs
// counting their multiplier from 3 (0 or less: a step not fitted).
[[nodiscard]] QList<quint32> pelmSetupStepPowers(const SimController& controller);

// Where the pages' registers lie, for tests that walk them.
inline constexpr quint16 kPelmBaseStepPower = 0x2102;
inline constexpr quint16 kPelmStepMultipliers = 0x2106;  // one register per step
inline constexpr quint16 kPelmOperationsLimit = 0x2128;  // two registers, high word first
inline constexpr quint16 kPelmAlarmFlags = 0x2201;       // A01 to A12, one register each
inline constexpr quint16 kPelmAlarmDelays = 0x2221;
inline constexpr quint16 kPelmOvrSte = 0x2015;          // A07 no-disconnection steps
inline constexpr quint16 kPelmSetpoint = 0x200D;        // the power-factor set-point code
inline constexpr quint16 kPelmGenerationMode = 0x2125;  // P.15, row 5 of the advanced page

}  // namespace pelm::sim
