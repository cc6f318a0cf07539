// The window as an operator sees it, with the maker's edition and the shipped
// translations: at the common screen sizes, off line and with typical values,
// in every language, no text is cut. Set PELM_SCREENSHOT_DIR to keep the
// pictures for a look.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPixmap>

#include "core/Customization.h"
#include "state/CustomSettings.h"
#include "texts/Texts.h"
#include "ui/main/ApplicaColori.h"
#include "ui/main/ImageList.h"
#include "ui/main/Label.h"
#include "ui/main/Panel3D.h"
#include "ui/main/Picture.h"
#include "ui/main/SSDisp.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The smallest size, in percent of its design size, at which a caption is drawn to fit.
constexpr int kReadablePercent = 80;

// Builds the main window at several screen sizes and languages, optionally fills it with wide
// typical values, lays it out, and checks that every visible non-empty Label draws its whole text
// inside its contents rect. SetUp reads the customization, opens the text database from the build
// data folder and selects the case's language, all before the test body builds its window.
// TearDown closes the database, returns to English and restores default custom settings. Look
// holds one screen size in pixels, whether values are filled, and the language code. applyLayout
// is given the pixel width times 15 as twips.
struct Look {
    int width;
    int height;
    bool values;
    const char* language;
};

// The printed form names a case in gtest output, for example "1280x800 values ENG".
std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << l.width << "x" << l.height << (l.values ? " values " : " off line ") << l.language;
}

// Typical texts of a connected controller, as wide as they get.
void fillValues(frmMain& w) {
    // Three phases of voltage, current and overload, each at the widest text expected for it.
    const char* volts[] = {"400 V", "398 V", "402 V"};
    const char* amps[] = {"1250 A", "1248 A", "1251 A"};
    const char* overloads[] = {"105 %", "101 %", "99 %"};
    for (int i = 0; i < 3; ++i) {
        w.labVolt(i)->setText(QString::fromLatin1(volts[i]));
        w.labCurr(i)->setText(QString::fromLatin1(amps[i]));
        w.labOvrl(i)->setText(QString::fromLatin1(overloads[i]));
    }
    // Six scale marks per gauge: the voltage scale runs 0 to 500 and the temperature scale -20,
    // 30, up to 230.
    for (int k = 0; k < 6; ++k) {
        w.labVsca(k)->setText(QString::number(k * 100));
        w.labtempscale(k)->setText(QString::number(50 * k - 20));
    }
    w.labKvar()->setText(QStringLiteral("-12.5"));
    w.labTemp()->setText(QStringLiteral("074\u00B0F"));
    w.labMaxVolt()->setText(QStringLiteral("415"));
    w.labMaxTemp()->setText(QStringLiteral("098"));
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
    // These captions are hidden, and the text check later skips any label that is not visible to
    // the window.
    w.labDpfCap()->hide();
    w.labSetInd()->hide();
    w.labWeekCap()->hide();
    w.labSfas(0)->setText(QStringLiteral(" -18\u00B0"));
    for (Label* name : {w.lblDeviceName(), w.lblDeviceName2()}) {
        name->setText(QStringLiteral("PELM 12"));
    }
    for (Label* name : {w.lblDeviceUserName(), w.lblDeviceUserName2()}) {
        name->setText(QStringLiteral("Substation 3 - Line A"));
    }
    w.lblStatusLine()->setText(QStringLiteral("LOADING"));
    w.lblStatusLine()->setBackColor(QColor(255, 115, 0));
    const char* info[] = {"4097", "12", "0", "14"};
    for (int k = 0; k < 4; ++k) {
        w.lblDeviceInfoOL(k)->setText(QString::fromLatin1(info[k]));
        w.lblExp(k)->setText(QStringLiteral("4 DIG IN"));
    }
    w.pnlError()->show();
    w.ImageErr()->show();
    w.lblError()->setCaption(QStringLiteral("ALARM A05 - Undervoltage"));
    // Every step gets its longest texts. The first six get one picture and a 97 percent bar, step
    // 6 gets a second picture and the rest a third, so every kind of step picture is drawn.
    for (int i = 0; i < frmMain::kStepCount; ++i) {
        w.picStep(i)->setPicture(w.ImageList2()->image(i < 6 ? 1 : (i == 6 ? 7 : 2)));
        w.labStepKvar(i)->setText(QStringLiteral("125.0"));
        w.labStepCount(i)->setText(QStringLiteral("123456"));
        w.labStepTime(i)->setText(QStringLiteral("1234:56"));
        w.panStepPerc(i)->setFloodPercent(i < 6 ? 97 : 0);
        w.panStepPerc(i)->show();
    }
    w.panStepPercFix(1)->show();
    w.InstList()->addItem(QStringLiteral("Substation 3 - Line A"));
    // Each status bar panel is looked up by its key and given a long typical text.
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

class MainWindowLook : public ::testing::TestWithParam<Look> {
  protected:
    void SetUp() override {
        // The customization is read before the text database is opened. Both come from the folder
        // compiled in as PELM_DATA_BUILD_DIR.
        ReadCustomization(QStringLiteral(PELM_DATA_BUILD_DIR));
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        // The language is set here, before the test body builds its window.
        SetLanguage(QString::fromLatin1(GetParam().language));
    }
    void TearDown() override {
        CloseTextDatabase();
        SetLanguage(QStringLiteral("ENG"));
        // CustomSettings returns to a default record after every case, so the edition read in
        // SetUp does not carry into other tests.
        CustomSettings = CustomSettingsRecord{};
    }
};

TEST_P(MainWindowLook, NoTextIsCut) {
    frmMain window;
    ApplicaColori(window);
    // All nine digits get caption 191 before any values are filled, so the off-line cases are
    // drawn with the digits in that state.
    for (int i = 0; i < 9; ++i) {
        window.ssdCosf(i)->setCaption(191);
    }
    if (GetParam().values) {
        fillValues(window);
    }
    MostraPannelli(window);
    window.resize(GetParam().width, GetParam().height);
    // Pixels become twips at 15 per pixel, the factor the resize test's comments also assume.
    window.applyLayout(GetParam().width * 15.0);
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    // Screenshots are saved only when the variable is set. The file is named by size, language and
    // an optional "-values" suffix, for example frmMain-1280x800-ENG-values.png.
    if (!folder.isEmpty()) {
        window.grab().save(QDir(folder).filePath(QStringLiteral("frmMain-%1x%2-%3%4.png")
                                                     .arg(GetParam().width)
                                                     .arg(GetParam().height)
                                                     .arg(QString::fromLatin1(GetParam().language))
                                                     .arg(GetParam().values ? "-values" : "")));
    }
    int translated = 0;
    for (const Label* label : window.findChildren<Label*>()) {
        // isVisibleTo also counts hidden parents, so labels inside a hidden panel are skipped, as
        // are empty labels.
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) {
            continue;
        }
        const std::string name = label->objectName().toStdString();
        const Label::Fit fit = label->fit();
        // fit() gives the text, font and flags the label will draw with. A fitted text that
        // differs from label->text() means the label changed its text to make it fit.
        EXPECT_EQ(fit.text.toStdString(), label->text().toStdString())
            << name << " at " << label->contentsRect().width() << "x"
            << label->contentsRect().height() << " px";
        const QFontMetrics metrics(fit.font);
        const QRect need = metrics.boundingRect(label->contentsRect(), fit.flags, fit.text);
        EXPECT_LE(need.width(), label->contentsRect().width())
            << name << " " << fit.text.toStdString();
        // The height may exceed the contents rect by two pixels, but the width has no slack at
        // all.
        EXPECT_LE(need.height(), label->contentsRect().height() + 2) << name;
        // A text drawn smaller to fit stays readable: no word shrinks a caption to a few pixels.
        const int drawn = QFontInfo(fit.font).pixelSize();
        const int designed = QFontInfo(label->font()).pixelSize();
        // The drawn size must be at least 80 percent of the design size. A 15 px design font may
        // be drawn at 12 px (1200 >= 1200) but not at 11 px (1100 < 1200).
        EXPECT_GE(drawn * 100, designed * kReadablePercent)
            << name << " " << fit.text.toStdString() << " drawn at " << drawn << " px of "
            << designed;
        // Adds one for each label whose fitted text equals its own text, so the check below needs
        // at least one label drawn unchanged.
        translated += label->text() != label->fit().text ? 0 : 1;
    }
    EXPECT_GT(translated, 0);
}

// The two common screens are tested in English, off line and with values. The four other languages
// are tested with values at the smaller 1192x700.
INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowLook,
    ::testing::Values(Look{1280, 800, false, "ENG"}, Look{1920, 1080, false, "ENG"},
                      Look{1280, 800, true, "ENG"}, Look{1920, 1080, true, "ENG"},
                      Look{1192, 700, true, "ITA"}, Look{1192, 700, true, "FRA"},
                      Look{1192, 700, true, "DEU"}, Look{1192, 700, true, "ESP"}));

}  // namespace
}  // namespace pelm
