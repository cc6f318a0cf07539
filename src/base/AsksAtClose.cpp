#include "base/AsksAtClose.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace pelm {
namespace {

AsksAtClose* asking(QWidget* w) {
    return w != nullptr && w->isVisible() ? dynamic_cast<AsksAtClose*>(w) : nullptr;
}

}  // namespace

bool AsksAtClose::LetGoBeforeEnd() {
    if (!AsksAtCloseNow()) {
        return true;
    }
    letGo_ = AskAtClose();
    return letGo_;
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
        if (asks != nullptr && !asks->LetGoBeforeEnd()) {
            OpenWindowsKeepAsking();
            return false;
        }
    }
    return true;
}

void OpenWindowsKeepAsking() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* asks = dynamic_cast<AsksAtClose*>(w)) {
            asks->KeepAsking();
        }
    }
}

}  // namespace pelm
