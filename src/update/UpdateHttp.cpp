/*
 * Fetches documents from the update server over HTTP and reports whether the system sees a
 * network. updateHttp hands out an installed replacement when there is one, otherwise a
 * function-static NetworkUpdateHttp. get refuses any address that is not a web address, sends one
 * uncached GET with a transfer time-out, aborts once the download passes kMaxBodyBytes, and waits
 * for the reply's finished signal. It then sorts the outcome into time-out, too large, network
 * error or body.
 */
#include "update/UpdateHttp.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "base/SignalWait.h"

namespace pelm {
namespace {

UpdateHttp* installed = nullptr;

}  // namespace

bool NetworkUpdateHttp::internetConnected() {
    // Without a back end that knows the state, the fetch itself finds out.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // The back end is loaded once, on the first call. With no back end or no instance, the state
    // counts as connected.
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    return info == nullptr ||
           info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

HttpResult NetworkUpdateHttp::get(const QUrl& url) {
    HttpResult result;
    if (!IsWebAddress(url)) {
        result.Error = QStringLiteral("not a web address: ") + url.toString();
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = manager.get(request);
    // The lambda writes into this frame. That holds because its context object, the reply, is
    // deleted below before the function returns.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64 /*total*/) {
                         if (received > kMaxBodyBytes) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    SignalWait wait;
    wait.wakeOn(reply, &QNetworkReply::finished);
    // wakeOn is set before this check, so a reply that finishes during the sleep ends the wait at
    // once.
    if (!reply->isFinished()) {
        wait.sleep(timeoutMs_);
    }
    if (!reply->isFinished()) {
        reply->abort();
        result.Error = QStringLiteral("time-out");
    } else if (tooLarge) {
        result.Error = QStringLiteral("document too large");
    } else if (reply->error() != QNetworkReply::NoError) {
        result.Error = reply->errorString();
    } else {
        result.Body = reply->readAll();
        result.Ok = true;
    }
    // The reply is deleted here, while the local manager that created it still exists.
    delete reply;
    return result;
}

UpdateHttp& updateHttp() {
    static NetworkUpdateHttp network;
    return installed != nullptr ? *installed : network;
}

void setUpdateHttp(UpdateHttp* replacement) {
    installed = replacement;
}

bool IsWebAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace pelm
