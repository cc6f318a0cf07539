#pragma once

namespace pelm {

// The span of one request that carries an access code. The link writes every request it sends
// to the debug log (a failed one with its value), so the log is shut meanwhile; and it keeps the
// last request and reply in its buffers, which are wiped when the span ends, after the reply
// was decoded. A span of a request that carries none changes nothing.
class SecretRequest {
  public:
    explicit SecretRequest(bool carriesAccessCode);
    ~SecretRequest();
    SecretRequest(const SecretRequest&) = delete;
    SecretRequest& operator=(const SecretRequest&) = delete;

  private:
    bool active_;
    bool logging_;
};

}  // namespace pelm
