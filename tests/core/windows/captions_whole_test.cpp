// Every window the program opens by name shows its captions and column headings whole at its
// opening size, in each of the five languages of the shipped texts: a label, a button, a check or
// option box and a frame title are at least as wide as their texts need, every heading of a grid
// fits its column, and the window is wide enough for its title bar to show its caption. Set
// PELM_SCREENSHOT_DIR to keep a picture of each window for a look.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "base/OpenWindows.h"
#include "base/WindowPlacement.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/RequestDispatch.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/SetupPage.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmSetup.h"
#include "sim/SimFamily.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/PendingRequests.h"
#include "state/SetupJobs.h"
#include "support/JobHarness.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

struct WindowCase {
    const char* name;
    Family family;
    int model;
    // What the window needs before it can open (the request that opens it), may be empty.
    std::function<void()> prepare;
    // Opens the window in its own way; empty: by its name, as the menus do.
    std::function<QWidget*()> open;
};

// The Pelm scanned and on line (its base page read), the user logged in.
void pelmOnLine() {
    ScanDevice(false);
    GoOnline();
    ASSERT_TRUE(CurrentInstrument.Online);
    SlotOneCurrentAndOnLine();
}

// A setup page built and read by its read job, which shows its window.
std::function<QWidget*()> setupPage(const char* page) {
    return [page]() -> QWidget* {
        pelmOnLine();
        ShowSetup(QLatin1String(page));
        GestioneSetupFile();
        return FindSetupForm();
    };
}

QWidget* alarmPage() {
    pelmOnLine();
    ShowAlarmProp(QStringLiteral("E"));
    SetupJobs.ReadAlarms = false;
    return ReadAlarmProp(true, false) ? FindAlarmForm() : nullptr;
}

const WindowCase kWindows[] = {
    {"frmClock", Family::Pelm, 2, {}, {}},
    {"frmComandiMultipli", Family::Tarv, 10, {}, {}},
    {"frmCustom", Family::Pelm, 2, {}, {}},
    {"frmFFT", Family::Pelm, 2, [] { PendingRequests.LiveFft = true; }, {}},
    {"frmFrontNesk", Family::Nesk, 12, {}, {}},
    {"frmFrontOrvo", Family::Pelm, 4, {}, {}},
    {"frmFrontTarv8", Family::Tarv, 10, {}, {}},
    {"frmGraph", Family::Pelm, 2, {}, {}},
    {"frmHarEve", Family::Pelm, 2, [] { PendingRequests.HarEvents = true; }, {}},
    {"frmLiveEvents", Family::Pelm, 2, {}, {}},
    {"frmLiveEvents", Family::Tarv, 10, {}, {}},
    {"frmLog", Family::Pelm, 2, {}, {}},
    {"frmLogin", Family::Pelm, 2, {}, {}},
    {"frmLogo", Family::Tarv, 10, {}, {}},
    {"frmMdmCall", Family::Pelm, 2, {}, {}},
    {"frmMdmPar", Family::Pelm, 2, {}, {}},
    {"frmMdmParVesk", Family::Tarv, 10, {}, {}},
    {"frmMdmWait", Family::Pelm, 2, {}, {}},
    {"frmNewPas", Family::Pelm, 2, {}, {}},
    {"frmOptions", Family::Pelm, 2, {}, {}},
    {"frmPageInfo", Family::Tarv, 10, {}, {}},
    {"frmProtArmoniche", Family::Nesk, 12, {}, {}},
    {"frmSetupX", Family::Nesk, 12, {}, {}},
    {"frmTest", Family::Pelm, 2, {}, {}},
    {"IAP_Download", Family::Pelm, 2, {}, {}},
    {"frmSetup A", Family::Pelm, 2, {}, setupPage("A")},
    {"frmSetup B", Family::Pelm, 2, {}, setupPage("B")},
    {"frmSetup F", Family::Pelm, 2, {}, setupPage("F")},
    {"frmSetup S", Family::Pelm, 2, {}, setupPage("S")},
    {"frmAlarmProp E", Family::Pelm, 2, {}, &alarmPage},
};

const char* const kLanguages[] = {"ENG", "ITA", "FRA", "DEU", "ESP"};

struct Opening {
    const WindowCase* window;
    const char* language;
};

std::ostream& operator<<(std::ostream& os, const Opening& o) {
    return os << o.window->name << " " << o.language;
}

std::vector<Opening> allOpenings() {
    std::vector<Opening> openings;
    for (const WindowCase& w : kWindows) {
        for (const char* language : kLanguages) {
            openings.push_back({&w, language});
        }
    }
    return openings;
}

std::string describe(const QWidget* w) {
    return (QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName())
        .toStdString();
}

// The width a push button needs for its text: what the style keeps around the area it draws
// the label in (the frame, the default button's ring), beside the text and its icon.
int pushButtonNeed(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    if (button.autoDefault() || button.isDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    return text + icon + button.width() - contents.width();
}

// The width a label needs for its longest line: its frame and margins beside the text.
int labelNeed(const QLabel& label) {
    int text = 0;
    const int flags = label.buddy() != nullptr ? Qt::TextShowMnemonic : 0;
    for (const QString& line : label.text().split(QLatin1Char('\n'))) {
        text = std::max(text, label.fontMetrics().size(flags, line).width());
    }
    const int indent = label.indent() > 0 ? label.indent() : 0;
    return text + label.width() - label.contentsRect().width() + 2 * label.margin() + indent;
}

void expectLabelWhole(const QLabel& label) {
    if (label.wordWrap() || label.text().isEmpty() || label.textFormat() == Qt::RichText) {
        return;
    }
    const int need = labelNeed(label);
    EXPECT_GE(label.width(), need) << describe(&label) << " \"" << label.text().toStdString()
                                   << "\" short by " << need - label.width() << " px";
}

void expectButtonWhole(const QAbstractButton& button) {
    if (button.text().isEmpty()) {
        return;
    }
    int need = 0;
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        need = pushButtonNeed(*push);
    } else if (qobject_cast<const QCheckBox*>(&button) != nullptr ||
               qobject_cast<const QRadioButton*>(&button) != nullptr) {
        need = button.sizeHint().width();
    } else {
        return;
    }
    EXPECT_GE(button.width(), need) << describe(&button) << " \"" << button.text().toStdString()
                                    << "\" short by " << need - button.width() << " px";
}

// The frame's title as the style places it, with the same margin after it as before it.
void expectTitleWhole(const QGroupBox& box) {
    if (box.title().isEmpty()) {
        return;
    }
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    if (box.isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect title =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const QRect check = box.isCheckable()
                            ? box.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxCheckBox, &box)
                            : title;
    const int left = std::min(title.left(), check.left());
    const int need = title.right() + 1 + left;
    EXPECT_GE(box.width(), need) << describe(&box) << " \"" << box.title().toStdString()
                                 << "\" short by " << need - box.width() << " px";
}

void expectColumnsWhole(QAbstractItemView& view, QHeaderView* header) {
    if (header == nullptr || header->isHidden()) {
        return;
    }
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0) {
            continue;
        }
        const int need = std::max(header->sectionSizeHint(c), view.sizeHintForColumn(c));
        EXPECT_GE(header->sectionSize(c), need)
            << describe(&view) << " column " << c << " \""
            << view.model()->headerData(c, Qt::Horizontal).toString().toStdString()
            << "\" short by " << need - header->sectionSize(c) << " px";
    }
}

// The controls of `area` that are shown in the window.
void expectControlsWhole(QWidget& area, const QWidget& window) {
    for (const QLabel* label : area.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&window)) {
            expectLabelWhole(*label);
        }
    }
    for (const QAbstractButton* button : area.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&window)) {
            expectButtonWhole(*button);
        }
    }
    for (const QGroupBox* box : area.findChildren<QGroupBox*>()) {
        if (box->isVisibleTo(&window)) {
            expectTitleWhole(*box);
        }
    }
    for (QTableView* table : area.findChildren<QTableView*>()) {
        if (table->isVisibleTo(&window)) {
            expectColumnsWhole(*table, table->horizontalHeader());
        }
    }
    for (QTreeView* tree : area.findChildren<QTreeView*>()) {
        if (tree->isVisibleTo(&window)) {
            expectColumnsWhole(*tree, tree->header());
        }
    }
}

// The window as it opens, then each page of its tabs and stacks as the operator brings it up.
void expectTextsWhole(QWidget& window) {
    EXPECT_LE(CaptionWidth(window), window.width())
        << "caption \"" << window.windowTitle().toStdString() << "\" short by "
        << CaptionWidth(window) - window.width() << " px";
    expectControlsWhole(window, window);
    for (QStackedWidget* stack : window.findChildren<QStackedWidget*>()) {
        if (!stack->isVisibleTo(&window)) {
            continue;
        }
        const int opening = stack->currentIndex();
        for (int page = 0; page < stack->count(); ++page) {
            if (page == opening) {
                continue;
            }
            SCOPED_TRACE("page " + std::to_string(page) + " of " + describe(stack));
            stack->setCurrentIndex(page);
            QCoreApplication::processEvents();
            expectControlsWhole(*stack->widget(page), window);
        }
        stack->setCurrentIndex(opening);
    }
}

class WindowTextsWhole : public ::testing::TestWithParam<Opening> {
  protected:
    ~WindowTextsWhole() override {
        PendingRequests = {};
        SetupPage = {};
        SetupJobs = {};
        AlarmTable = {};
        UserLogin = false;
        InitialConnectionDone = false;
        AppFolders = {};
        SetLanguage(QStringLiteral("ENG"));
    }

    TempDir folder_;
};

TEST_P(WindowTextsWhole, AtTheOpeningSize) {
    const WindowCase& c = *GetParam().window;
    SimInstallation installation;
    AppFolders.UserDataDir = folder_.path() + QLatin1Char('/');
    AppFolders.LogDir = AppFolders.UserDataDir + QStringLiteral("Log/");
    ASSERT_NE(InstrumentAt(installation, 1, c.family, c.model), nullptr);
    SlotOneCurrentAndOnLine();
    SetLanguage(QLatin1String(GetParam().language));
    if (c.prepare) {
        c.prepare();
    }
    QWidget* window = c.open ? c.open() : ShownForm(c.name);
    ASSERT_NE(window, nullptr);
    const QString dir = qEnvironmentVariable("PELM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        window->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2-%3.png")
                                                   .arg(QLatin1String(c.name))
                                                   .arg(static_cast<int>(c.family))
                                                   .arg(QLatin1String(GetParam().language))));
    }
    expectTextsWhole(*window);
    delete window;
}

// Named as "frmSetup_A_DEU", "frmLiveEvents_Tarv_ITA".
std::string openingName(const ::testing::TestParamInfo<Opening>& info) {
    const WindowCase& w = *info.param.window;
    std::string name = w.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    const bool twoFamilies =
        std::count_if(std::begin(kWindows), std::end(kWindows),
                      [&w](const WindowCase& o) { return std::string(o.name) == w.name; }) > 1;
    if (twoFamilies) {
        name += w.family == Family::Pelm ? "_Pelm" : (w.family == Family::Tarv ? "_Tarv" : "_Nesk");
    }
    return name + "_" + info.param.language;
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowTextsWhole, ::testing::ValuesIn(allOpenings()),
                         openingName);

}  // namespace
}  // namespace pelm::test
