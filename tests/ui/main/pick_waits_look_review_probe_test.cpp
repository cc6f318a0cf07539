// Reviewer's probe: the status bar's word on a pick that waits, as the operator sees it in the
// main window, on line with typical panels, at the common screen sizes and in every language.
// Set PELM_SCREENSHOT_DIR to keep the pictures for a look.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QStatusBar>

#include "core/Customization.h"
#include "state/CustomSettings.h"
#include "texts/Texts.h"
#include "ui/main/ApplicaColori.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kPickWaitsText = 9031;

struct Look {
    int width;
    int height;
    const char* language;
    int why;  // the variant of the text: 0 work under way, 1 the test holds, 2 restores wait
};

std::ostream& operator<<(std::ostream& os, const Look& l) {
    return os << l.width << "x" << l.height << " " << l.language << " variant " << l.why;
}

const char* const kPanelKeys[] = {"PELMModel", "Online",  "Settings",  "ManAut", "Alarm",
                                  "Refresh",   "Autoset", "UserLevel", "Modem"};

// The status bar's panels as a controller on line fills them.
void fillPanels(frmMain& w) {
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

class PickWaitsLook : public ::testing::TestWithParam<Look> {
  protected:
    void SetUp() override {
        ReadCustomization(QStringLiteral(PELM_DATA_BUILD_DIR));
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QString::fromLatin1(GetParam().language));
    }
    void TearDown() override {
        CloseTextDatabase();
        SetLanguage(QStringLiteral("ENG"));
        CustomSettings = CustomSettingsRecord{};
    }
};

// The numbered panels whose text is drawn whole in the room they have now.
QStringList panelsWhole(const frmMain& w) {
    QStringList whole;
    for (const char* key : kPanelKeys) {
        const Label* panel = w.statusPanel(QString::fromLatin1(key));
        const int need = QFontMetrics(panel->font()).horizontalAdvance(panel->text());
        if (need <= panel->contentsRect().width()) {
            whole << QString::fromLatin1(key);
        }
    }
    return whole;
}

// The word is one line of up to some 120 characters. It takes only the room the numbered panels
// leave: the connection settings, the mode (AUTOMATIC/MANUAL), the alarm, the refresh and the
// login level stay whole while it is shown, and the word is drawn cut short where it does not fit
// (its tool tip holds it whole). Set PELM_SCREENSHOT_DIR for the two pictures.
TEST_P(PickWaitsLook, ThePanelsStayWholeWhileThePickWaitsWordIsShown) {
    frmMain window;
    ApplicaColori(window);
    MostraPannelli(window);
    fillPanels(window);
    window.resize(GetParam().width, GetParam().height);
    window.applyLayout(GetParam().width * 15.0);
    window.show();
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    const auto keep = [&](const char* what) {
        if (folder.isEmpty()) {
            return;
        }
        window.grab().save(QDir(folder).filePath(QStringLiteral("pickwaits-%1x%2-%3-%4-%5.png")
                                                     .arg(GetParam().width)
                                                     .arg(GetParam().height)
                                                     .arg(QString::fromLatin1(GetParam().language))
                                                     .arg(GetParam().why)
                                                     .arg(QLatin1String(what))));
    };
    keep("hidden");
    const QStringList wholeBefore = panelsWhole(window);
    ASSERT_FALSE(wholeBefore.isEmpty());

    const QString text = GetText(kPickWaitsText)
                             .split(QLatin1Char('|'))
                             .value(GetParam().why)
                             .arg(QStringLiteral("Substation 3 - Line A"));
    Label* word = window.lblPickWaits();
    word->setText(text);
    word->setVisible(true);
    QCoreApplication::processEvents();
    keep("shown");
    EXPECT_EQ(window.width(), GetParam().width) << "the word widened the window";
    // The word takes the room the panels leave: drawn within it, cut short with an ellipsis when
    // the whole sentence does not fit there.
    const Label::Fit drawn = word->fit();
    EXPECT_LE(QFontMetrics(drawn.font).horizontalAdvance(drawn.text), word->contentsRect().width())
        << drawn.text.toStdString();
    const QString ellipsis(QChar(0x2026));
    const QString shown = drawn.text.endsWith(ellipsis) ? drawn.text.chopped(1) : drawn.text;
    EXPECT_TRUE(drawn.text == text || (!shown.isEmpty() && text.startsWith(shown)))
        << drawn.text.toStdString();
    EXPECT_EQ(panelsWhole(window), wholeBefore);
}

INSTANTIATE_TEST_SUITE_P(Screens, PickWaitsLook,
                         ::testing::Values(Look{1920, 1080, "ENG", 0}, Look{1920, 1080, "ENG", 2},
                                           Look{1280, 800, "ENG", 0}, Look{1280, 800, "ENG", 1},
                                           Look{1280, 800, "ENG", 2}, Look{1192, 700, "ITA", 2},
                                           Look{1192, 700, "FRA", 2}, Look{1192, 700, "DEU", 2},
                                           Look{1192, 700, "ESP", 2}));

}  // namespace
}  // namespace pelm
