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

// What this session's end did to the waits for the operator: the windows it closed (a second close
// of one that stayed would ask its question again and again of nobody) and the windows it asked
// (a window with an edit of the operator's asks once an end; while it is up, nothing is closed
// under it but by a session that insists). Renewed with each end: a later end asks again.
struct EndsWindows {
    unsigned end = 0;
    QList<QPointer<QWidget>> closed;
    QList<QPointer<QWidget>> asked;
};

EndsWindows& endsWindows() {
    static EndsWindows windows;
    if (windows.end != SessionEndNumber()) {
        windows = {SessionEndNumber(), {}, {}};
    }
    return windows;
}

QList<QPointer<QWidget>>& closedOnce() {
    return endsWindows().closed;
}

bool nobodyAnswers = false;

bool closedBefore(const QWidget* window) {
    QList<QPointer<QWidget>>& windows = closedOnce();
    windows.removeAll(QPointer<QWidget>());
    return std::any_of(windows.cbegin(), windows.cend(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

QList<QPointer<QWidget>>& askedOnce() {
    return endsWindows().asked;
}

// A window's question is up: nothing is closed under it but by a session that insists.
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
    // Where nobody answers, the window's own question lets it go (and logs the edit dropped).
    if (askedBefore(window) && !SessionInsisting() && !nobodyAnswers) {
        return false;
    }
    askedOnce().append(window);
    const bool before = std::exchange(asking, true);
    const bool letGo = asks->LetGoBeforeEnd();
    asking = before;
    if (!letGo) {
        EndStoppedByAKeptEdit();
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

bool NoAnswerCanCome() {
    return nobodyAnswers || SessionInsisting();
}

}  // namespace pelm
