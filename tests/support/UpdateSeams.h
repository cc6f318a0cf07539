#pragma once

#include <QList>
#include <QUrl>

#include "update/UpdateCheck.h"
#include "update/UpdateHttp.h"

namespace pelm::test {

// The real HTTP seam with the connection state in the test's hands (a build machine may have
// no network at all). Installs itself on construction.
class LoopbackUpdateHttp final : public NetworkUpdateHttp {
  public:
    LoopbackUpdateHttp() { setUpdateHttp(this); }
    ~LoopbackUpdateHttp() override { setUpdateHttp(nullptr); }
    LoopbackUpdateHttp(const LoopbackUpdateHttp&) = delete;
    LoopbackUpdateHttp& operator=(const LoopbackUpdateHttp&) = delete;

    bool internetConnected() override { return connected; }

    bool connected = true;
};

// Records the addresses that would open in the desktop's browser. Installs itself.
class RecordingUrlOpener final : public UrlOpener {
  public:
    RecordingUrlOpener() { setUrlOpener(this); }
    ~RecordingUrlOpener() override { setUrlOpener(nullptr); }
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }

    QList<QUrl> opened;
};

}  // namespace pelm::test
