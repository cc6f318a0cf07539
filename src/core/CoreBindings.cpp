/*
 * Connects the lower layers of the core to the functions and windows above them, by filling the
 * hooks those layers expose. A LoopOperations record is built by an X-macro list that binds each
 * entry to the pelm function of the same name, and three members are set by hand. A table of
 * window names to factory functions lists the built-in windows. BindCoreOperations hands over both
 * of these, then sets the settings-at-close hooks, the transfer-wait callbacks and two
 * command-word queries. None of the lambdas it installs captures anything.
 */
#include "core/CoreBindings.h"

#include <QHash>
#include <QString>

#include <type_traits>

#include "base/DeviceJob.h"
#include "base/DroppedWork.h"
#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "core/EndBehindTheWayOut.h"
#include "core/EndProcess.h"
#include "core/GoOnline.h"
#include "core/InstrumentScan.h"
#include "core/LinkSwitch.h"
#include "core/RequestDispatch.h"
#include "core/SettingsAtEnd.h"
#include "core/SettingsFile.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewPas.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmSplash.h"
#include "core/windows/frmWait.h"
#include "datalog/DataLogTable.h"
#include "datalog/DataLogger.h"
#include "datalog/EventLog.h"
#include "datalog/HarmonicEvents.h"
#include "datalog/frmFFT.h"
#include "datalog/frmGraph.h"
#include "datalog/frmHarEve.h"
#include "datalog/frmLiveEvents.h"
#include "datalog/frmLog.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/FamilyCommands.h"
#include "devices/families/FamilyDisplay.h"
#include "devices/families/FamilyMeasures.h"
#include "devices/families/FamilyStatus.h"
#include "devices/families/FamilySteps.h"
#include "devices/families/GoingOnline.h"
#include "devices/families/HarmonicProtection.h"
#include "devices/families/PageInfo.h"
#include "devices/families/TarvClock.h"
#include "devices/families/frmFrontNesk.h"
#include "devices/families/frmFrontTarv8.h"
#include "devices/families/frmLogo.h"
#include "devices/families/frmPageInfo.h"
#include "devices/families/frmProtArmoniche.h"
#include "devices/main/PelmCommands.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/PelmSteps.h"
#include "devices/main/frmFrontOrvo.h"
#include "link/ModBusQuery.h"
#include "link/SerialPortOpen.h"
#include "link/UsbDevice.h"
#include "modem/AnswerMode.h"
#include "modem/ModemEngine.h"
#include "modem/PelmModemImage.h"
#include "modem/TarvModemPages.h"
#include "modem/frmMdmCall.h"
#include "modem/frmMdmPar.h"
#include "modem/frmMdmParVesk.h"
#include "modem/frmMdmWait.h"
#include "setup/pages/AlarmTransfer.h"
#include "setup/pages/BankTest.h"
#include "setup/pages/CustomTransfer.h"
#include "setup/pages/ParFile.h"
#include "setup/pages/PelmClock.h"
#include "setup/pages/PrintSetup.h"
#include "setup/pages/SetupBase.h"
#include "setup/pages/SetupCommands.h"
#include "setup/pages/SetupTransfer.h"
#include "setup/pages/frmClock.h"
#include "setup/pages/frmCustom.h"
#include "setup/pages/frmTest.h"
#include "setup/structured/SetupTree.h"
#include "setup/structured/StructureFile.h"
#include "setup/structured/StructureRead.h"
#include "setup/structured/TransferWait.h"
#include "setup/structured/frmSetupX.h"
#include "texts/AskConfirm.h"
#include "ui/main/AccessLevelDisplay.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/MeasureDisplay.h"
#include "ui/main/StatusLine.h"
#include "ui/main/frmMainEvents.h"
#include "update/IAP_Download.h"

namespace pelm {
namespace {

// Builds a new record on each call. Members that neither the macro list nor the assignments below
// set keep their default values.
LoopOperations realLoopOperations() {
    LoopOperations ops;
// The static_cast to a pointer of the listed signature picks the overload of pelm::name with
// exactly that signature. A function whose signature differs from the list entry makes the build
// fail instead of binding the wrong function.
#define PELM_LOOP_OPERATION_BIND(name, signature) \
    ops.name = static_cast<std::add_pointer_t<signature>>(&pelm::name);
    // Expands once per entry of PELM_LOOP_OPERATIONS, so adding an entry there also binds it here.
    PELM_LOOP_OPERATIONS(PELM_LOOP_OPERATION_BIND)
#undef PELM_LOOP_OPERATION_BIND
    ops.ModBusQuery = [](int16_t address, int16_t function, int32_t reg, int32_t value) {
        // The four arguments are forwarded unchanged: a bus address, a function code, a register
        // and a value.
        return pelm::ModBusQuery(address, function, reg, value);
    };
    ops.LastQueryRefused = &pelm::LastQueryRefused;
    ops.LastQueryAcknowledged = &pelm::LastQueryAcknowledged;
    return ops;
}

// Each key is the name a window is asked for by, and it is spelled like the suffix of its Create_
// function. The table is a value built on each call, and the shown code calls it once, from
// BindCoreOperations.
QHash<QString, FormFactory> builtInFactories() {
    return {
        {QStringLiteral("frmLogin"), &Create_frmLogin},
        {QStringLiteral("frmNewPas"), &Create_frmNewPas},
        {QStringLiteral("frmOptions"), &Create_frmOptions},
        {QStringLiteral("frmMdmCall"), &Create_frmMdmCall},
        {QStringLiteral("frmMdmWait"), &Create_frmMdmWait},
        {QStringLiteral("frmMdmPar"), &Create_frmMdmPar},
        {QStringLiteral("frmMdmParVesk"), &Create_frmMdmParVesk},
        {QStringLiteral("IAP_Download"), &Create_IAP_Download},
        {QStringLiteral("frmLog"), &Create_frmLog},
        {QStringLiteral("frmGraph"), &Create_frmGraph},
        {QStringLiteral("frmFFT"), &Create_frmFFT},
        {QStringLiteral("frmHarEve"), &Create_frmHarEve},
        {QStringLiteral("frmLiveEvents"), &Create_frmLiveEvents},
        {QStringLiteral("frmCustom"), &Create_frmCustom},
        {QStringLiteral("frmClock"), &Create_frmClock},
        {QStringLiteral("frmTest"), &Create_frmTest},
        {QStringLiteral("frmSetupX"), &Create_frmSetupX},
        {QStringLiteral("frmFrontOrvo"), &Create_frmFrontOrvo},
        {QStringLiteral("frmFrontTarv8"), &Create_frmFrontTarv8},
        {QStringLiteral("frmFrontNesk"), &Create_frmFrontNesk},
        {QStringLiteral("frmProtArmoniche"), &Create_frmProtArmoniche},
        {QStringLiteral("frmComandiMultipli"), &Create_frmComandiMultipli},
        {QStringLiteral("frmLogo"), &Create_frmLogo},
        {QStringLiteral("frmPageInfo"), &Create_frmPageInfo},
        {QStringLiteral("frmSplash"), &Create_frmSplash},
    };
}

}  // namespace

void BindCoreOperations() {
    // The loop operations go in first, then the window table, then the close-time and wait hooks.
    // Each is installed by its own setter or assignment.
    setRealLoopOps(realLoopOperations());
    SetBuiltInFormFactories(builtInFactories());
    // Assigns the function itself, not a call. SaveSettingsAtEnd runs only when the closing main
    // window invokes the hook.
    SaveSettingsOnClose = SaveSettingsAtEnd;
    SettingsDecidedOnClose = [](SettingsAtEnd settings) {
        // Turns the enum into a flag that is true only for SettingsAtEnd::Kept. For example, any
        // other value reaches TheWayOutLeavesTheSettings as false.
        TheWayOutLeavesTheSettings(settings == SettingsAtEnd::Kept);
    };
    // The four callbacks are given in the order the transfer-wait record takes them: start, step,
    // text and close.
    SetTransferWait({&Wait_Start, &Wait_Step, &Wait_Text, &Wait_Close});
    // A word asked while a request posted before it waits for the pass waits there too.
    SetFirstRequestWaiting(&FirstPostedWaiting);
    // The box that tells a change of controller's first drop names the words it leaves behind.
    SetWordsLeftBehind(&WordsLeftBehindNow);
}

}  // namespace pelm
