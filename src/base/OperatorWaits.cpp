#include "base/OperatorWaits.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "base/DebugLog.h"
#include "base/NestedWait.h"

namespace pelm {
namespace {

// The windows closed already: a second close of one that stayed would ask its question again
// and again of nobody.
QList<QPointer<QWidget>>& closedOnce() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool nobodyAnswers = false;

bool closedBefore(const QWidget* window) {
    QList<QPointer<QWidget>>& windows = closedOnce();
    windows.removeAll(QPointer<QWidget>());
    return std::any_of(windows.cbegin(), windows.cend(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

}  // namespace

bool CloseInnermostOperatorWait() {
    const int operatorDepth = OperatorWaitDepth();
    if (operatorDepth == 0 || operatorDepth != WaitDepth()) {
        return false;
    }
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || closedBefore(window)) {
        return false;
    }
    closedOnce().append(window);
    WriteLog(QStringLiteral("[SessionEnd] the wait for the operator is closed: ") +
             window->windowTitle());
    window->close();
    return true;
}

void NobodyAnswersFromNowOn() {
    nobodyAnswers = true;
}

bool NobodyAnswers() {
    return nobodyAnswers;
}

}  // namespace pelm
