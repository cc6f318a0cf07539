#pragma once

#include <QtGlobal>

namespace pelm::bench {

// A whole number from the environment (a bench's length, shortened in the test build's single
// run); fallback when the variable is not set or is not a number.
[[nodiscard]] inline int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

}  // namespace pelm::bench
