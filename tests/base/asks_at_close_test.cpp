#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/AsksAtClose.h"
#include "base/Prompts.h"

namespace pelm {
namespace {

// A window whose close asks before a typed edit is lost, as the setup and modem windows do.
class EditedWindow final : public QWidget, public AsksAtClose {
  public:
    EditedWindow() {
        auto* layout = new QVBoxLayout(this);
        edit_ = new QLineEdit(this);
        layout->addWidget(edit_);
    }

    [[nodiscard]] QLineEdit* edit() const { return edit_; }

  protected:
    [[nodiscard]] bool WouldAskAtClose() const override { return !edit_->text().isEmpty(); }
    [[nodiscard]] bool AskAtClose() override {
        return prompts().question(QStringLiteral("Drop ") + edit_->text() + QLatin1Char('?'),
                                  QStringLiteral("Close"));
    }

  private:
    QLineEdit* edit_ = nullptr;
};

// Answers Yes to every question, after letting the operator act while it is up.
class AnswersYes final : public Prompts {
  public:
    AnswersYes() { setPrompts(this); }
    ~AnswersYes() override { setPrompts(nullptr); }
    AnswersYes(const AnswersYes&) = delete;
    AnswersYes& operator=(const AnswersYes&) = delete;

    void message(const QString&, const QString&, PromptIcon) override {}
    bool question(const QString& text, const QString&) override {
        asked.push_back(text);
        if (whileUp) {
            whileUp();
        }
        return true;
    }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        return PromptAnswer::Yes;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return true; }
    void beep() override {}

    std::vector<QString> asked;
    std::function<void()> whileUp;
};

// The way out asks each open window with an edit whether to drop it, before the end is decided.
// While one question is up the operator types into the windows asked before it (a question is
// modal to the operator, not to every path an edit may come by). The answers cover only what the
// windows held when they were asked: once the end is decided, no window holds an edit that its
// question did not cover, however the windows are ordered.
TEST(AsksAtClose, NoWindowTakesAnEditOnceItsQuestionWasAnswered) {
    std::vector<std::unique_ptr<EditedWindow>> windows;
    for (const char* typed : {"one", "two", "three"}) {
        windows.push_back(std::make_unique<EditedWindow>());
        windows.back()->edit()->setText(QLatin1String(typed));
        windows.back()->show();
    }
    AnswersYes prompts;
    std::map<const EditedWindow*, QString> heldWhenAsked;
    std::vector<EditedWindow*> asked;
    prompts.whileUp = [&] {
        for (EditedWindow* before : asked) {
            QTest::keyClicks(before->edit(), QStringLiteral(" more"));
        }
        for (const auto& w : windows) {
            if (prompts.asked.back().contains(w->edit()->text())) {
                asked.push_back(w.get());
                heldWhenAsked[w.get()] = w->edit()->text();
            }
        }
    };

    EXPECT_TRUE(OpenWindowsLetGo());
    EXPECT_EQ(heldWhenAsked.size(), windows.size());
    for (const auto& w : windows) {
        const QString lastAsked = heldWhenAsked[w.get()];
        EXPECT_EQ(w->edit()->text(), lastAsked)
            << "an edit taken after its window was let go: " << w->edit()->text().toStdString();
    }
    OpenWindowsKeepAsking();
    for (const auto& w : windows) {
        EXPECT_TRUE(w->edit()->isEnabled()) << "the program went on with a window kept from use";
    }
}

}  // namespace
}  // namespace pelm
