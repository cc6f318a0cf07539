#pragma once

#include <QString>

#include "base/Prompts.h"

namespace pelm {

// A job of the device that the operator ended (the close of its window, Esc, the program's end:
// DeviceJob::EndAsked) did not fail: what it left undone is the operator's choice, and no box
// reports it as a failure or holds the end. The failure of a job broken off by its end is
// logged instead. Every failure a device job reports goes through here.
[[nodiscard]] bool JobFailureToTell();

// Shows the failure of a device job, unless the end of the job was asked; then only logs it.
void TellJobFailure(const QString& text, const QString& title, PromptIcon icon);

}  // namespace pelm
