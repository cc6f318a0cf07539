#include "core/RequestDispatch.h"

#include <array>
#include <optional>
#include <span>

#include "base/DebugLog.h"
#include "base/DeviceJob.h"
#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "state/CommandLineOptions.h"
#include "state/CoreFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/PendingRequests.h"
#include "state/QueryOk.h"
#include "state/SetupJobs.h"

namespace pelm {
namespace {

// A Boolean request, the operation that serves it and the window it works for, if any. A
// window's periodic read (raised by its timer) waits while the program is off line.
struct Request {
    bool PendingRequestsRecord::*flag;
    void (*serve)();
    const char* window = nullptr;
    bool onlineOnly = false;
};

// The work runs as a job of the window that asked for it, when that window is open: the window
// waits, disabled, until its work is done, and cannot be closed under it.
void ServeFor(const char* window, void (*serve)()) {
    const DeviceJob job(window != nullptr ? FindForm(QLatin1String(window)) : nullptr);
    serve();
}

// Serves the first raised request of a group and clears it afterwards.
bool ServeFirst(std::span<const Request> group) {
    for (const Request& request : group) {
        if (request.onlineOnly && !CurrentInstrument.Online) {
            continue;
        }
        if (PendingRequests.*request.flag) {
            ServeFor(request.window, request.serve);
            PendingRequests.*request.flag = false;
            return true;
        }
    }
    return false;
}

void ShowOwned(const char* window) {
    loopOps().ShowForm(QLatin1String(window), FormShow::Owned);
}

constexpr std::array kModeGroup{
    Request{&PendingRequestsRecord::ManualMode, [] { (void)loopOps().Comando_Manuale(); }},
    Request{&PendingRequestsRecord::AutoMode, [] { (void)loopOps().Comando_Automatico(); }},
    Request{&PendingRequestsRecord::TestWindow, [] { ShowOwned("frmTest"); }},
};

constexpr std::array kStepReadGroup{
    Request{&PendingRequestsRecord::StepCounters, [] { loopOps().LeggoDev_StepContatori(); }},
    Request{&PendingRequestsRecord::StepTimes, [] { loopOps().LeggoDev_StepTempi(); }},
    Request{&PendingRequestsRecord::StepPower, [] { loopOps().LeggoDev_StepKvar(); }},
};

constexpr std::array kRestartGroup{
    Request{&PendingRequestsRecord::Reboot, [] { loopOps().Comando_Reboot(); }},
    Request{&PendingRequestsRecord::Autoset, [] { loopOps().Comando_Autoset(0); }},
    Request{&PendingRequestsRecord::Recalc, [] { loopOps().Comando_Recalc(); }},
};

constexpr std::array kSetpointGroup{
    Request{&PendingRequestsRecord::SetPanelAction, [] {}},
    Request{&PendingRequestsRecord::WriteSetpoint, [] { loopOps().ScrivoDev_SetCosfi(); }},
};

constexpr std::array kTestOutputGroup{
    Request{&PendingRequestsRecord::TestOutputs, [] { loopOps().SendTestOutputs(); }, "frmTest"},
    Request{&PendingRequestsRecord::HarEvents, [] { loopOps().LeggoDev_HarEve(); }, "frmHarEve"},
};

constexpr std::array kClockGroup{
    Request{&PendingRequestsRecord::ShowClock, [] { ShowOwned("frmClock"); }},
    Request{&PendingRequestsRecord::RtcRead, [] { loopOps().LeggoDev_Rtc(); }, "frmClock", true},
    Request{&PendingRequestsRecord::RtcWrite, [] { (void)loopOps().ScrivoDev_Rtc(); }, "frmClock"},
};

constexpr std::array kPageInfoGroup{
    Request{&PendingRequestsRecord::PageInfoRead,
            [] {
                loopOps().EnablePageInfoButtons(false, false, false);
                loopOps().LeggoDev_PageInfo();
                loopOps().EnablePageInfoButtons(true, true, true);
            },
            "frmPageInfo"},
    Request{&PendingRequestsRecord::PageInfoWrite,
            [] {
                loopOps().EnablePageInfoButtons(false, false, false);
                loopOps().ScrivoDev_PageInfo();
                loopOps().EnablePageInfoButtons(true, true, true);
            },
            "frmPageInfo"},
    Request{&PendingRequestsRecord::LogoRead,
            [] {
                if (loopOps().LeggoDev_Logo()) {
                    loopOps().SaveLogoFile();
                }
            },
            "frmLogo"},
    Request{&PendingRequestsRecord::LogoWrite, [] { loopOps().ScrivoDev_Logo(); }, "frmLogo"},
};

constexpr std::array kModemPagesGroup{
    Request{&PendingRequestsRecord::MdmParVeskRx, [] { loopOps().RxParamModemDrun(); },
            "frmMdmParVesk"},
    Request{&PendingRequestsRecord::MdmParVeskTx, [] { loopOps().TxParamModemDrun(); },
            "frmMdmParVesk"},
};

constexpr std::array kLiveFftGroup{
    Request{&PendingRequestsRecord::LiveFft, [] { loopOps().LeggoDev_LiveFFT(); }, "frmFFT", true},
};

void ServeStepCommands() {
    PendingRequestsRecord& r = PendingRequests;
    if (r.StepIn != 0) {
        (void)loopOps().Comando_StepIn(static_cast<int16_t>(r.StepIn - 1));
        r.StepIn = 0;
        return;
    }
    if (r.StepOut != 0) {
        (void)loopOps().Comando_StepOut(static_cast<int16_t>(r.StepOut - 1));
        r.StepOut = 0;
    }
}

void ServeKeypad() {
    PendingRequestsRecord& r = PendingRequests;
    if (r.KeypadLock || r.KeypadUnlock) {
        loopOps().Comando_Lock();
        r.KeypadLock = false;
        r.KeypadUnlock = false;
        return;
    }
    if (r.FrontKey != 0 || r.FrontKeyRelease != 0) {
        loopOps().Comando_Tasto();
        r.FrontKey = 0;
    }
}

void ServeRestartsAndSetpoint() {
    if (ServeFirst(kRestartGroup)) {
        return;
    }
    if (!PendingRequests.ResetCommand.isEmpty()) {
        loopOps().Comando_Reset();
        PendingRequests.ResetCommand.clear();
        return;
    }
    ServeFirst(kSetpointGroup);
}

void ServeModemParameters() {
    if (!PendingRequests.ModemParameters) {
        return;
    }
    const uint8_t family = CurrentDeviceType();
    if (IsPelmFamily(family)) {
        ShowOwned("frmMdmPar");
    } else if (family == 3) {
        ShowOwned("frmMdmParVesk");
    }
    PendingRequests.ModemParameters = false;
}

// Served for a Pelm only; for other families the request waits.
void ServeEventDetail() {
    if (PendingRequests.EventDetail == 0 || !IsPelmFamily(CurrentDeviceType())) {
        return;
    }
    int16_t slot = static_cast<int16_t>(PendingRequests.EventDetail - 1);
    const DeviceJob job(FindForm(QStringLiteral("frmFFT")));
    loopOps().LeggoDev_EventRecord(slot, 8, QStringLiteral("frmFFT"));
    PendingRequests.EventDetail = 0;
}

// Served for a Pelm or a Tarv only; for other families the request waits, and off line too
// (going on line raises it again).
void ServeEventLogPoll() {
    if (!PendingRequests.EventLogPoll || !CurrentInstrument.Online) {
        return;
    }
    const uint8_t family = CurrentDeviceType();
    const DeviceJob job(FindForm(QStringLiteral("frmLiveEvents")));
    if (IsPelmFamily(family)) {
        loopOps().LeggoDev_EventLog();
    } else if (family == 3) {
        loopOps().LeggoDev_EventLog_Tarv();
    } else {
        return;
    }
    PendingRequests.EventLogPoll = false;
}

// A setup-file job, its operation, the jobs cleared with it and the window it works for.
struct SetupJob {
    bool SetupJobsRecord::*job;
    void (*run)();
    std::array<bool SetupJobsRecord::*, 3> alsoCleared;
    const char* window = nullptr;
};

constexpr std::array kSetupJobs{
    SetupJob{&SetupJobsRecord::ReadPage, [] { loopOps().RxSetup(true); }, {}, "frmSetup"},
    SetupJob{&SetupJobsRecord::WritePage, [] { loopOps().TxSetup(); }, {}, "frmSetup"},
    SetupJob{&SetupJobsRecord::SaveFile,
             [] { loopOps().SaveParFile(); },
             {&SetupJobsRecord::ReadPage, &SetupJobsRecord::ReadAlarms},
             "frmSetup"},
    SetupJob{
        &SetupJobsRecord::LoadFile,
        [] {
            // A write pass that failed has shown why; a comparison would only say it again.
            const bool written = loopOps().LoadParFile(ParFilePath, false);
            const bool checked = written && loopOps().LoadParFile(ParFilePath, true);
            // A load named on the command line tells its caller whether it succeeded.
            if (CommandLineOptions.LoadFileMode && !(written && checked)) {
                ExitStatus = kExitFailure;
            }
        },
        {&SetupJobsRecord::ReadPage, &SetupJobsRecord::WritePage, &SetupJobsRecord::ReadAlarms},
        "frmSetup"},
    SetupJob{&SetupJobsRecord::PrintAll,
             [] { loopOps().PrintSetup(); },
             {&SetupJobsRecord::ReadPage, &SetupJobsRecord::ReadAlarms},
             "frmSetup"},
    SetupJob{&SetupJobsRecord::ReadAlarms, [] { loopOps().RxAlarmProp(true); }, {}, "frmAlarmProp"},
    SetupJob{&SetupJobsRecord::WriteAlarms, [] { loopOps().TxAlarmProp(); }, {}, "frmAlarmProp"},
    SetupJob{&SetupJobsRecord::ReadCustom,
             [] { loopOps().LeggoDev_Custom(true, false); },
             {},
             "frmCustom"},
    SetupJob{&SetupJobsRecord::WriteCustom, [] { loopOps().TxCustom(true); }, {}, "frmCustom"},
    SetupJob{
        &SetupJobsRecord::ReadMdmPar, [] { loopOps().LeggoDev_ParamModem(); }, {}, "frmMdmPar"},
    SetupJob{&SetupJobsRecord::WriteMdmPar,
             [] { loopOps().ScrivoDev_ParamModem(true); },
             {},
             "frmMdmPar"},
};

// Register and value that a Tarv or Nesk front-panel key writes.
struct KeyCode {
    int32_t reg;
    int32_t value;
};

std::optional<KeyCode> FamilyKeyCode(uint8_t family, uint8_t model, uint8_t key) {
    // Index = key - 1; 0 = the key has no code.
    constexpr std::array<int32_t, 7> kTarv{2, 8, 4, 16, 1, 0, 0};
    constexpr std::array<int32_t, 7> kNesk14{8, 32, 16, 64, 128, 0, 0};
    constexpr std::array<int32_t, 7> kNesk{0, 32, 0, 64, 0, 128, 16};
    if (key < 1 || key > 7) {
        return std::nullopt;
    }
    int32_t value = 0;
    int32_t reg = 0x300B;
    if (family == 3) {
        value = kTarv[key - 1];
        reg = 0x2200;
    } else if (family == 4) {
        value = model == 14 ? kNesk14[key - 1] : kNesk[key - 1];
    }
    if (value == 0) {
        return std::nullopt;
    }
    return KeyCode{reg, value};
}

QString KeyLogLine(uint8_t key) {
    return QStringLiteral("  Pressione Pulsante ") + QString::number(key);
}

}  // namespace

void GestioneRichieste() {
    ServeFirst(kModeGroup);
    ServeStepCommands();
    ServeFirst(kStepReadGroup);
    ServeKeypad();
    ServeRestartsAndSetpoint();
    ServeModemParameters();
    ServeFirst(kTestOutputGroup);
    ServeFirst(kClockGroup);
    ServeFirst(kPageInfoGroup);
    ServeFirst(kModemPagesGroup);
    ServeFirst(kLiveFftGroup);
    ServeEventDetail();
    ServeEventLogPoll();
}

void GestioneSetupFile() {
    for (const SetupJob& job : kSetupJobs) {
        if (!(SetupJobs.*job.job)) {
            continue;
        }
        ServeFor(job.window, job.run);
        SetupJobs.*job.job = false;
        for (bool SetupJobsRecord::*other : job.alsoCleared) {
            if (other != nullptr) {
                SetupJobs.*other = false;
            }
        }
        if (job.job == &SetupJobsRecord::LoadFile && CommandLineOptions.LoadFileMode) {
            loopOps().EndProcess();
        }
        return;
    }
}

// A key that cannot reach the device is dropped with one log line rather than kept pending
// for ever: a key pressed or left pending while off line, and a key that the current family
// and model have no code for. A key whose write fails is sent again in the next pass.
void PressionePulsante() {
    const uint8_t key = PendingRequests.FamilyFrontKey;
    if (key == 0) {
        return;
    }
    if (!CurrentInstrument.Online) {
        WriteLog(KeyLogLine(key) + QStringLiteral(" dropped: off line"));
        PendingRequests.FamilyFrontKey = 0;
        return;
    }
    const std::optional<KeyCode> code = FamilyKeyCode(CurrentDeviceType(), CurrentModelCode(), key);
    if (!code) {
        WriteLog(KeyLogLine(key) + QStringLiteral(" dropped: no code for this device"));
        PendingRequests.FamilyFrontKey = 0;
        return;
    }
    WriteLog(KeyLogLine(key));
    QueryOk = loopOps().ModBusQuery(CurrentInstrument.Slot, 6, code->reg, code->value);
    eventPump().processEvents();
    // A key pressed meanwhile is kept for the next pass.
    if (QueryOk && PendingRequests.FamilyFrontKey == key) {
        PendingRequests.FamilyFrontKey = 0;
    }
}

}  // namespace pelm
