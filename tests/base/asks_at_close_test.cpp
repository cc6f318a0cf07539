#include <gtest/gtest.h>

#include <QCloseEvent>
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
#include "base/DeviceJob.h"
#include "base/Prompts.h"
#include "base/WindowClose.h"
#include "support/RecordingPrompts.h"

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

namespace pelm {
namespace {

// A window whose own close (its close box, Esc) asks before a typed edit is lost, and waits for
// its job: as the information page and the setup windows do.
class WindowWithAJob final : public QWidget, public AsksAtClose {
  public:
    explicit WindowWithAJob(const QString& typed) {
        auto* layout = new QVBoxLayout(this);
        edit_ = new QLineEdit(typed, this);
        layout->addWidget(edit_);
        InstallClosePath(this);
    }

  protected:
    [[nodiscard]] bool WouldAskAtClose() const override { return !edit_->text().isEmpty(); }
    [[nodiscard]] bool AskAtClose() override {
        return prompts().question(QStringLiteral("Drop ") + edit_->text() + QLatin1Char('?'),
                                  QStringLiteral("Close"));
    }
    void closeEvent(QCloseEvent* e) override {
        if (!LetGo() && WouldAskAtClose() && !AskAtClose()) {
            e->ignore();
            return;
        }
        QWidget::closeEvent(e);
    }

  private:
    QLineEdit* edit_ = nullptr;
};

// A window's own close is asked while its job runs: the operator lets its edit go (Yes), and it
// waits for the job. Meanwhile the program's end is asked, and another window keeps its edit (No):
// the end does not come. The first window's close was its own, not the end's: it closes as its
// job ends, without its question a second time.
TEST(AsksAtClose, AWindowsOwnLetGoOutlivesAnEndThatDidNotCome) {
    test::RecordingPrompts shown;
    WindowWithAJob closing(QStringLiteral("one"));
    WindowWithAJob keeping(QStringLiteral("two"));
    closing.show();
    keeping.show();
    shown.answer(PromptAnswer::Yes);  // the first window's own close
    shown.answer(PromptAnswer::No);   // the end: the second window keeps its edit
    RunDeviceJob(&closing, [&] {
        closing.close();
        EXPECT_TRUE(closing.isVisible()) << "closed under its job";
        EXPECT_FALSE(OpenWindowsLetGo());
    });
    EXPECT_FALSE(closing.isVisible()) << "its close did not come after its job";
    EXPECT_TRUE(keeping.isVisible());
    EXPECT_EQ(shown.count(test::RecordingPrompts::Kind::Question), 2) << "a question asked twice";
}

}  // namespace
}  // namespace pelm
