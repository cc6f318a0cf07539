#pragma once

namespace pelm {

// The mode, alarm and wiring picture of the current Tarv or Nesk controller. Each reader does
// nothing for an instrument of another family; a failed request is logged by the link and
// leaves what it would have filled unknown (never a figure of a read before it).

// Status byte (function 7) into the mode, test and alarm flags of DeviceStatus; on Tarv also
// the temperature unit (parameter 17.0.1), on Nesk from the status byte. A refused status byte
// leaves them all unknown (DeviceStatus.forgetStatus), a refused Tarv unit read the unit. Then
// the six captions of the temperature scale (none while the unit is unknown) and the mode
// indicator.
void LeggoDev_Status_Tarv();
void LeggoDev_Status_Nesk();

// Voltage wiring code (PhaseSetting, SingleVoltage) and current-measuring code
// (CurrentSetting, SinglePhaseCurrent, ThreePhaseCurrent): Tarv registers 0x200E and 0x200D,
// Nesk parameters 5 and 3. The three flags are false until both codes were read. First reader
// of each poll cycle, it also starts the family record afresh after going on line.
void LeggoDev_ImpostazioneFasi_Tarv();
void LeggoDev_ImpostazioneFasi_Nesk();

// The two alarm words (Tarv 0x1400, Nesk 0x0016) into DeviceStatus.AlarmWord2 (first register),
// AlarmWord (second), AlarmBits and the family's Alarms 1 to 32, rebuilt from every read; a
// refused read names no alarm (DeviceStatus.forgetAlarms, Alarms all off).
void LeggoDev_StatoAllarmi_Tarv();
void LeggoDev_StatoAllarmi_Nesk();

// Tarv step insertion mode (menu 2, parameter 28; 1 = sequential) into SequentialInsert, on the
// slow-poll tick, with SequentialInsertRead set when the read answered; a refused read, or the
// instrument off line (no request), leaves the order unknown (both false).
void LeggoDev_ModoInserzStep_Tarv();

}  // namespace pelm
