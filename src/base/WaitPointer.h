#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace pelm {

// The busy pointer for as long as the guard lives. Without a window system (a console run, the
// tests' core application) it does nothing.
class WaitPointer {
  public:
    WaitPointer()
        : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (shown_) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
    }
    ~WaitPointer() {
        if (shown_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

  private:
    bool shown_;
};

}  // namespace pelm
