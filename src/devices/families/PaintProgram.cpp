/*
 * Gives the logo window its paint-program seam: paintProgram() returns the replacement installed
 * by setPaintProgram, or else one static desktop instance that starts detached processes and opens
 * local files with the desktop's handler.
 */
#include "devices/families/PaintProgram.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "state/AppFolders.h"

namespace pelm {
namespace {

class DesktopPaintProgram final : public PaintProgram {
  public:
    bool start(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }

    bool openWithDesktop(const QString& file) override {
        // Only a file that exists here: never an address or anything the desktop would run.
        const QFileInfo info(file);
        // An empty path, a directory or a missing file returns false before the desktop is asked.
        if (file.isEmpty() || !info.isFile()) {
            return false;
        }
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }
};

DesktopPaintProgram& desktopPaintProgram() {
    static DesktopPaintProgram real;
    return real;
}

// Not owned: a replacement must outlive its use or be reset with nullptr.
PaintProgram* installed = nullptr;

}  // namespace

PaintProgram& paintProgram() {
    return installed != nullptr ? *installed : desktopPaintProgram();
}

void setPaintProgram(PaintProgram* replacement) {
    installed = replacement;
}

QString PaintPathFile() {
    // Plain concatenation, so UserDataDir must already end with a separator.
    return AppFolders.UserDataDir + QStringLiteral("PaintPath.ini");
}

}  // namespace pelm
