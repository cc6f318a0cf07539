#pragma once

namespace pelm {

// The one-time automatic connection has been made.
inline bool InitialConnectionDone = false;

// The instrument was on line when the options window opened.
inline bool OnlineBeforeOptions = false;

// The settings file was created by the first installation in this run.
inline bool FirstStart = false;

// The operator pressed Cancel in the wait window; cleared by each cancellable operation at its
// start.
inline bool WaitCancel = false;

}  // namespace pelm
