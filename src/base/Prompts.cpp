/*
 * Provides the default Prompts as modal message boxes. Each call builds a QMessageBox on the
 * active window and runs it through execBox, which fits it to its title and holds a user-kind
 * NestedWait while it is shown. prompts() hands out the installed replacement when one is set, and
 * otherwise the single file-scope MessageBoxPrompts.
 */
#include "base/Prompts.h"

#include <QApplication>
#include <QMessageBox>

#include "base/MessageTitle.h"
#include "base/NestedWait.h"

namespace pelm {
namespace {

QMessageBox::Icon toIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Critical:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::None:
            return QMessageBox::NoIcon;
    }
    // Reached only for a value outside the five enumerators, so the function returns on every
    // path.
    return QMessageBox::NoIcon;
}

// A message box waits for the operator.
int execBox(QMessageBox& box) {
    FitMessageBoxToTitle(box);
    // The NestedWait stays alive for the whole of exec(), which runs its own event loop until the
    // operator answers.
    const NestedWait wait(WaitKind::User);
    return box.exec();
}

class MessageBoxPrompts final : public Prompts {
  public:
    void message(const QString& text, const QString& title, PromptIcon icon) override {
        QMessageBox box(toIcon(icon), MessageBoxTitle(title), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        execBox(box);
    }

    bool question(const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::Question, MessageBoxTitle(title), text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::No);
        return execBox(box) == QMessageBox::Yes;
    }

    PromptAnswer questionWithCancel(const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::Question, MessageBoxTitle(title), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Cancel);
        // Any result other than Yes or No maps to Cancel.
        switch (execBox(box)) {
            case QMessageBox::Yes:
                return PromptAnswer::Yes;
            case QMessageBox::No:
                return PromptAnswer::No;
            default:
                return PromptAnswer::Cancel;
        }
    }

    bool okCancel(const QString& text, const QString& title, PromptIcon icon) override {
        QMessageBox box(toIcon(icon), MessageBoxTitle(title), text,
                        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Ok);
        return execBox(box) == QMessageBox::Ok;
    }

    void beep() override { QApplication::beep(); }
};

MessageBoxPrompts messageBoxes;
Prompts* installed = nullptr;

}  // namespace

Prompts& prompts() {
    // A replacement is used only while it stays installed and is not owned here, so it must
    // outlive its installation.
    return installed != nullptr ? *installed : messageBoxes;
}

void setPrompts(Prompts* replacement) {
    installed = replacement;
}

}  // namespace pelm
