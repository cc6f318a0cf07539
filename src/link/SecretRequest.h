#pragma once

#include "base/DebugLog.h"
#include "link/LinkBuffers.h"
#include "state/CommandLineOptions.h"

namespace pelm {

// Keeps the debug log shut while device credentials travel: the link writes every request
// it sends to the log (a failed one with its value), and a password must never reach it.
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

// One request that carries a password, a PIN or an access code, written or read: the debug log
// stays shut while it travels, and once its reply has been decoded the link's buffers are
// wiped, so that nothing of it stays in the request, the reply or the data of the write.
class SecretRequest {
  public:
    SecretRequest() = default;
    ~SecretRequest() { WipeLinkBuffers(); }
    SecretRequest(const SecretRequest&) = delete;
    SecretRequest& operator=(const SecretRequest&) = delete;

  private:
    QuietLog quiet_;
};

}  // namespace pelm
