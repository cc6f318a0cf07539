#include "devices/main/Nominali.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "base/DeviceJob.h"
#include "devices/main/WindowValueRead.h"
#include "link/LivePass.h"
#include "link/ModBusQuery.h"
#include "link/ReadInStep.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentDevice.h"
#include "state/FamilyData.h"
#include "state/InstrumentTable.h"
#include "state/QueryOk.h"
#include "ui/main/Label.h"
#include "ui/main/frmMain.h"

namespace pelm {
namespace {

constexpr int kRead = 4;
constexpr int kWrite = 6;
constexpr int kFirstData = 3;  // first data byte of a read reply in RxBuf

constexpr int32_t kWindowMenu = 0x5000;
constexpr int32_t kWindowSubmenu = 0x5001;
constexpr int32_t kWindowParameter = 0x5002;
constexpr int32_t kWindowValue = 0x5004;

enum Family : uint8_t { Tarv = 3, Nesk = 4 };

bool validSlot(int16_t slot) {
    return slot >= 1 && slot < static_cast<int16_t>(InstrumentTable.size());
}

uint8_t familyOf(int16_t slot) {
    return validSlot(slot) ? InstrumentTable[static_cast<size_t>(slot)].DeviceType : 0;
}

// What a read of the group of figures under way calls when its answer proves another request's.
std::function<void()>& groupVoided() {
    static std::function<void()> voided;
    return voided;
}

// Whether a value of the group under way was proven out of step while it was read: the window
// has then moved on from where the group believes it is, and the group asks nothing more (it is
// read again whole).
bool& groupSpoilt() {
    static bool spoilt = false;
    return spoilt;
}

// Sets what the reads of a group under way call, for the scope's life: the one it replaced is
// put back however the scope ends, and so is whether the outer group was spoilt.
class GroupVoidedScope {
  public:
    explicit GroupVoidedScope(const std::function<void()>& voided)
        : outer_(std::exchange(groupVoided(), voided)),
          outerSpoilt_(std::exchange(groupSpoilt(), false)) {}
    ~GroupVoidedScope() {
        groupVoided() = std::move(outer_);
        groupSpoilt() = outerSpoilt_;
    }
    GroupVoidedScope(const GroupVoidedScope&) = delete;
    GroupVoidedScope& operator=(const GroupVoidedScope&) = delete;

  private:
    std::function<void()> outer_;
    bool outerSpoilt_;
};

// The figures are read while a controller is scanned or goes on line: once the program's end is
// asked, no more of them is asked for. Each value read for a group of figures is noted for it;
// another reader of a parameter (LeggoParametroDi) notes what it takes itself, with its own way
// back: a note here would name a value as unknown that nothing makes so.
bool query(int16_t slot, int function, int32_t reg, double countOrValue) {
    if (DeviceJob::ProgramEndAsked() || groupSpoilt()) {
        QueryOk = false;
        return false;
    }
    QueryOk = ModBusQuery(slot, function, reg, countOrValue);
    if (QueryOk && function == kRead && groupVoided()) {
        TookFromLastAnswer(u"nominal register", reg, groupVoided());
    }
    return QueryOk;
}

// Reads one group of figures (the CT's, the voltage's, one Pelm register) into a copy of the
// record, in a pass of its own: the slot's figures (its nominal power among them) are reckoned
// from them at once. A group where a value proves another request's is read again whole, selected
// afresh (a Tarv's window moves on with each read, so one value cannot be asked again alone).
// Answers the copy when it stands; void again, nothing, and the record keeps what it held.
template <typename Record, typename ReadGroup>
std::optional<Record> readGroupInStep(const Record& d, ReadGroup&& readGroup) {
    Record taken = d;
    const bool stands =
        ReadInStep(QStringLiteral("[CalcolaNominali]"), [&](const std::function<void()>& voided) {
            taken = d;
            // A group read inside another's wait gives the outer one its own back after.
            const GroupVoidedScope scope(voided);
            readGroup(taken);
            return true;
        });
    if (!stands) {
        return std::nullopt;
    }
    return taken;
}

// One register of the slot, unsigned; nothing when the read fails.
std::optional<int32_t> readWord(int16_t slot, int32_t reg) {
    if (!query(slot, kRead, reg, 1)) {
        return std::nullopt;
    }
    return RxWord(kFirstData);
}

// One register of the slot, unsigned, read in step; nothing when the read fails or its answer
// proves another request's twice, as a failed read.
std::optional<int32_t> readWordInStep(int16_t slot, int32_t reg) {
    const std::optional<std::optional<int32_t>> read = readGroupInStep(
        std::optional<int32_t>{}, [&](std::optional<int32_t>& t) { t = readWord(slot, reg); });
    return read.value_or(std::nullopt);
}

int32_t secondaryAmps(int32_t code) {
    return code == 1 ? 5 : 1;
}

// The family record that the slot's reads fill: the family's own record for the current
// instrument, else the caller's scratch record, so that another slot's data never mix into the
// current instrument's picture.
FamilyData& recordFor(int16_t slot, uint8_t family, FamilyData& scratch) {
    if (slot != CurrentInstrument.Slot) {
        return scratch;
    }
    return family == Tarv ? TarvData : NeskData;
}

// Tarv: selects menu 2 (no submenu) and the parameter in the window.
bool selectTarv(int16_t slot, int32_t parameter, bool menuToo) {
    if (menuToo && !query(slot, kWrite, kWindowMenu, 2)) {
        return false;
    }
    return query(slot, kWrite, kWindowParameter, parameter);
}

// The value register once more: the next parameter of the same menu. A read proven out of step
// moved the window on all the same: the group is voided and asks nothing more, to be read again
// whole from its selection.
std::optional<int32_t> nextTarvValue(int16_t slot) {
    std::optional<int32_t> value;
    if (AskWindowValue([&] {
            value = readWord(slot, kWindowValue);
            return value.has_value();
        })) {
        return value;
    }
    if (LastReadOutOfStep() && groupVoided()) {
        groupVoided()();
        groupSpoilt() = true;
    }
    return std::nullopt;
}

std::optional<int32_t> neskParameter(int16_t slot, uint8_t parameter) {
    const std::optional<double> value = LeggoParametroDi(slot, 0, 0, parameter, 1, false);
    if (!value) {
        return std::nullopt;
    }
    return RoundHalfEvenTo<int32_t>(*value);
}

void readCtTarv(int16_t slot, FamilyData& d) {
    if (!selectTarv(slot, 1, true)) {
        return;
    }
    const std::optional<int32_t> primary = nextTarvValue(slot);
    if (!primary) {
        return;
    }
    d.CtPrimary = *primary;
    const std::optional<int32_t> secondary = nextTarvValue(slot);
    if (!secondary) {
        return;
    }
    d.CtSecondary = secondaryAmps(*secondary);
    d.CtRatio = RapportoTrasformazione(d.CtPrimary, d.CtSecondary);
    if (!selectTarv(slot, 20, false)) {
        return;
    }
    if (const std::optional<int32_t> second = nextTarvValue(slot)) {
        d.CtPrimary2 = *second;
    }
}

void readCtNesk(int16_t slot, FamilyData& d) {
    if (const std::optional<int32_t> primary = neskParameter(slot, 1)) {
        d.CtPrimary = *primary;
    }
    const std::optional<int32_t> secondary = neskParameter(slot, 2);
    if (!secondary) {
        return;
    }
    d.CtSecondary = secondaryAmps(*secondary);
    d.CtRatio = RapportoTrasformazione(d.CtPrimary, d.CtSecondary);
    d.CtPrimary2 = d.CtPrimary;
}

void readVoltageTarv(int16_t slot, FamilyData& d) {
    if (!selectTarv(slot, 8, true)) {
        return;
    }
    if (const std::optional<int32_t> rated = nextTarvValue(slot)) {
        d.RatedVoltage = *rated;
    }
    if (!selectTarv(slot, 21, false)) {
        return;
    }
    if (const std::optional<int32_t> rated2 = nextTarvValue(slot)) {
        d.RatedVoltage2 = *rated2;
    }
    static_cast<void>(nextTarvValue(slot));  // parameter 2.0.22 is not used
    const std::optional<int32_t> vtUsed = nextTarvValue(slot);
    d.VtUsed = vtUsed && (*vtUsed & 0xFF) == 1;
    if (!d.VtUsed) {
        return;
    }
    for (int32_t* field : {&d.VtPrimary, &d.VtSecondary, &d.Vt2Primary, &d.Vt2Secondary}) {
        if (const std::optional<int32_t> value = nextTarvValue(slot)) {
            *field = *value;
        }
    }
    d.VtRatio = RapportoTrasformazione(d.VtPrimary, d.VtSecondary);
    d.Vt2Ratio = RapportoTrasformazione(d.Vt2Primary, d.Vt2Secondary);
}

void readVoltageNesk(int16_t slot, FamilyData& d) {
    constexpr int32_t kNoTransformer = 49;
    if (const std::optional<int32_t> rated = neskParameter(slot, 7)) {
        d.RatedVoltage = *rated;
        d.RatedVoltage2 = d.RatedVoltage;
    }
    const std::optional<int32_t> vtPrimary = neskParameter(slot, 34);
    if (!vtPrimary) {
        return;
    }
    d.VtPrimary = *vtPrimary;
    d.VtUsed = d.VtPrimary != kNoTransformer;
    if (!d.VtUsed) {
        return;
    }
    if (const std::optional<int32_t> secondary = neskParameter(slot, 35)) {
        d.VtSecondary = *secondary;
    }
    d.VtRatio = RapportoTrasformazione(d.VtPrimary, d.VtSecondary);
}

void readCt(int16_t slot, uint8_t family, FamilyData& d) {
    if (family == Tarv) {
        readCtTarv(slot, d);
    } else if (family == Nesk) {
        readCtNesk(slot, d);
    }
}

void readVoltage(int16_t slot, uint8_t family, FamilyData& d) {
    if (family == Tarv) {
        readVoltageTarv(slot, d);
    } else if (family == Nesk) {
        readVoltageNesk(slot, d);
    }
}

// Medium voltage: the rated kV x 120, raised to the next of the full scales the gauges know.
int32_t mediumVoltageFullScale(float ratedKv) {
    const int64_t volts = RoundHalfEven(static_cast<double>(ratedKv) * 120.0);
    for (const int32_t scale : {4000, 8000, 16000, 24000}) {
        if (volts <= scale) {
            return scale;
        }
    }
    return 32000;
}

int32_t apparentPower(int32_t ctPrimary, int32_t fullScale) {
    // Formed as a 32-bit product first: 65535 x 32000 stays below 2^31.
    const int32_t product = ctPrimary * fullScale;
    return RoundHalfEvenTo<int32_t>(static_cast<double>(product) * 1.732 / 1000.0);
}

// The voltage full scale of a Pelm of this connection type; nothing while a figure it rests on
// is unknown.
std::optional<int32_t> pelmFullScale(const InstrumentRecord& r) {
    if (!r.ConnectionType) {
        return std::nullopt;
    }
    if (*r.ConnectionType == 1) {
        return 500;
    }
    if (*r.ConnectionType != 4) {
        return 1000;
    }
    if (!r.RatedKv) {
        return std::nullopt;
    }
    return mediumVoltageFullScale(*r.RatedKv);
}

std::optional<int32_t> pelmNominalPower(const InstrumentRecord& r) {
    if (!r.ConnectionType || !r.CtPrimary) {
        return std::nullopt;
    }
    switch (*r.ConnectionType) {
        case 0:
        case 2:
        case 3:
            return apparentPower(*r.CtPrimary, 1000);
        case 1:
            return RoundHalfEvenTo<int32_t>(*r.CtPrimary * 500.0 / 1000.0);
        case 4:
            if (const std::optional<int32_t> scale = pelmFullScale(r)) {
                return apparentPower(*r.CtPrimary, *scale);
            }
            return std::nullopt;
        default:
            // A type the program does not know: the nominal power it had stands.
            return r.NominalPower;
    }
}

void nominalPelm(int16_t slot) {
    LeggoDev_TA(slot);
    LeggoDev_TipoConnessione(slot);
    LeggoDev_TV(slot);
    LeggoDev_FlagSetpoint(slot);
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    r.VoltageFullScale = pelmFullScale(r);
    r.NominalPower = pelmNominalPower(r);
    if (slot == CurrentInstrument.Slot) {
        CurrentInstrument.PhaseNeutral = r.ConnectionType == 1 || r.ConnectionType == 3;
    }
}

// The CT's figures of a Tarv or Nesk into d, read in step. Only the group's own figures are kept:
// the rest of the record may have moved meanwhile.
void ctInStep(int16_t slot, uint8_t family, FamilyData& d) {
    if (const auto ct = readGroupInStep(d, [&](FamilyData& t) { readCt(slot, family, t); })) {
        d.CtPrimary = ct->CtPrimary;
        d.CtSecondary = ct->CtSecondary;
        d.CtRatio = ct->CtRatio;
        d.CtPrimary2 = ct->CtPrimary2;
    }
}

// The voltage's figures likewise.
void voltageInStep(int16_t slot, uint8_t family, FamilyData& d) {
    if (const auto v = readGroupInStep(d, [&](FamilyData& t) { readVoltage(slot, family, t); })) {
        d.RatedVoltage = v->RatedVoltage;
        d.RatedVoltage2 = v->RatedVoltage2;
        d.VtUsed = v->VtUsed;
        d.VtPrimary = v->VtPrimary;
        d.VtSecondary = v->VtSecondary;
        d.VtRatio = v->VtRatio;
        d.Vt2Primary = v->Vt2Primary;
        d.Vt2Secondary = v->Vt2Secondary;
        d.Vt2Ratio = v->Vt2Ratio;
    }
}

void nominalFamily(int16_t slot, uint8_t family) {
    FamilyData scratch;
    FamilyData& d = recordFor(slot, family, scratch);
    ctInStep(slot, family, d);
    voltageInStep(slot, family, d);
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    // The family record holds 0 for a figure no read brought: no CT and no rated voltage is 0.
    const int32_t ct = family == Tarv && d.CtPrimary2 > 0 ? d.CtPrimary2 : d.CtPrimary;
    r.CtPrimary = ct > 0 ? std::optional<int32_t>(ct) : std::nullopt;
    const int32_t scale = d.RatedVoltage2 > 99 ? d.RatedVoltage2 : d.RatedVoltage;
    r.VoltageFullScale = scale > 0 ? std::optional<int32_t>(scale) : std::nullopt;
    // The step powers are summed by the current instrument's poll cycle only; another slot, and
    // the current one until its first weighing round has closed since it came on line, keep
    // the nominal power they had.
    if (slot == CurrentInstrument.Slot && d.TotalKvarKnown) {
        r.NominalPower = RoundHalfEvenTo<int32_t>(d.TotalKvar);
    }
}

}  // namespace

int32_t RapportoTrasformazione(int32_t primary, int32_t secondary) {
    if (secondary == 0) {
        return 0;
    }
    return RoundHalfEvenTo<int32_t>(static_cast<double>(primary) / secondary);
}

std::optional<double> LeggoParametroDi(int16_t slot, uint8_t menu, uint8_t submenu,
                                       uint8_t parameter, int count, bool signedValue) {
    const auto select = [&] {
        return query(slot, kWrite, kWindowMenu, menu) &&
               (submenu == 0 || query(slot, kWrite, kWindowSubmenu, submenu)) &&
               query(slot, kWrite, kWindowParameter, parameter);
    };
    if (!ReadWindowValue(select, [&] { return query(slot, kRead, kWindowValue, count); })) {
        return std::nullopt;
    }
    if (signedValue) {
        return RxValoreFormato(kFirstData, count, familyOf(slot));
    }
    return RxValore(kFirstData, count);
}

void CalcolaNominali(int16_t slot) {
    const uint8_t family = familyOf(slot);
    if (IsPelmFamily(family)) {
        nominalPelm(slot);
    } else if (family == Tarv || family == Nesk) {
        nominalFamily(slot, family);
    }
}

void LeggoDev_TA(int16_t slot) {
    const uint8_t family = familyOf(slot);
    if (IsPelmFamily(family)) {
        InstrumentTable[static_cast<size_t>(slot)].CtPrimary = readWordInStep(slot, 0x2014);
        return;
    }
    FamilyData scratch;
    ctInStep(slot, family, recordFor(slot, family, scratch));
}

void LeggoDev_TV(int16_t slot) {
    const uint8_t family = familyOf(slot);
    if (IsPelmFamily(family)) {
        const std::optional<int32_t> tenths = readWordInStep(slot, 0x2028);
        InstrumentTable[static_cast<size_t>(slot)].RatedKv =
            tenths ? std::optional<float>(static_cast<float>(*tenths) / 10.0F) : std::nullopt;
        return;
    }
    FamilyData scratch;
    voltageInStep(slot, family, recordFor(slot, family, scratch));
}

void LeggoDev_TipoConnessione(int16_t slot) {
    if (!validSlot(slot)) {
        return;
    }
    const std::optional<int32_t> type = readWordInStep(slot, 0x200E);
    InstrumentTable[static_cast<size_t>(slot)].ConnectionType =
        type ? std::optional<int16_t>(RoundHalfEvenTo<int16_t>(*type)) : std::nullopt;
}

void LeggoDev_FlagSetpoint(int16_t slot) {
    if (!validSlot(slot)) {
        return;
    }
    InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    const std::optional<int32_t> flags = readWordInStep(slot, 0x2013);
    if (!flags) {
        r.VoltageWaveShift.reset();
        r.CapSetpointLocked.reset();
        return;
    }
    r.VoltageWaveShift = (*flags & 0x01) != 0;
    r.CapSetpointLocked = (*flags & 0x02) != 0;
}

void ScalaTensione(int16_t slot) {
    if (!validSlot(slot)) {
        return;
    }
    const InstrumentRecord& r = InstrumentTable[static_cast<size_t>(slot)];
    const bool kilovolts = r.ConnectionType == 4;
    frmMain& window = MainWindow();
    for (int k = 0; k <= 5; ++k) {
        // No marks on a scale no read brought.
        if (!r.VoltageFullScale) {
            window.labVsca(k)->setText(QString());
            continue;
        }
        const double scale = *r.VoltageFullScale;
        const QString text = kilovolts ? FormatNumber(scale / 5000.0 * k, QStringLiteral("0.0\\k"))
                                       : FormatNumber(scale / 5.0 * k, QStringLiteral("#0"));
        window.labVsca(k)->setText(text);
    }
}

}  // namespace pelm
