#include "core/CoreBindings.h"

#include <QHash>
#include <QString>

#include "base/LoopOperations.h"
#include "base/OpenWindows.h"
#include "core/PendingOperations.h"
#include "core/RealLoopOperations.h"
#include "core/SettingsFile.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewPas.h"
#include "core/windows/frmOptions.h"
#include "core/windows/frmSplash.h"
#include "devices/main/frmFrontOrvo.h"
#include "ui/main/frmMainEvents.h"

namespace pelm {
namespace {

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
        {QStringLiteral("frmLiveEvents"), &Create_frmLiveEvents},
        {QStringLiteral("frmCustom"), &Create_frmCustom},
        {QStringLiteral("frmClock"), &Create_frmClock},
        {QStringLiteral("frmTest"), &Create_frmTest},
        {QStringLiteral("frmSetupX"), &Create_frmSetupX},
        {QStringLiteral("frmFrontOrvo"), &Create_frmFrontOrvo},
        {QStringLiteral("frmFrontTarv8"), &Create_frmFrontTarv8},
        {QStringLiteral("frmFrontNesk"), &Create_frmFrontNesk},
        {QStringLiteral("frmProtArmoniche"), &Create_frmProtArmoniche},
        {QStringLiteral("frmSplash"), &Create_frmSplash},
    };
}

}  // namespace

void BindCoreOperations() {
    setRealLoopOps(RealLoopOperations());
    SetBuiltInFormFactories(builtInFactories());
    SaveSettingsOnClose = [] { return SalvaOpzioni(); };
}

}  // namespace pelm
