#include <QApplication>
#include <QDir>

#include "core/Customization.h"
#include "core/state/CustomSettings.h"
#include "link/Files.h"
#include "link/Texts.h"
#include "ui/main/ApplicaColori.h"
#include "ui/main/Pictures.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelm"));

    const QString data = pelm::DataPath();
    pelm::ReadCustomization(data);
    if (!pelm::CustomSettings.DefLang.isEmpty()) {
        pelm::SetLanguage(pelm::CustomSettings.DefLang);
    }
    // Without the translations the window keeps its designed wording.
    (void)pelm::OpenTextDatabaseIn(data);
    pelm::setPictureFolder(QDir(data).filePath(QStringLiteral("Pic")));

    pelm::ApplicaColori();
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
