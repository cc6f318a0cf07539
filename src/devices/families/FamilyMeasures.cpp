/*
 * Reads the live measures of the current Tarv or Nesk controller into TarvData or NeskData, one
 * measure per call of the family's turn function. measureTurn advances the family's MeasureTurn
 * counter and calls the reader for that turn from a fixed table. readPhases, readOne and
 * readSetpoint send the request, set the measure's read flag, and scale the reply or zero the
 * figure on failure. After each answered read they register an undo with TookFromLastAnswer, so
 * the figure becomes unknown again if the answer proves to be another request's. Angles come from
 * cos phi, signed by sin phi; the set-point angle comes from its code byte.
 */
#include "devices/families/FamilyMeasures.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

#include "base/Angles.h"
#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyTurns.h"
#include "link/LivePass.h"

namespace pelm {
namespace {

// Tarv input registers, read with kReadInput. The one-phase or three-phase current, sin phi and
// cos phi register is chosen by tarvPhases.
constexpr int32_t kTarvVoltageLN = 0x0040;
constexpr int32_t kTarvVoltageLL = 0x004C;
constexpr int32_t kTarvCurrent1 = 0x0008;
constexpr int32_t kTarvCurrents = 0x0046;
constexpr int32_t kTarvOverloads = 0x2100;
constexpr int32_t kTarvDeltaKvar = 0x0012;
constexpr int32_t kTarvTemperature = 0x202A;
constexpr int32_t kTarvSinPhi1 = 0x0002;
constexpr int32_t kTarvSinPhis = 0x0058;
// The single-phase cos phi sits right after the single-phase sin phi (0x0002), as the
// three-phase cos phi and sin phi rows sit side by side.
constexpr int32_t kTarvCosPhi1 = 0x0004;
constexpr int32_t kTarvCosPhis = 0x0052;
constexpr int32_t kTarvSetpoint = 0x2000;

// Nesk registers: each of these measures is read for one phase only.
constexpr int32_t kNeskVoltage = 0x002A;
constexpr int32_t kNeskCurrent = 0x0006;
constexpr int32_t kNeskOverload = 0x2005;
constexpr int32_t kNeskDeltaKvar = 0x0008;
constexpr int32_t kNeskTemperature = 0x000E;
constexpr int32_t kNeskSinPhi = 0x200B;
constexpr int32_t kNeskCosPhi = 0x2001;
constexpr int32_t kNeskSetpoint = 0x200C;
constexpr int32_t kNeskWeekPf = 0x000A;

// One more than the reader count. The call that brings MeasureTurn to this value resets it to 0
// and reads nothing, so a full turn is 10 calls on Tarv and 11 on Nesk.
constexpr int kTarvLastTurn = 10;
constexpr int kNeskLastTurn = 11;

template <size_t N>
void zeroPhases(std::array<float, N>& target, int zeroed) {
    // Zeroes only the first `zeroed` entries. Voltages and the Tarv current pass 3, so a one-phase
    // read still clears all three, while sin and cos phi pass the phases read.
    for (int k = 0; k < zeroed; ++k) {
        target[static_cast<size_t>(k)] = 0.0F;
    }
}

// The measure taken from the last answer is unknown, as a failed read leaves it, should that
// answer prove another request's by the pass's end.
void tookMeasure(FamilyData& d, FamilyMeasure measure, std::function<void()> zero) {
    // The undo clears the measure's read bit and then runs the caller's zeroing: the same state a
    // failed read leaves. The zeroing is moved into the undo and runs only if TookFromLastAnswer
    // calls it.
    TookFromLastAnswer(u"measure", static_cast<int>(measure),
                       [&d, measure, zero = std::move(zero)] {
                           SetMeasureRead(d, measure, false);
                           zero();
                       });
}

// phases values of 32 bits / divisor to two decimals; zeros when the read fails, and the
// measure is unknown then.
template <size_t N>
void readPhases(FamilyData& d, FamilyMeasure measure, std::array<float, N>& target, int phases,
                int32_t reg, int divisor, int zeroed) {
    // Each value is 32 bits, so two registers per phase. Three phases ask for 6 registers, decoded
    // as items 0 to 2 at bytes 3, 7 and 11.
    const bool ok = FamilyQuery(kReadInput, reg, 2 * phases);
    SetMeasureRead(d, measure, ok);
    if (!ok) {
        zeroPhases(target, zeroed);
        return;
    }
    // The undo is registered only on success and before decoding; a failure has already zeroed the
    // figures above.
    tookMeasure(d, measure, [&target, zeroed] { zeroPhases(target, zeroed); });
    for (int k = 0; k < phases; ++k) {
        target[static_cast<size_t>(k)] = Scaled(ReplySigned32(k), divisor, 2);
    }
}

// One value read into the record, 0 when the read failed (the measure is unknown then).
void readOne(FamilyData& d, FamilyMeasure measure, float& target, int32_t reg, int registers,
             const std::function<float()>& decode) {
    // registers counts 16-bit registers: 1 for a 16-bit value, 2 for a 32-bit one.
    const bool ok = FamilyQuery(kReadInput, reg, registers);
    SetMeasureRead(d, measure, ok);
    if (ok) {
        tookMeasure(d, measure, [&target] { target = 0.0F; });
    }
    // The ternary evaluates decode only when the read answered, so a failed read never decodes
    // stale reply bytes.
    target = ok ? decode() : 0.0F;
}

// One phase or three, as the Tarv measures its current; nothing when neither.
int tarvPhases() {
    // Three-phase is tested first. With both flags false the readers return before any request, so
    // the previous figures and their read bits stay as they were.
    if (TarvData.ThreePhaseCurrent) {
        return 3;
    }
    return TarvData.SinglePhaseCurrent ? 1 : 0;
}

// Angle k from CosPhi(k), negative when SinPhi(k) is.
void computeAngles(FamilyData& d, int phases) {
    // The first pass sets the magnitude and the second negates it. For example, cos 0.5 gives 60,
    // and with sin -0.87 the angle becomes -60. This also runs after a failed read: the zeroed cos
    // phi then gives 90.
    for (int k = 0; k < phases; ++k) {
        const auto i = static_cast<size_t>(k);
        d.Angle[i] = AngleOfCosPhi(d.CosPhi[i]);
    }
    for (int k = 0; k < phases; ++k) {
        const auto i = static_cast<size_t>(k);
        if (d.SinPhi[i] < 0) {
            d.Angle[i] = static_cast<int16_t>(-d.Angle[i]);
        }
    }
}

// 100 is power factor 1; below inductive (code / 100), above capacitive ((200 - code) / 100).
void storeSetpoint(FamilyData& d, uint8_t code) {
    // A set-point of another request's answer is unknown, as a refused read leaves it: no base for
    // a step until its own read. A set-point written since the read before keeps serving.
    TookFromLastAnswer(
        QStringLiteral("the set-point"),
        [&d, code = d.SetpointCode, written = d.SetpointWritten, angle = d.SetpointAngle] {
            // The undo restores the code, the written value and the angle held before this read,
            // but leaves the set-point marked as not read.
            d.SetpointCode = code;
            d.SetpointRead = false;
            d.SetpointWritten = written;
            d.SetpointAngle = angle;
        });
    // The undo above is built before these stores, so its captures hold the values from before
    // this read.
    d.SetpointCode = code;
    d.SetpointRead = true;
    d.SetpointWritten = 0;
    // Code 100 gives arccos 1 = 0. Code 90 gives arccos 0.9, about 25.8, which rounds to 26. Code
    // 110 gives (200 - 110) / 100 = 0.9, so -26.
    if (code > 100) {
        d.SetpointAngle =
            static_cast<int16_t>(-RoundHalfEvenTo<int16_t>(ArcCosDeg((200 - code) / 100.0)));
    } else {
        d.SetpointAngle = RoundHalfEvenTo<int16_t>(ArcCosDeg(code / 100.0));
    }
}

// The set-point byte of a reply (a Tarv's high byte, a Nesk's low byte) into the record. A
// refused read leaves the code unmarked: no set-point of this controller to show or to step from.
void readSetpoint(FamilyData& d, int32_t reg, uint8_t (*code)()) {
    // A refused read keeps the old code and angle but unmarks them.
    if (!FamilyQuery(kReadInput, reg, 1)) {
        d.SetpointRead = false;
        return;
    }
    storeSetpoint(d, code());
}

// For another family a reader returns before logging or sending anything.
bool begin(uint8_t family, const char* name) {
    if (!CurrentFamilyIs(family)) {
        return false;
    }
    WriteLog(QLatin1String(name));
    return true;
}

using Reader = void (*)();

void measureTurn(uint8_t family, const char* name, const Reader* readers, int lastTurn) {
    FamilyTurnsRecord& t = FamilyTurns(family);
    // The turn is logged before the increment, so the number shown is the turn just ended.
    WriteLog(QLatin1String(name) + QLatin1Char(' ') + QString::number(t.MeasureTurn));
    ++t.MeasureTurn;
    if (t.MeasureTurn >= lastTurn) {
        t.MeasureTurn = 0;
    } else if (Reader read = readers[t.MeasureTurn - 1]) {
        read();
    }
    // Events are pumped after every turn, including the resetting one that reads nothing.
    eventPump().processEvents();
}

constexpr std::array<Reader, kTarvLastTurn - 1> kTarvReaders{
    &LeggoMis_Tensione_Tarv,        &LeggoMis_TensioniConcatenate_Tarv,
    &LeggoMis_Corrente_Tarv,        &LeggoMis_CapOverload_Tarv,
    &LeggoMis_DeltaKvar_Tarv,       &LeggoMis_Temperatura_Tarv,
    &LeggoMis_Senfi_Tarv,           &LeggoMis_Cosfi_Tarv,
    &LeggoMis_AngoloImpostato_Tarv,
};

constexpr std::array<Reader, kNeskLastTurn - 1> kNeskReaders{
    &LeggoMis_Tensione_Nesk,        nullptr,  // turn 2 passes without a request
    &LeggoMis_Corrente_Nesk,        &LeggoMis_CapOverload_Nesk,
    &LeggoMis_DeltaKvar_Nesk,       &LeggoMis_Temperatura_Nesk,
    &LeggoMis_Senfi_Nesk,           &LeggoMis_Cosfi_Nesk,
    &LeggoMis_AngoloImpostato_Nesk, &LeggoMis_WeekPowerFactor_Nesk,
};

}  // namespace

void LeggoDev_MisureBase_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    // The family test comes before measureTurn, so another family's turn counter never advances
    // here.
    measureTurn(kTarvFamily, "[LeggoDev_MisureBase_Tarv]", kTarvReaders.data(), kTarvLastTurn);
}

void LeggoDev_MisureBase_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    measureTurn(kNeskFamily, "[LeggoDev_MisureBase_Nesk]", kNeskReaders.data(), kNeskLastTurn);
}

void LeggoMis_Tensione_Tarv() {
    if (begin(kTarvFamily, "[LeggoMis_Tensione_Tarv]")) {
        // Example with divisor 10 and two decimals: raw 2305 gives 2305 × 100 / 10 = 23050, which
        // is 230.50.
        readPhases(TarvData, FamilyMeasure::VoltageLN, TarvData.VoltageLN, 3, kTarvVoltageLN, 10,
                   3);
    }
}

void LeggoMis_TensioniConcatenate_Tarv() {
    if (begin(kTarvFamily, "[LeggoMis_TensioniConcatenate_Tarv]")) {
        readPhases(TarvData, FamilyMeasure::VoltageLL, TarvData.VoltageLL, 3, kTarvVoltageLL, 10,
                   3);
    }
}

void LeggoMis_Corrente_Tarv() {
    if (!begin(kTarvFamily, "[LeggoMis_Corrente_Tarv]")) {
        return;
    }
    const int phases = tarvPhases();
    if (phases == 0) {
        return;
    }
    // Divisor 1000, and zeroed stays 3, so a failed one-phase read also clears phases 2 and 3.
    readPhases(TarvData, FamilyMeasure::Current, TarvData.Current, phases,
               phases == 1 ? kTarvCurrent1 : kTarvCurrents, 1000, 3);
}

void LeggoMis_CapOverload_Tarv() {
    if (!begin(kTarvFamily, "[LeggoMis_CapOverload_Tarv]")) {
        return;
    }
    // Three 16-bit registers are read, and each phase's overload is taken from the low byte of its
    // register.
    const bool ok = FamilyQuery(kReadInput, kTarvOverloads, 3);
    SetMeasureRead(TarvData, FamilyMeasure::Overload, ok);
    if (ok) {
        // The undo clears all three overload entries at once.
        tookMeasure(TarvData, FamilyMeasure::Overload, [] { TarvData.Overload = {}; });
    }
    for (int k = 0; k < 3; ++k) {
        TarvData.Overload[static_cast<size_t>(k)] = ok ? ReplyLowByte(k) : 0.0F;
    }
}

void LeggoMis_DeltaKvar_Tarv() {
    if (begin(kTarvFamily, "[LeggoMis_DeltaKvar_Tarv]")) {
        readOne(TarvData, FamilyMeasure::DeltaKvar, TarvData.DeltaKvar, kTarvDeltaKvar, 2,
                [] { return Scaled(ReplySigned32(0), 1000, 2); });
    }
}

void LeggoMis_Temperatura_Tarv() {
    if (begin(kTarvFamily, "[LeggoMis_Temperatura_Tarv]")) {
        // A 16-bit value scaled to one decimal: raw 253 gives 25.3.
        readOne(TarvData, FamilyMeasure::Temperature, TarvData.Temperature, kTarvTemperature, 1,
                [] { return Scaled(ReplySigned16(0), 10, 1); });
    }
}

void LeggoMis_Senfi_Tarv() {
    if (!begin(kTarvFamily, "[LeggoMis_Senfi_Tarv]")) {
        return;
    }
    const int phases = tarvPhases();
    if (phases == 0) {
        return;
    }
    readPhases(TarvData, FamilyMeasure::SinPhi, TarvData.SinPhi, phases,
               phases == 1 ? kTarvSinPhi1 : kTarvSinPhis, 1000, phases);
}

void LeggoMis_Cosfi_Tarv() {
    if (!begin(kTarvFamily, "[LeggoMis_Cosfi_Tarv]")) {
        return;
    }
    const int phases = tarvPhases();
    if (phases == 0) {
        return;
    }
    readPhases(TarvData, FamilyMeasure::CosPhi, TarvData.CosPhi, phases,
               phases == 1 ? kTarvCosPhi1 : kTarvCosPhis, 1000, phases);
    // The angles are derived right after this read, from the cos phi values just stored and the
    // sin phi read on the turn before.
    computeAngles(TarvData, phases);
}

void LeggoMis_AngoloImpostato_Tarv() {
    if (begin(kTarvFamily, "[LeggoMis_AngoloImpostato_Tarv]")) {
        // The Tarv set-point code is in the high byte; the Nesk reader below takes the low byte.
        readSetpoint(TarvData, kTarvSetpoint, [] { return ReplyHighByte(0); });
    }
}

void LeggoMis_Tensione_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_Tensione_Nesk]")) {
        readPhases(NeskData, FamilyMeasure::VoltageLN, NeskData.VoltageLN, 1, kNeskVoltage, 10, 1);
    }
}

void LeggoMis_Corrente_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_Corrente_Nesk]")) {
        readPhases(NeskData, FamilyMeasure::Current, NeskData.Current, 1, kNeskCurrent, 1000, 1);
    }
}

void LeggoMis_CapOverload_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_CapOverload_Nesk]")) {
        readOne(NeskData, FamilyMeasure::Overload, NeskData.Overload[0], kNeskOverload, 1,
                [] { return static_cast<float>(ReplyLowByte(0)); });
    }
}

void LeggoMis_DeltaKvar_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_DeltaKvar_Nesk]")) {
        // Divisor 1 with two decimals returns the raw integer unchanged, as the scaling by 100
        // cancels.
        readOne(NeskData, FamilyMeasure::DeltaKvar, NeskData.DeltaKvar, kNeskDeltaKvar, 2,
                [] { return Scaled(ReplySigned32(0), 1, 2); });
    }
}

void LeggoMis_Temperatura_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_Temperatura_Nesk]")) {
        readOne(NeskData, FamilyMeasure::Temperature, NeskData.Temperature, kNeskTemperature, 2,
                [] { return Scaled(ReplySigned32(0), 1, 1); });
    }
}

void LeggoMis_Senfi_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_Senfi_Nesk]")) {
        // Example: raw 866 gives 866 × 100 / 1000 = 86.6, which rounds to 87, so 0.87.
        readOne(NeskData, FamilyMeasure::SinPhi, NeskData.SinPhi[0], kNeskSinPhi, 1,
                [] { return Scaled(ReplySigned16(0), 1000, 2); });
    }
}

void LeggoMis_Cosfi_Nesk() {
    if (!begin(kNeskFamily, "[LeggoMis_Cosfi_Nesk]")) {
        return;
    }
    readOne(NeskData, FamilyMeasure::CosPhi, NeskData.CosPhi[0], kNeskCosPhi, 1,
            [] { return Scaled(ReplySigned16(0), 1000, 2); });
    computeAngles(NeskData, 1);
}

void LeggoMis_AngoloImpostato_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_AngoloImpostato_Nesk]")) {
        readSetpoint(NeskData, kNeskSetpoint, [] { return ReplyLowByte(0); });
    }
}

void LeggoMis_WeekPowerFactor_Nesk() {
    if (begin(kNeskFamily, "[LeggoMis_WeekPowerFactor_Nesk]")) {
        // The raw unsigned 32-bit value is stored as a float without scaling.
        readOne(NeskData, FamilyMeasure::WeekPf, NeskData.WeekPf, kNeskWeekPf, 2,
                [] { return static_cast<float>(ReplyUnsigned32(0)); });
    }
}

}  // namespace pelm
