#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include <QApplication>

#include "base/WheelGuard.h"
#include "base/WindowTeardown.h"
#include "core/CoreBindings.h"

int main(int argc, char** argv) {
    // ctest lists the suites of every program as it starts: a listing needs no Qt.
    if (std::find(argv + 1, argv + argc, std::string_view("--gtest_list_tests")) != argv + argc) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    pelm::BindCoreOperations();
    pelm::InstallWheelGuard();
    pelm::InstallWindowTeardownGuard();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
