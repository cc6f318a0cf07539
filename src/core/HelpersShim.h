#pragma once

// Stand-ins for the shared helpers until they land.

#include <QFileInfo>
#include <QString>

#include "link/EventPump.h"
#include "link/Prompts.h"

namespace pelm {

inline void WriteLog(const QString&) {
    eventPump().processEvents();
}
inline bool AskConfirm(const QString& text, bool) {
    return prompts().question(text, {});
}
inline bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}
inline QString GetText(int) {
    return {};
}

}  // namespace pelm
