/*
 * Builds and relabels the numbered device-command items of the main window. The Tarv commands
 * occupy the first elements, and the Nesk commands follow straight after them. CreaMenuComandi
 * loads the elements and captions them once. MostraMenuComandi then shows one family's items and
 * hides the other's, re-reading every caption so that a change of language shows up. Items missing
 * from the window are skipped by the helpers.
 */
#include "ui/main/CommandsMenu.h"

#include <QAction>

#include "base/OpenWindows.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

// The Nesk elements start right after the last Tarv element, so the two blocks never overlap.
constexpr int kTarvItems = kTarvCommandTexts.count();  // elements 0 to 17
constexpr int kNeskFirst = kTarvItems;                 // elements 18 to 26
constexpr int kNeskItems = kNeskCommandTexts.count();

// Element i shows Tarv command i + 1; Nesk element k shows Nesk command k.
QString tarvCaption(int i) {
    return GetText(CommandTextId(true, i + 1));
}

QString neskCaption(int k) {
    return GetText(CommandTextId(false, k));
}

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
    // Starts at 1 because element 0 is only captioned, at the end, and not loaded here.
    for (int i = 1; i < kTarvItems; ++i) {
        setItem(window.LoadMnuComandiList(i), true, tarvCaption(i));
    }
    for (int k = 0; k < kNeskItems; ++k) {
        setItem(window.LoadMnuComandiList(kNeskFirst + k), true, neskCaption(k));
    }
    setCaption(window.mnuComandiList(0), tarvCaption(0));
}

void CreaMenuComandi() {
    if (MainWindowLoaded()) {
        CreaMenuComandi(MainWindow());
    }
}

void MostraMenuComandi(QWidget& window) {
    // Family 3 shows the Tarv block and family 4 the Nesk block; any other code leaves the
    // visibility as it is.
    switch (CurrentFamilyCode()) {
        case 3:
            setVisible(FindCommandItem(window, 0), true);
            for (int i = 1; i < kTarvItems; ++i) {
                setItem(FindCommandItem(window, i), true, tarvCaption(i));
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
                const QString caption = neskCaption(k);
                // A Nesk caption equal to "#" hides that element, though the item still receives
                // the caption text.
                setItem(FindCommandItem(window, kNeskFirst + k), caption != kHiddenCommand,
                        caption);
            }
            break;
        default:
            break;
    }
    // Runs for every family, so element 0 always carries the current text of Tarv command 1.
    setCaption(FindCommandItem(window, 0), tarvCaption(0));
}

void MostraMenuComandi() {
    if (QWidget* main = FindForm(QStringLiteral("frmMain"))) {
        MostraMenuComandi(*main);
    }
}

}  // namespace pelm
