#pragma once

#include <QString>

#include "base/DroppedWork.h"
#include "base/WindowRequests.h"
#include "core/Customization.h"
#include "core/GoOnline.h"
#include "core/SettingsFile.h"
#include "link/TcpLink.h"
#include "sim/SimEngine.h"
#include "state/CurrentInstrument.h"
#include "state/CustomSettings.h"
#include "state/DeviceStatus.h"
#include "state/FamilyData.h"
#include "state/InstrumentTable.h"
#include "state/LinkSettings.h"
#include "state/LoopTimes.h"
#include "state/ModemState.h"
#include "state/PelmViewCache.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/TickFlags.h"
#include "support/ControllerSpecs.h"
#include "support/FakeClock.h"
#include "support/RecordingPrompts.h"
#include "support/SimLinkSocket.h"
#include "texts/Texts.h"
#include "ui/main/frmMain.h"

namespace pelm::test {

// The shared records of an installation on the TCP link, with the shipped texts and
// customisation and the main window: every record it touches starts fresh and is put back when
// it goes.
class InstallationRecords {
  public:
    InstallationRecords() {
        resetRecords();
        LinkSettings.LinkType = 3;
        LinkSettings.IpAddress = {127, 0, 0, 1};
        LinkSettings.TcpPort = 2000;
        DataFolder = QStringLiteral(PELM_DATA_BUILD_DIR);
        qputenv("PELM_DATA_DIR", PELM_DATA_BUILD_DIR);  // as start-up sets DataFolder from it
        ReadCustomization(DataFolder);
        SetLanguage(QStringLiteral("ENG"));
        static_cast<void>(OpenTextDatabaseIn(DataFolder));
    }
    ~InstallationRecords() {
        Close_TCP();
        UnloadMainWindow();
        CloseTextDatabase();
        DataFolder.clear();
        qunsetenv("PELM_DATA_DIR");
        resetRecords();
    }
    InstallationRecords(const InstallationRecords&) = delete;
    InstallationRecords& operator=(const InstallationRecords&) = delete;

    // Slot configured and enabled, with no controller behind it unless one is added.
    static void enable(int slot, const QString& name = {}) {
        InstrumentTable[static_cast<size_t>(slot)].SlotEnable = 1;
        InstrumentTable[static_cast<size_t>(slot)].SlotName = name;
        if (CurrentInstrument.SlotCount < slot) {
            CurrentInstrument.SlotCount = static_cast<int16_t>(slot);
        }
    }

    static void resetRecords() {
        InstrumentTable = {};
        CurrentInstrument = {};
        CurrentInstrument.SlotCount = 0;
        InstrumentsFound = 0;
        // The loop's tick times are the loop's own, on a clock each test starts afresh: one left
        // by the test before would make this test's first pass poll nothing.
        LoopTimes = {};
        TickFlags = {};
        WavePoints = 0;
        WaveSamples = 0;
        TarvData = {};
        NeskData = {};
        ModemState = {};
        CustomSettings = {};
        LinkSettings = {};
        DeviceStatus = {};
        PelmViewCache = {};
        PendingRequests = {};
        // The records of the requests cleared above go with them: one left waiting would keep
        // its place in the order asked, ahead of what this installation asks.
        window_requests::ForgetAll();
        QueryOk = false;
        // What an earlier installation dropped and told does not silence this one's, and its
        // controllers are not this one's.
        ForgetDropsTold();
        ForgetControllerShown();
    }
};

// Simulated controllers on that link, reached in process and on virtual time.
class SimInstallation : public InstallationRecords {
  public:
    // A controller at the address; the slot of that number is enabled and the configured
    // slots reach at least that far.
    sim::SimController* add(int address, sim::Family family, int model = 0) {
        return add(address, spec(family, model));
    }
    sim::SimController* add(int address, const sim::ControllerSpec& controller) {
        enable(address);
        return engine.add(address, controller);
    }

    FakeClock clock;
    RecordingPrompts prompts;
    sim::SimEngine engine;
    SimLinkSocket socket{engine, clock};
};

}  // namespace pelm::test
