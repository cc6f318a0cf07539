#pragma once

namespace pelm {

// The one-time automatic connection has been made.
inline bool InitialConnectionDone = false;

// The instrument was on line when the options window opened.
inline bool OnlineBeforeOptions = false;

}  // namespace pelm
