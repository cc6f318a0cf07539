#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "state/ControllerIdentity.h"

class QWidget;

namespace pelm {

// A step switch posted while another one was pending: it is served after it.
struct StepSwitch {
    bool in = true;
    int16_t step = 0;                      // step index + 1
    std::optional<AskedController> asked;  // the controller it was asked for; none: the current
    uint64_t order = 0;  // when it was posted (see RequestPostedOrder); 0: raised by the program
};

// A word (a reset or a command word) posted while another one was pending, with the window it was
// posted for (nullptr: none): closing that window drops it.
struct PostedWord {
    QString word;
    const void* window = nullptr;
    std::optional<AskedController> asked;  // the controller it was asked for; none: the current
    uint64_t order = 0;  // when it was posted (see RequestPostedOrder); 0: raised by the program
};

// A Tarv or Nesk front-panel key posted while another one was pending, with the window it was
// pressed in (closing that window drops it) and the controller it was asked for.
struct PostedKey {
    uint8_t key = 0;  // key 1 to 7
    QWidget* window = nullptr;
    std::optional<AskedController> asked;  // none: the current controller
    uint64_t order = 0;                    // when it was pressed (see RequestPostedOrder)
};

// A Pelm key write that waits: a key code, or 0 for a release, with when it was asked (see
// RequestPostedOrder): each write keeps its own place in the order asked, so a word chosen
// between two keys goes between them.
struct PelmKeyWrite {
    int16_t write = 0;
    uint64_t order = 0;
    bool operator==(const PelmKeyWrite&) const = default;
};

// The most front-panel keys that wait for the controller at one time, on any panel: a key pressed
// beyond them is refused with a sign, not queued.
inline constexpr int kMostFrontKeysWaiting = 16;

// One-shot requests posted by windows and served by the main loop. A Boolean is raised by true,
// an integer by a value other than 0, a text by a text other than empty. A dispatcher takes a
// request (clears it) before it serves it: one posted while it is served waits for the next pass.
struct PendingRequestsRecord {
    bool ManualMode = false;
    bool AutoMode = false;
    bool TestWindow = false;
    int16_t StepIn = 0;   // step index + 1
    int16_t StepOut = 0;  // step index + 1
    // Step switches posted before the pending StepIn or StepOut, in the order posted: two
    // switches given before the pass serves the first are two commands.
    QList<StepSwitch> StepsEarlier;
    bool StepCounters = false;
    bool StepTimes = false;
    bool StepPower = false;
    bool KeypadLock = false;
    bool KeypadUnlock = false;
    int16_t FrontKey = 0;         // Pelm key code
    int16_t FrontKeyRelease = 0;  // 1 = release pending
    // Pelm key writes posted before the pending key and its release, in the order posted (a key
    // code, 0 for a release): a key pressed again while one waits comes after it.
    QList<PelmKeyWrite> FrontKeysEarlier;
    // The controller that may hold a Pelm key: one whose key write it did not refuse (taken, or
    // its answer lost), with no release taken since. None: no controller holds a key.
    std::optional<AskedController> FrontKeyHeldBy;
    bool Reboot = false;
    bool Autoset = false;
    bool Recalc = false;
    QString ResetCommand;  // reset word such as "Volt", "Hev", "EventLog"
    // Reset words posted before the pending ResetCommand, in the order posted.
    QList<PostedWord> ResetsEarlier;
    bool SetPanelAction = false;  // served without effect
    bool WriteSetpoint = false;
    int16_t SetpointValue = 0;  // power-factor set-point code
    bool ModemParameters = false;
    bool TestOutputs = false;
    bool HarEvents = false;
    bool ShowClock = false;
    bool RtcRead = false;
    bool RtcWrite = false;
    bool PageInfoRead = false;
    bool PageInfoWrite = false;
    bool LogoRead = false;
    bool LogoWrite = false;
    bool MdmParVeskRx = false;
    bool MdmParVeskTx = false;
    bool LiveFft = false;
    int16_t EventDetail = 0;  // event slot + 1 for the FFT view, slot + 129 for the waveform view
    bool EventLogPoll = false;
    QString ToolbarCommand;  // pending command word
    // Command words posted before the pending ToolbarCommand, in the order posted: two choices
    // made before the pass serves the first are two commands.
    QList<PostedWord> CommandsEarlier;
    bool ReadSetpoint = false;
    bool ReadPeaks = false;
    bool CloseFrontPanel = false;
    uint8_t FamilyFrontKey = 0;  // Tarv and Nesk front-panel key 1 to 7
    // Tarv and Nesk keys pressed before the pending FamilyFrontKey, in the order pressed.
    QList<PostedKey> FamilyFrontKeysEarlier;
};

inline PendingRequestsRecord PendingRequests;

}  // namespace pelm
