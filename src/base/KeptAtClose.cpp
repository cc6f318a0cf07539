#include "base/KeptAtClose.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace pelm {
namespace {

struct Kept {
    QPointer<QWidget> window;
    std::function<void()> keep;
};

std::vector<Kept>& kept() {
    static std::vector<Kept> windows;
    return windows;
}

}  // namespace

void KeepAtClose(QWidget* window, std::function<void()> keep) {
    ForgetKeptAtClose(window);
    kept().push_back({QPointer<QWidget>(window), std::move(keep)});
}

void ForgetKeptAtClose(const QWidget* window) {
    std::erase_if(kept(),
                  [window](const Kept& k) { return k.window == nullptr || k.window == window; });
}

void KeepWhatOpenWindowsKeep() {
    // Taken out first: each runs once, even when one of them ends the process again.
    for (const Kept& k : std::exchange(kept(), {})) {
        if (k.window != nullptr && k.keep) {
            k.keep();
        }
    }
}

}  // namespace pelm
