#pragma once

#include "base/DebugLog.h"
#include "state/CommandLineOptions.h"

namespace pelm {

// Keeps the debug log shut while device credentials travel: the link writes every request
// it sends to the log, and a password must never reach it.
class QuietLog {
  public:
    QuietLog() : wasOn_(CommandLineOptions.DebugLog) {
        if (wasOn_) {
            WriteLog(QStringLiteral("[credentials] requests not logged"));
        }
        CommandLineOptions.DebugLog = false;
    }
    ~QuietLog() { CommandLineOptions.DebugLog = wasOn_; }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

  private:
    bool wasOn_;
};

}  // namespace pelm
