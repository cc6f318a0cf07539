// The window as an operator sees it: at the common screen sizes every text fits
// its control. Set PELM_SCREENSHOT_DIR to keep the pictures for a look.

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QPixmap>

#include "ui/main/Label.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct ScreenSize {
    int width;
    int height;
};

class MainWindowLook : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(MainWindowLook, EveryTextFitsItsControl) {
    frmMain window;
    for (int i = 0; i < 9; ++i) {
        window.ssdCosf(i)->setCaption(191);
    }
    MostraPannelli(window);
    window.resize(GetParam().width, GetParam().height);
    window.applyLayout(GetParam().width * 15.0);
    const QPixmap shot = window.grab();
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        shot.save(QDir(folder).filePath(
            QStringLiteral("frmMain-%1x%2.png").arg(GetParam().width).arg(GetParam().height)));
    }
    for (const Label* label : window.findChildren<Label*>()) {
        if (label->isHidden() || label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
        EXPECT_LE(metrics.height(), label->contentsRect().height() + 2)
            << label->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowLook,
                         ::testing::Values(ScreenSize{1280, 800}, ScreenSize{1920, 1080},
                                           ScreenSize{1192, 686}));

}  // namespace
}  // namespace pelm
