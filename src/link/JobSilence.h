#pragma once

#include <cstdint>

namespace pelm {

// Requests in a row without an answer after which a job of many independent requests stops:
// one lost reply is noise on the line, three are a controller that stopped answering.
inline constexpr int kSilentRequestsInARow = 3;

// "The controller stopped answering; the work was stopped."
inline constexpr int kControllerSilentText = 9620;

// The one rule of a job of many requests to the controller: it goes on while the controller
// answers (a refusal is an answer) and the operator has not asked for its end. It stops once
// silentLimit requests in a row since its start went unanswered (1 for a job whose later
// requests depend on the earlier ones), or when the close of its window or the program's end
// was asked (DeviceJob::EndAsked). Made at the start of the job; looked at between requests.
class JobSilence {
  public:
    explicit JobSilence(int silentLimit = kSilentRequestsInARow);

    // True when the job must stop now, for either reason.
    [[nodiscard]] bool stop() const;
    // The controller stopped answering.
    [[nodiscard]] bool silenced() const;
    // The last request of the job went unanswered (a failure that was no refusal).
    [[nodiscard]] bool lastUnanswered() const;
    // The operator asked for the end.
    [[nodiscard]] static bool endAsked();

  private:
    uint64_t start_;
    int limit_;
};

// For a job of many steps whose steps do not look at the silence themselves (going on line: the
// nominal figures, the base page, the expansions, the access codes): while one lives, the link
// sends nothing more once silentLimit requests in a row since its start went unanswered. A
// request asked then fails at once (QueryResult::Silenced) without going out, so that every
// step ends as on a request unanswered and the job ends within the limit.
class SilenceEndsRequests {
  public:
    explicit SilenceEndsRequests(int silentLimit = kSilentRequestsInARow);
    // Goes on counting where an earlier job of the same controller left off, with its limit:
    // going on line right after the scan that identified the controller is one job with it, so
    // that the silence met by the scan's reads is not met afresh.
    explicit SilenceEndsRequests(const JobSilence& continued);
    ~SilenceEndsRequests();
    SilenceEndsRequests(const SilenceEndsRequests&) = delete;
    SilenceEndsRequests& operator=(const SilenceEndsRequests&) = delete;

    // The controller stopped answering: the rest of the job was not sent.
    [[nodiscard]] bool silenced() const { return silence_.silenced(); }
    // The count of this job, for one that goes on with it.
    [[nodiscard]] const JobSilence& count() const { return silence_; }
    // The gate this one lies in; none for the outermost.
    [[nodiscard]] const SilenceEndsRequests* outer() const { return outer_; }

  private:
    JobSilence silence_;
    const SilenceEndsRequests* outer_;
};

// True when a SilenceEndsRequests alive has met its limit: the link sends nothing.
[[nodiscard]] bool RequestsEndedBySilence();

}  // namespace pelm
