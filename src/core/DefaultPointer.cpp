/*
 * Pops the override-cursor stack until it is empty, however many calls pushed onto it.
 */
#include "core/DefaultPointer.h"

#include <QGuiApplication>

namespace pelm {

void RestoreDefaultPointer() {
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace pelm
