#pragma once

namespace pelm {

// Answer mode: waits for calls placed by devices, answers them, reads who called and why,
// enters the call in the log and asks the operator, for at most 20 s, whether to stay
// connected. Returns when the answer window is closed, Call back is pressed or a call is
// accepted (the program then stays on line with the caller).
void ModemAnswerLoop();

// Who called and why, read from the controller at the slot of an incoming call: the caller's
// identification and phone into ModemState (the unknown-caller text when they cannot be read)
// and its alarm word into DeviceStatus. False (QueryOk false) when the alarm word could not be
// read, or proved another request's answer twice; nothing of a previous caller stands then.
[[nodiscard]] bool ReadIncomingCaller();

// Seconds the incoming-call prompt waits for the operator.
inline constexpr int kIncomingPromptSeconds = 20;

// Text shown and logged for a caller whose identification could not be read.
inline constexpr int kUnknownCallerText = 9301;

}  // namespace pelm
