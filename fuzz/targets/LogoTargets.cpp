// The logo bitmaps the operator loads into the display-logo window, and the file that names
// the paint program the window starts.
#include <QDir>

#include <cstdlib>

#include "FuzzTargets.h"
#include "base/Files.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/PaintProgram.h"
#include "devices/families/frmLogo.h"
#include "state/AppFolders.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

// Records what would have been started instead of starting it.
class RecordingPaintProgram final : public PaintProgram {
  public:
    bool start(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return true;
    }
    bool openWithDesktop(const QString&) override {
        ++opened;
        return true;
    }

    QList<std::pair<QString, QStringList>> started;
    int opened = 0;
};

RecordingPaintProgram& recordingPaintProgram() {
    static RecordingPaintProgram* paint = [] {
        auto* made = new RecordingPaintProgram;  // lives as long as the process
        setPaintProgram(made);
        static_cast<void>(new frmLogo);  // the window the editing starts from
        return made;
    }();
    return *paint;
}

}  // namespace

int LogoBitmap(const uint8_t* data, std::size_t size) {
    Prepare();
    const std::optional<QImage> surface = LogoSurfaceFromData(Bytes(data, size));
    if (!surface) {
        return 0;
    }
    // Whatever was loaded is a logo area, and what is saved of it loads with the same bytes.
    if (surface->size() != QSize(kLogoWidth, kLogoHeight)) {
        std::abort();
    }
    const LogoBytes bytes = EncodeLogo(*surface);
    const QString path = WriteScratchFile(QStringLiteral("logo.bmp"), {});
    if (!SaveLogoSurface(*surface, path)) {
        std::abort();
    }
    const std::optional<QImage> back = LogoSurfaceFromFile(path);
    if (!back || EncodeLogo(*back) != bytes || EncodeLogo(DecodeLogo(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}

// Whatever "PaintPath.ini" holds, the only program started is one that exists, with the logo
// file as its one argument; a file that names nothing that exists is removed.
int PaintPath(const uint8_t* data, std::size_t size) {
    Prepare();
    RecordingPaintProgram& paint = recordingPaintProgram();
    paint.started.clear();
    paint.opened = 0;
    AppFolders.UserDataDir = QDir(ScratchFolder()).filePath(QStringLiteral("paint/"));
    QDir().mkpath(AppFolders.UserDataDir);
    static_cast<void>(WriteScratchFile(QStringLiteral("paint/PaintPath.ini"), Bytes(data, size)));
    LogoFileName = WriteScratchFile(QStringLiteral("paint/logo.bmp"), {});
    EditLogo();
    if (paint.opened != 0 || paint.started.size() > 1) {
        std::abort();
    }
    if (paint.started.isEmpty()) {
        if (FileExists(PaintPathFile())) {
            std::abort();
        }
        return 0;
    }
    const auto& [program, arguments] = paint.started.first();
    if (!FileExists(program) || arguments != QStringList{LogoFileName}) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
