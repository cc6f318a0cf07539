#pragma once

// Stand-ins for the shared text helpers until they land.

#include <QString>

#include "link/Prompts.h"

namespace pelm {

inline bool AskConfirm(const QString& text, bool) {
    return prompts().question(text, {});
}
inline QString GetText(int) {
    return {};
}

}  // namespace pelm
