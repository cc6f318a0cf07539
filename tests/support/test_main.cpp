#include <gtest/gtest.h>

#include <QApplication>

#include "base/WheelGuard.h"
#include "core/CoreBindings.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    pelm::BindCoreOperations();
    pelm::InstallWheelGuard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
