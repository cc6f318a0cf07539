#include "base/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

#include "base/NestedWait.h"

namespace pelm {
namespace {

class QtFileDialogs final : public FileDialogs {
  public:
    QString openFileName(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptOpen);
    }

    QString saveFileName(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptSave);
    }

  private:
    QString run(const FileDialogOptions& options, QFileDialog::AcceptMode mode) {
        if (lastFolder_.isEmpty()) {
            lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        }
        const QString folder = options.folder.isEmpty() ? lastFolder_ : options.folder;
        QFileDialog dialog(QApplication::activeWindow(), options.title, folder);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        const QStringList filters = ToQtNameFilters(options.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
        }
        dialog.setDefaultSuffix(options.defaultSuffix);
        if (!options.fileName.isEmpty()) {
            dialog.selectFile(options.fileName);
        }
        const NestedWait wait(WaitKind::User);
        if (dialog.exec() != QDialog::Accepted) {
            return {};
        }
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            return {};
        }
        lastFolder_ = dialog.directory().absolutePath();
        return chosen.first();
    }

    QString lastFolder_;
};

QtFileDialogs qtDialogs;
FileDialogs* installed = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
    return installed != nullptr ? *installed : qtDialogs;
}

void setFileDialogs(FileDialogs* replacement) {
    installed = replacement;
}

QStringList ToQtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i].trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

}  // namespace pelm
