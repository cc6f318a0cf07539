#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

#include "base/Prompts.h"

namespace pelm::test {

// Records every message, question and beep, and answers questions from a script
// (then with the default answer). Installs itself on construction.
class RecordingPrompts final : public Prompts {
  public:
    enum class Kind { Message, Question, QuestionWithCancel, OkCancel, Beep };

    struct Shown {
        Kind kind;
        QString text;
        QString title;
        PromptIcon icon = PromptIcon::Information;
    };

    RecordingPrompts();
    ~RecordingPrompts() override;
    RecordingPrompts(const RecordingPrompts&) = delete;
    RecordingPrompts& operator=(const RecordingPrompts&) = delete;

    void message(const QString& text, const QString& title, PromptIcon icon) override;
    bool question(const QString& text, const QString& title) override;
    PromptAnswer questionWithCancel(const QString& text, const QString& title) override;
    // OK for a scripted Yes, Cancel for No or Cancel.
    bool okCancel(const QString& text, const QString& title, PromptIcon icon) override;
    void beep() override;

    // Queues the answers of the next questions.
    void answer(PromptAnswer next) { script.push_back(next); }

    [[nodiscard]] int count(Kind kind) const;
    [[nodiscard]] int beeps() const { return count(Kind::Beep); }
    [[nodiscard]] int messages() const { return count(Kind::Message); }

    std::vector<Shown> shown;
    // Runs once a message has been recorded, as the operator acting while its box is open.
    std::function<void()> whileMessageShows;
    std::deque<PromptAnswer> script;
    PromptAnswer defaultAnswer = PromptAnswer::No;

  private:
    PromptAnswer next();
};

}  // namespace pelm::test
