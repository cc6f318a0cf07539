// The options window opened while the key that seals the password cannot be read or made (a
// folder stands at its path). What Cancel puts back and what an end writes meanwhile must not
// depend on that key: nothing of them is the password, which the window never changes.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "base/SessionEndState.h"
#include "core/OptionsFixture.h"
#include "core/PasswordStore.h"
#include "core/Startup.h"
#include "state/AccessFlags.h"

namespace pelm {
namespace {

class OptionsWithoutKey : public test::OptionsFixture {
  protected:
    void SetUp() override {
        test::OptionsFixture::SetUp();
        SetOperatorUserPassword(passwordBefore);
        ASSERT_TRUE(SalvaOpzioni());
        key = PasswordKeyPath(dir.path());
        ASSERT_TRUE(QFile::remove(key));
        ASSERT_TRUE(QDir().mkpath(key));
    }

    void TearDown() override {
        SetProgramStage(ProgramStage::Starting);
        SessionEndStopped();
        test::OptionsFixture::TearDown();
    }

    static void settleAll() {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // The settings file's lines but the password's, which is sealed afresh at each save.
    [[nodiscard]] static QStringList linesButPassword() {
        QStringList lines = settingsLines();
        lines.removeIf(
            [](const QString& line) { return line.startsWith(QLatin1String("[PAS]=")); });
        return lines;
    }

    // Opens the window and adds a logged item with its button (slot 3, entry 6).
    frmOptions& openAndAddItem() {
        frmOptions& w = open();
        w.SSTab1->setCurrentIndex(frmOptions::TabDataLog);
        w.cmbInst->setCurrentIndex(2);
        w.cmbMeas->setCurrentIndex(w.cmbMeas->findData(6));
        w.cmdAddLog->click();
        settleAll();
        return w;
    }

    const QString passwordBefore = QStringLiteral("NORTHFIELD");
    QString key;
};

// Cancel puts back the item list the window opened with, and the password stays the operator's.
TEST_F(OptionsWithoutKey, CancelPutsBackWhatTheWindowChanged) {
    frmOptions& w = openAndAddItem();
    ASSERT_EQ(LogSettings.ItemCount, 3) << "the item was not added";
    w.cmdCancel->click();
    settleAll();
    ASSERT_TRUE(closed());
    EXPECT_EQ(LogSettings.ItemCount, 2) << "Cancel left the item added in the window";
    EXPECT_EQ(LogSettings.Items[3].Slot, 0);
    EXPECT_EQ(UserPassword, passwordBefore);
}

// A session's end while the window holds its change, after the key was mended (the folder gone)
// and the settings file lost: the end writes what Cancel would put back, the operator's password
// sealed with the key made now, and the item added in the window nowhere.
TEST_F(OptionsWithoutKey, AnEndWritesWhatCancelWouldPutBack) {
    const QStringList before = linesButPassword();
    ASSERT_TRUE(before.contains(QStringLiteral("002   005")));
    frmOptions& w = openAndAddItem();
    ASSERT_TRUE(QDir(key).removeRecursively());
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    loop.clear();
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    EXPECT_EQ(linesButPassword(), before)
        << "the end wrote no settings, or settings the operator never confirmed";
    // The password written reads back as the operator's.
    ASSERT_TRUE(QFile::exists(SettingsFilePath()));
    resetRecords();
    UserPassword.clear();
    ASSERT_TRUE(LeggoOpzioni());
    EXPECT_EQ(UserPassword, passwordBefore);
    EXPECT_FALSE(UnreadableStoredPassword.has_value());
    if (!window.isNull()) {
        w.cmdCancel->click();
        settleAll();
    }
}

// The key still cannot be made at the end: nothing can be written (the reason is logged), and the
// window's Cancel still puts back what it changed.
TEST_F(OptionsWithoutKey, AnEndThatCannotSealThePasswordWritesNothingAndCancelStillPutsBack) {
    frmOptions& w = openAndAddItem();
    ASSERT_TRUE(QFile::remove(SettingsFilePath()));
    SetProgramStage(ProgramStage::Running);
    TakeSessionEnd();
    settleAll();
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
    if (!window.isNull()) {
        w.cmdCancel->click();
        settleAll();
    }
    EXPECT_EQ(LogSettings.ItemCount, 2);
}

}  // namespace
}  // namespace pelm
