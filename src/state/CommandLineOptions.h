#pragma once

#include <QString>
#include <cstdint>

namespace pelm {

struct CommandLineOptionsRecord {
    bool DebugMode = false;          // "/DEBUG"
    bool CustomFolderGiven = false;  // "/CUSTOM"
    QString CustomFolder;            // profile named by "/CUSTOM"
    bool DtGiven = false;            // "/DT"
    int16_t DtPause = 0;             // ms, value of "/DT"
    int16_t ComPortOverride = 0;     // value of "/COM:"; 0 = none
    bool LoadFileMode = false;       // "/LOADFILE": end the program after the load job
    bool DebugLog = false;           // "/LOG"
    QString SessionId;               // run stamp naming the log files
    bool StatSwitch = false;         // "/STAT": device type 1 takes the "[DEV_STAT]" name
    QString InstallSource;           // folder of the installation files for a first start
};

inline CommandLineOptionsRecord CommandLineOptions;

// Parameter file to load, from "/LOADFILE" or the "Load" command.
inline QString ParFilePath;

}  // namespace pelm
