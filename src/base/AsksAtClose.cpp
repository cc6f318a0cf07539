#include "base/AsksAtClose.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "base/OperatorWaits.h"
#include "base/SessionEndState.h"
#include "base/WindowFreeze.h"

namespace pelm {
namespace {

AsksAtClose* asking(QWidget* w) {
    return w != nullptr && w->isVisible() ? dynamic_cast<AsksAtClose*>(w) : nullptr;
}

// The windows the way out has judged (asked, let go, or with nothing to ask), kept from use until
// the end comes or does not: an edit taken after its window's question (while that or another
// window's question is up, or while the way out waits for the jobs it has asked to end) would be
// lost at the end without one.
std::vector<uint64_t>& judgedHolds() {
    static std::vector<uint64_t> holds;
    return holds;
}

}  // namespace

bool AsksAtClose::LetGoBeforeEnd() {
    return letGoNow(letGoForEnd_);
}

bool AsksAtClose::LetGoAtOwnClose() {
    if (!OwnCloseAsks()) {
        return true;
    }
    return letGoNow(letGoOwn_);
}

bool AsksAtClose::letGoNow(bool& letGo) {
    if (!AsksAtCloseNow()) {
        return true;
    }
    if (!NoAnswerCanCome()) {
        letGo = AskAtClose();
    }
    // Nobody will answer, or the session insisted before the question or while it waited (its box
    // is then closed with its escape answer, which is no answer of the operator's): the edit goes,
    // said in the log. The window is let go, so that its own close asks nothing after.
    if (!letGo && NoAnswerCanCome()) {
        letGo = true;
        const auto* window = dynamic_cast<const QWidget*>(this);
        QString name;
        if (window != nullptr) {
            name = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
        }
        WriteLog(QStringLiteral("[SessionEnd] the edits not sent are dropped: ") + name);
    }
    return letGo;
}

bool AnyWindowAsksAtClose() {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
        const AsksAtClose* asks = asking(w);
        return asks != nullptr && asks->AsksAtCloseNow();
    });
}

bool OpenWindowsLetGo() {
    // A question's answer may close or delete other windows.
    QList<QPointer<QWidget>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (asking(w) != nullptr) {
            open.append(w);
        }
    }
    for (const QPointer<QWidget>& w : open) {
        AsksAtClose* asks = asking(w);
        if (asks == nullptr) {
            continue;
        }
        // From its question on: what it asks about is what it holds when the end comes.
        judgedHolds().push_back(window_freeze::Hold(w, window_freeze::Reason::Runs));
        if (!asks->LetGoBeforeEnd()) {
            OpenWindowsKeepAsking();
            return false;
        }
    }
    return true;
}

void OpenWindowsKeepAsking() {
    for (const uint64_t hold : std::exchange(judgedHolds(), {})) {
        window_freeze::Release(hold);
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* asks = dynamic_cast<AsksAtClose*>(w)) {
            asks->KeepAsking();
        }
    }
}

void EndStoppedByAKeptEdit() {
    OpenWindowsKeepAsking();
    SessionEndStopped();
}

}  // namespace pelm
