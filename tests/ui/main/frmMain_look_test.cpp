// The window as an operator sees it: at the common screen sizes, off line and
// with typical values, every text fits its control. Set PELM_SCREENSHOT_DIR
// to keep the pictures for a look.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>

#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

struct Look {
    int width;
    int height;
    bool values;
};

std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << l.width << "x" << l.height << (l.values ? " values" : " off line");
}

// Typical texts of a connected controller, as wide as they get.
void fillValues(frmMain& w) {
    const char* volts[] = {"400 V", "398 V", "402 V"};
    const char* amps[] = {"1250 A", "1248 A", "1251 A"};
    const char* overloads[] = {"105 %", "101 %", "99 %"};
    for (int i = 0; i < 3; ++i) {
        w.labVolt(i)->setText(QString::fromLatin1(volts[i]));
        w.labCurr(i)->setText(QString::fromLatin1(amps[i]));
        w.labOvrl(i)->setText(QString::fromLatin1(overloads[i]));
    }
    for (int k = 0; k < 6; ++k) {
        w.labVsca(k)->setText(QString::number(k * 100));
        w.labtempscale(k)->setText(QString::number(25 * k - 25));
    }
    w.labKvar()->setText(QStringLiteral("-12.5"));
    w.labTemp()->setText(QStringLiteral("23.5\u00B0C"));
    w.labMaxVolt()->setText(QStringLiteral("415"));
    w.labMaxTemp()->setText(QStringLiteral("038"));
    w.barVolt()->setFloodPercent(80);
    w.barCurr()->setFloodPercent(55);
    w.barOvrl()->setFloodPercent(42);
    w.barKvarPlu()->setFloodPercent(35);
    w.barTempPlu()->setFloodPercent(39);
    w.labCosf()->setText(QStringLiteral("0.950"));
    w.labIndCap()->setText(QStringLiteral("IND"));
    w.LabSetDpf()->setText(QStringLiteral("0.95"));
    w.labSetIndCap()->setText(QStringLiteral("CAP"));
    w.labWeek()->setText(QStringLiteral("0.97"));
    const int codes[] = {146, 144, 64, 146, 144, 64, 248, 144, 64};  // 0.95 0.95 0.97
    for (int i = 0; i < 9; ++i) {
        w.ssdCosf(i)->setCaption(static_cast<int16_t>(codes[i]));
    }
    w.labSfas(0)->setText(QStringLiteral(" -18\u00B0"));
    w.lblDeviceName()->setText(QStringLiteral("PELM 12"));
    w.lblDeviceName2()->setText(QStringLiteral("PELM 12"));
    w.lblDeviceUserName()->setText(QStringLiteral("Substation 3 - Line A"));
    w.lblDeviceUserName2()->setText(QStringLiteral("Substation 3 - Line A"));
    w.lblStatusLine()->setText(QStringLiteral("ON-LINE"));
    w.lblStatusLine()->setBackColor(QColor(0, 192, 0));
    const char* info[] = {"4097", "12", "0", "14"};
    for (int k = 0; k < 4; ++k) {
        w.lblDeviceInfoOL(k)->setText(QString::fromLatin1(info[k]));
        w.lblExp(k)->setText(QStringLiteral("4 DIG IN"));
    }
    w.pnlError()->show();
    w.ImageErr()->show();
    w.lblError()->setCaption(QStringLiteral("ALARM A05 - Undervoltage"));
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        w.picStep(i)->setPicture(w.ImageList2()->image(i < 6 ? 1 : 2));
        w.labStepKvar(i)->setText(QStringLiteral("125.0"));
        w.labStepCount(i)->setText(QStringLiteral("123456"));
        w.labStepTime(i)->setText(QStringLiteral("1234:56"));
        w.panStepPerc(i)->setFloodPercent(i < 6 ? 97 : 0);
        w.panStepPerc(i)->show();
    }
    w.panStepPercFix(1)->show();
    w.InstList()->addItem(QStringLiteral("Substation 3 - Line A"));
    const std::pair<const char*, const char*> panels[] = {{"PELMModel", "PELM 12 steps"},
                                                          {"Online", "ON-LINE"},
                                                          {"Settings", "/dev/ttyUSB0 9600,n,8,1"},
                                                          {"ManAut", "AUTOMATIC"},
                                                          {"Alarm", "ALARM A05"},
                                                          {"Refresh", "0.50"},
                                                          {"Autoset", "AUTOSET OK"},
                                                          {"UserLevel", "ADVANCED"},
                                                          {"Modem", "---"}};
    for (const auto& [key, text] : panels) {
        w.statusPanel(QString::fromLatin1(key))->setText(QString::fromLatin1(text));
    }
}

class MainWindowLook : public ::testing::TestWithParam<Look> {};

TEST_P(MainWindowLook, EveryTextFitsItsControl) {
    frmMain window;
    for (int i = 0; i < 9; ++i) {
        window.ssdCosf(i)->setCaption(191);
    }
    if (GetParam().values) {
        fillValues(window);
    }
    MostraPannelli(window);
    window.resize(GetParam().width, GetParam().height);
    window.applyLayout(GetParam().width * 15.0);
    const QPixmap shot = window.grab();
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        shot.save(QDir(folder).filePath(QStringLiteral("frmMain-%1x%2%3.png")
                                            .arg(GetParam().width)
                                            .arg(GetParam().height)
                                            .arg(GetParam().values ? "-values" : "")));
    }
    for (const Label* label : window.findChildren<Label*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        EXPECT_LE(metrics.horizontalAdvance(label->text()), room.width())
            << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\"";
        EXPECT_LE(metrics.height(), room.height() + 2) << label->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainWindowLook,
                         ::testing::Values(Look{1280, 800, false}, Look{1920, 1080, false},
                                           Look{1280, 800, true}, Look{1920, 1080, true},
                                           Look{1192, 700, true}));

}  // namespace
}  // namespace pelm
