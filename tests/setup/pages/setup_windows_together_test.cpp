// The Pelm setup windows opened as the operator opens them, several at once and across a switch
// of instrument: each window acts on its own page and values, sends them only to the controller
// they were read from, and no path drops the unsent edits of a window without question 102.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <functional>
#include <memory>

#include "base/PostedCommands.h"
#include "setup/pages/OperatorsPelms.h"
#include "setup/pages/TestReport.h"
#include "setup/pages/frmTest.h"
#include "sim/SimEngine.h"
#include "texts/Texts.h"
#include "ui/main/Label.h"

namespace pelm::test {
namespace {

frmSetup* openPage(OperatorsPelms& pelms, const char* word) {
    pelms.Word(word);
    frmSetup* window = FindSetupForm();
    EXPECT_TRUE(window != nullptr && window->isVisible()) << word;
    return window;
}

frmAlarmProp* openAlarms(OperatorsPelms& pelms) {
    pelms.Word("AlarmProp");
    frmAlarmProp* window = FindAlarmForm();
    EXPECT_TRUE(window != nullptr && window->isVisible());
    return window;
}

frmCustom* openCustom(OperatorsPelms& pelms) {
    CustomSettings.CustPar = 0b1;
    AdvancedLogin = true;
    pelms.Word("C Setup");
    frmCustom* window = FindCustomForm();
    EXPECT_TRUE(window != nullptr && window->isVisible() && window->ValuesRead());
    return window;
}

frmClock* openClock(OperatorsPelms& pelms) {
    pelms.Word("Rtc Setup");  // shows the window, whose load asks for the first read
    pelms.Pass();
    frmClock* window = FindClockForm();
    EXPECT_TRUE(window != nullptr && window->isVisible() && window->ValuesRead());
    return window;
}

void editPageRow(frmSetup* window, int row, int value) {
    const frmSetup::Row* r = window->row(row);
    if (r->BasCombo->isVisible()) {
        r->BasCombo->setCurrentIndex(value - static_cast<int>(SetupPage.Min[row]));
    } else {
        r->BasScroll->setValue(value);
    }
    EXPECT_EQ(SetupPage.Value[row], value);
    EXPECT_TRUE(SetupPage.Changed);
}

void editAlarmDelay(frmAlarmProp* window) {
    window->row(1)->txtAlaDelay->setText(QStringLiteral("030"));
    window->txtAlaDelay_Validate(1);
    EXPECT_TRUE(AlarmTable.Changed);
}

void editCustomValue() {
    CustomValues[1] = 44;
    ShowCustom();
    EXPECT_TRUE(CustomValuesChanged);
}

void editClock(frmClock* window) {
    const char* typed[kClockFields] = {"20", "30", "10", "15", "06", "0", "2026"};
    for (int k = 0; k < kClockFields; ++k) {
        window->RtcText(k)->setText(QLatin1String(typed[k]));
    }
    window->RtcText_Change(Day);
}

// A setup page and then the alarm window opened from the toolbar: Transmit on the page stores
// it with the page's own code and holds it to the page's own checks.
TEST(SetupWindowsTogether, APageKeepsItsStoreCodeAndChecksWhenTheAlarmWindowOpens) {
    struct Case {
        const char* name;
        int revision;
        const char* word;
        int row;
        int value;
        QStringList mustWrite;     // among the writes into slot 1
        QStringList mustNotWrite;  // none of these
        QList<int> messages;       // the texts shown, in order
    };
    const Case cases[] = {
        {"page B", 8, "B Setup", 1, 40, {"2101=40", "3004=1"}, {"3004=4"}, {331}},
        {"page B, P.01 above 100 on firmware 4", 4, "B Setup", 1, 105, {}, {"2101=105"}, {2275}},
        {"page A, P.12 above 2 on firmware 4",
         4,
         "A Setup",
         2,
         3,
         {"2121=60", "3004=4"},
         {"2122=3"},
         {208, 331}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperatorsPelms pelms(c.revision);
        frmSetup* page = openPage(pelms, c.word);
        ASSERT_NE(page, nullptr);
        editPageRow(page, c.row, c.value);
        openAlarms(pelms);
        ASSERT_TRUE(page->isVisible());

        pelms.Mark();
        page->TxButton()->click();
        pelms.Pass();
        const QStringList writes = pelms.Writes(1);
        for (const QString& w : c.mustWrite) {
            EXPECT_TRUE(writes.contains(w)) << w.toStdString();
        }
        for (const QString& w : c.mustNotWrite) {
            EXPECT_FALSE(writes.contains(w)) << w.toStdString();
        }
        QStringList expected;
        for (const int id : c.messages) {
            expected << (id == 208 ? QStringLiteral("P.12 - ") + GetText(208) : GetText(id));
        }
        EXPECT_EQ(pelms.Messages(), expected);
    }
}

// Transmit, then Receive, clicked on a page with an edit inside a wait of a pass: the edit is
// written first and then read back, not read over before it is sent.
TEST(SetupWindowsTogether, TransmitThenReceiveWritesTheEditThenReadsItBack) {
    OperatorsPelms pelms(8);
    frmSetup* page = openPage(pelms, "B Setup");
    ASSERT_NE(page, nullptr);
    editPageRow(page, 1, 40);
    pelms.installation.prompts.answer(PromptAnswer::Yes);  // should a read drop the edit
    PendingRequests.StepPower = true;
    bool clicked = false;
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = QObject::connect(&pelms.installation.engine, &sim::SimEngine::requestHandled,
                             [hook, page, &clicked](const sim::SimRequest&) {
                                 QObject::disconnect(*hook);
                                 QTimer::singleShot(0, [page, &clicked] {
                                     page->TxButton()->click();
                                     page->RxButton()->click();
                                     clicked = true;
                                 });
                             });
    pelms.Mark();
    pelms.Pass();
    ASSERT_TRUE(clicked);
    pelms.Pass();
    pelms.Pass();
    EXPECT_TRUE(pelms.Writes(1).contains(QStringLiteral("2101=40")))
        << pelms.Writes(1).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(SetupPage.Value[1], 40);
    EXPECT_FALSE(SetupPage.Changed);
}

// Alarm Transmit, then "Save", both inside a wait of a page's Receive job.
TEST(SetupWindowsTogether, TransmitThenSaveWritesTheAlarmsBeforeTheSave) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes to 102" : "No to 102");
        OperatorsPelms pelms(8);
        frmSetup* page = openPage(pelms, "B Setup");
        ASSERT_NE(page, nullptr);
        frmAlarmProp* alarms = openAlarms(pelms);
        ASSERT_NE(alarms, nullptr);
        editAlarmDelay(alarms);
        page->RxButton()->click();
        bool clicked = false;
        auto hook = std::make_shared<QMetaObject::Connection>();
        *hook = QObject::connect(&pelms.installation.engine, &sim::SimEngine::requestHandled,
                                 [hook, alarms, &clicked](const sim::SimRequest&) {
                                     QObject::disconnect(*hook);
                                     QTimer::singleShot(0, [alarms, &clicked] {
                                         alarms->TxButton()->click();
                                         PostCommandWord(QStringLiteral("Save"));
                                         clicked = true;
                                     });
                                 });
        pelms.Mark();
        pelms.Pass();
        ASSERT_TRUE(clicked);
        pelms.installation.prompts.shown.clear();
        if (yes) {
            pelms.installation.prompts.answer(PromptAnswer::Yes);
        }
        pelms.Pass();
        pelms.Pass();
        EXPECT_TRUE(pelms.Writes(1).contains(QStringLiteral("2221=30")))
            << pelms.Writes(1).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(pelms.Questions(), QStringList{}) << "asked about edits already sent";
    }
}

// Each window that holds values read from slot 1 refuses to send them once the operator made
// slot 2 current, keeps them, and sends them to slot 1 again once it is current again.
TEST(SetupWindowsTogether, ValuesReadFromOneControllerAreNeverSentIntoAnother) {
    struct Window {
        const char* name;
        std::function<QWidget*(OperatorsPelms&)> openAndEdit;
        std::function<void(QWidget*)> transmit;
        QString sentToSlotOne;         // a write that Transmit makes when it may
        bool rebuiltBySwitch = false;  // going on line builds the base page in its place
    };
    const std::vector<Window> windows{
        {"setup page",
         [](OperatorsPelms& pelms) -> QWidget* {
             frmSetup* page = openPage(pelms, "A Setup");
             editPageRow(page, 1, 120);
             return page;
         },
         [](QWidget* w) { qobject_cast<frmSetup*>(w)->TxButton()->click(); },
         QStringLiteral("2121=120"), true},
        {"alarm properties",
         [](OperatorsPelms& pelms) -> QWidget* {
             frmAlarmProp* alarms = openAlarms(pelms);
             editAlarmDelay(alarms);
             return alarms;
         },
         [](QWidget* w) { qobject_cast<frmAlarmProp*>(w)->TxButton()->click(); },
         QStringLiteral("2221=30")},
        {"custom values",
         [](OperatorsPelms& pelms) -> QWidget* {
             frmCustom* custom = openCustom(pelms);
             editCustomValue();
             return custom;
         },
         [](QWidget* w) { qobject_cast<frmCustom*>(w)->cmdTx()->click(); },
         QStringLiteral("1900=44")},
        {"clock",
         [](OperatorsPelms& pelms) -> QWidget* {
             frmClock* clock = openClock(pelms);
             editClock(clock);
             return clock;
         },
         [](QWidget* w) { qobject_cast<frmClock*>(w)->TxButton()->click(); },
         QStringLiteral("1403=15")},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        OperatorsPelms pelms;
        const QPointer<QWidget> shown = window.openAndEdit(pelms);
        ASSERT_NE(shown, nullptr);

        // The switch goes on line to slot 2; the edited page is kept (question 102, No).
        pelms.Mark();
        pelms.MakeCurrent(2);
        const QStringList asked =
            window.rebuiltBySwitch ? QStringList{DropEditsQuestion()} : QStringList{};
        EXPECT_EQ(pelms.Questions(), asked);
        if (shown == nullptr || !shown->isVisible()) {
            ADD_FAILURE() << "the window went with the switch";
            continue;
        }
        pelms.Mark();
        window.transmit(shown);
        pelms.Pass();
        EXPECT_EQ(pelms.Messages(), QStringList{GetText(8001)});
        EXPECT_TRUE(pelms.Writes(2).isEmpty()) << pelms.Writes(2).join(' ').toStdString();
        EXPECT_TRUE(pelms.Writes(1).isEmpty());
        if (shown == nullptr || !shown->isVisible()) {
            ADD_FAILURE() << "the window went with the refusal";
            continue;
        }

        pelms.Mark();
        pelms.MakeCurrent(1);
        EXPECT_EQ(pelms.Questions(), asked);
        pelms.Mark();
        window.transmit(shown);
        pelms.Pass();
        EXPECT_TRUE(pelms.Writes(1).contains(window.sentToSlotOne))
            << pelms.Writes(1).join(' ').toStdString();
        EXPECT_TRUE(pelms.Writes(2).isEmpty());
    }
}

// A window with unsent edits is neither rebuilt nor closed by another path without question
// 102; answered No, the window stays as the operator left it and nothing reaches the device.
TEST(SetupWindowsTogether, NoPathDropsUnsentEditsWithoutTheQuestion) {
    enum class Edited { Page, Alarms, Custom };
    struct Case {
        Edited edited;
        const char* word;
    };
    const Case cases[] = {
        {Edited::Page, "F Setup"},   {Edited::Page, "A Setup"}, {Edited::Page, "Save"},
        {Edited::Page, "Load"},      {Edited::Page, "Print"},   {Edited::Alarms, "AlarmProp"},
        {Edited::Alarms, "Save"},    {Edited::Alarms, "Load"},  {Edited::Alarms, "Print"},
        {Edited::Custom, "C Setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        OperatorsPelms pelms;
        // A parameter file of the controller as it stands, for the load.
        const QString file = pelms.user.file(QStringLiteral("pelm.par"));
        pelms.dialogs.choose(file);
        pelms.Word("Save");
        ASSERT_TRUE(QFile::exists(file));

        QPointer<QWidget> window;
        std::function<bool()> editKept;
        switch (c.edited) {
            case Edited::Page:
                window = openPage(pelms, "A Setup");
                editPageRow(FindSetupForm(), 1, 120);
                editKept = [] { return SetupPage.Kind == "A" && SetupPage.Value[1] == 120; };
                break;
            case Edited::Alarms:
                window = openAlarms(pelms);
                editAlarmDelay(FindAlarmForm());
                editKept = [] {
                    return FindAlarmForm()->row(1)->txtAlaDelay->text() == QStringLiteral("030");
                };
                break;
            case Edited::Custom:
                window = openCustom(pelms);
                editCustomValue();
                editKept = [] { return CustomValues[1] == 44 && CustomValuesChanged; };
                break;
        }
        ASSERT_NE(window, nullptr);
        pelms.Mark();
        pelms.dialogs.choose(file);  // the load's open dialog
        pelms.installation.prompts.answer(PromptAnswer::No);
        pelms.Word(c.word);
        EXPECT_EQ(pelms.Questions(), QStringList{DropEditsQuestion()});
        EXPECT_TRUE(window != nullptr && window->isVisible());
        EXPECT_TRUE(editKept());
        EXPECT_TRUE(pelms.Writes(1).isEmpty());
        EXPECT_TRUE(pelms.Messages().isEmpty()) << pelms.Messages().join('|').toStdString();
    }
}

// The save dialogs of the parameter file and of the test report propose a file named after the
// controller in the per-user folder, which an installed pelm can write.
TEST(SetupWindowsTogether, SaveDialogsProposeAFileOfTheControllerInTheUserFolder) {
    OperatorsPelms pelms;
    const QString model = MainWindow().statusPanel(QStringLiteral("PELMModel"))->text();
    ASSERT_FALSE(model.isEmpty());
    pelms.Word("Save");  // cancelled
    ShowForm(QStringLiteral("frmTest"), FormShow::Free);
    SaveTestReport();  // cancelled
    delete FindTestForm();
    ASSERT_EQ(pelms.dialogs.asked.size(), 2U);
    for (const auto& [suffix, asked] : {std::pair{QStringLiteral("par"), pelms.dialogs.asked[0]},
                                        std::pair{QStringLiteral("rep"), pelms.dialogs.asked[1]}}) {
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.options.folder, UserFilesFolder());
        EXPECT_EQ(asked.options.fileName, model + QLatin1Char('.') + suffix);
        EXPECT_EQ(asked.options.defaultSuffix, suffix);
    }
    EXPECT_EQ(UserFilesFolder(), pelms.user.path() + QLatin1Char('/'));
}

}  // namespace
}  // namespace pelm::test
