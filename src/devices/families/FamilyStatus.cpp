#include "devices/families/FamilyStatus.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyTurns.h"
#include "devices/main/Nominali.h"
#include "devices/main/PelmCycle.h"
#include "devices/main/WindowValueRead.h"
#include "link/LinkBuffers.h"
#include "link/LivePass.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentInstrument.h"
#include "state/DeviceStatus.h"
#include "ui/main/AccessTables.h"
#include "ui/main/CommandsMenu.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int32_t kTarvWiring = 0x200E;
constexpr int32_t kTarvCurrentMeasuring = 0x200D;
constexpr int32_t kTarvAlarms = 0x1400;
constexpr int32_t kNeskAlarms = 0x0016;
constexpr uint8_t kNeskWiringParameter = 5;
constexpr uint8_t kNeskCurrentParameter = 3;
constexpr int kStatusByte = 2;  // the data byte of a function 7 reply in RxBuf

bool bit(unsigned value, int n) {
    return ((value >> n) & 1U) != 0;
}

// The six captions of the temperature scale, bottom to top, in the device's unit; none while no
// read of this controller has told the unit.
void showTemperatureScale() {
    frmMain& w = MainWindow();
    const bool known = DeviceStatus.Celsius || DeviceStatus.Fahrenheit;
    for (int i = -1; i <= 4; ++i) {
        const int degrees = DeviceStatus.Fahrenheit ? (i + 1) * 50 - 20 : i * 25;
        w.labtempscale(i + 1)->setText(known ? FormatNumber(degrees, QStringLiteral("#0"))
                                             : QString());
    }
}

// The status is unknown after a refused read, as where the instrument began; so too when the
// answer proves another request's by the pass's end. The menus and the command bar offered by the
// mode read before are judged again now, not at the next slow tick; the step buttons go off with
// the mode shown (MostraModo). Already unknown, all that was done when it became so.
void statusUnknown() {
    if (!DeviceStatus.Read) {
        return;
    }
    DeviceStatus.forgetStatus();
    showTemperatureScale();
    MostraModo(false);
    AbilitaMenu();
    MostraMenuComandi();
}

// The status byte; nothing when the request failed.
std::optional<uint8_t> readStatusByte() {
    if (!FamilyQuery(kReadStatus, 0, 0)) {
        statusUnknown();
        return std::nullopt;
    }
    TookFromLastAnswer(QStringLiteral("the status byte"), statusUnknown);
    return static_cast<uint8_t>(RxBuf[kStatusByte]);
}

// The temperature unit read with a Tarv's status is unknown after a refused read.
void unitUnknown() {
    DeviceStatus.Celsius = false;
    DeviceStatus.Fahrenheit = false;
    showTemperatureScale();
}

void endStatus() {
    MostraModo(false);
    eventPump().processEvents();
}

// The voltage wiring and current-measuring codes, each read by readCode (nothing on failure).
template <typename ReadCode>
void readWiring(FamilyData& d, ReadCode readCode, int32_t wiring, int32_t measuring) {
    // The measures read after it follow these codes: codes of another request's answer leave
    // them as a failed read does.
    const auto unknown = [&d] {
        d.SingleVoltage = false;
        d.SinglePhaseCurrent = false;
        d.ThreePhaseCurrent = false;
    };
    unknown();
    const std::optional<uint8_t> phase = readCode(wiring);
    if (!phase) {
        return;
    }
    TookFromLastAnswer(QStringLiteral("the voltage wiring"), unknown);
    d.PhaseSetting = *phase;
    d.SingleVoltage = d.PhaseSetting <= 5;
    const std::optional<uint8_t> current = readCode(measuring);
    if (!current) {
        return;
    }
    TookFromLastAnswer(QStringLiteral("the current measuring"), unknown);
    d.CurrentSetting = *current;
    d.SinglePhaseCurrent = d.CurrentSetting <= 2;
    d.ThreePhaseCurrent = d.CurrentSetting == 3;
    eventPump().processEvents();
}

std::optional<uint8_t> tarvCode(int32_t reg) {
    if (!FamilyQuery(kReadInput, reg, 1)) {
        return std::nullopt;
    }
    return ReplyLowByte(0);
}

std::optional<uint8_t> neskCode(int32_t parameter) {
    int32_t value = 0;
    if (!LeggoParametro(0, 0, static_cast<uint8_t>(parameter), value, 1, false)) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value & 0xFF);
}

void readAlarms(uint8_t family, int32_t reg) {
    FamilyData& d = FamilyRecord(family);
    // A refused read, or one whose answer proves another request's, names no alarm: the alarms
    // of a read before are not this controller's alarms now.
    const auto unknown = [&d] {
        DeviceStatus.forgetAlarms();
        d.Alarms = {};
    };
    if (!FamilyQuery(kReadInput, reg, 2)) {
        unknown();
        eventPump().processEvents();
        return;
    }
    TookFromLastAnswer(QStringLiteral("the alarm words"), unknown);
    DeviceStatus.AlarmWord2 = static_cast<uint16_t>(RxWord(3));
    DeviceStatus.AlarmWord = static_cast<uint16_t>(RxWord(5));
    // Rebuilt from every read: a read of two zero words clears what an earlier one set.
    QString bits;
    for (int i = 0; i < 16; ++i) {
        const bool on = bit(DeviceStatus.AlarmWord, i);
        bits.prepend(on ? QLatin1Char('1') : QLatin1Char('0'));
        d.Alarms[static_cast<size_t>(i + 1)] = on;
    }
    for (int i = 0; i < 16; ++i) {
        const bool on = bit(DeviceStatus.AlarmWord2, i);
        bits.prepend(on ? QLatin1Char('1') : QLatin1Char('0'));
        d.Alarms[static_cast<size_t>(i + 17)] = on;
    }
    DeviceStatus.AlarmBits = bits;
    WriteLog(QStringLiteral("ERR::") + DeviceStatus.AlarmBits);
    eventPump().processEvents();
}

}  // namespace

void LeggoDev_Status_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_Status_Tarv]"));
    if (const std::optional<uint8_t> status = readStatusByte()) {
        DeviceStatus.Read = true;
        DeviceStatus.Manual = bit(*status, 1);
        DeviceStatus.Automatic = bit(*status, 2);
        DeviceStatus.Test = bit(*status, 3);
        DeviceStatus.AlarmActive = bit(*status, 4);
        int32_t unit = 0;
        if (LeggoParametro(17, 0, 1, unit, 1, false)) {
            TookFromLastAnswer(QStringLiteral("the temperature unit"), unitUnknown);
            DeviceStatus.Fahrenheit = unit != 0;
            DeviceStatus.Celsius = !DeviceStatus.Fahrenheit;
            showTemperatureScale();
        } else {
            unitUnknown();
        }
    }
    endStatus();
}

void LeggoDev_Status_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_Status_Nesk]"));
    if (const std::optional<uint8_t> status = readStatusByte()) {
        DeviceStatus.Read = true;
        DeviceStatus.Manual = bit(*status, 0);
        DeviceStatus.Automatic = !DeviceStatus.Manual;
        DeviceStatus.AlarmActive = bit(*status, 1);
        DeviceStatus.Fahrenheit = bit(*status, 2);
        DeviceStatus.Celsius = !DeviceStatus.Fahrenheit;
        DeviceStatus.Test = bit(*status, 6);
        showTemperatureScale();
    }
    endStatus();
}

void LeggoDev_ImpostazioneFasi_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    BeginFamilyCycle();
    WriteLog(QStringLiteral("[LeggoDev_ImpostazioneFasi_Tarv]"));
    readWiring(TarvData, tarvCode, kTarvWiring, kTarvCurrentMeasuring);
}

void LeggoDev_ImpostazioneFasi_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    BeginFamilyCycle();
    WriteLog(QStringLiteral("[LeggoDev_ImpostazioneFasi_Nesk]"));
    readWiring(NeskData, neskCode, kNeskWiringParameter, kNeskCurrentParameter);
}

void LeggoDev_StatoAllarmi_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_StatoAllarmi_Tarv]"));
    readAlarms(kTarvFamily, kTarvAlarms);
}

void LeggoDev_StatoAllarmi_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_StatoAllarmi_Nesk]"));
    readAlarms(kNeskFamily, kNeskAlarms);
}

void LeggoDev_ModoInserzStep_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_ModoInserzStep_Tarv]"));
    // Unknown until this read answers: a refused one leaves no order to judge the steps by.
    TarvData.SequentialInsert = false;
    TarvData.SequentialInsertRead = false;
    if (!CurrentInstrument.Online) {
        return;
    }
    // The order judges which steps may be switched, so it is read in a pass of its own: an
    // answer proven another request's is selected and read again once, or the order stays unknown.
    bool sequential = false;
    const bool stands =
        ReadInStep(QStringLiteral("insertion order"), [&](const std::function<void()>& voided) {
            if (!FamilyQuery(kWriteRegister, kWindowMenu, 2) ||
                !FamilyQuery(kWriteRegister, kWindowParameter, 28)) {
                return false;
            }
            if (!AskWindowValue([] { return FamilyQuery(kReadInput, kWindowValue, 1); })) {
                // Out of step, the window moved on: the order is selected and read again.
                if (!LastReadOutOfStep()) {
                    return false;
                }
                voided();
                return true;
            }
            sequential = ReplyLowByte(0) == 1;
            TookFromLastAnswer(u"insertion order", voided);
            return true;
        });
    if (stands) {
        TarvData.SequentialInsert = sequential;
        TarvData.SequentialInsertRead = true;
    }
    eventPump().processEvents();
}

}  // namespace pelm
