// The message that refuses a value names the limit it passed, in each language, with the
// shipped texts.
#include <gtest/gtest.h>

#include <QLocale>

#include "setup/pages/SetupPage.h"
#include "setup/pages/frmInput.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

class RefusalLimit : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR))); }
    void TearDown() override {
        SetupPage = {};
        CloseTextDatabase();
    }
};

// A refused entry names the limit it passed, in every language, as the row shows its values.
TEST_F(RefusalLimit, ARefusalSaysTheLimit) {
    const QLocale systemLocale;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetupPage = {};
    auto row = [](int i, uint8_t type, double min, double max, const char* format) {
        SetupPage.CtlType[i] = type;
        SetupPage.Min[i] = min;
        SetupPage.Max[i] = max;
        SetupPage.Format[i] = QString::fromLatin1(format);
    };
    row(1, 0, 5, 900, "0");          // P.05, reconnection time
    row(2, 0, 10, 60000, "0\\.00");  // P.02, base step power
    row(3, 5, 0, 100, "#0");         // a temperature in Celsius
    struct Case {
        const char* language;
        int row;
        const char* text;
        bool fahrenheit;
        const char* shown;
    };
    const Case cases[] = {
        {"ENG", 1, "1000", false, "The value is above the maximum: 900"},
        {"ENG", 1, "4", false, "The value is below the minimum: 5"},
        {"ITA", 1, "1000", false, "Il valore \u00e8 superiore al massimo: 900"},
        {"FRA", 1, "1", false, "La valeur est inf\u00e9rieure au minimum : 5"},
        {"DEU", 2, "600.01", false, "Der Wert liegt \u00fcber dem Maximum: 600.00"},
        {"ESP", 2, "0.01", false, "El valor es inferior al m\u00ednimo: 0.10"},
        {"ENG", 3, "213", true, "The value is above the maximum: 212"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetLanguage(QLatin1String(c.language));
        SetupPage.Fahrenheit = c.fahrenheit;
        const SetupEntry e = EvaluateSetupEntry(QString::fromLatin1(c.text), c.row);
        ASSERT_NE(e.refusal, 0);
        EXPECT_EQ(RefusalText(e.refusal, SetupLimitText(c.row, e.refusal)),
                  QString::fromUtf8(c.shown));
    }
    SetLanguage(QStringLiteral("ENG"));
    QLocale::setDefault(systemLocale);
}

}  // namespace
}  // namespace pelm
