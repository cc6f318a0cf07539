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

}  // namespace pelm
