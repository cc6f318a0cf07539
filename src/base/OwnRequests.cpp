#include "base/OwnRequests.h"

#include <algorithm>

#include "base/NestedWait.h"

namespace pelm {
namespace {

std::vector<OwnRequests*>& jobsWatching() {
    static std::vector<OwnRequests*> jobs;
    return jobs;
}

}  // namespace

OwnRequests::OwnRequests() : depth_(WaitDepth()) {
    jobsWatching().push_back(this);
}

OwnRequests::~OwnRequests() {
    std::erase(jobsWatching(), this);
}

bool OwnRequests::askedDuringWaits(const void* field) const {
    return std::find(askedDuringWaits_.begin(), askedDuringWaits_.end(), field) !=
           askedDuringWaits_.end();
}

// The job's own work posts at the depth it started at; what runs deeper runs inside one of its
// waits, as the operator's doing. Once asked so, the request stays the operator's even when the
// job's own work raises it again afterwards.
void NoteRequestPosted(const void* field) {
    const int depth = WaitDepth();
    for (OwnRequests* job : jobsWatching()) {
        if (depth > job->depth_ && !job->askedDuringWaits(field)) {
            job->askedDuringWaits_.push_back(field);
        }
    }
}

}  // namespace pelm
