/*
 * Simulates one controller on a register bus: it answers decoded requests with reply frames built
 * from a register store, a parameter window, a structure view, an EEPROM window and pluggable
 * extensions. The family map chosen at construction drives initial values, step layout, status
 * bits, command registers, resets and the set-point tie. Each answer first records the request
 * time and advances the extensions, then dispatches on the function code. Writes go through
 * storeWord, which routes to the window, structure or EEPROM before falling back to the plain
 * store with its command and set-point side effects.
 */
#include "sim/SimController.h"

#include <algorithm>

namespace pelm::sim {

namespace {

// 127 registers give a byte count of 254; 128 would need 256, which the single count byte cannot
// hold.
constexpr int kMaxRegisters = 127;  // a byte count of 2 x n must fit its byte

// Big-endian: 0x1234 is appended as 0x12 then 0x34.
void appendWord(QByteArray& b, quint16 w) {
    b.append(static_cast<char>(w >> 8));
    b.append(static_cast<char>(w & 0xFF));
}

// The reply echoes one less than the request's register: 1 goes out as 0x0000, and 0 wraps to
// 0xFFFF.
quint16 wireRegister(int reg) {
    return static_cast<quint16>((reg - 1) & 0xFFFF);
}

// Models 12, 13 and 14 have their own letters; every other model reports 'H'.
char modelLetter(int model) {
    switch (model) {
        case 12:
            return 'C';
        case 13:
            return 'E';
        case 14:
            return 'I';
        default:
            return 'H';
    }
}

}  // namespace

SimController::SimController(int address, const ControllerSpec& spec)
    : address_(address),
      spec_(spec),
      map_(familyMap(spec.family)),
      status_(map_.initialStatus),
      window_(map_.numbering),
      structure_(spec.family) {
    // Order matters: map rows, then structure defaults, then the parameter table, then the family
    // seed, then extensions, so each later step overrides earlier values at the same register or
    // parameter.
    for (const RegisterEntry& e : map_.registers) {
        setRow(e.reg, e.width, e.repeat, e.value);
    }
    seedStructureDefaults(spec.family, window_);
    for (const ParameterEntry& p : map_.parameters) {
        window_.set(p.menu, p.submenu, p.parameter, p.value);
    }
    if (map_.seed != nullptr) {
        map_.seed(*this);
    }
    addFamilyExtensions(*this);
}

void SimController::setRegister(quint16 reg, quint16 value) {
    // A second write to the same register replaces the first.
    registers_.insert(reg, value);
}

void SimController::setRegister32(quint16 reg, quint32 value) {
    // High word first, so 100000 stores 0x0001 at reg and 0x86A0 at reg + 1; reg + 1 wraps to 0
    // past 0xFFFF.
    setRegister(reg, static_cast<quint16>(value >> 16));
    setRegister(static_cast<quint16>(reg + 1), static_cast<quint16>(value & 0xFFFF));
}

void SimController::setRegisters(quint16 reg, const QList<quint16>& values) {
    for (const quint16 v : values) {
        setRegister(reg++, v);
    }
}

quint16 SimController::registerValue(quint16 reg) const {
    // Registers never written read as 0.
    return registers_.value(reg, 0);
}

quint32 SimController::register32(quint16 reg) const {
    return (static_cast<quint32>(registerValue(reg)) << 16) |
           registerValue(static_cast<quint16>(reg + 1));
}

void SimController::clearRegisters() {
    registers_.clear();
}

void SimController::setStatusBits(quint8 mask, bool on) {
    status_ = static_cast<quint8>(on ? (status_ | mask) : (status_ & ~mask));
}

void SimController::setManual() {
    // Both family maps here use automatic = 0, so automatic mode is simply the manual and test
    // bits cleared.
    setStatusBits(map_.status.automatic | map_.status.test, false);
    setStatusBits(map_.status.manual, true);
}

void SimController::setAutomatic() {
    setStatusBits(map_.status.manual | map_.status.test, false);
    setStatusBits(map_.status.automatic, true);
}

void SimController::setTest() {
    // Families without a test bit keep their current mode.
    if (map_.status.test == 0) {
        return;
    }
    setStatusBits(map_.status.manual | map_.status.automatic, false);
    setStatusBits(map_.status.test, true);
}

bool SimController::isManual() const {
    return (status_ & map_.status.manual) != 0;
}

bool SimController::isTest() const {
    return (status_ & map_.status.test) != 0;
}

bool SimController::stepExists(int index) const {
    if (index < 0 || index >= 32) {
        return false;
    }
    switch (map_.stepLayout) {
        case StepLayout::Bitmap32:
            // Only the step count limits existence, whatever the bitmap holds.
            return index < spec_.steps;
        case StepLayout::BytePerStep:
            return stepState(index) != 2;
        case StepLayout::NeskBitmaps:
            // A Nesk step exists only if it is below the step count and marked in the third
            // bitmap, the one seedNesk fills.
            return index < spec_.steps &&
                   ((registerValue(map_.stepRegister + 2) >> index) & 1U) != 0;
    }
    return false;
}

void SimController::setStep(int index, bool on) {
    // Writes for steps that do not exist, including indexes outside 0 to 31, are ignored.
    if (!stepExists(index)) {
        return;
    }
    const quint32 bit = 1U << index;
    switch (map_.stepLayout) {
        case StepLayout::Bitmap32: {
            const quint32 v = register32(map_.stepRegister);
            setRegister32(map_.stepRegister, on ? (v | bit) : (v & ~bit));
            return;
        }
        case StepLayout::BytePerStep:
            setStepState(index, on ? 1 : 0);
            return;
        case StepLayout::NeskBitmaps:
            // Both the switched-in and requested bitmaps change together, so they always agree
            // after a step command.
            for (const quint16 reg :
                 {map_.stepRegister, static_cast<quint16>(map_.stepRegister + 1)}) {
                const quint16 v = registerValue(reg);
                setRegister(reg, static_cast<quint16>(on ? (v | bit) : (v & ~bit)));
            }
            return;
    }
}

// Unlike setStep this does not check existence; it only reads the stored bits, and for Nesk only
// the switched-in bitmap.
bool SimController::stepOn(int index) const {
    if (index < 0 || index >= 32) {
        return false;
    }
    switch (map_.stepLayout) {
        case StepLayout::Bitmap32:
            return ((register32(map_.stepRegister) >> index) & 1U) != 0;
        case StepLayout::BytePerStep:
            return stepState(index) == 1;
        case StepLayout::NeskBitmaps:
            return ((registerValue(map_.stepRegister) >> index) & 1U) != 0;
    }
    return false;
}

void SimController::setStepState(int index, quint8 state) {
    if (index < 0 || index >= 32) {
        return;
    }
    // Two steps share a register: even indexes use the high byte, odd ones the low byte. Index 3
    // is the low byte of stepRegister + 1.
    const auto reg = static_cast<quint16>(map_.stepRegister + index / 2);
    const quint16 v = registerValue(reg);
    const quint16 updated = index % 2 == 0 ? static_cast<quint16>((v & 0x00FF) | (state << 8))
                                           : static_cast<quint16>((v & 0xFF00) | state);
    setRegister(reg, updated);
}

quint8 SimController::stepState(int index) const {
    if (index < 0 || index >= 32) {
        return 2;  // not there
    }
    const quint16 v = registerValue(static_cast<quint16>(map_.stepRegister + index / 2));
    return static_cast<quint8>(index % 2 == 0 ? (v >> 8) : (v & 0xFF));
}

// Every reply starts with the slave address and then the function code.
QByteArray SimController::header(int function) const {
    QByteArray b;
    b.append(static_cast<char>(address_));
    b.append(static_cast<char>(function));
    return b;
}

QByteArray SimController::identification() const {
    // A preset identification reply, when one has been stored, replaces the computed one.
    if (identification_) {
        return *identification_;
    }
    QByteArray b = header(17);
    if (spec_.family == Family::Pelm) {
        // High nibble: the family variant (8, or 12 for models 3 and 4); low: the steps.
        const int variant = spec_.model <= 2 ? 8 : 12;
        // Model 2 with 12 steps gives (8 << 4) | 12 = 0x8C. The Pelm reply carries four data bytes
        // with no byte count before them.
        b.append(static_cast<char>((variant << 4) | spec_.steps));
        b.append(static_cast<char>(spec_.swRevision));
        b.append(static_cast<char>(spec_.penultimateStepUse));
        b.append(static_cast<char>(spec_.lastStepUse));
        return b;
    }
    // Other families announce 7 bytes: model letter, three revisions, two zero bytes and the step
    // count.
    b.append(static_cast<char>(7));  // byte count
    b.append(modelLetter(spec_.model));
    b.append(static_cast<char>(spec_.swRevision));
    b.append(static_cast<char>(spec_.hwRevision));
    b.append(static_cast<char>(spec_.parRevision));
    b.append(static_cast<char>(0));
    b.append(static_cast<char>(0));
    b.append(static_cast<char>(spec_.steps));
    return b;
}

void SimController::setSilent(bool silent) {
    // Only silence faults bound to no function and no register are removed, so faults aimed at a
    // function or register survive a change of the silent flag.
    faults_.removeIf([](const Fault& f) {
        return f.kind == Fault::Kind::Silence && f.function < 0 && f.reg < 0;
    });
    if (silent) {
        addFault(Fault::silence());
    }
}

QList<Fault> SimController::takeFaults(const SimRequest& request) {
    QList<Fault> matched;
    // A fault matches when its function and register filters are unset (negative) or equal the
    // request's. A copy is taken before the count drops, so a fault with times 2 is reported with
    // 2, then with 1, and is removed after the second match. A negative count never drops and
    // stays forever.
    for (Fault& f : faults_) {
        if (f.times == 0 || (f.function >= 0 && f.function != request.function) ||
            (f.reg >= 0 && f.reg != request.reg)) {
            continue;
        }
        matched.append(f);
        if (f.times > 0) {
            --f.times;
        }
    }
    faults_.removeIf([](const Fault& f) { return f.times == 0; });
    return matched;
}

QByteArray SimController::exceptionReply(int function, int code) const {
    // Exceptions set the high bit of the function: function 5 with code 1 gives 0x85, 0x01.
    QByteArray b = header((function | 0x80) & 0xFF);
    b.append(static_cast<char>(code));
    return b;
}

QByteArray SimController::answer(const SimRequest& request) {
    // The time is recorded and extensions advanced before any checks, so even rejected requests
    // move simulated time forward.
    nowMs_ = request.timeMs;
    for (const auto& part : extensions_) {
        part->advance(*this, nowMs_);
    }
    switch (request.function) {
        case 3:
        case 4:
        case 6:
        case 7:
        case 16:
        case 17:
            break;
        default:
            // Any function outside 3, 4, 6, 7, 16 and 17 gets exception code 1.
            return exceptionReply(request.function, 1);
    }
    if (!request.complete) {
        // A request cut short gets exception code 3 instead of a reply built from missing fields.
        return exceptionReply(request.function, 3);
    }
    switch (request.function) {
        case 6:
            return writeRegister(request);
        case 7: {
            QByteArray b = header(7);
            b.append(static_cast<char>(status_));
            return b;
        }
        case 16:
            return writeRegisters(request);
        case 17:
            return identification();
        default:
            // Functions 3 and 4 both read the same register store.
            return readRegisters(request);
    }
}

QByteArray SimController::readRegisters(const SimRequest& request) {
    const int n = request.count;
    // A count of 0 or above 127 gets exception code 3.
    if (n < 1 || n > kMaxRegisters) {
        return exceptionReply(request.function, 3);
    }
    QList<quint16> words;
    const auto reg = static_cast<quint16>(request.reg);
    // The first source that answers wins: an extension, then the window value register, then the
    // structure view, and only then per-register reads from the EEPROM window or the plain store.
    if (auto served = extensionRead(reg, n)) {
        words = *served;
    } else if (hasWindow() && request.reg == kWindowValue) {
        words = window_.readValue(n);
    } else if (const auto described = structure_.read(request.reg, n, window_)) {
        words = *described;
    } else {
        for (int i = 0; i < n; ++i) {
            const auto reg = static_cast<quint16>(request.reg + i);
            words.append(hasEeprom() && SimEeprom::inWindow(reg) ? eeprom_.read(reg)
                                                                 : registerValue(reg));
        }
    }
    QByteArray b = header(request.function);
    // The byte count is twice the requested count; 2 registers give 4, followed by 4 data bytes.
    b.append(static_cast<char>(2 * n));
    for (const quint16 w : words) {
        appendWord(b, w);
    }
    return b;
}

QByteArray SimController::writeRegister(const SimRequest& request) {
    // Function 6 carries its single value in the request's count field.
    const auto value = static_cast<quint16>(request.count);
    storeWord(static_cast<quint16>(request.reg), value);
    QByteArray b = header(6);
    appendWord(b, wireRegister(request.reg));
    appendWord(b, value);
    return b;
}

QByteArray SimController::writeRegisters(const SimRequest& request) {
    const int n = request.count;
    // The data must hold exactly two bytes per register: a count of 2 needs 4 data bytes,
    // otherwise exception code 3.
    if (n < 1 || n > kMaxRegisters || request.data.size() != 2 * n) {
        return exceptionReply(16, 3);
    }
    QList<quint16> words;
    for (int i = 0; i < n; ++i) {
        words.append(static_cast<quint16>((static_cast<quint8>(request.data[2 * i]) << 8) |
                                          static_cast<quint8>(request.data[2 * i + 1])));
    }
    // A block written to the window value register goes in whole. Elsewhere each word goes through
    // storeWord in order, so commands and set-point updates fire once per register, lowest first.
    if (hasWindow() && request.reg == kWindowValue) {
        writeWindowValue(words);
    } else {
        for (int i = 0; i < n; ++i) {
            storeWord(static_cast<quint16>(request.reg + i), words[i]);
        }
    }
    QByteArray b = header(16);
    appendWord(b, wireRegister(request.reg));
    appendWord(b, static_cast<quint16>(n));
    return b;
}

void SimController::storeWord(quint16 reg, quint16 value) {
    if (hasWindow()) {
        // The four window registers only move the window's selection or value; they are never
        // stored as plain registers and trigger no commands.
        switch (reg) {
            case kWindowMenu:
                window_.selectMenu(value);
                return;
            case kWindowSubmenu:
                window_.selectSubmenu(value);
                return;
            case kWindowParameter:
                window_.selectParameter(value);
                return;
            case kWindowValue:
                writeWindowValue({value});
                return;
            default:
                break;
        }
        // A write the structure view accepts also stops here.
        if (structure_.write(reg, value)) {
            return;
        }
    }
    // Writes inside the EEPROM window go only to the EEPROM.
    if (hasEeprom() && SimEeprom::inWindow(reg)) {
        eeprom_.write(reg, value);
        return;
    }
    // The bank register both selects the EEPROM bank and is stored, so it also reads back and can
    // act as a command.
    if (hasEeprom() && reg == SimEeprom::kBankRegister) {
        eeprom_.selectBank(value);
    }
    setRegister(reg, value);
    // The word is stored before its command runs, so a command sees the new register value.
    applyCommand(reg, value);
    if (map_.setpoint && reg == map_.setpoint->written) {
        setSetpoint(value);
    }
    // Extensions hear every plain write after the map's own effects have been applied.
    for (const auto& part : extensions_) {
        part->written(*this, reg, value);
    }
}

std::optional<QList<quint16>> SimController::extensionRead(quint16 reg, int n) {
    for (const auto& part : extensions_) {
        if (auto words = part->read(*this, reg, n)) {
            return words;
        }
    }
    return std::nullopt;
}

void SimController::writeWindowValue(const QList<quint16>& words) {
    window_.writeValue(words);
    const std::optional<SetpointTie>& tie = map_.setpoint;
    // Writing the window while the set-point parameter is selected also updates the register that
    // shows the set-point.
    if (tie && window_.selected(tie->menu, tie->submenu, tie->parameter)) {
        setSetpoint(window_.value(tie->menu, tie->submenu, tie->parameter));
    }
}

void SimController::setSetpoint(qint64 code) {
    const SetpointTie& tie = *map_.setpoint;
    // Only the low byte counts. With shift 8, code 95 (0x5F) and a shown value of 0x1234, the mask
    // is 0xFF00 and the result is 0x5F34.
    window_.set(tie.menu, tie.submenu, tie.parameter, code & 0xFF);
    const quint16 mask = static_cast<quint16>(0xFF << tie.shift);
    const quint16 shown = registerValue(tie.shown);
    setRegister(tie.shown, static_cast<quint16>((shown & ~mask) | ((code & 0xFF) << tie.shift)));
}

void SimController::applyCommand(quint16 reg, quint16 value) {
    // Only the first entry for a register is used; registers with no entry have no side effect.
    const auto it = std::find_if(map_.commands.begin(), map_.commands.end(),
                                 [reg](const CommandEntry& c) { return c.reg == reg; });
    if (it == map_.commands.end()) {
        return;
    }
    const int index = value;
    switch (it->effect) {
        case CommandEffect::Mode:
            // Values other than 1 and 2 leave the mode unchanged.
            if (value == 1) {
                setManual();
            } else if (value == 2) {
                setAutomatic();
            }
            return;
        case CommandEffect::StepIn:
        case CommandEffect::StepOut:
            // The written value is the step index; setStep ignores indexes whose step does not
            // exist.
            if (isManual()) {
                setStep(index, it->effect == CommandEffect::StepIn);
            }
            return;
        case CommandEffect::StepOutAnyMode:
            if (isManual() || isTest()) {
                setStep(index, false);
            }
            return;
        case CommandEffect::StepInTest:
            if (isTest()) {
                setStep(index, true);
            }
            return;
        case CommandEffect::StepInTestOrLock:
            if (isTest()) {
                setStep(index, true);
            } else {
                // Outside test mode this register is the keypad lock: any non-zero value locks.
                keypadLocked_ = value != 0;
            }
            return;
        case CommandEffect::Reboot:
            if (value == 1) {
                ++reboots_;
                // Only the value 1 counts as a reboot; silentUntilMs_ is set from the time of the
                // current request.
                silentUntilMs_ = nowMs_ + kRebootSilenceMs;
            }
            return;
        case CommandEffect::KeypadLock:
            keypadLocked_ = value != 0;
            return;
        case CommandEffect::Reset:
            applyReset(value);
            return;
        case CommandEffect::FrontKey:
            // A zero (key release) is never queued, and keys pressed while the keypad is locked
            // are dropped.
            if (value != 0 && !keypadLocked_) {
                frontKeys_.append(value);
            }
            return;
        case CommandEffect::StepOutTest:
            if (isTest()) {
                setStep(index, false);
            }
            return;
    }
}

void SimController::applyReset(quint16 mask) {
    for (const ResetEntry& e : map_.resets) {
        // Every entry whose mask shares any bit with the written value is reset, so one write can
        // reset several rows.
        if ((mask & e.mask) != 0) {
            setRow(e.reg, e.width, e.repeat, e.value);
        }
    }
}

void SimController::setRow(quint16 reg, int width, int repeat, qint64 value) {
    for (int k = 0; k < repeat; ++k) {
        const auto at = static_cast<quint16>(reg + k * width);
        // A width-2 row stores a 32-bit value and advances two registers per repeat; any other
        // width stores the low 16 bits of the value.
        if (width == 2) {
            setRegister32(at, static_cast<quint32>(value));
        } else {
            setRegister(at, static_cast<quint16>(value));
        }
    }
}

}  // namespace pelm::sim
