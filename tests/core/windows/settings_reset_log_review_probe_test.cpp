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
    // Three records of two items; then the settings file deleted to reset the settings: the
    // next start runs the first installation, which keeps the log as it is.
    void resetWithTheLogKept() {
        LogSettings.ItemCount = 2;
        LogSettings.Items[1] = {1, 4};
        LogSettings.Items[2] = {2, 5};
        SvuotaDataLog();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(AppendDataLogRecord(fakeClock.now().addSecs(i),
                                            {QStringLiteral("0.95"), QString::number(40 + i)}));
        }
        const QStringList held = storedValues();
        ASSERT_EQ(held.size(), 6);
        SettingsHooks.firstInstallation = [] { return true; };
        resetRecords();
        QFile::remove(SettingsFilePath());
        static_cast<void>(LeggoOpzioni());
        ASSERT_EQ(CountDataLog({true, {}, {}}), 3) << "the first installation kept the records";
        ASSERT_EQ(storedValues(), held) << "and their values";
        ASSERT_EQ(LogSettings.ItemCount, 0);
    }
};

// After the reset the log keeps its records and their value fields, but the settings log no
// item, so the fields belong to none; the first item the operator adds in Options rebuilt the
// table from an empty plan, and every value the records held was gone at OK, with no question (a
// removed item's records are asked for; these were not). The add now asks first: Yes lets the
// values go at OK, the records staying; No keeps them and adds nothing.
TEST_F(SettingsResetLogReviewProbe, AnItemAddedAfterASettingsResetKeepsTheValuesTheLogHeldOrAsks) {
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "the values may go" : "the values are kept");
        ASSERT_NO_FATAL_FAILURE(resetWithTheLogKept());
        const QStringList held = storedValues();

        // He sets the log up again: one item, OK.
        frmOptions& w = open();
        prompts.shown.clear();
        prompts.answer(agreed ? PromptAnswer::Yes : PromptAnswer::No);
        w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
        w.cmbInst->setCurrentIndex(0);
        w.cmbMeas->setCurrentIndex(0);
        w.cmdAddLog->click();
        EXPECT_EQ(prompts.count(RecordingPrompts::Kind::Question), 1)
            << "the values of no item went without a question";
        ASSERT_EQ(LogSettings.ItemCount, agreed ? 1 : 0);
        w.cmdOK->click();
        ASSERT_TRUE(closed());

        EXPECT_EQ(CountDataLog({true, {}, {}}), 3) << "the records themselves";
        if (!agreed) {
            EXPECT_EQ(storedValues(), held) << "No kept the values";
        }
    }
}

}  // namespace
}  // namespace pelm
