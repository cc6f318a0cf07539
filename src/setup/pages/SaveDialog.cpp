#include "setup/pages/SaveDialog.h"

#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {

namespace {

// A file name of the text: the characters a folder name or the dialog would take apart become
// "_".
QString fileNameOf(const QString& text) {
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    QString name = text.trimmed();
    for (QChar& c : name) {
        if (kUnsafe.contains(c) || c.category() == QChar::Other_Control) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

}  // namespace

QString CurrentModelText() {
    if (!MainWindowLoaded()) {
        return {};
    }
    const Label* panel = MainWindow().statusPanel(QStringLiteral("PELMModel"));
    return panel != nullptr ? panel->text() : QString();
}

FileDialogOptions SaveDialogOptions(const QString& suffix, const QString& fallback) {
    FileDialogOptions options;
    options.filter = QStringLiteral("*.%1|*.%1").arg(suffix);
    options.defaultSuffix = suffix;
    options.folder = UserFilesFolder();
    const QString model = fileNameOf(CurrentModelText());
    options.fileName = (model.isEmpty() ? fallback : model) + QLatin1Char('.') + suffix;
    return options;
}

}  // namespace pelm
