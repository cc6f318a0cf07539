// The logo window's file actions: bitmap files and the paint program.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "base/TextFile.h"
#include "base/TextHelpers.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/PaintProgram.h"
#include "devices/families/frmLogo.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr int kDialogTitle = 241;
constexpr int kErrorTitle = 104;
constexpr int kLogoCaption = 3607;
constexpr int kNotWrittenText = 7404;
constexpr int kReloadQuestion = 3610;
constexpr int kNoBitmapText = 8320;
constexpr int kNoPaintProgramText = 8321;
constexpr int kUnreadableText = 8322;
constexpr int kPaintPathRefusedText = 9682;
constexpr double kEditorStartWait = 2.0;
const QString kProposedName = QStringLiteral("Logo.bmp");

FileDialogOptions bitmapDialog() {
    FileDialogOptions options;
    options.title = GetText(kDialogTitle);
    options.filter = QStringLiteral("*.bmp|*.bmp");
    return options;
}

void tell(const QString& text, const QString& path, const QString& title, PromptIcon icon) {
    prompts().message(text + QStringLiteral("\r\n") + path, title, icon);
}

void tell(int textId, const QString& path, const QString& title, PromptIcon icon) {
    tell(GetText(textId), path, title, icon);
}

// The window's picture from a bitmap file, no longer the one read from a controller; a file
// that cannot be read or is no bitmap leaves it as it was, and the message says which.
void loadInto(frmLogo* window, const QString& path) {
    QString unread;
    const std::optional<QImage> surface = LogoSurfaceFromFile(path, &unread);
    if (!surface) {
        const QString text =
            unread.isEmpty() ? GetText(kNoBitmapText) : GetText(kUnreadableText).arg(unread);
        tell(text, path, GetText(kLogoCaption), PromptIcon::Warning);
        return;
    }
    window->setImgNorm(*surface);
    window->setReadFrom({});
}

// The name a save dialog proposes: that of the logo file in hand, else a logo's usual name.
QString proposedName() {
    const QString name = QFileInfo(LogoFileName).fileName();
    return name.isEmpty() ? kProposedName : name;
}

// The paint program named in PaintPath.ini; empty (and the file removed) when it names nothing
// that exists. A file that cannot be read (a folder, a FIFO, too large) is no choice of program
// to forget: it is left in place, and the operator is told why; refused is then set.
QString configuredEditor(bool& refused) {
    QString why;
    const std::optional<QStringList> lines =
        readTextLines(PaintPathFile(), kMaxTextFileBytes, &why);
    refused = !lines;
    if (refused) {
        EditorPath.clear();
        prompts().message(GetText(kPaintPathRefusedText).arg(PaintPathFile(), why),
                          GetText(kLogoCaption), PromptIcon::Warning);
        return {};
    }
    EditorPath = !lines->isEmpty() ? TrimBlanks(lines->first()) : QString();
    if (EditorPath.isEmpty() || !FileExists(EditorPath)) {
        QFile::remove(PaintPathFile());
        return {};
    }
    return EditorPath;
}

}  // namespace

void LoadLogoFile() {
    frmLogo* window = LogoWindow();
    if (window == nullptr) {
        return;
    }
    FileDialogOptions options = bitmapDialog();
    options.folder = DataPath() + QStringLiteral("/Logo");
    const QString path = fileDialogs().openFileName(options);
    if (TrimBlanks(path).isEmpty()) {
        return;
    }
    LogoFileName = path;
    loadInto(window, path);
}

void SaveLogoFile() {
    frmLogo* window = LogoWindow();
    if (window == nullptr) {
        return;
    }
    FileDialogOptions options = bitmapDialog();
    options.folder = UserFilesFolder();
    options.fileName = proposedName();
    const QString path = fileDialogs().saveFileName(options);
    if (TrimBlanks(path).isEmpty()) {
        return;
    }
    LogoFileName = path;
    if (!SaveLogoSurface(window->ImgNorm(), path)) {
        tell(kNotWrittenText, path, GetText(kErrorTitle), PromptIcon::Critical);
    }
}

void EditLogo() {
    frmLogo* window = LogoWindow();
    if (window == nullptr) {
        return;
    }
    const QString file = LogoFileName;
    if (FileExists(PaintPathFile())) {
        bool refused = false;
        const QString editor = configuredEditor(refused);
        if (refused) {
            return;
        }
        if (editor.isEmpty() || !paintProgram().start(editor, {file})) {
            tell(kNoPaintProgramText, EditorPath, GetText(kLogoCaption), PromptIcon::Warning);
            return;
        }
    } else if (!paintProgram().openWithDesktop(file)) {
        ChooseLogoEditor();
        prompts().beep();
        return;
    }
    Pausa(kEditorStartWait);
    if (!prompts().question(GetText(kReloadQuestion), QCoreApplication::applicationName())) {
        return;
    }
    LogoFileName = file;
    loadInto(window, file);
}

void ChooseLogoEditor() {
    FileDialogOptions options;
    options.title = GetText(kDialogTitle);
    options.filter = QStringLiteral("*|*");
    const QString path = fileDialogs().openFileName(options);
    if (TrimBlanks(path).isEmpty()) {
        return;
    }
    EditorPath = path;
    if (!writeOwnTextFile(PaintPathFile(), {EditorPath})) {
        tell(kNotWrittenText, PaintPathFile(), GetText(kErrorTitle), PromptIcon::Critical);
    }
}

}  // namespace pelm
