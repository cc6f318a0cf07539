#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "link/JobSilence.h"
#include "link/LinkBuffers.h"

namespace pelm {

class frmScan;

// What an identification reply says of the device.
struct DeviceIdentity {
    uint8_t DeviceType = 0;  // 1, 2 Pelm, 3 Tarv, 4 Nesk
    uint8_t ModelCode = 0;   // 1 to 4 Pelm, 10 Tarv, 12 to 14 Nesk
    uint8_t ModelSteps = 0;
    uint8_t SwRevision = 0;
    // Pelm only.
    int16_t PenultimateStepUse = 0;
    int16_t LastStepUse = 0;
    // Tarv and Nesk only.
    uint8_t HwRevision = 0;
    uint8_t ParRevision = 0;
    uint8_t StepsInUse = 0;
};

// Classifies an identification reply as it lies in the reply buffer: byte 2 an identification
// code 136, 140, 200 or 204 is a Pelm whatever follows; otherwise byte 3 a model letter "H"
// (Tarv), "E", "C" or "I" (Nesk). Nothing for any other reply.
[[nodiscard]] std::optional<DeviceIdentity> DecodeIdReply(const FrameBuffer& reply);

// Scans the slots 1 to CurrentInstrument.SlotCount: identifies every enabled slot, counts the
// recognised ones in InstrumentsFound and writes the status-bar panel "Online". With show, the
// scan window is open while it runs (closed 0.8 s after the last slot) and the main window's
// instrument list is rebuilt. A TCP link found closed, closed by the peer or failed is opened
// again before the next slot.
void ScanDevice(bool show);

// Identifies the device at the slot (also its Modbus address) with function 17, then 18, and
// stores what it is in InstrumentTable; a recognised device also loads its family's measure
// table and reads its nominal data. A slot that answers neither request puts the program off
// line.
void RiconDevice(int16_t slot);

// Going on line to the slot: when its identification was taken over another link than the one
// in use (the link moved, another modem station called), what answers at the slot now is
// identified first, as a scan would (not counted among the scan's finds), so that it is never
// taken for the controller found over the other link. A slot identified over the link in use, or
// never asked in this run, is left as it is. False when the slot was identified again and
// nothing recognised answered: what the record holds is not what is there, and the program
// stays off line.
[[nodiscard]] bool IdentifyBeforeGoingOnLine(int16_t slot);

// The silence count of the slot's last identification (from its identification request through
// its nominal reads), while nothing has been sent since: going on line to the slot right after
// the scan goes on with it, so that a controller that answered its identification and then fell
// silent gets no more silent requests, scan and going on line together, than any job does.
// Taken once: taking it forgets it, whichever slot was asked.
[[nodiscard]] std::optional<JobSilence> TakeIdentificationSilence(int16_t slot);

// The TCP link before a request: one found closed, closed by the peer or failed is opened
// again (CambiaConnessione); one that is still connecting is left to finish; a connected one
// lets the window events that wait run.
void KeepTcpLinkUp();

// A cell of the scan window's grid (row = slot number); nothing while the window is closed.
void ScriviGrigliaScan(int row, int column, const QString& text);

// The text of the main window's status-bar panel with the key.
void ScriviStatusBar(const QString& key, const QString& text);

// Shows the controls that suit the current slot's family (ShowFamilyControls).
void MostraSetPoint();

// The scan window while a scan shows it; nullptr otherwise.
[[nodiscard]] frmScan* ScanWindow();

// The "Online" panel's text after a scan that recognised found of count slots.
[[nodiscard]] QString ScanResultText(int16_t found, int16_t count);

}  // namespace pelm
