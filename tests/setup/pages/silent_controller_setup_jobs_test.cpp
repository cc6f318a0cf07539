// A controller that stopped answering ends the Pelm setup jobs of many requests soon: the load
// of a parameter file and the setup printout stop after a few requests in a row without an
// answer, rather than wait out the time-out of every page and of the alarms.
#include <QFile>
#include <QPrinter>

#include <functional>

#include "devices/main/PelmCommands.h"
#include "link/JobSilence.h"
#include "setup/pages/AlarmTable.h"
#include "setup/pages/PagesFixture.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/PrintSetup.h"
#include "setup/pages/SetupPrinter.h"
#include "setup/pages/frmAlarmProp.h"
#include "support/ScriptedFileDialogs.h"
#include "ui/main/frmMain.h"

namespace pelm::test {
namespace {

class SilentControllerSetupJobs : public PagesFixture {
  protected:
    SilentControllerSetupJobs() {
        rec_.ops.ScrivoDev_SetCosfi = &pelm::ScrivoDev_SetCosfi;
        rec_.ops.LoadParFile = &pelm::LoadParFile;
        // Every request a job asks of the link, answered or not.
        rec_.ops.ModBusQuery = [this](int16_t address, int16_t function, int32_t reg,
                                      int32_t value) {
            ++asked_;
            return pelm::ModBusQuery(address, function, reg, value);
        };
        static_cast<void>(MainWindow());
        SetPrinterChooser([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(folder_.file(QStringLiteral("silent.pdf")));
            return printer;
        });
    }
    ~SilentControllerSetupJobs() override {
        SetPrinterChooser({});
        if (frmAlarmProp* form = FindAlarmForm()) {
            delete form;
        }
        AlarmTable = {};
    }

    TempDir folder_;
    ScriptedFileDialogs dialogs_;
    int asked_ = 0;
};

TEST_F(SilentControllerSetupJobs, StopAfterAFewRequestsWithoutAnAnswer) {
    const QString path = folder_.file(QStringLiteral("silent.par"));
    dialogs_.choose(path);
    SaveParFile();
    ASSERT_TRUE(QFile::exists(path));

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"parameter file, write pass", [&path] { static_cast<void>(LoadParFile(path, false)); }},
        {"parameter file, comparison pass",
         [&path] { static_cast<void>(LoadParFile(path, true)); }},
        {"setup printout", [] { PrintSetup(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        asked_ = 0;
        pelm_->setSilent(true);
        LetTimeOutsPass();
        c.run();
        rec_.onEvents = {};
        pelm_->setSilent(false);
        EXPECT_LE(asked_, kSilentRequestsInARow);
    }
}

// Stopped by the silence, each says so: the load names the file and what the restart did, and
// the printout prints nothing, since nothing in it would have been read.
TEST_F(SilentControllerSetupJobs, SayThatTheControllerStoppedAnswering) {
    const QString path = folder_.file(QStringLiteral("silent.par"));
    dialogs_.choose(path);
    SaveParFile();
    ASSERT_TRUE(QFile::exists(path));
    const QString pdf = folder_.file(QStringLiteral("silent.pdf"));
    const QString file = T(2143) + QStringLiteral(" <") + path + QStringLiteral("> ");
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList messages;
    };
    const Case cases[] = {
        {"parameter file, write pass",
         [&path] { static_cast<void>(LoadParFile(path, false)); },
         {T(2142) + QLatin1Char('|') + file + QLatin1Char('\n') + T(9620) + QLatin1Char(' ') +
          T(8842)}},
        {"parameter file, comparison pass",
         [&path] { static_cast<void>(LoadParFile(path, true)); },
         {T(2142) + QLatin1Char('|') + file + QLatin1Char('\n') + T(9620)}},
        {"setup printout", [] { PrintSetup(); }, {T(104) + QLatin1Char('|') + T(9620)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        ClearRecords();
        pelm_->setSilent(true);
        LetTimeOutsPass();
        c.run();
        rec_.onEvents = {};
        pelm_->setSilent(false);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

}  // namespace
}  // namespace pelm::test
