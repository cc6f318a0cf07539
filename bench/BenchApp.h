#pragma once

#include <QApplication>

#include "core/CoreBindings.h"

namespace pelm::bench {

// The offscreen application of a benchmark program, made on first use with the core's
// operations bound as start-up binds them.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "pelm_bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(argc, argv);
    static const bool bound = [] {
        BindCoreOperations();
        return true;
    }();
    (void)bound;
    return app;
}

}  // namespace pelm::bench
