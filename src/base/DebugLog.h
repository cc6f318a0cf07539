#pragma once

#include <QString>

namespace pelm {

// The debug log ("Log <stamp>.txt") and the measure log ("Measure <stamp>.csv")
// of a run, in <log folder>/yyyy-MM/dd/, written only when the program was
// started with "/LOG" (CommandLineOptions.DebugLog). The stamp is
// CommandLineOptions.SessionId. Every line opens, appends and closes its file;
// a line that cannot be written is dropped without a word to the caller.
// Folders and files are created owner-only.

// The log folder (the "Log" folder of the per-user folder); set once at start-up.
void SetLogFolder(const QString& folder);
[[nodiscard]] QString LogFolder();

// The run's stamp: the time as hh-mm-ss, ".", the last three digits of the
// millisecond tick count (for example 16-20-05.042). Start-up stores it once in
// CommandLineOptions.SessionId when "/LOG" is given.
[[nodiscard]] QString MakeSessionId();

// With the log on, processes pending window events, then appends hh:mm:ss + " - " + text. With
// it off it does nothing at all, not even a round of window events.
void WriteLog(const QString& text);

// Appends hh:mm:ss + ";" + text; does not process window events.
void WriteMeasure(const QString& text);

// Creates the missing log folder, month folder and day folder of today.
void MakeLogDirs();

}  // namespace pelm
