#pragma once

namespace pelm {

// Answer mode: waits for calls placed by devices, answers them, reads who called and why,
// enters the call in the log and asks the operator, for at most 20 s, whether to stay
// connected. Returns when the answer window is closed, Call back is pressed or a call is
// accepted (the program then stays on line with the caller).
void ModemAnswerLoop();

// Seconds the incoming-call prompt waits for the operator.
inline constexpr int kIncomingPromptSeconds = 20;

// Text shown and logged for a caller whose identification could not be read.
inline constexpr int kUnknownCallerText = 9301;

}  // namespace pelm
