// The Tarv's long transfers (the display logo and the information page, each way) against a
// controller that stops answering in the middle, asked the operator's way: the window's button,
// then the pass that serves it. The transfer ends soon and says so, whatever is asked meanwhile:
// the controller's silence ends it after a few requests without an answer, and Exit or the
// window's close, chosen inside the wait for a silent reply, end a read with that request (a
// write goes on until the silence ends it).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "base/DeviceJob.h"
#include "base/LoopOperations.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/frmComandiMultipli.h"
#include "devices/families/frmLogo.h"
#include "devices/families/frmPageInfo.h"
#include "link/JobSilence.h"
#include "state/CoreFlags.h"
#include "support/JobHarness.h"
#include "support/ScriptedFileDialogs.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

constexpr int kAnsweredRequests = 40;
constexpr int kLogoFlags[] = {18, 19};  // EEPROM bytes of the two logo flags

struct Transfer {
    const char* name;
    const char* form;
    int revision;
    const char* button;
    // The caption of the window, the title of its messages.
    int caption;
    // What the message adds after the silence, with the count of bytes left undone; 0: nothing.
    int undoneText;
    // Fills the window in before the click.
    std::function<void(QWidget*)> fill;
};

const Transfer kTransfers[] = {
    {"logo write", "frmLogo", 4, "cmdWrite", 3607, 3614,
     [](QWidget* window) {
         // A picture in the window: Write sends nothing without one.
         auto* logo = qobject_cast<frmLogo*>(window);
         logo->setImgNorm(logo->ImgNorm());
     }},
    {"logo read", "frmLogo", 4, "cmdRead", 3607, 3613, {}},
    {"information page write", "frmPageInfo", 3, "cmdWrite", 3608, 3612,
     [](QWidget* window) {
         for (int line = 0; line < 8; ++line) {
             qobject_cast<frmPageInfo*>(window)->txtLine(line)->setText(
                 QStringLiteral("Line %1 of the operator").arg(line));
         }
     }},
    {"information page read", "frmPageInfo", 3, "cmdRead", 3608, 0,
     [](QWidget* window) {
         qobject_cast<frmPageInfo*>(window)->txtLine(2)->setText(QStringLiteral("kept"));
     }},
};

// What the operator does inside the wait for the first reply that does not come.
enum class Meanwhile { Nothing, Exit, CloseTheWindow };

const char* nameOf(Meanwhile what) {
    switch (what) {
        case Meanwhile::Nothing:
            return "nothing";
        case Meanwhile::Exit:
            return "Exit";
        case Meanwhile::CloseTheWindow:
            return "the window closed";
    }
    return "";
}

class SilentTransfers : public ::testing::Test {
  protected:
    ~SilentTransfers() override {
        UserLogin = false;
        InitialConnectionDone = false;
    }
};

struct Outcome {
    int requests = 0;
    qint64 elapsedMs = 0;
    QStringList messages;
    bool flagsUntouched = true;
    int ended = 0;  // the program's end, asked by Exit, ran
    bool windowShown = true;
    bool keptText = true;  // information page: a line's box keeps what it held
    int dialogs = 0;
};

Outcome run(const Transfer& transfer, Meanwhile meanwhile) {
    Outcome outcome;
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, transfer.revision);
    ScriptedFileDialogs dialogs;
    LoopOperations ops = loopOps();
    ops.EndProcess = [&outcome] { ++outcome.ended; };
    setLoopOps(&ops);
    sim::SimController* tarv = installation.engine.controller(1);
    const QPointer<QWidget> window = ShownForm(transfer.form);
    if (transfer.fill) {
        transfer.fill(window);
    }
    auto* page = qobject_cast<frmPageInfo*>(window.data());
    const QString line2 = page != nullptr ? page->txtLine(2)->text() : QString();
    auto* button = window->findChild<QPushButton*>(QLatin1String(transfer.button));
    EXPECT_TRUE(button != nullptr && button->isEnabled());
    // A close that ends a write leaves its lines unsent: the window asks before they go, and the
    // operator lets them go.
    if (meanwhile != Meanwhile::Nothing) {
        installation.prompts.defaultAnswer = PromptAnswer::Yes;
    }
    installation.engine.clearRequests();
    if (qobject_cast<frmPageInfo*>(window.data()) != nullptr &&
        QLatin1String(transfer.button) == QLatin1String("cmdWrite")) {
        // Yes to writing over a page never read.
        installation.prompts.answer(PromptAnswer::Yes);
    }

    int seen = 0;
    const QMetaObject::Connection hook =
        QObject::connect(&installation.engine, &sim::SimEngine::requestHandled, [&]() {
            ++seen;
            if (seen == kAnsweredRequests) {
                tarv->setSilent(true);
            }
            if (seen != kAnsweredRequests + 1 || meanwhile == Meanwhile::Nothing) {
                return;
            }
            // Inside the wait for this request's reply, which does not come.
            QTimer::singleShot(0, [meanwhile, window] {
                if (meanwhile == Meanwhile::Exit) {
                    MainWindow().menuItem(QStringLiteral("mnuExit"))->trigger();
                } else if (window != nullptr) {
                    window->close();
                }
            });
        });
    const qint64 start = installation.clock.monotonicMs();
    button->click();
    PassServingRequests();
    QObject::disconnect(hook);
    outcome.elapsedMs = installation.clock.monotonicMs() - start;
    outcome.requests = static_cast<int>(installation.engine.requests().size());
    for (const RecordingPrompts::Shown& shown : installation.prompts.shown) {
        if (shown.kind != RecordingPrompts::Kind::Message) {
            continue;
        }
        EXPECT_EQ(shown.title, GetText(transfer.caption));
        outcome.messages << shown.text;
    }
    for (const int flag : kLogoFlags) {
        outcome.flagsUntouched = outcome.flagsUntouched && tarv->eeprom().byte(flag) == 0xFF;
    }
    outcome.windowShown = window != nullptr && window->isVisible();
    if (page != nullptr && window != nullptr) {
        outcome.keptText = page->txtLine(2)->text() == line2;
    }
    outcome.dialogs = static_cast<int>(dialogs.asked.size());
    delete window.data();
    setLoopOps(nullptr);
    return outcome;
}

// Silence alone: the transfer stops after the few requests the rule allows, each costing one
// time-out, and tells what was left undone; the logo flags stay as they were, a read shows
// nothing as read and offers no save.
TEST_F(SilentTransfers, SilenceEndsTheTransferAfterAFewRequestsAndSaysSo) {
    for (const Transfer& transfer : kTransfers) {
        SCOPED_TRACE(transfer.name);
        const Outcome outcome = run(transfer, Meanwhile::Nothing);
        EXPECT_EQ(outcome.requests, kAnsweredRequests + kSilentRequestsInARow);
        EXPECT_LT(outcome.elapsedMs, (kSilentRequestsInARow + 1) * SimLinkSocket::kTimeOutPassMs);
        ASSERT_EQ(outcome.messages.size(), 1);
        const QString& message = outcome.messages.front();
        EXPECT_TRUE(message.startsWith(GetText(kControllerSilentText))) << message.toStdString();
        if (transfer.undoneText != 0) {
            EXPECT_TRUE(message.contains(GetText(transfer.undoneText))) << message.toStdString();
        }
        EXPECT_TRUE(outcome.flagsUntouched);
        EXPECT_TRUE(outcome.keptText);
        EXPECT_EQ(outcome.dialogs, 0);
        EXPECT_TRUE(outcome.windowShown);
        EXPECT_FALSE(DeviceJob::Running());
    }
}

// Exit, or the window's close, chosen while a reply does not come: a read ends with that
// request, within one link time-out; a write, which the controller keeps byte by byte, is not cut
// short by them but ends at the controller's silence, after the few requests the rule allows,
// and says so (the write did not go whole, and not by the operator's choice). The window closes
// as the transfer ends; Exit then ends the program, the window's close included.
TEST_F(SilentTransfers, ExitOrCloseDuringASilentReplyEndAReadAtOnceAndAWriteAtTheSilence) {
    for (const Transfer& transfer : kTransfers) {
        const bool write = QLatin1String(transfer.button) == QLatin1String("cmdWrite");
        for (const Meanwhile meanwhile : {Meanwhile::Exit, Meanwhile::CloseTheWindow}) {
            SCOPED_TRACE(std::string(transfer.name) + ", " + nameOf(meanwhile));
            const Outcome outcome = run(transfer, meanwhile);
            if (write) {
                EXPECT_EQ(outcome.requests, kAnsweredRequests + kSilentRequestsInARow);
                EXPECT_LT(outcome.elapsedMs,
                          (kSilentRequestsInARow + 1) * SimLinkSocket::kTimeOutPassMs);
                ASSERT_EQ(outcome.messages.size(), 1);
                EXPECT_TRUE(outcome.messages.front().startsWith(GetText(kControllerSilentText)))
                    << outcome.messages.front().toStdString();
            } else {
                EXPECT_EQ(outcome.requests, kAnsweredRequests + 1);
                EXPECT_LT(outcome.elapsedMs, 2 * SimLinkSocket::kTimeOutPassMs);
                EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
            }
            EXPECT_TRUE(outcome.flagsUntouched);
            EXPECT_TRUE(outcome.keptText);
            EXPECT_EQ(outcome.dialogs, 0);
            EXPECT_EQ(outcome.ended, meanwhile == Meanwhile::Exit ? 1 : 0);
            EXPECT_FALSE(outcome.windowShown);
        }
    }
}

// The multiple-command window run against a controller that does not answer: after the few
// commands the rule allows, no more go out, nor the restart, and the operator is told.
TEST_F(SilentTransfers, MultipleCommandsStopWhenTheControllerIsSilent) {
    SimInstallation installation;
    TarvOnLineAtSlotOne(installation, 4);
    const QPointer<frmComandiMultipli> window =
        qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
    ASSERT_NE(window, nullptr);
    for (const int box : {0, 9, 12, 15}) {
        window->chkComando(box)->setChecked(true);
    }
    installation.engine.controller(1)->setSilent(true);
    installation.engine.clearRequests();
    window->cmdEsegui()->click();
    EXPECT_EQ(installation.engine.requests().size(), kSilentRequestsInARow)
        << installation.engine.traces().join(' ').toStdString();
    ASSERT_EQ(installation.prompts.messages(), 1);
    EXPECT_EQ(installation.prompts.shown.back().text, GetText(kControllerSilentText));
    EXPECT_TRUE(window->cmdEsegui()->isEnabled());
    delete window.data();
}

// The multiple-command window's run ended by the operator inside the wait for a command's reply,
// by Exit or by the window's close: no further command goes out, only the restart that the
// commands already sent asked for.
TEST_F(SilentTransfers, MultipleCommandsEndAtExitOrTheWindowsClose) {
    struct Case {
        const char* name;
        int firstBox;
        int requests;  // the command under way, and the restart it asked for
    };
    const Case cases[] = {
        {"a command without restart", 0, 1},
        {"a command that asks for the restart", 9, 2},
    };
    for (const Case& c : cases) {
        for (const Meanwhile meanwhile : {Meanwhile::Exit, Meanwhile::CloseTheWindow}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(meanwhile));
            SimInstallation installation;
            TarvOnLineAtSlotOne(installation, 4);
            int ended = 0;
            LoopOperations ops = loopOps();
            ops.EndProcess = [&ended] { ++ended; };
            setLoopOps(&ops);
            const QPointer<frmComandiMultipli> window =
                qobject_cast<frmComandiMultipli*>(ShownForm("frmComandiMultipli"));
            ASSERT_NE(window, nullptr);
            for (const int box : {c.firstBox, 12, 13, 15, 16}) {
                window->chkComando(box)->setChecked(true);
            }
            installation.engine.clearRequests();
            bool left = false;
            const QMetaObject::Connection hook =
                QObject::connect(&installation.engine, &sim::SimEngine::requestHandled, [&]() {
                    if (std::exchange(left, true)) {
                        return;
                    }
                    QTimer::singleShot(0, [meanwhile, window] {
                        if (meanwhile == Meanwhile::Exit) {
                            MainWindow().menuItem(QStringLiteral("mnuExit"))->trigger();
                        } else if (window != nullptr) {
                            window->close();
                        }
                    });
                });
            window->cmdEsegui()->click();
            PassServingRequests();
            QObject::disconnect(hook);
            EXPECT_EQ(installation.engine.requests().size(), c.requests)
                << installation.engine.traces().join(' ').toStdString();
            EXPECT_EQ(ended, meanwhile == Meanwhile::Exit ? 1 : 0);
            // Exit gives the window its close before the program ends.
            EXPECT_FALSE(window != nullptr && window->isVisible());
            delete window.data();
            setLoopOps(nullptr);
        }
    }
}

}  // namespace
}  // namespace pelm::test
