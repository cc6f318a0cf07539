// The logo window's file actions: bitmap files and the paint program.
#include <QCoreApplication>
#include <QFile>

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
constexpr int kNotWrittenText = 7404;
constexpr int kReloadQuestion = 3610;
constexpr double kEditorStartWait = 2.0;

FileDialogOptions bitmapDialog() {
    FileDialogOptions options;
    options.title = GetText(kDialogTitle);
    options.filter = QStringLiteral("*.bmp|*.bmp");
    return options;
}

// The window's picture from a bitmap file; a file that is no bitmap leaves it as it was.
void loadInto(frmLogo* window, const QString& path) {
    const std::optional<QImage> surface = LogoSurfaceFromFile(path);
    if (!surface) {
        prompts().beep();
        return;
    }
    window->setImgNorm(*surface);
}

// The paint program named in PaintPath.ini; empty (and the file removed) when it names nothing
// that exists.
QString configuredEditor() {
    const std::optional<QStringList> lines = readTextLines(PaintPathFile());
    EditorPath = lines && !lines->isEmpty() ? TrimBlanks(lines->first()) : QString();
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
    const QString path = fileDialogs().saveFileName(bitmapDialog());
    if (TrimBlanks(path).isEmpty()) {
        return;
    }
    LogoFileName = path;
    if (!SaveLogoSurface(window->ImgNorm(), path)) {
        prompts().message(GetText(kNotWrittenText) + QLatin1Char(' ') + path, GetText(kErrorTitle),
                          PromptIcon::Critical);
    }
}

void EditLogo() {
    frmLogo* window = LogoWindow();
    if (window == nullptr) {
        return;
    }
    const QString file = LogoFileName;
    if (FileExists(PaintPathFile())) {
        const QString editor = configuredEditor();
        if (editor.isEmpty() || !paintProgram().start(editor, {file})) {
            prompts().beep();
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
    if (!writeTextLines(PaintPathFile(), {EditorPath})) {
        prompts().beep();
    }
}

}  // namespace pelm
