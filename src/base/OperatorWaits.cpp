#include "base/OperatorWaits.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "base/AsksAtClose.h"
#include "base/DebugLog.h"
#include "base/NestedWait.h"
#include "base/SessionEndState.h"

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

// A window with an edit of the operator's asks its question once; while it is up, nothing is
// closed under it but by a session that insists.
QList<QPointer<QWidget>>& askedOnce() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}
bool asking = false;

bool askedBefore(const QWidget* window) {
    QList<QPointer<QWidget>>& windows = askedOnce();
    windows.removeAll(QPointer<QWidget>());
    return windows.contains(window);
}

// The window's close would lose an edit (a value typed in a value box, an option changed): it asks
// first, as every window does at an end. False when it stays: the operator keeps his edit (he is
// there, and the session's end is over), or he has not answered yet.
bool letsGo(QWidget* window) {
    auto* asks = dynamic_cast<AsksAtClose*>(window);
    if (asks == nullptr || !asks->AsksAtCloseNow()) {
        return true;
    }
    if (nobodyAnswers) {
        WriteLog(QStringLiteral("[SessionEnd] the edits not sent are dropped: ") +
                 window->windowTitle());
        return true;
    }
    if (askedBefore(window) && !SessionInsisting()) {
        return false;
    }
    askedOnce().append(window);
    const bool before = std::exchange(asking, true);
    const bool letGo = asks->LetGoBeforeEnd();
    asking = before;
    if (!letGo) {
        SessionEndStopped();
    }
    return letGo;
}

}  // namespace

bool CloseInnermostOperatorWait() {
    if (asking && !SessionInsisting()) {
        return false;
    }
    const int operatorDepth = OperatorWaitDepth();
    if (operatorDepth == 0 || operatorDepth != WaitDepth()) {
        return false;
    }
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr || closedBefore(window) || !letsGo(window)) {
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
