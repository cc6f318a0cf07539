#pragma once

// The capacitor-bank test against a simulated Pelm: the test's window and report are real,
// the test steps run from the main loop's own pass on virtual time, and the controller
// commands, the parameter file and the step-power reads go over TCP to the simulator. Going
// on line reads the base setup (the nominal step powers) as the real connection does.

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include "base/OpenWindows.h"
#include "core/MainLoop.h"
#include "devices/main/PelmCommands.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/PelmSteps.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/TestReport.h"
#include "setup/pages/TestSettings.h"
#include "setup/pages/frmAlarmProp.h"
#include "setup/pages/frmReport.h"
#include "setup/pages/frmTest.h"
#include "sim/SimPelmBankTest.h"
#include "state/AppFolders.h"
#include "state/MeasuredStepKvar.h"
#include "support/PdfText.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/main/frmMainEvents.h"

namespace pelm::test {

class BankTestFixture : public PagesFixture {
  protected:
    BankTestFixture() {
        std::vector<TextRow> rows;
        for (int id = 330; id <= 362; ++id) {
            rows.push_back(taggedRow(id, QStringLiteral("T%1").arg(id)));
        }
        for (int id : {7,    8,    28,   32,   33,   57,   78,   97,   98,   99,   100,  101,
                       102,  103,  104,  105,  106,  107,  208,  500,  501,  2129, 2130, 2131,
                       2137, 2138, 2139, 2140, 2141, 2142, 2143, 2146, 2147, 2148, 2149, 2157,
                       2161, 2162, 2163, 2164, 2169, 2195, 2198, 2201, 2203, 2205, 2273, 2274,
                       2275, 2276, 3790, 7404, 8023, 8025, 8027, 9060, 9131, 9622, 9625}) {
            rows.push_back(taggedRow(id, QStringLiteral("T%1").arg(id)));
        }
        AddPageTexts(rows);
        rows.push_back(taggedRow(8843, QStringLiteral("T8843 %1")));  // steps left unjudged
        rows.push_back(taggedRow(8951, QStringLiteral("T8951 %1 (%2)")));  // inputs not written
        CloseTextDatabase();
        EXPECT_TRUE(writeTextDatabase(texts_.file(QStringLiteral("bank.db")), rows));
        EXPECT_TRUE(OpenTextDatabase(texts_.file(QStringLiteral("bank.db"))));
        SetLanguage(QStringLiteral("ENG"));
        AppFolders.UserDataDir = user_.path() + QLatin1Char('/');
        static_cast<void>(MainWindow());

        LoopOperations& o = rec_.ops;
        o.TestStep = &pelm::TestStep;
        o.SendTestOutputs = &pelm::SendTestOutputs;
        o.LoadParFile = &pelm::LoadParFile;
        o.ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
        o.Comando_Reboot = &pelm::Comando_Reboot;
        o.Comando_Autoset = &pelm::Comando_Autoset;
        o.Comando_Manuale = &pelm::Comando_Manuale;
        o.Comando_Automatico = &pelm::Comando_Automatico;
        o.LeggoDev_Ciclo = &pelm::LeggoDev_Ciclo;
        o.LeggoDev_Status = &pelm::LeggoDev_Status;
        o.LeggoDev_StepKvar = &pelm::LeggoDev_StepKvar;
        o.LeggoDev_StepContatori = &pelm::LeggoDev_StepContatori;
        o.ShowForm = [](const QString& name, FormShow how) { pelm::ShowForm(name, how); };
        o.GoOnline = [this] {
            rec_.record(QStringLiteral("GoOnline"));
            LeggoDev_SetupBase(CurrentInstrument.Slot);
            CurrentInstrument.Online = true;
        };
        pdf_ = folder_.file(QStringLiteral("report.pdf"));
        SetPrinterChooser([this] {
            ++printerDialogs_;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf_);
            return printer;
        });
    }

    ~BankTestFixture() override {
        delete FindTestForm();
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
        SetPrinterChooser({});
        ForgetTestPrinter();
        AlarmTable = {};
        AppFolders = {};
        TestDelay = 0;
        TestParFile.clear();
        TestUpperFactor = TestLowerFactor = 0;
        TestStepRatio = {};
        TestStepResult = {};
        TestStepMeasured = {};
        TestStepNominal = {};
        TestJudgedWith = {};
        TestFailCount = 0;
        TestFanOn = TestAlarmOn = false;
        TestCtStored = false;
        TestSetManual = false;
        MeasuredStepKvar = {};
    }

    [[nodiscard]] sim::SimPelmBankTest& Bank() const {
        return *pelm_->extension<sim::SimPelmBankTest>();
    }

    // A parameter file of the simulated controller's setup as it stands.
    QString SaveParameterFile() {
        const QString path = folder_.file(QStringLiteral("bank.par"));
        dialogs_.choose(path);
        SaveParFile();
        ClearRecords();
        return path;
    }

    // Opens the test window as the request dispatcher does, with a Test.ini of these inputs.
    frmTest* OpenTestWindow(const TestSettings& settings) {
        EXPECT_TRUE(WriteTestIni(TestIniPath(), settings));
        ShowForm(QStringLiteral("frmTest"), FormShow::Owned);
        frmTest* form = FindTestForm();
        EXPECT_NE(form, nullptr);
        if (form != nullptr) {
            form->Timer1()->stop();  // its ticks come from virtual time below
        }
        return form;
    }

    // Opens the test window on the parameter file, presses Go and runs until the test reaches
    // the state; `form` is the window. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void StartTestUntil(const QString& parFile, int16_t state, frmTest*& form) {
        form = OpenTestWindow(Inputs(parFile));
        ASSERT_NE(form, nullptr);
        form->cmdGo()->click();
        ASSERT_TRUE(RunUntil(state)) << "stuck in state " << TestState;
    }

    // The operator types a path over the window's parameter file.
    static void TypeParFile(frmTest* form, const QString& path) {
        form->txtParFile()->selectAll();
        QTest::keyClicks(form->txtParFile(), path);
    }

    [[nodiscard]] static TestSettings Inputs(const QString& parFile) {
        TestSettings s;
        s.parFile = parFile;
        s.ctPosition = 30;  // 500 A
        s.toleranceMin = QStringLiteral("5");
        s.tolerancePlu = QStringLiteral("10");
        s.notes = {QStringLiteral("Bank 3, cabinet B"), QStringLiteral("new contactors"),
                   QString()};
        return s;
    }

    // Passes of the main loop every 100 ms of virtual time, with the test window's 200 ms
    // timer and the main window's one-second timer, until the test reaches the state or the
    // time runs out.
    bool RunUntil(int16_t state, int maxMs = 60000) {
        for (int t = 0; t < maxMs && TestState != state; t += 100) {
            Tick();
        }
        return TestState == state;
    }

    void RunFor(int ms) {
        for (int t = 0; t < ms; t += 100) {
            Tick();
        }
    }

    void Tick() {
        // The main window's timer ticks by virtual time below, never by the real clock: else how
        // many refreshes a run gets would depend on how busy the machine is.
        if (MainWindowLoaded()) {
            MainWindow().Timer1()->stop();
        }
        clock_.advance(100);
        ticks_ += 100;
        static_cast<void>(MainLoopPass());
        if (ticks_ % 200 == 0) {
            if (frmTest* form = FindTestForm()) {
                form->Timer1_Timer();
            }
        }
        if (ticks_ % 1000 == 0) {
            MainEvents(MainWindow())->Timer1_Timer();
            if (eachSecond) {
                eachSecond(static_cast<int>(ticks_ / 1000));
            }
        }
    }

    // Runs at every second of virtual time (the demo's motion of the installation).
    std::function<void(int)> eachSecond;

    // The writes of the given registers since the last clear, as "register=value".
    [[nodiscard]] QStringList Writes(const QList<int>& registers) const {
        QStringList out;
        for (const sim::SimRequest& r : engine_.requests()) {
            if (r.function == 6 && registers.contains(r.reg)) {
                out << QStringLiteral("%1=%2").arg(r.reg, 0, 16).arg(r.count);
            }
        }
        return out;
    }

    [[nodiscard]] QStringList PdfLines() const { return test::PdfLines(pdf_); }

    TempDir user_;
    TempDir folder_;
    ScriptedFileDialogs dialogs_;
    QString pdf_;
    int printerDialogs_ = 0;
    qint64 ticks_ = 0;
};

}  // namespace pelm::test
