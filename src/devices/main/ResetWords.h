#pragma once

#include <QString>

#include <cstdint>
#include <span>

namespace pelm {

// What a reset word raises after its mask has been written.
// HarmonicEvents: the harmonic-event window, when it is open, reads its events again.
enum class ResetFollowUp : uint8_t {
    None,
    ReadPeaks,
    StepCounters,
    StepTimes,
    EventLogRestart,
    HarmonicEvents
};

// A reset word posted in PendingRequests.ResetCommand: the text of its question, the mask
// written to the controller's reset register and the follow-up.
struct ResetWord {
    const char* word;
    int16_t textId;
    uint16_t mask;
    ResetFollowUp followUp;
};

[[nodiscard]] std::span<const ResetWord> ResetWords();

// The entry of the word (compared exactly), or nullptr.
[[nodiscard]] const ResetWord* FindResetWord(const QString& word);

// Raises the follow-up of a reset that has been written.
void RaiseResetFollowUp(const ResetWord& reset);

}  // namespace pelm
