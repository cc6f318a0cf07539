#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace pelm {

// The answer to one GET of a whole document from the update server.
struct HttpResult {
    bool Ok = false;
    QByteArray Body;
    QString Error;  // why it failed, for the debug log
};

// HTTP towards the maker's update server. The update checks reach the network only through
// this seam, so that tests can point it at a local server.
class UpdateHttp {
  public:
    virtual ~UpdateHttp() = default;

    // The system reports a network connection (an unknown state counts as connected).
    [[nodiscard]] virtual bool internetConnected() = 0;

    // Fetches the whole document. Window events keep running during the wait, which ends with
    // the reply or at the time-out; a reply that is not a success, or larger than the limit,
    // is a failure.
    [[nodiscard]] virtual HttpResult get(const QUrl& url) = 0;
};

// The real one over QNetworkAccessManager.
class NetworkUpdateHttp : public UpdateHttp {
  public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr qint64 kMaxBodyBytes = 256 * 1024;

    bool internetConnected() override;
    HttpResult get(const QUrl& url) override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    [[nodiscard]] int timeoutMs() const { return timeoutMs_; }

  private:
    int timeoutMs_ = kDefaultTimeoutMs;
};

[[nodiscard]] UpdateHttp& updateHttp();

// Installs an HTTP seam (not owned); nullptr restores the network one.
void setUpdateHttp(UpdateHttp* replacement);

// An http or https address with a host; anything else (files, programs, other schemes) is not
// a web address.
[[nodiscard]] bool IsWebAddress(const QUrl& url);

}  // namespace pelm
