#include <QApplication>
#include <QDir>

#include "ui/main/Pictures.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

namespace {

// The data folder: PELM_DATA_DIR when set, else the "data" folder beside the program.
QString dataFolder() {
    const QString given = qEnvironmentVariable("PELM_DATA_DIR");
    if (!given.isEmpty()) {
        return given;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelm"));
    pelm::setPictureFolder(QDir(dataFolder()).filePath(QStringLiteral("Pic")));

    pelm::frmMain& window = pelm::MainWindow();
    // The off-line look of the power-factor digits: a dash each.
    for (int i = 0; i < 9; ++i) {
        window.ssdCosf(i)->setCaption(191);
    }
    pelm::MostraPannelli(window);
    const int result = QApplication::exec();
    pelm::UnloadMainWindow();
    return result;
}
