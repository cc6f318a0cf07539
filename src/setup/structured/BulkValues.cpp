#include "setup/structured/BulkValues.h"

#include <QAction>
#include <QMenu>

#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/NumberText.h"
#include "setup/pages/SaveDialog.h"
#include "setup/structured/NodeRows.h"
#include "setup/structured/ParamAccess.h"
#include "setup/structured/ParamTree.h"
#include "setup/structured/RegisterWindows.h"
#include "setup/structured/frmSetupX.h"

namespace pelm {
namespace {

enum class Bulk { Default, Min, Max };

void setAll(uint8_t menu, Bulk what) {
    ForEachParameter(menu, [what](int m, int s, int p) {
        TreeNode& n = ParamTree.edit(m, s, p);
        // What the window does not let the operator set keeps what was read; so do the
        // controller's own bus address and its access codes, which no bulk value may
        // give it (two controllers on one address, a code nobody chose).
        if (!ParametroModificabile(m, s, p) || IsIdentityParameter(ParamTree.Family, m, s, p) ||
            IsAccessCodeParameter(ParamTree.Family, m, s, p)) {
            return;
        }
        // The operator set the values: they are entered, and the menu holds an edit
        // not yet sent, as after any other change of its rows.
        const int32_t value = n.Value;
        const double address = n.ValueIp;
        const QByteArray text = n.ValueText;
        const bool known = n.Known;
        n.Substituted = false;
        n.Known = true;
        const double bound = what == Bulk::Default ? n.Default : what == Bulk::Min ? n.Min : n.Max;
        if (n.Type == ParTypeIpAddress) {
            n.ValueIp = bound;
        } else if (IsTextType(n.Type)) {
            n.ValueText = what == Bulk::Default ? n.DefaultText
                          : what == Bulk::Min   ? QByteArray()
                                                : QByteArray(TextTypeWidth(n.Type), 'x');
        } else {
            SetNumericValue(n, bound);
        }
        if (n.Value != value || n.ValueIp != address || n.ValueText != text || !known) {
            n.Edited = true;
            ParamTree.MenuChanged[static_cast<size_t>(m)] = true;
        }
    });
    Genero_Parametri();
}

FileDialogOptions valueFileDialog() {
    FileDialogOptions o;
    o.filter = QStringLiteral("Parameter file (*.par)|*.par");
    o.defaultSuffix = QStringLiteral("par");
    return o;
}

// The name of the value file read last, else one after the structure's model ("TARV 8.par").
QString proposedValueFileName() {
    const QString last = ParamFileHeader[1].FileName;
    if (!last.isEmpty()) {
        return last;
    }
    const QString model = FileNameOf(ParamFileHeader[0].ModelName);
    return (model.isEmpty() ? QStringLiteral("Parameters") : model) + QStringLiteral(".par");
}

void captionItems(QMenu* menu, QList<QAction*>& items, int count) {
    while (items.size() < count) {
        items.append(menu->addAction(QString()));
    }
    for (int i = 0; i < count; ++i) {
        const int m = i + 1;
        items[i]->setText(QStringLiteral("M%1 - ").arg(m, 2, 10, QLatin1Char('0')) +
                          ParamTree.Text(m, 0, 0, 0).mid(4));
    }
}

}  // namespace

void Genero_MenuSetup() {
    frmSetupX* window = frmSetupX::instance();
    if (window == nullptr) {
        return;
    }
    const int count = std::max<int>(1, ParamTree.MenuCount);
    captionItems(window->mnuLeggiMenu, window->mnuLM, count);
    captionItems(window->mnuScriviMenu, window->mnuSM, count);
    captionItems(window->mnuDefMenu, window->mnuDM, count);
    captionItems(window->mnuStampaMenu, window->mnuPM, count);
}

void ImpostoDefault(uint8_t m) {
    setAll(m, Bulk::Default);
}

void ImpostoMin(uint8_t m) {
    setAll(m, Bulk::Min);
}

void ImpostoMax(uint8_t m) {
    setAll(m, Bulk::Max);
}

QString ApriFileParX() {
    const QString path = fileDialogs().openFileName(valueFileDialog());
    return FileExists(path) ? path : QString();
}

QString SalvaFileParX() {
    FileDialogOptions o = valueFileDialog();
    o.folder = UserFilesFolder();
    o.fileName = proposedValueFileName();
    return fileDialogs().saveFileName(o);
}

}  // namespace pelm
