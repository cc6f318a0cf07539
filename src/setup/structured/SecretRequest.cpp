/*
 * Scoped guard for one request. When the request carries an access code, the constructor saves the
 * debug-log option and turns it off, after logging a single note that the request goes unlogged.
 * The destructor zeroes the link's transmit, receive, write and USB buffers, blanks and empties
 * the ASCII request, and restores the option. Copying is deleted, so only one object restores the
 * option.
 */
#include "setup/structured/SecretRequest.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "link/LinkBuffers.h"
#include "link/UsbDevice.h"
#include "state/CommandLineOptions.h"

namespace pelm {

SecretRequest::SecretRequest(bool carriesAccessCode)
    : active_(carriesAccessCode), logging_(CommandLineOptions.DebugLog) {
    if (!active_) {
        return;
    }
    if (logging_) {
        WriteLog(QStringLiteral("[access code] request not logged"));
    }
    CommandLineOptions.DebugLog = false;
}

SecretRequest::~SecretRequest() {
    if (!active_) {
        return;
    }
    TxBuf.fill(0);
    RxBuf.fill(0);
    std::fill(WriteBuf.begin(), WriteBuf.end(), 0);
    WriteBuf.clear();
    AsciiRequest.fill(QLatin1Char(' '));
    AsciiRequest.clear();
    UsbInReport.fill(0);
    CommandLineOptions.DebugLog = logging_;
}

}  // namespace pelm
