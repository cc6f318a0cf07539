#pragma once

#include <vector>

#include "base/WindowRequests.h"

namespace pelm {

// The requests a job clears at its end as its own: those waiting as it starts, which its work
// makes redundant (a save or printout reads every page and the alarms anew), and those its own
// work raises (the reads of the windows it builds). A request the operator posts inside one of
// the job's waits (a Receive or Transmit clicked in another window meanwhile) is not the job's:
// it stays, and is served after the job in the order asked.
class OwnRequests {
  public:
    OwnRequests();
    ~OwnRequests();
    OwnRequests(const OwnRequests&) = delete;
    OwnRequests& operator=(const OwnRequests&) = delete;

    // Drops the request in the field unless the operator posted it during the job's waits.
    template <typename Field>
    void dropOwn(Field& field) const {
        if (!askedDuringWaits(&field)) {
            DropRequest(field);
        }
    }

  private:
    friend void NoteRequestPosted(const void* field);

    [[nodiscard]] bool askedDuringWaits(const void* field) const;

    int depth_;
    std::vector<const void*> askedDuringWaits_;
};

// Tells the jobs under way that a request was posted into the field now.
void NoteRequestPosted(const void* field);

}  // namespace pelm
