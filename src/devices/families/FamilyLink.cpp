/*
 * Sends one request to the current instrument's slot and decodes values from the reply it leaves,
 * counting items from the first data byte. It also holds the family test and the Tarv write gate
 * that the family readers check first, and the half-even scaling of raw integers.
 */
#include "devices/families/FamilyLink.h"

#include <cmath>

#include "base/Angles.h"
#include "base/DroppedWork.h"
#include "base/NumberText.h"
#include "link/ModBusQuery.h"
#include "link/ReplyDecoders.h"
#include "state/AccessFlags.h"
#include "state/CurrentDevice.h"
#include "state/CurrentInstrument.h"
#include "state/QueryOk.h"

namespace pelm {
namespace {

constexpr int kFirstData = 3;  // first data byte of a read reply in RxBuf

}  // namespace

bool CurrentFamilyIs(uint8_t family) {
    return CurrentDeviceType() == family;
}

bool TarvWindowWriteGoes(const QString& logName) {
    if (!CurrentFamilyIs(kTarvFamily) || !UserLogin) {
        return false;
    }
    return !WriteDroppedOffLine(logName);
}

bool FamilyQuery(int function, int32_t reg, double countOrValue) {
    // QueryOk is set as well as returned, so code that reads the shared flag later sees this
    // request's result.
    QueryOk = ModBusQuery(CurrentInstrument.Slot, function, reg, countOrValue);
    return QueryOk;
}

int32_t ReplySigned32(int item) {
    // A 32-bit item k starts 4k bytes past the first data byte, so item 1 is at byte 7; a 16-bit
    // item 1 is at byte 5.
    return static_cast<int32_t>(RxValoreFormato(kFirstData + 4 * item, 2));
}

int32_t ReplySigned16(int item) {
    return static_cast<int32_t>(RxValoreFormato(kFirstData + 2 * item, 1));
}

uint32_t ReplyUnsigned32(int item) {
    return static_cast<uint32_t>(RxValore(kFirstData + 4 * item, 2));
}

uint8_t ReplyHighByte(int item) {
    return static_cast<uint8_t>(RxValore(kFirstData + 2 * item, 0));
}

uint8_t ReplyLowByte(int item) {
    return static_cast<uint8_t>(RxValore(kFirstData + 2 * item + 1, 0));
}

float Scaled(int64_t value, int divisor, int decimals) {
    const double unit = std::pow(10.0, decimals);
    // value x 10^decimals / divisor is exact at the halves of the divisors used (10, 1000).
    const double shifted = static_cast<double>(value) * unit / divisor;
    // Example: Scaled(12345, 1000, 2) gives unit 100 and shifted 1234.5, which rounds to even as
    // 1234, so the result is 12.34.
    return static_cast<float>(static_cast<double>(RoundHalfEven(shifted)) / unit);
}

int16_t AngleOfCosPhi(double cosPhi) {
    return RoundHalfEvenTo<int16_t>(ArcCosDeg(cosPhi));
}

}  // namespace pelm
