/*
 * Holds each reset word's question text, reset mask and follow-up, and raises that follow-up once
 * the mask is written: a posted request for peaks, step counters or step times, a restart of the
 * event log, or a reload of the harmonic-event window. FindResetWord finds an entry by its text,
 * and RaiseResetFollowUp takes the entry found.
 */
#include "devices/main/ResetWords.h"

#include <algorithm>
#include <array>

#include "base/OpenWindows.h"
#include "base/WindowRequests.h"
#include "state/EventViews.h"
#include "state/PendingRequests.h"

namespace pelm {
namespace {

// "All" is 2047, the OR of every other mask (1+2+4+24+32+64+128+256+512+1024), so it clears all of
// them in one write.
constexpr std::array kResetWords{
    ResetWord{"Volt", 2122, 1, ResetFollowUp::ReadPeaks},
    ResetWord{"Curr", 2117, 2, ResetFollowUp::ReadPeaks},
    ResetWord{"Week", 2123, 4, ResetFollowUp::None},
    ResetWord{"Ovrl", 2118, 24, ResetFollowUp::ReadPeaks},
    ResetWord{"Temp", 2120, 32, ResetFollowUp::ReadPeaks},
    ResetWord{"Count", 2116, 64, ResetFollowUp::StepCounters},
    ResetWord{"Time", 2121, 128, ResetFollowUp::StepTimes},
    ResetWord{"EventLog", 2172, 256, ResetFollowUp::EventLogRestart},
    ResetWord{"Hev", 2178, 512, ResetFollowUp::HarmonicEvents},
    ResetWord{"Kvar", 2194, 1024, ResetFollowUp::None},
    ResetWord{"All", 2165, 2047, ResetFollowUp::ReadPeaks},
};

}  // namespace

std::span<const ResetWord> ResetWords() {
    return kResetWords;
}

const ResetWord* FindResetWord(const QString& word) {
    // The match is exact and case-sensitive: "volt" finds no entry, and the caller gets nullptr.
    const auto* found =
        std::find_if(kResetWords.begin(), kResetWords.end(),
                     [&word](const ResetWord& r) { return word == QLatin1String(r.word); });
    return found != kResetWords.end() ? found : nullptr;
}

void RaiseResetFollowUp(const ResetWord& reset) {
    switch (reset.followUp) {
        case ResetFollowUp::ReadPeaks:
            PostFor(nullptr, PendingRequests.ReadPeaks, true);
            return;
        case ResetFollowUp::StepCounters:
            PostFor(nullptr, PendingRequests.StepCounters, true);
            return;
        case ResetFollowUp::StepTimes:
            PostFor(nullptr, PendingRequests.StepTimes, true);
            return;
        case ResetFollowUp::EventLogRestart:
            EventLogHead = -1;
            return;
        case ResetFollowUp::HarmonicEvents:
            // The reload belongs to the window: closed before its turn, nothing is read.
            if (QWidget* window = FindForm(QStringLiteral("frmHarEve"))) {
                PostFor(window, PendingRequests.HarEvents, true);
            }
            return;
        // A weekly or kvar reset raises nothing.
        case ResetFollowUp::None:
            return;
    }
}

}  // namespace pelm
