#pragma once

#include <QString>

namespace pelm {

// Folders of the run, set once at start-up; each ends with "/".
struct AppFoldersRecord {
    QString UserDataDir;  // per-user folder: settings file, program database, password key
    QString LogDir;       // UserDataDir + "Log/"
    QString DesktopDir;   // start folder of the file dialogs
};

inline AppFoldersRecord AppFolders;

}  // namespace pelm
