/*
 * Tracks nested long writes as a stack linked through outer_, with its top in innermost and its
 * bottom in outermost. WaitForIt queues work only while one of them lives, and the outermost
 * write's destructor runs the queue. Writes must end in the reverse order they began, as scoped
 * objects do.
 */
#include "base/LongFileWrite.h"

#include <utility>
#include <vector>

#include "base/DebugLog.h"

namespace pelm {
namespace {

const LongFileWrite* innermost = nullptr;
const LongFileWrite* outermost = nullptr;

std::vector<std::function<void()>>& held() {
    static std::vector<std::function<void()>> work;
    return work;
}

}  // namespace

LongFileWrite::LongFileWrite(QString what) : what_(std::move(what)), outer_(innermost) {
    innermost = this;
    if (outer_ == nullptr) {
        outermost = this;
    }
}

LongFileWrite::~LongFileWrite() {
    innermost = outer_;
    // An inner write ending leaves the held work queued for the outermost one.
    if (innermost != nullptr) {
        return;
    }
    outermost = nullptr;
    // Taken out first: the work may start another write of its own.
    std::vector<std::function<void()>> work = std::exchange(held(), {});
    for (const std::function<void()>& then : work) {
        then();
    }
}

bool LongFileWrite::UnderWay() {
    return innermost != nullptr;
}

bool LongFileWrite::WaitForIt(const QString& work, std::function<void()> then) {
    if (outermost == nullptr) {
        return false;
    }
    WriteLog(
        QStringLiteral("[LongFileWrite] %1 waits for the write of %2").arg(work, outermost->what_));
    held().push_back(std::move(then));
    return true;
}

}  // namespace pelm
