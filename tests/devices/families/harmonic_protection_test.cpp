// The harmonic-protection window of a Tarv: opened by its command word, read from the simulated
// controller only while it is shown, and its values, bars and colours.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "base/OpenWindows.h"
#include "core/CommandWords.h"
#include "core/MainLoop.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/HarmonicProtection.h"
#include "devices/families/frmProtArmoniche.h"
#include "support/LogCapture.h"
#include "ui/main/Panel3D.h"

namespace pelm::test {
namespace {

using sim::Family;

const QStringList kHarmonicReads{trace(4, 0x1A18, 12), trace(4, 0x4800, 17)};

class HarmonicProtection : public FamilyLive {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        tarv_ = connect(Family::Tarv);
        DeviceStatus.Celsius = true;
    }
    void TearDown() override {
        delete FindForm(QStringLiteral("frmProtArmoniche"));
        QLocale::setDefault(QLocale::system());
    }

    // As the menu item does: the command word, served by the next pass's dispatcher.
    frmProtArmoniche* open() {
        PendingRequests.ToolbarCommand = QStringLiteral("ProtArm");
        GestioneToolbar();
        return qobject_cast<frmProtArmoniche*>(FindForm(QStringLiteral("frmProtArmoniche")));
    }

    void readAndShow() {
        clearRequests();
        LeggoDev_Armoniche_Tarv();
        AggiornaProtArmoniche();
    }

    void setCurrents(std::initializer_list<qint32> values) {
        quint16 reg = 0x1A18;
        for (const qint32 v : values) {
            tarv_->setRegister32(reg, static_cast<quint32>(v));
            reg = static_cast<quint16>(reg + 2);
        }
    }

    void setTemperature(int i, qint16 tenths) {
        tarv_->setRegister(static_cast<quint16>(0x480F + i), static_cast<quint16>(tenths));
    }

    sim::SimController* tarv_ = nullptr;
};

TEST_F(HarmonicProtection, ReadOnlyWhileTheWindowIsShown) {
    LogCapture log;
    readAndShow();
    EXPECT_TRUE(requests().isEmpty());

    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_EQ(w->windowTitle(), GetText(3725));
    EXPECT_EQ(w->fraCorr()->title(), GetText(25));
    EXPECT_EQ(w->fraTemp()->title(), GetText(327));
    EXPECT_EQ(w->fraArmo()->title(), GetText(23));
    EXPECT_FALSE(w->cmbEspansione()->isVisible());
    EXPECT_EQ(w->cmbEspansione()->currentText(), QStringLiteral("Slot 01"));
    EXPECT_EQ(w->cmbEspansione()->count(), 4);
    EXPECT_EQ(w->txt_I(0)->text(), QStringLiteral("..."));
    EXPECT_EQ(w->txt_h13(2)->text(), QStringLiteral("..."));
    EXPECT_TRUE(requests().isEmpty());

    readAndShow();
    EXPECT_EQ(requests(), kHarmonicReads);
    EXPECT_EQ(log.lines(QStringLiteral("[LeggoDev_Armoniche_Tarv]")).size(), 1);

    // In the poll cycle the two reads come last, after the step weight.
    clearRequests();
    CicloLettura_Tarv();
    EXPECT_EQ(requests().mid(requests().size() - 2), kHarmonicReads);

    w->close();
    readAndShow();
    clearRequests();
    CicloLettura_Tarv();
    EXPECT_FALSE(requests().contains(kHarmonicReads[0]));
    EXPECT_FALSE(requests().contains(kHarmonicReads[1]));
}

// Each activation translates the window again; nothing else of it is made anew, and Esc still
// closes it.
TEST_F(HarmonicProtection, ActivatingAgainAddsNothingToTheWindow) {
    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    const qsizetype parts = w->children().size();
    for (int i = 0; i < 3; ++i) {
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &activate);
    }
    EXPECT_EQ(w->children().size(), parts);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(HarmonicProtection, NothingForANesk) {
    ASSERT_NE(open(), nullptr);
    connect(Family::Nesk);
    readAndShow();
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(HarmonicProtection, CurrentsPercentagesAndHarmonicsAreShownInOrder) {
    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    setCurrents({12340, -1500, 70000, 100, 250, -5});
    for (int k = 0; k < 15; ++k) {
        tarv_->setRegister(static_cast<quint16>(0x4800 + k), static_cast<quint16>(10 + k));
    }
    readAndShow();

    EXPECT_EQ(w->txt_I(0)->text(), QStringLiteral("12.34 A"));
    EXPECT_EQ(w->txt_I(1)->text(), QStringLiteral("-1.50 A"));
    EXPECT_EQ(w->txt_I(2)->text(), QStringLiteral("70.00 A"));
    const struct {
        QString label;
        int fill;
    } bars[] = {{"100 %", 40}, {"250 %", 100}, {"-5 %", 0}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(w->lbl_I(p)->text(), bars[p].label);
        EXPECT_EQ(w->ssPan_I(p)->floodPercent(), bars[p].fill);
        EXPECT_EQ(w->ssPan_I(p)->floodColor(), BarFillColor(bars[p].fill));
    }
    // The harmonic block holds THD, h05, h07, h11 and h13, each for L1, L2, L3.
    for (int row = 0; row < frmProtArmoniche::kHarmonicRows; ++row) {
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(w->txtHarmonic(row, p)->text(), QStringLiteral("%1 %").arg(10 + 3 * row + p))
                << row << "/" << p;
        }
    }
    EXPECT_EQ(w->txt_thd(1)->objectName(), QStringLiteral("txt_thd(1)"));
    EXPECT_EQ(TarvData.HarmonicData[harmonic::kCurrent][1], 12340.0F);
    EXPECT_EQ(TarvData.HarmonicData[harmonic::kH13 + 2][1], 24.0F);
}

TEST_F(HarmonicProtection, TemperaturesTheirRangeAndTheirBars) {
    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    const struct {
        qint16 tenths;
        const char* text;
        int fill;
    } cases[] = {
        {255, "25.5 °C", 50},  {-35, "-3.5 °C", 21}, {-480, "-48.0 °C", 0}, {-481, "Err", 0},
        {880, "88.0 °C", 100}, {881, "Err", 0},      {0, "0.0 °C", 25},     {749, "74.9 °C", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tenths);
        setTemperature(1, c.tenths);
        readAndShow();
        EXPECT_EQ(w->txt_temp(1)->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(w->lbl_temp(1)->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(w->ssPan_temp(1)->floodPercent(), c.fill);
        EXPECT_EQ(w->ssPan_temp(1)->floodColor(), BarFillColor(c.fill));
    }
    // Fahrenheit as the controller's status tells it (the flag its status read sets).
    setTemperature(0, 315);
    DeviceStatus.Celsius = false;
    DeviceStatus.Fahrenheit = true;
    readAndShow();
    EXPECT_EQ(w->txt_temp(0)->text(), QString::fromUtf8("31.5 °F"));
}

// Until the controller's status tells its unit (a fresh status, or its read refused), a
// temperature is no figure in any unit: neither degrees Celsius nor Fahrenheit are shown.
TEST_F(HarmonicProtection, ATemperatureWaitsForTheUnitTheControllerTells) {
    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    setTemperature(0, 315);
    setTemperature(1, 200);
    DeviceStatus = {};
    readAndShow();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->txt_temp(i)->text(), QStringLiteral("---"));
        EXPECT_EQ(w->lbl_temp(i)->text(), QStringLiteral("---"));
        EXPECT_EQ(w->ssPan_temp(i)->floodPercent(), 0);
    }
}

// A block whose read was refused is unknown until a read of it answers: "---" and an empty bar,
// never the zero the refusal leaves in the record, which is no value of the controller.
TEST_F(HarmonicProtection, AFailedBlockShowsUnknownUntilARead) {
    frmProtArmoniche* w = open();
    ASSERT_NE(w, nullptr);
    setCurrents({12340, 0, 0, 120});
    tarv_->addFault(failing(0x4800).forTimes(1));
    readAndShow();
    EXPECT_EQ(requests(), kHarmonicReads);
    EXPECT_EQ(w->txt_I(0)->text(), QStringLiteral("12.34 A"));
    EXPECT_EQ(w->lbl_I(0)->text(), QStringLiteral("120 %"));
    EXPECT_EQ(w->txt_thd(0)->text(), QStringLiteral("---"));
    EXPECT_EQ(w->txt_h13(2)->text(), QStringLiteral("---"));
    EXPECT_EQ(w->txt_temp(0)->text(), QStringLiteral("---"));
    EXPECT_EQ(w->ssPan_temp(0)->floodPercent(), 0);

    tarv_->addFault(failing(0x1A18).forTimes(1));
    readAndShow();
    EXPECT_EQ(w->txt_I(0)->text(), QStringLiteral("---"));
    EXPECT_EQ(w->lbl_I(0)->text(), QStringLiteral("---"));
    EXPECT_EQ(w->ssPan_I(0)->floodPercent(), 0);
    EXPECT_EQ(w->txt_temp(0)->text(), QString::fromUtf8("31.5 °C"));

    readAndShow();
    EXPECT_EQ(w->txt_I(0)->text(), QStringLiteral("12.34 A"));
}

TEST(HarmonicBars, FillAndColour) {
    EXPECT_EQ(BarFillColor(0), QColor(0, 0, 255));
    EXPECT_EQ(BarFillColor(4), QColor(0, 10, 255));
    EXPECT_EQ(BarFillColor(50), QColor(0, 128, 255));  // 127.5, halves to even
    EXPECT_EQ(BarFillColor(100), QColor(0, 255, 255));
    EXPECT_EQ(CurrentBarFill(100.0F), 40);
    EXPECT_EQ(CurrentBarFill(101.0F), 40);  // 40.4
    EXPECT_EQ(CurrentBarFill(1000.0F), 100);
    EXPECT_EQ(TemperatureBarFill(-35.0F), 21);
    EXPECT_EQ(TemperatureBarFill(-251.0F), 0);
}

}  // namespace
}  // namespace pelm::test
