// The event views' printer dialog waits for the operator: a session's end that comes while it is
// open closes it (no printer chosen, nothing printed), as it closes a message box, so that the
// program can take its way out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QTimer>

#include <optional>

#include "base/OperatorWaits.h"
#include "datalog/PrinterChoice.h"

namespace pelm {
namespace {

TEST(PrinterChoiceSessionEnd, ASessionsEndClosesTheDialog) {
    setPrinterChoice(nullptr);
    std::optional<bool> closed;
    QTimer::singleShot(0, [&closed] {
        closed = CloseInnermostOperatorWait();
        // Not closed by the session's end: closed here, so that the test does not wait for ever.
        if (!*closed && QApplication::activeModalWidget() != nullptr) {
            QApplication::activeModalWidget()->close();
        }
    });
    EXPECT_EQ(printerChoice().chosenPrinter(nullptr), nullptr);
    EXPECT_EQ(closed, std::optional<bool>(true));
}

}  // namespace
}  // namespace pelm
