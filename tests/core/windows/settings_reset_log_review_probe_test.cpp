// The settings file deleted to reset the settings (or found empty) while the data log holds
// samples: the first installation keeps the log "as it is, fields and all", so that the samples
// stay readable. What the operator does next with the data-log items must not drop their values
// without a word.
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

#include "base/ProgramDb.h"
#include "core/OptionsFixture.h"
#include "core/SettingsFile.h"
#include "datalog/DataLogTable.h"

namespace pelm {
namespace {

using test::RecordingPrompts;

class SettingsResetLogReviewProbe : public test::OptionsFixture {
  protected:
    // The values the records hold in any field, "field=value" each, in record order.
    [[nodiscard]] static QStringList storedValues() {
        QStringList values;
        const QStringList fields = DataLogFieldNames().mid(3);
        QSqlQuery rows(LogDb());
        if (!rows.exec(QStringLiteral("SELECT * FROM DataLog ORDER BY ID"))) {
            return {QStringLiteral("<unreadable>")};
        }
        while (rows.next()) {
            for (const QString& field : fields) {
                const QString value = rows.value(field).toString();
                if (!value.isEmpty()) {
                    values << value;
                }
            }
        }
        return values;
    }
};

// DISABLED: fails on the code as it is. After the reset the log keeps its records and their value
// fields, but the settings log no item, so the fields are hidden; the first item the operator
// adds in Options rebuilds the table from an empty plan, and every value the records held is gone
// at OK, with no question (a removed item's records are asked for; these are not).
TEST_F(SettingsResetLogReviewProbe,
       DISABLED_AnItemAddedAfterASettingsResetKeepsTheValuesTheLogHeldOrAsks) {
    LogTableChanges = 2;
    RicreaTabellaLog();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AppendDataLogRecord(fakeClock.now().addSecs(i),
                                        {QStringLiteral("0.95"), QString::number(40 + i)}));
    }
    const QStringList held = storedValues();
    ASSERT_EQ(held.size(), 6);
    // The operator deletes the settings file to reset the settings; the next start runs the
    // first installation.
    SettingsHooks.firstInstallation = [] { return true; };
    resetRecords();
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    static_cast<void>(LeggoOpzioni());
    ASSERT_EQ(CountDataLog({true, {}, {}}), 3) << "the first installation kept the records";
    ASSERT_EQ(storedValues(), held) << "and their values";
    EXPECT_EQ(LogSettings.ItemCount, 0);

    // He sets the log up again: one item, OK.
    frmOptions& w = open();
    prompts.shown.clear();
    w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
    w.cmbInst->setCurrentIndex(0);
    w.cmbMeas->setCurrentIndex(0);
    w.cmdAddLog->click();
    ASSERT_EQ(LogSettings.ItemCount, 1);
    w.cmdOK->click();
    ASSERT_TRUE(closed());

    EXPECT_EQ(CountDataLog({true, {}, {}}), 3) << "the records themselves";
    const QStringList after = storedValues();
    const bool asked = prompts.count(RecordingPrompts::Kind::Question) +
                           prompts.count(RecordingPrompts::Kind::QuestionWithCancel) +
                           prompts.count(RecordingPrompts::Kind::OkCancel) >
                       0;
    EXPECT_TRUE(after == held || asked)
        << "the values the log held went without a question: before "
        << held.join(QLatin1Char(',')).toStdString() << ", after "
        << after.join(QLatin1Char(',')).toStdString();
}

}  // namespace
}  // namespace pelm
