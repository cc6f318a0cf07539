#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "state/CommandLineOptions.h"

namespace pelm {

// The command line of pelm: "/DEBUG", "/NO_PI", "/PWOK", "/EXPOK", "/DT", "/COM:", "/CUSTOM",
// "/LOADFILE", "/LOG" and "/STAT". Each switch is the first place where its word appears in
// the upper-cased line, anywhere, with no splitting into words. A value follows its switch
// after one separator: "/DT" three characters, "/COM:" two characters from the second one
// after the colon; "/CUSTOM" and "/LOADFILE" run to the end of the line and keep the case
// they were typed in.

// What a command line asks for.
struct CommandLineSwitches {
    // DebugMode, CustomFolderGiven, CustomFolder, DtGiven, DtPause, ComPortOverride, DebugLog
    // and StatSwitch; LoadFileMode and SessionId are left to LeggoCommandLine.
    CommandLineOptionsRecord options;
    bool noInstanceCheck = false;  // "/NO_PI"
    bool userLogin = false;        // "/PWOK": user level without a password
    bool advancedLogin = false;    // "/EXPOK": advanced level without a password
    bool loadFileGiven = false;    // "/LOADFILE"
    QString loadFile;              // the parameter file, relative to the data folder
};

// The program's arguments as one line, joined by single blanks.
[[nodiscard]] QString CommandLineText(const QStringList& arguments);

[[nodiscard]] CommandLineSwitches ParseCommandLine(const QString& line);

// Applies the line in the order of its switches: CommandLineOptions, the single-instance
// check (skipped with "/NO_PI"), the login state (AccessLevel 0, then "/PWOK" and "/EXPOK"),
// the profile, ParFilePath with SetupJobs.LoadFile, and the debug log's SessionId. nullopt
// when the program is to end: another instance runs, the profile is not one folder name, or
// the "/LOADFILE" file is not in the data folder (each told to the operator first; ExitStatus
// is then kExitFailure).
[[nodiscard]] std::optional<CommandLineSwitches> LeggoCommandLine(const QString& line);

// Claims the single-instance lock in folder; when another running instance holds it, tells the
// operator, sets ExitStatus to kExitFailure and answers false.
[[nodiscard]] bool CheckSingleInstance(const QString& folder);

// Writes a debug-log line for a login given on the command line; called once the log folder
// is known.
void LogCommandLineLogin(const CommandLineSwitches& switches);

}  // namespace pelm
