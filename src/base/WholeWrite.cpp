#include "base/WholeWrite.h"

#include <utility>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"

namespace pelm {
namespace {

const WholeWrite* innermost = nullptr;

}  // namespace

WholeWrite::WholeWrite(QString what, const void* carries)
    : what_(std::move(what)), carries_(carries), outer_(innermost) {
    innermost = this;
}

WholeWrite::~WholeWrite() {
    innermost = outer_;
    // Seen again now that the write is over: the end asked during it waited for it.
    if (innermost == nullptr && DeviceJob::EndAsked()) {
        WriteLog(
            QStringLiteral("[WholeWrite] %1: the end asked waited for the write's last request")
                .arg(what_));
    }
}

bool WholeWrite::UnderWay() {
    return innermost != nullptr;
}

bool WholeWrite::Carries(const void* window) {
    for (const WholeWrite* write = innermost; write != nullptr && window != nullptr;
         write = write->outer_) {
        if (write->carries_ == window) {
            return true;
        }
    }
    return false;
}

}  // namespace pelm
