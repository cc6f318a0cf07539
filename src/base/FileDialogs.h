#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pelm {

struct FileDialogOptions {
    QString title;
    QString filter;         // pairs "description|pattern|...", for example "*.par|*.par"
    QString defaultSuffix;  // added to a typed name without one, without the dot
    QString folder;         // empty: the folder of the last dialog, at first the desktop
    QString fileName;       // name proposed by a save dialog
    // The caller asks the operator itself before it writes at a chosen name where anything
    // stands (its own question: append or overwrite, ...): saveFileName does not ask a second
    // time.
    bool callerAsksBeforeReplacing = false;
};

// The open and save dialogs. Windows and jobs reach them only through this seam, so that
// headless tests script the chosen files.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // The chosen path, or an empty text when the dialog was cancelled or failed.
    [[nodiscard]] virtual QString openFileName(const FileDialogOptions& options) = 0;

    // The path chosen to write, or an empty text when the dialog was cancelled or failed.
    // Anything that stands at the chosen name (a file, a folder, a symbolic link to nothing or
    // to a file elsewhere) is an existing file: the operator is asked before it is written,
    // told the file that a save there writes (where a link leads); No shows the dialog again.
    // Every save dialog goes through here, so that none writes through a link unasked.
    [[nodiscard]] QString saveFileName(const FileDialogOptions& options);

  protected:
    // The dialog itself: the chosen path, asking nothing about what stands there.
    [[nodiscard]] virtual QString chooseSaveFileName(const FileDialogOptions& options) = 0;
};

// The file a save at the path writes: the path itself, or, for a symbolic link, the file at the
// end of its links (which need not exist); a link that loops is replaced itself.
[[nodiscard]] QString FileWrittenAt(const QString& path);
// The question before a save writes at a name where something stands: the file there, or the
// link there and where it leads.
[[nodiscard]] QString ReplaceQuestion(const QString& path);

[[nodiscard]] FileDialogs& fileDialogs();

// Installs file dialogs (not owned); nullptr restores Qt's.
void setFileDialogs(FileDialogs* replacement);

// The folder a save dialog proposes: the per-user folder, which pelm can always write (the data
// folder of an installed pelm is read-only); the home folder before the folders are set.
[[nodiscard]] QString UserFilesFolder();

// The extension a name filter of one pattern gives a file, "xlsx" for "Excel (*.xlsx)"; none for
// a filter of several patterns or of any extension ("All files (*.*)").
[[nodiscard]] std::optional<QString> SuffixOfNameFilter(const QString& nameFilter);

// "Text files|*.txt;*.log|All|*.*" as Qt's name filters "Text files (*.txt *.log)", "All (*.*)".
[[nodiscard]] QStringList ToQtNameFilters(const QString& filter);

}  // namespace pelm
