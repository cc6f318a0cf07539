#include "devices/families/FamilyCommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QString>

#include "base/DebugLog.h"
#include "base/DroppedWork.h"
#include "base/Pause.h"
#include "base/Prompts.h"
#include "devices/families/FamilyLink.h"
#include "devices/main/CommandMayGo.h"
#include "link/UsbProtocol.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "texts/Texts.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int32_t kSaveRestart = 0x2F03;
constexpr int32_t kMenuCommand = 0x2FF0;
constexpr int kSave = 1;
constexpr int kRestart = 4;
constexpr int32_t kAdapterTimeoutMs = 1000;
constexpr int kCommandsText = 4099;

// The controller's name as the instrument list shows it, so that the question says which
// controller the command goes to; empty without the list.
QString controllerName() {
    if (!MainWindowLoaded()) {
        return {};
    }
    return MainWindow().InstList()->itemText(CurrentInstrument.Slot - 1);
}

// What a confirmed command does after its write.
void followUp(uint8_t family, uint8_t command) {
    const bool saveAndRestart = family == kTarvFamily
                                    ? (command == 10 || command == 12 || command == 14)
                                    : (command == 6 || command == 7);
    if (saveAndRestart) {
        Pausa(1.3);
        Comando_SalvaRiavvia(true, true);
        Pausa(3);
    } else if (family == kNeskFamily && command == 8) {
        Pausa(1.4);
        Comando_SalvaRiavvia(false, true);
        Pausa(3);
    }
}

bool advancedOnlyInFendra(uint8_t family, uint8_t command) {
    if (family == kTarvFamily) {
        return command >= 4 && command <= 13;
    }
    return command == 1 || command == 2 || command == 3 || command == 4 || command == 6 ||
           command == 7;
}

}  // namespace

bool ComandoMenuConsentito(uint8_t family, uint8_t command) {
    if (!UserLogin) {
        return false;
    }
    if (IsFendraEdition() && advancedOnlyInFendra(family, command)) {
        return AdvancedLogin;
    }
    return true;
}

void Comando_SalvaRiavvia(bool save, bool restart) {
    static_cast<void>(SetTimeout_USB(kAdapterTimeoutMs));
    if (save) {
        WriteLog(QStringLiteral("Comando Salva"));
        static_cast<void>(FamilyQuery(kWriteRegister, kSaveRestart, kSave));
    }
    if (restart) {
        WriteLog(QStringLiteral("Comando Riavvia"));
        static_cast<void>(FamilyQuery(kWriteRegister, kSaveRestart, kRestart));
    }
}

void Comando_Menu(uint8_t command, bool ask) {
    WriteLog(QStringLiteral("Comando Menu: ") + QString::number(command));
    const uint8_t family = CurrentDeviceType();
    if (family != kTarvFamily && family != kNeskFamily) {
        return;
    }
    if (ask) {
        if (!ComandoMenuConsentito(family, command)) {
            return;
        }
        // Chosen by the operator, its turn may come with the program off line: the serial port
        // stays open then, and the command would reach the controller taken off line.
        // Told by the item's name, as the menu shows it.
        const QString item =
            GetText(CommandTextId(family == kTarvFamily, command)).remove(QLatin1Char('&'));
        if (WriteDroppedOffLine(QStringLiteral("Comando Menu ") + QString::number(command), item)) {
            return;
        }
        const QString name = controllerName();
        const QString question = GetText(kCommandsText) + QStringLiteral(" - ") +
                                 (name.isEmpty() ? QString() : name + QStringLiteral(" - ")) +
                                 GetText(CommandTextId(family == kTarvFamily, command)) +
                                 QLatin1Char('?');
        const AskedController asked = CurrentControllerAsked();
        if (!prompts().question(question, QCoreApplication::applicationName())) {
            return;
        }
        // The answer goes to the controller the question named, not one picked meanwhile.
        if (!MayGoNow(asked, {"Comando_Menu", ModeNeeded::None, QString(), 0})) {
            return;
        }
    }
    static_cast<void>(FamilyQuery(kWriteRegister, kMenuCommand, command));
    if (ask) {
        followUp(family, command);
    }
}

}  // namespace pelm
