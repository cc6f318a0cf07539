#pragma once

#include <QString>

#include <cstdint>

namespace pelm {

// What going on line reads of a Tarv or Nesk controller besides its nominal data.

// The expansion-module codes and names of the current instrument (Tarv four slots, Nesk one,
// two on model code 14) into ExpansionCodes and ExpansionNames, elements 1 to 4, of its family's
// record. The register is read for every family; a Pelm gets nothing stored.
void LeggoDev_Espansioni();

// The device's user and advanced access codes (Tarv parameters 15.0.2 and 15.0.3, Nesk 22 and
// 23) become the current controller's codes (DeviceAccessCodes), which grant the logins while it
// is current; the program's own passwords stay as they are. A changed code drops its own login.
// Each code is read with its own selection, so a failed first read never hands the user code over
// as the advanced one. A login is judged by a code at once: each is read in a pass of its own, and
// one whose answer proves another request's is read again once, the link quiet; out of step again,
// it is not taken (the codes in force and their login stay). The codes are never logged.
void LeggoDev_Password_Tarv();
void LeggoDev_Password_Nesk();

// The display name of an expansion-module code on a controller of the family and model, in the
// edition in use.
[[nodiscard]] QString NomeEspansione(uint8_t family, uint8_t model, uint8_t code);

}  // namespace pelm
