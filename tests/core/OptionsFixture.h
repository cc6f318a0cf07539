#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>

#include "base/TextFile.h"
#include "core/Customization.h"
#include "core/LinkSwitch.h"
#include "core/MeasureTable.h"
#include "core/PasswordStore.h"
#include "core/ProgramDatabase.h"
#include "core/SettingsFile.h"
#include "core/windows/frmOptions.h"
#include "datalog/DataLogTable.h"
#include "link/SerialPortOpen.h"
#include "link/TcpLink.h"
#include "link/UsbDevice.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/SimVu41Hid.h"
#include "state/AppFolders.h"
#include "state/CoreFlags.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LogSettings.h"
#include "state/ModemState.h"
#include "support/FakeClock.h"
#include "support/RecordingLoopOps.h"
#include "support/RecordingPrompts.h"
#include "support/ScriptedSlave.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// The options window over a scratch installation: a settings file and a program database in a
// temporary per-user folder, the shipped texts, customisation and measure tables, a scripted
// serial port, a simulated VU41 adapter (unplugged until a test plugs it in), virtual time,
// recorded prompts and main-loop operations.
//
// The stored installation: the serial link on COM 3 at 19200,e,8,1; three slots "PELM 01"
// (enabled), "PELM 02" (enabled), "SPARE" (disabled); two logged items (slot 1 entry 4, slot 2
// entry 5); sampling 10 s, 30 days.
class OptionsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("PELM_DATA_DIR", PELM_DATA_BUILD_DIR);
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
        ReadCustomization(QStringLiteral(PELM_DATA_BUILD_DIR));
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        AppFolders.LogDir = AppFolders.UserDataDir + QStringLiteral("Log/");
        ASSERT_TRUE(OpenProgramDatabase(ProgramDatabasePath(dir.path())));
        SettingsHooks = {};
        ConnectionPageWindow = {};
        hid.interfaces.clear();
        resetRecords();
        storeInstallation();
        ASSERT_TRUE(LeggoOpzioni());
        DataFolder = QStringLiteral(PELM_DATA_BUILD_DIR "/");
        ASSERT_TRUE(CaricaTabellaMT(1, QStringLiteral("Main_MT.DAT")));
        loop.clear();
        prompts.shown.clear();
    }

    void TearDown() override {
        delete window.data();
        static_cast<void>(Close_TCP());
        CloseUSB();
        ConnectionPageWindow = {};
        resetRecords();
        UnloadMainWindow();
        CloseProgramDatabase();
        CloseTextDatabase();
        qunsetenv("PELM_DATA_DIR");
    }

    static void resetRecords() {
        LinkSettings = {};
        Comm1 = {};
        CurrentInstrument = {};
        InstrumentTable = {};
        LogSettings = {};
        ModemState = {};
        OnlineBeforeOptions = false;
        InitialConnectionDone = true;
        AdapterResetDone = false;
        UsbDeviceFound = false;
        UnreadableStoredPassword.reset();
        DiscardLogTableChanges();
    }

    void storeInstallation() {
        LinkSettings.LinkType = 1;
        LinkSettings.ComPort = 3;
        LinkSettings.SavedPort = 3;
        LinkSettings.ComSettings = QStringLiteral("19200,e,8,1");
        LinkSettings.BaudIndex = 5;
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = 2000;
        CurrentInstrument.SlotCount = 3;
        setSlot(1, 1, QStringLiteral("PELM 01"));
        setSlot(2, 1, QStringLiteral("PELM 02"));
        setSlot(3, 0, QStringLiteral("SPARE"));
        LogSettings.Interval = 10;
        LogSettings.Days = 30;
        LogSettings.Store = 60;
        LogSettings.ItemCount = 2;
        LogSettings.Items[1] = {1, 4};
        LogSettings.Items[2] = {2, 5};
        ASSERT_TRUE(SalvaOpzioni());
        resetRecords();
    }

    static void setSlot(int slot, int16_t enable, const QString& name) {
        InstrumentTable[static_cast<size_t>(slot)].SlotEnable = enable;
        InstrumentTable[static_cast<size_t>(slot)].SlotName = name;
    }

    // Opens the window as the command word "Options" does (without the modal wait).
    frmOptions& open() {
        OnlineBeforeOptions = CurrentInstrument.Online;
        CaricaOpzioniConnessione();
        window = new frmOptions;
        window->show();
        return *window;
    }

    // The window has gone (it closes itself after OK and Cancel).
    [[nodiscard]] bool closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    // The stored settings file, line by line.
    [[nodiscard]] static QStringList settingsLines() {
        return readTextLines(SettingsFilePath()).value_or(QStringList());
    }

    void shoot(const QString& name) {
        window->grab().save(QStringLiteral(PELM_TEST_BINARY_DIR "/options_") + name +
                            QStringLiteral(".png"));
    }

    TempDir dir;
    FakeClock fakeClock;
    RecordingPrompts prompts;
    RecordingLoopOps loop;
    ReplyScript script;
    ScriptedSerialPort port{script};
    sim::SimVu41 adapter;
    sim::SimVu41Hid hid{adapter};
    QPointer<frmOptions> window;
};

}  // namespace pelm::test
