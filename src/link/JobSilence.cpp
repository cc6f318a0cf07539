/*
 * Counts the requests sent since a job began against the last one answered. Each
 * SilenceEndsRequests pushes itself onto a stack held in innermostGate and restores the outer gate
 * when destroyed, so gates must end in the reverse order of their making. RequestsEndedBySilence
 * walks that stack from the innermost gate outward.
 */
#include "link/JobSilence.h"

#include <algorithm>

#include "base/DeviceJob.h"
#include "link/ModBusQuery.h"

namespace pelm {
namespace {

const SilenceEndsRequests* innermostGate = nullptr;

}  // namespace

JobSilence::JobSilence(int silentLimit) : start_(RequestsSent()), limit_(silentLimit) {}

bool JobSilence::stop() const {
    return silenced() || endAsked();
}

bool JobSilence::silenced() const {
    // An answer from before the job's start counts as its start. For example, start 10, sent 13,
    // last answered 8 gives 13 - 10 = 3, which meets a limit of 3.
    const uint64_t heard = std::max(LastAnsweredRequest(), start_);
    return RequestsSent() - heard >= static_cast<uint64_t>(limit_);
}

bool JobSilence::lastUnanswered() const {
    // False while the job has sent nothing yet.
    return RequestsSent() > start_ && LastAnsweredRequest() != RequestsSent();
}

bool JobSilence::endAsked() {
    return DeviceJob::EndAsked();
}

SilenceEndsRequests::SilenceEndsRequests(int silentLimit)
    : silence_(silentLimit), outer_(innermostGate) {
    innermostGate = this;
}

SilenceEndsRequests::SilenceEndsRequests(const JobSilence& continued)
    : silence_(continued), outer_(innermostGate) {
    innermostGate = this;
}

SilenceEndsRequests::~SilenceEndsRequests() {
    innermostGate = outer_;
}

bool RequestsEndedBySilence() {
    // Any gate, inner or outer, that met its limit stops the link.
    for (const SilenceEndsRequests* gate = innermostGate; gate != nullptr; gate = gate->outer()) {
        if (gate->silenced()) {
            return true;
        }
    }
    return false;
}

}  // namespace pelm
