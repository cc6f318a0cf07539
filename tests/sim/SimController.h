#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtGlobal>

#include <memory>
#include <optional>

#include "sim/SimEeprom.h"
#include "sim/SimExtension.h"
#include "sim/SimFamily.h"
#include "sim/SimFault.h"
#include "sim/SimParameterWindow.h"
#include "sim/SimRegisterMap.h"
#include "sim/SimRequest.h"
#include "sim/SimStructureWindow.h"

namespace pelm::sim {

// One simulated controller. It answers a decoded request the way the device
// does and keeps its registers, status byte, steps and parameter tree.
// Register numbers are those the program uses (the frame carries them minus 1);
// a register that nothing set reads 0.
class SimController {
  public:
    // The spec must be normalised (normalizedSpec); the family's power-on values
    // are loaded from its register map.
    SimController(int address, const ControllerSpec& spec);

    [[nodiscard]] int address() const { return address_; }
    [[nodiscard]] const ControllerSpec& spec() const { return spec_; }
    [[nodiscard]] Family family() const { return spec_.family; }
    [[nodiscard]] const FamilyMap& map() const { return map_; }

    // Registers.
    void setRegister(quint16 reg, quint16 value);
    void setRegister32(quint16 reg, quint32 value);  // high word at reg, low word at reg + 1
    void setRegisters(quint16 reg, const QList<quint16>& values);
    [[nodiscard]] quint16 registerValue(quint16 reg) const;
    [[nodiscard]] quint32 register32(quint16 reg) const;
    // Every register reads 0 afterwards, the step registers too; the status byte
    // and the parameter tree stay.
    void clearRegisters();

    // Status byte of function 7, and the mode bits of the family.
    void setStatus(quint8 status) { status_ = status; }
    [[nodiscard]] quint8 status() const { return status_; }
    void setStatusBits(quint8 mask, bool on);
    void setManual();
    void setAutomatic();
    void setTest();  // no effect on a Pelm, which has no test mode
    void setAlarm(bool active) { setStatusBits(map_.status.alarm, active); }
    [[nodiscard]] bool isManual() const;
    [[nodiscard]] bool isTest() const;

    // Steps by index (step number - 1), in the family's step registers. Switching
    // a step that is not there (beyond the steps, or not available) does nothing.
    void setStep(int index, bool on);
    [[nodiscard]] bool stepOn(int index) const;
    // Tarv: the raw state byte of a step (0 off, 1 on, 2 not available, 3 changing).
    void setStepState(int index, quint8 state);
    [[nodiscard]] quint8 stepState(int index) const;

    // The keypad lock of the command register (Pelm, Nesk).
    [[nodiscard]] bool keypadLocked() const { return keypadLocked_; }
    // The front-panel key codes taken while the keypad was unlocked, in order.
    [[nodiscard]] const QList<quint16>& frontKeys() const { return frontKeys_; }
    // Restarting after a reboot command: the controller answers nothing until then.
    [[nodiscard]] bool silentAt(qint64 nowMs) const { return nowMs < silentUntilMs_; }
    [[nodiscard]] int reboots() const { return reboots_; }
    // The program clock's time of the request being answered.
    [[nodiscard]] qint64 nowMs() const { return nowMs_; }

    // The EEPROM behind its register window (Tarv).
    [[nodiscard]] SimEeprom& eeprom() { return eeprom_; }

    // The parameter tree (Tarv and Nesk).
    [[nodiscard]] ParameterWindow& parameters() { return window_; }
    [[nodiscard]] const ParameterWindow& parameters() const { return window_; }
    // The structure window (Tarv).
    [[nodiscard]] StructureWindow& structure() { return structure_; }

    // The identification reply without its CRC; replaceable for odd devices.
    [[nodiscard]] QByteArray identification() const;
    void setIdentification(const QByteArray& replyWithoutCrc) { identification_ = replyWithoutCrc; }

    // Faults on demand.
    void addFault(const Fault& fault) { faults_.append(fault); }
    void clearFaults() { faults_.clear(); }
    void setSilent(bool silent);
    // The faults that match the request; each use counts against its times.
    [[nodiscard]] QList<Fault> takeFaults(const SimRequest& request);

    // The reply body (address, function, data; no checksum) to a request with a
    // good checksum, after acting on it.
    [[nodiscard]] QByteArray answer(const SimRequest& request);
    [[nodiscard]] QByteArray exceptionReply(int function, int code) const;

    // Parts of the memory beyond plain registers, and the first one of a kind.
    void addExtension(std::shared_ptr<SimExtension> part) { extensions_.append(std::move(part)); }
    template <typename Part>
    [[nodiscard]] Part* extension() const {
        for (const auto& part : extensions_) {
            if (auto* found = dynamic_cast<Part*>(part.get())) {
                return found;
            }
        }
        return nullptr;
    }

  private:
    [[nodiscard]] QByteArray readRegisters(const SimRequest& request);
    [[nodiscard]] QByteArray writeRegister(const SimRequest& request);
    [[nodiscard]] QByteArray writeRegisters(const SimRequest& request);
    void storeWord(quint16 reg, quint16 value);
    [[nodiscard]] std::optional<QList<quint16>> extensionRead(quint16 reg, int n);
    void applyCommand(quint16 reg, quint16 value);
    // A write of the window's value register, and what it changes besides the parameter.
    void writeWindowValue(const QList<quint16>& words);
    // The set-point code, in its parameter and in the register that shows it.
    void setSetpoint(qint64 code);
    void applyReset(quint16 mask);
    // A row of `repeat` values of `width` registers (1 or 2, high word first).
    void setRow(quint16 reg, int width, int repeat, qint64 value);
    [[nodiscard]] bool hasWindow() const { return map_.numbering != ParameterNumbering::None; }
    [[nodiscard]] bool hasEeprom() const { return map_.family == Family::Tarv; }
    [[nodiscard]] QByteArray header(int function) const;
    [[nodiscard]] bool stepExists(int index) const;

    int address_;
    ControllerSpec spec_;
    const FamilyMap& map_;
    QHash<quint16, quint16> registers_;
    SimEeprom eeprom_;
    quint8 status_ = 0;
    ParameterWindow window_;
    StructureWindow structure_;
    std::optional<QByteArray> identification_;
    QList<Fault> faults_;
    bool keypadLocked_ = false;
    QList<quint16> frontKeys_;
    qint64 nowMs_ = 0;  // arrival time of the request being answered
    qint64 silentUntilMs_ = 0;
    int reboots_ = 0;
    QList<std::shared_ptr<SimExtension>> extensions_;
};

}  // namespace pelm::sim
