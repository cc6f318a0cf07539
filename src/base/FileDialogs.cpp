/*
 * Puts Qt's open and save dialogs behind the FileDialogs seam, and saveFileName adds the question
 * before writing where something stands, naming where a symbolic link leads (FileWrittenAt). The
 * Qt dialogs remember the folder of the last accepted dialog and turn pipe-separated filter pairs
 * into Qt name filters. fileDialogs answers the installed dialogs when one is set, else the Qt
 * ones.
 */
#include "base/FileDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "base/LowerTexts.h"
#include "base/NestedWait.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "state/AppFolders.h"

namespace pelm {
namespace {

class QtFileDialogs final : public FileDialogs {
  public:
    QString openFileName(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptOpen);
    }

  protected:
    QString chooseSaveFileName(const FileDialogOptions& options) override {
        return run(options, QFileDialog::AcceptSave);
    }

  private:
    QString run(const FileDialogOptions& options, QFileDialog::AcceptMode mode) {
        // The desktop stands in while no folder is remembered, and an accepted dialog replaces it.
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
        // Qt's own question would miss a link to nothing: the seam asks (saveFileName).
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        // A typed name without extension gets that of the type chosen in the dialog.
        if (!options.defaultSuffix.isEmpty()) {
            QObject::connect(
                &dialog, &QFileDialog::filterSelected, &dialog,
                [&dialog, &options](const QString& nameFilter) {
                    dialog.setDefaultSuffix(
                        SuffixOfNameFilter(nameFilter).value_or(options.defaultSuffix));
                });
        }
        if (!options.fileName.isEmpty()) {
            dialog.selectFile(options.fileName);
        }
        // The dialog's modal loop is counted as a wait for the operator, so work run inside it
        // knows it is nested.
        const NestedWait wait(WaitKind::User);
        if (dialog.exec() != QDialog::Accepted) {
            return {};
        }
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) {
            return {};
        }
        // Only an accepted choice moves the remembered folder.
        lastFolder_ = dialog.directory().absolutePath();
        return chosen.first();
    }

    QString lastFolder_;
};

}  // namespace

std::optional<QString> SuffixOfNameFilter(const QString& nameFilter) {
    // One pattern at the very end, alone or right after the bracket: "Excel (*.xlsx)" gives xlsx.
    // "*.*" has no word character after the dot and gives none, and "(*.txt *.log)" gives none
    // since its last star follows a space.
    static const QRegularExpression one(QStringLiteral(R"((?:^|\()\*\.(\w+)\)?$)"));
    const QRegularExpressionMatch match = one.match(nameFilter.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

namespace {

// One of Qt's name filters: the description as the operator reads it, with the patterns in
// brackets at its end, where Qt takes them from. A description that shows the patterns
// already, or is nothing but the patterns, is not given them a second time.
QString NameFilter(const QString& description, const QString& patterns) {
    const QString shown = description.trimmed();
    // Qt parts patterns by spaces, so the semicolons become spaces: "*.txt;*.log" gives "(*.txt
    // *.log)".
    const QString list = patterns.trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString bracketed = QLatin1Char('(') + list + QLatin1Char(')');
    // A description that is the patterns themselves, in either separator form, would otherwise
    // show them twice.
    if (shown.isEmpty() || shown == list || shown == patterns.trimmed()) {
        return list;  // Qt reads a filter without brackets as its patterns
    }
    if (shown.endsWith(bracketed)) {
        return shown;
    }
    return shown + QLatin1Char(' ') + bracketed;
}

constexpr int kReplaceFileText = 9100;
constexpr int kWriteThroughLinkText = 9101;
// As many links as a save follows (QSaveFile): one that leads on further loops.
constexpr int kMostLinks = 128;

}  // namespace

QString ReplaceQuestion(const QString& path) {
    const QString written = FileWrittenAt(path);
    // FileWrittenAt answers the path itself when it is no link or its links loop, and then the
    // plain question is asked.
    if (written == path) {
        return LowerText(kReplaceFileText, "The file %1 already exists. Overwrite it?").arg(path);
    }
    return LowerText(kWriteThroughLinkText,
                     "%1 is a link to %2: the file is written there. Write it?")
        .arg(path, written);
}

namespace {

QtFileDialogs qtDialogs;
FileDialogs* installed = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
    return installed != nullptr ? *installed : qtDialogs;
}

void setFileDialogs(FileDialogs* replacement) {
    installed = replacement;
}

QString FileDialogs::saveFileName(const FileDialogOptions& options) {
    for (;;) {
        const QString path = chooseSaveFileName(options);
        // An empty path is a cancel, and a caller with its own question or a name where nothing
        // stands needs no question here.
        if (path.isEmpty() || options.callerAsksBeforeReplacing || NothingAt(path)) {
            return path;
        }
        const QString title =
            options.title.isEmpty() ? QCoreApplication::applicationName() : options.title;
        // No loops back and shows the dialog again with the same options.
        if (prompts().question(ReplaceQuestion(path), title)) {
            return path;
        }
    }
}

QString FileWrittenAt(const QString& path) {
    QFileInfo info(path);
    // symLinkTarget answers an absolute path, so each hop starts from where the link leads.
    for (int links = 0; info.isSymLink(); ++links) {
        // After kMostLinks hops the chain counts as a loop and the path itself is answered.
        if (links == kMostLinks) {
            return path;
        }
        info.setFile(info.symLinkTarget());
    }
    return info.filePath();
}

QStringList ToQtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Parts go in pairs, and a trailing description without patterns is dropped: "A|*.a|B" gives
    // one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        result << NameFilter(parts[i], parts[i + 1]);
    }
    return result;
}

QString UserFilesFolder() {
    // Before the folders are set UserDataDir is empty, so the home folder is used.
    return AppFolders.UserDataDir.isEmpty() ? QDir::homePath() : AppFolders.UserDataDir;
}

}  // namespace pelm
