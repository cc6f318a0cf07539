/*
 * Proposes a save dialog's filter, suffix, per-user folder and file name, taking the name from the
 * status bar's model text once it is made fit for a file name.
 */
#include "setup/pages/SaveDialog.h"

#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

QString FileNameOf(const QString& text) {
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    QString name = text.trimmed();
    for (QChar& c : name) {
        // Inner blanks stay, since only the ends were trimmed: " A/B 1 " becomes "A_B 1".
        if (kUnsafe.contains(c) || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

QString CurrentModelText() {
    if (!MainWindowLoaded()) {
        return {};
    }
    const Label* panel = MainWindow().statusPanel(QStringLiteral("PELMModel"));
    return panel != nullptr ? panel->text() : QString();
}

FileDialogOptions SaveDialogOptions(const QString& suffix, const QString& fallback) {
    FileDialogOptions options;
    // For suffix "par" this gives "*.par|*.par".
    options.filter = QStringLiteral("*.%1|*.%1").arg(suffix);
    options.defaultSuffix = suffix;
    options.folder = UserFilesFolder();
    const QString model = FileNameOf(CurrentModelText());
    // A model text of blanks only trims to empty and falls back as well: fallback "setup" gives
    // "setup.par".
    options.fileName = (model.isEmpty() ? fallback : model) + QLatin1Char('.') + suffix;
    return options;
}

}  // namespace pelm
