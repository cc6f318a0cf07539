#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace pelm {

// The hourglass pointer for as long as the guard lives.
class WaitPointer {
  public:
    WaitPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace pelm
