/*
 * Appends each prompt to shown in call order. Question kinds take their answer from the front of
 * script and fall back to defaultAnswer once it is empty. Messages and beeps use up no answer.
 */
#include "support/RecordingPrompts.h"

#include <algorithm>

namespace pelm::test {

RecordingPrompts::RecordingPrompts() { setPrompts(this); }

RecordingPrompts::~RecordingPrompts() { setPrompts(nullptr); }

void RecordingPrompts::message(const QString& text, const QString& title, PromptIcon icon) {
    shown.push_back({Kind::Message, text, title, icon});
    if (whileMessageShows) {
        // Runs after the recording, so the handler already finds this message in shown.
        whileMessageShows();
    }
}

bool RecordingPrompts::question(const QString& text, const QString& title) {
    shown.push_back({Kind::Question, text, title, PromptIcon::Question});
    // Any answer other than Yes, including Cancel, counts as no.
    return next() == PromptAnswer::Yes;
}

PromptAnswer RecordingPrompts::questionWithCancel(const QString& text, const QString& title) {
    shown.push_back({Kind::QuestionWithCancel, text, title, PromptIcon::Question});
    return next();
}

bool RecordingPrompts::okCancel(const QString& text, const QString& title, PromptIcon icon) {
    shown.push_back({Kind::OkCancel, text, title, icon});
    return next() == PromptAnswer::Yes;
}

// A beep is recorded with empty text and title and the Information icon.
void RecordingPrompts::beep() { shown.push_back({Kind::Beep, {}, {}, PromptIcon::Information}); }

int RecordingPrompts::count(Kind kind) const {
    return static_cast<int>(
        std::count_if(shown.begin(), shown.end(), [kind](const Shown& s) { return s.kind == kind; }));
}

// First in, first out: after answer(Yes) and answer(Cancel), the third question gets
// defaultAnswer.
PromptAnswer RecordingPrompts::next() {
    if (script.empty()) {
        return defaultAnswer;
    }
    const PromptAnswer a = script.front();
    script.pop_front();
    return a;
}

}  // namespace pelm::test
