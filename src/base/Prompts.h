#pragma once

#include <QString>

namespace pelm {

enum class PromptIcon { Information, Warning, Critical, Question, None };

enum class PromptAnswer { Yes, No, Cancel };

// Message boxes, questions and beeps. Windows and device sequences reach the
// operator only through this seam, so that headless tests can script the
// answers and see what was shown.
class Prompts {
  public:
    virtual ~Prompts() = default;

    virtual void message(const QString& text, const QString& title,
                         PromptIcon icon = PromptIcon::Information) = 0;

    // Yes/No question; No is the default button.
    [[nodiscard]] virtual bool question(const QString& text, const QString& title) = 0;

    // Yes/No/Cancel question; Cancel is the default button.
    [[nodiscard]] virtual PromptAnswer questionWithCancel(const QString& text,
                                                          const QString& title) = 0;

    // OK/Cancel message; OK is the default button. True for OK.
    [[nodiscard]] virtual bool okCancel(const QString& text, const QString& title,
                                        PromptIcon icon) = 0;

    virtual void beep() = 0;
};

[[nodiscard]] Prompts& prompts();

// Installs prompts (not owned); nullptr restores the message boxes.
void setPrompts(Prompts* replacement);

}  // namespace pelm
