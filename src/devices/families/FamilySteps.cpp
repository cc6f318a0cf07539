#include "devices/families/FamilySteps.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "base/DebugLog.h"
#include "base/EventPump.h"
#include "base/NumberText.h"
#include "base/Pause.h"
#include "devices/families/FamilyLink.h"
#include "devices/families/FamilyTurns.h"
#include "devices/main/Nominali.h"
#include "devices/main/WindowValueRead.h"
#include "link/LivePass.h"
#include "link/ReplyDecoders.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CustomSettings.h"
#include "state/InstrumentTable.h"
#include "ui/main/AccessTables.h"

namespace pelm {
namespace {

constexpr int kTarvSteps = 32;
constexpr int kTarvBlockSteps = 16;
constexpr int32_t kTarvStates = 0x1000;
constexpr int32_t kTarvCounters = 0x1100;
constexpr int32_t kTarvTimes = 0x1200;
constexpr int32_t kTarvPowers = 0x1300;
constexpr int32_t kTarvUpperBlock = 0x20;  // steps 17 to 32, after the 32 registers of 1 to 16

constexpr int32_t kNeskBitmaps = 0x20D0;
constexpr int32_t kNeskCounters = 0x2020;
constexpr int32_t kNeskTimes = 0x0200;
constexpr int32_t kNeskPowers = 0x0400;
constexpr int kNeskBitmapSteps = 16;
constexpr uint8_t kNeskBaseParameter = 6;
constexpr uint8_t kNeskFirstWeight = 10;  // step n weighs parameter 10 + n
constexpr int32_t kNeskMaxWeight = 32;

constexpr double kWeightPause = 0.01;

enum class Kind { Counter, Time, Power };

const InstrumentRecord* slotRecord() {
    return CurrentSlotRecord();
}

// The steps a Nesk block covers: 14 on model code 14, else 8.
int neskBlockSteps() {
    const InstrumentRecord* r = slotRecord();
    return r != nullptr && r->ModelCode == 14 ? 14 : 8;
}

// The steps in use as the identification reported them, never more than the block holds.
int neskStepsInUse(int blockSteps) {
    const InstrumentRecord* r = slotRecord();
    return std::min(r != nullptr ? static_cast<int>(r->StepsInUse) : 0, blockSteps);
}

bool bit(unsigned value, int n) {
    return ((value >> n) & 1U) != 0;
}

// The Nesk counts minutes; a count beyond what seconds can hold shows as the largest time.
int32_t secondsOfMinutes(int32_t minutes) {
    const int64_t seconds = static_cast<int64_t>(minutes) * 60;
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void storeTime(StepRecord& s, int32_t seconds) {
    s.Seconds = seconds;
    s.Hours = seconds / 3600;
    s.Minutes = (seconds - s.Hours * 3600) / 60;
    s.TimeText = FormatNumber(s.Hours, QStringLiteral("000")) + QLatin1Char(':') +
                 FormatNumber(s.Minutes, QStringLiteral("00"));
}

// The Fendra edition shows its users below advanced level the nominal step power.
void storePower(const FamilyData& d, StepRecord& s, int32_t hundredthsKvar) {
    if (IsFendraEdition() && !CustomSettings.FendraComName.isEmpty() && !AdvancedLogin) {
        s.Power = static_cast<int64_t>(s.Weight) * d.BasePower;
        return;
    }
    s.Power = hundredthsKvar;
}

bool& readMark(StepRecord& s, Kind kind) {
    switch (kind) {
        case Kind::Counter:
            return s.CountRead;
        case Kind::Time:
            return s.TimeRead;
        case Kind::Power:
            break;
    }
    return s.PowerRead;
}

// Steps `first` to `first + count - 1`: whether their last read of the kind answered.
void markSteps(FamilyData& d, Kind kind, int first, int count, bool read) {
    for (int i = 0; i < count; ++i) {
        readMark(d.Steps[static_cast<size_t>(first + i)], kind) = read;
    }
}

// Steps 1 to `count`: whether the last read of their states answered. A refused read leaves the
// states unknown, not as an earlier read (or a fresh record) had them.
void markStates(FamilyData& d, int count, bool read) {
    for (int i = 0; i < count; ++i) {
        d.Steps[static_cast<size_t>(i)].StateRead = read;
    }
}

// Figures of another request's answer are unknown, as a failed read leaves them, should that
// answer prove so by the pass's end.
void tookSteps(FamilyData& d, Kind kind, int first, int count) {
    TookFromLastAnswer(QStringLiteral("step figures"),
                       [&d, kind, first, count] { markSteps(d, kind, first, count, false); });
}

// The states of steps 1 to `count` taken from the last answer are unknown, as a refused read
// leaves them, should that answer prove another request's by the pass's end.
void tookStepStates(FamilyData& d, int count) {
    TookFromLastAnswer(QStringLiteral("the step states"),
                       [&d, count] { markStates(d, count, false); });
}

// Step `first + i` takes item i of the reply.
void storeSteps(FamilyData& d, Kind kind, int first, int count, bool sixteenBit) {
    tookSteps(d, kind, first, count);
    markSteps(d, kind, first, count, true);
    for (int i = 0; i < count; ++i) {
        StepRecord& s = d.Steps[static_cast<size_t>(first + i)];
        const int32_t value = sixteenBit ? ReplySigned16(i) : ReplySigned32(i);
        switch (kind) {
            case Kind::Counter:
                s.Count = value;
                break;
            case Kind::Time:
                storeTime(s, value);
                break;
            case Kind::Power:
                storePower(d, s, value);
                break;
        }
    }
}

void readTarvBlocks(int32_t reg, Kind kind) {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    if (FamilyQuery(kReadInput, reg, 2 * kTarvBlockSteps)) {
        storeSteps(TarvData, kind, 0, kTarvBlockSteps, false);
    } else {
        markSteps(TarvData, kind, 0, kTarvBlockSteps, false);
    }
    eventPump().processEvents();
    if (!TarvTurns.UpperStepsUsed) {
        return;
    }
    if (FamilyQuery(kReadInput, reg + kTarvUpperBlock, 2 * kTarvBlockSteps)) {
        storeSteps(TarvData, kind, kTarvBlockSteps, kTarvBlockSteps, false);
    } else {
        markSteps(TarvData, kind, kTarvBlockSteps, kTarvBlockSteps, false);
    }
    eventPump().processEvents();
}

void readNeskBlock(int32_t reg, Kind kind) {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    const int blockSteps = neskBlockSteps();
    const bool counters = kind == Kind::Counter;
    const bool ok = FamilyQuery(kReadInput, reg, counters ? blockSteps : 2 * blockSteps);
    const int steps = neskStepsInUse(blockSteps);
    if (kind != Kind::Power && steps == 0) {
        return;
    }
    markSteps(NeskData, kind, 0, steps, ok);
    if (ok) {
        if (kind == Kind::Time) {
            tookSteps(NeskData, kind, 0, steps);
            for (int i = 0; i < steps; ++i) {
                storeTime(NeskData.Steps[static_cast<size_t>(i)],
                          secondsOfMinutes(ReplySigned32(i)));
            }
        } else {
            storeSteps(NeskData, kind, 0, steps, counters);
        }
    }
    eventPump().processEvents();
}

void stepInfo(uint8_t family, const char* name, void (*counters)(), void (*times)(),
              void (*powers)()) {
    FamilyTurnsRecord& t = FamilyTurns(family);
    WriteLog(QLatin1String(name) + QLatin1Char(' ') + QString::number(t.StepInfoTurn));
    ++t.StepInfoTurn;
    switch (t.StepInfoTurn) {
        case 1:
            counters();
            break;
        case 2:
            times();
            break;
        case 3:
            powers();
            break;
        default:
            t.StepInfoTurn = 0;
            break;
    }
}

void logWeightStep(int n) {
    WriteLog(QStringLiteral("== Leggo STEP ") + QString::number(n) + QStringLiteral(" =="));
}

// A figure of the weighing taken from the last answer: should that answer prove another
// request's by the pass's end, restore() takes back what the figure held, the round under way is
// no longer whole, and a total that the round closed in this pass is taken back too.
template <typename Restore>
void tookWeighing(FamilyData& d, QStringView what, Restore restore) {
    TookFromLastAnswer(what, [&d, restore, total = d.TotalKvar, known = d.TotalKvarKnown] {
        restore();
        d.WeightRoundWhole = false;
        d.TotalKvar = total;
        d.TotalKvarKnown = known;
    });
}

void tookBasePower(FamilyData& d, uint32_t before) {
    tookWeighing(d, u"the base step power", [&d, before] { d.BasePower = before; });
}

void addWeight(FamilyData& d, int n, int32_t weight) {
    StepRecord& s = d.Steps[static_cast<size_t>(n - 1)];
    tookWeighing(d, u"the step weight", [&s, before = s.Weight] { s.Weight = before; });
    s.Weight = weight;
    if (s.Available) {
        d.WeightSum = static_cast<int16_t>(d.WeightSum + weight);
    }
}

void beginWeightRound(FamilyData& d) {
    d.WeightSum = 0;
    d.WeightRoundWhole = true;
}

void closeWeightRound(FamilyData& d) {
    if (!d.WeightRoundWhole) {
        return;
    }
    d.TotalKvar = static_cast<float>(static_cast<double>(d.WeightSum) * d.BasePower / 100.0);
    d.TotalKvarKnown = true;
}

// A write to the Tarv parameter window followed by the short pause the device needs.
bool tarvWindowWrite(int32_t reg, int32_t value) {
    if (!FamilyQuery(kWriteRegister, reg, value)) {
        return false;
    }
    Pausa(kWeightPause);
    return true;
}

// The window's value, selected by select(): one out of step is selected and read again once.
template <typename Select>
bool tarvWindowRead(Select&& select, int count) {
    if (!ReadWindowValue(select,
                         [count] { return FamilyQuery(kReadInput, kWindowValue, count); })) {
        return false;
    }
    Pausa(kWeightPause);
    return true;
}

}  // namespace

void LeggoDev_StepStato_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_StepStato_Tarv]"));
    const bool ok = FamilyQuery(kReadInput, kTarvStates, kTarvSteps / 2);
    markStates(TarvData, kTarvSteps, ok);
    if (ok) {
        tookStepStates(TarvData, kTarvSteps);
        for (int i = 0; i < kTarvSteps; ++i) {
            const uint8_t state = i % 2 == 0 ? ReplyHighByte(i / 2) : ReplyLowByte(i / 2);
            StepRecord& s = TarvData.Steps[static_cast<size_t>(i)];
            s.State = state;
            s.Available = state != 2;
        }
    }
    eventPump().processEvents();
    const auto upper = TarvData.Steps.begin() + kTarvBlockSteps;
    TarvTurns.UpperStepsUsed = std::any_of(upper, upper + kTarvBlockSteps,
                                           [](const StepRecord& s) { return s.Available; });
}

void LeggoDev_StepStato_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_StepStato_Nesk]"));
    const bool ok = FamilyQuery(kReadInput, kNeskBitmaps, 4);
    const int steps = neskStepsInUse(kNeskBitmapSteps);
    markStates(NeskData, steps, ok);
    if (!ok) {
        return;
    }
    tookStepStates(NeskData, steps);
    const auto on = static_cast<unsigned>(RxWord(3));
    const auto requested = static_cast<unsigned>(RxWord(5));
    const auto available = static_cast<unsigned>(RxWord(7));
    for (int i = 0; i < steps; ++i) {
        StepRecord& s = NeskData.Steps[static_cast<size_t>(i)];
        s.Available = bit(available, i);
        if (bit(requested, i) != bit(on, i)) {
            s.State = 3;
        } else if (bit(on, i)) {
            s.State = 1;
        } else {
            s.State = s.Available ? 0 : 2;
        }
    }
}

void LeggoDev_StepInfo_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    stepInfo(kTarvFamily, "[LeggoDev_StepInfo_Tarv]", &LeggoDev_StepContatori_Tarv,
             &LeggoDev_StepTempi_Tarv, &LeggoDev_StepKvar_Tarv);
}

void LeggoDev_StepInfo_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    stepInfo(kNeskFamily, "[LeggoDev_StepInfo_Nesk]", &LeggoDev_StepContatori_Nesk,
             &LeggoDev_StepTempi_Nesk, &LeggoDev_StepKvar_Nesk);
}

void LeggoDev_StepContatori_Tarv() {
    readTarvBlocks(kTarvCounters, Kind::Counter);
}

void LeggoDev_StepTempi_Tarv() {
    readTarvBlocks(kTarvTimes, Kind::Time);
}

void LeggoDev_StepKvar_Tarv() {
    readTarvBlocks(kTarvPowers, Kind::Power);
}

void LeggoDev_StepContatori_Nesk() {
    readNeskBlock(kNeskCounters, Kind::Counter);
}

void LeggoDev_StepTempi_Nesk() {
    readNeskBlock(kNeskTimes, Kind::Time);
}

void LeggoDev_StepKvar_Nesk() {
    readNeskBlock(kNeskPowers, Kind::Power);
}

void LeggoDev_PesoStep_Tarv() {
    if (!CurrentFamilyIs(kTarvFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_PesoStep_Tarv]"));
    // Menu 2, parameter 7: the base step power. The submenu is left as the last step made it;
    // the device answers the base power whatever it is.
    if (!tarvWindowRead(
            [] { return tarvWindowWrite(kWindowMenu, 2) && tarvWindowWrite(kWindowParameter, 7); },
            2)) {
        return;
    }
    tookBasePower(TarvData, TarvData.BasePower);
    TarvData.BasePower = ReplyUnsigned32(0);
    eventPump().processEvents();
    if (!tarvWindowWrite(kWindowMenu, 3)) {
        return;
    }
    if (++TarvTurns.WeightTurn > kTarvSteps) {
        TarvTurns.WeightTurn = 1;
        beginWeightRound(TarvData);
    }
    const int n = TarvTurns.WeightTurn;
    logWeightStep(n);
    // Parameter 3.n.1 is the weight of step n; read again, it is selected from its menu on.
    bool menuSelected = true;
    const auto selectWeight = [&menuSelected, n] {
        const bool menu = std::exchange(menuSelected, false) || tarvWindowWrite(kWindowMenu, 3);
        return menu && tarvWindowWrite(kWindowSubmenu, n) && tarvWindowWrite(kWindowParameter, 1);
    };
    if (!ReadWindowValue(selectWeight, [] { return FamilyQuery(kReadInput, kWindowValue, 1); })) {
        TarvData.WeightRoundWhole = false;
        return;
    }
    addWeight(TarvData, n, ReplyLowByte(0));
    eventPump().processEvents();
    if (n == kTarvSteps) {
        closeWeightRound(TarvData);
    }
}

void LeggoDev_PesoStep_Nesk() {
    if (!CurrentFamilyIs(kNeskFamily)) {
        return;
    }
    WriteLog(QStringLiteral("[LeggoDev_PesoStep_Nesk]"));
    const uint32_t basePower = NeskData.BasePower;
    if (!LeggoParametro(0, 0, kNeskBaseParameter, NeskData.BasePower, 2, false)) {
        return;
    }
    tookBasePower(NeskData, basePower);
    const InstrumentRecord* r = slotRecord();
    const int modelSteps =
        std::clamp(r != nullptr ? static_cast<int>(r->ModelSteps) : 0, 1, kTarvSteps);
    if (++NeskTurns.WeightTurn > modelSteps) {
        NeskTurns.WeightTurn = 1;
        beginWeightRound(NeskData);
    }
    const int n = NeskTurns.WeightTurn;
    int32_t weight = 0;
    const bool ok =
        LeggoParametro(0, 0, static_cast<uint8_t>(kNeskFirstWeight + n), weight, 1, false);
    logWeightStep(n);
    if (!ok) {
        NeskData.WeightRoundWhole = false;
        return;
    }
    addWeight(NeskData, n, weight > kNeskMaxWeight ? 0 : weight);
    eventPump().processEvents();
    if (n == modelSteps) {
        closeWeightRound(NeskData);
    }
}

}  // namespace pelm
