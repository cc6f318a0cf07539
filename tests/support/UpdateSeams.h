#pragma once

#include <gtest/gtest.h>

#include <QList>
#include <QUrl>

#include "sim/UpdateServer.h"
#include "state/CustomSettings.h"
#include "state/ProgramUpdate.h"
#include "texts/Texts.h"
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

// The maker's edition asking the simulated update server, with the shipped texts in English.
class UpdateServerFixture : public ::testing::Test {
  protected:
    static inline const QString kCompany = QStringLiteral("Nerbis Electric");
    static inline const QString kDownload = QStringLiteral("https://www.example.com/pelm/download");

    void SetUp() override {
        ASSERT_TRUE(server_.listen());
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
        CustomSettings = CustomSettingsRecord{};
        CustomSettings.ComName = kCompany;
        CustomSettings.UpdateCompany = kCompany;
        CustomSettings.UpdateServer = server_.baseAddress();
        ProgramUpdate = ProgramUpdateRecord{};
    }
    void TearDown() override {
        CloseTextDatabase();
        CustomSettings = CustomSettingsRecord{};
        ProgramUpdate = ProgramUpdateRecord{};
    }

    // Publishes the program's version moved by the given steps.
    void publish(int majorStep, int minorStep = 0, int revisionStep = 0) {
        const VersionNumber v = ProgramVersion();
        server_.setDocument(kProgramUpdatePath,
                            sim::UpdateServer::updateText(v.Major + majorStep, v.Minor + minorStep,
                                                          v.Revision + revisionStep, kDownload));
    }

    sim::UpdateServer server_;
    LoopbackUpdateHttp http_;
    RecordingUrlOpener opener_;
};

}  // namespace pelm::test
