#pragma once

#include <QApplication>

#include "core/CoreBindings.h"

namespace pelm::bench {

// The offscreen application of a benchmark program, made on first use with the core's
// operations bound as start-up binds them. It is never destroyed: a static application went
// after Qt's own statics at exit and crashed the program as it tore them down again.
inline QApplication& App() {
    static QApplication* const app = [] {
        static int argc = 1;
        static char name[] = "pelm_bench";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        auto* made = new QApplication(argc, argv);
        BindCoreOperations();
        return made;
    }();
    return *app;
}

}  // namespace pelm::bench
