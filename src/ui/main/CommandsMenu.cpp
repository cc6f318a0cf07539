#include "ui/main/CommandsMenu.h"

#include <QAction>

#include "base/OpenWindows.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kTarvItems = 18;  // elements 0 to 17
constexpr int kNeskFirst = 18;  // elements 18 to 26
constexpr int kNeskItems = 9;
constexpr int kTarvTextBase = 4100;
constexpr int kNeskTextBase = 4200;

// A Nesk command with this text is not offered in the current language.
const QString kHiddenCommand = QStringLiteral("#");

void setItem(QAction* item, bool visible, const QString& caption) {
    if (item == nullptr) {
        return;
    }
    item->setText(caption);
    item->setVisible(visible);
}

void setVisible(QAction* item, bool visible) {
    if (item != nullptr) {
        item->setVisible(visible);
    }
}

void setCaption(QAction* item, const QString& caption) {
    if (item != nullptr) {
        item->setText(caption);
    }
}

}  // namespace

void CreaMenuComandi(frmMain& window) {
    for (int i = 1; i < kTarvItems; ++i) {
        setItem(window.LoadMnuComandiList(i), true, GetText(kTarvTextBase + i));
    }
    for (int k = 0; k < kNeskItems; ++k) {
        setItem(window.LoadMnuComandiList(kNeskFirst + k), true, GetText(kNeskTextBase + k));
    }
    setCaption(window.mnuComandiList(0), GetText(kTarvTextBase));
}

void CreaMenuComandi() {
    if (MainWindowLoaded()) {
        CreaMenuComandi(MainWindow());
    }
}

void MostraMenuComandi(QWidget& window) {
    switch (CurrentFamilyCode()) {
        case 3:
            setVisible(FindCommandItem(window, 0), true);
            for (int i = 1; i < kTarvItems; ++i) {
                setItem(FindCommandItem(window, i), true, GetText(kTarvTextBase + i));
            }
            for (int k = 0; k < kNeskItems; ++k) {
                setVisible(FindCommandItem(window, kNeskFirst + k), false);
            }
            break;
        case 4:
            for (int i = 0; i < kTarvItems; ++i) {
                setVisible(FindCommandItem(window, i), false);
            }
            for (int k = 0; k < kNeskItems; ++k) {
                const QString caption = GetText(kNeskTextBase + k);
                setItem(FindCommandItem(window, kNeskFirst + k), caption != kHiddenCommand,
                        caption);
            }
            break;
        default:
            break;
    }
    setCaption(FindCommandItem(window, 0), GetText(kTarvTextBase));
}

void MostraMenuComandi() {
    if (QWidget* main = FindForm(QStringLiteral("frmMain"))) {
        MostraMenuComandi(*main);
    }
}

}  // namespace pelm
