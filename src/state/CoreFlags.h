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

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
// A start-up refusal (another instance, a database that cannot be opened, a bad profile name,
// a parameter file that is not there) or a command-line parameter-file load that failed.
inline constexpr int kExitFailure = 1;

// The status the process ends with (EndProcess); the command-line parameter-file load sets
// kExitFailure when the load did not succeed.
inline int ExitStatus = kExitOk;

// The file named on the command line has been loaded (its load job ran to its end). A fact of
// the run, not of one way out: the end the load asked may stop (a window kept its edits), and a
// later end still comes after the file was written, with the load's own status.
inline bool CommandLineLoadOver = false;

}  // namespace pelm
