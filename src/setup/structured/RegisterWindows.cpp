/*
 * Works out how a parameter's value sits in the controller's registers: how many registers it
 * takes, the Nesk flat number that addresses it, which parameters are access codes or the
 * controller's own address, and the decoding of a structure-window descriptor. The register count
 * depends on the family of the current slot, looked up in the instrument table. Register bytes are
 * read high byte first.
 */
#include "setup/structured/RegisterWindows.h"

#include <array>

#include "setup/structured/ParamTree.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace pelm {
namespace {

// Reads four bytes from at, high byte first; at + 3 must lie inside d.
uint32_t be32(const QByteArray& d, int at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3]));
}

uint16_t be16(const QByteArray& d, int at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(d[at]) << 8) |
                                 static_cast<uint8_t>(d[at + 1]));
}

// The signed reading keeps negative limits: raw 0xFFFFFFFF gives -1, but 4294967295 for the
// address type.
double limit(const QByteArray& d, int at, bool isUnsigned) {
    const uint32_t raw = be32(d, at);
    return isUnsigned ? static_cast<double>(raw) : static_cast<double>(static_cast<int32_t>(raw));
}

}  // namespace

uint8_t NumeroRegistri(int m, int s, int p) {
    const TreeNode& n = ParamTree.node(m, s, p);
    switch (n.Type) {
        case ParTypeText6:
            return 3;
        case ParTypeText16:
            return 8;
        case ParTypeText20:
            return 10;
        case ParTypeIpAddress:
            return 2;
        default:
            break;
    }
    // A slot outside 1 to 32 counts as family 0, so a numeric parameter there gets 0 registers.
    const int slot = CurrentInstrument.Slot;
    const uint8_t family =
        slot >= 1 && slot <= 32 ? InstrumentTable[static_cast<size_t>(slot)].DeviceType : 0;
    if (family == 3) {
        // Example: a Max of 40000 takes 2 registers on a Tarv but only 1 on a Nesk.
        return n.Max >= 32768 ? 2 : 1;
    }
    if (family == 4) {
        return n.Max >= 65535 ? 2 : 1;
    }
    return 0;
}

int NeskFlatParameter(int m, int p) {
    struct Range {
        int offset;
        int count;
    };
    // Menu 1 holds flat numbers 1 to 20, menu 2 21 to 60, menu 3 61 to 104, menu 4 105 on.
    static constexpr std::array<Range, 4> kMenus{{{0, 20}, {20, 40}, {60, 44}, {104, kMaxParam}}};
    if (m < 1 || m > static_cast<int>(kMenus.size())) {
        return 0;
    }
    const Range& r = kMenus[static_cast<size_t>(m - 1)];
    // Example: m 3, p 5 gives 60 + 5 = 65; m 3, p 45 gives 0.
    return p >= 1 && p <= r.count ? r.offset + p : 0;
}

bool IsAccessCodeParameter(uint8_t deviceFamily, int m, int s, int p) {
    if (deviceFamily == 3) {
        return m == 15 && s == 0 && (p == 2 || p == 3);
    }
    if (deviceFamily == 4) {
        const int flat = NeskFlatParameter(m, p);
        return flat == 22 || flat == 23;
    }
    return false;
}

bool IsIdentityParameter(uint8_t deviceFamily, int m, int s, int p) {
    if (deviceFamily == 3) {
        return m == 5 && s == 0 && p == 1;
    }
    if (deviceFamily == 4) {
        // Only submenu 0 can hold the address, while the access-code test ignores s.
        const int flat = s == 0 ? NeskFlatParameter(m, p) : 0;
        return flat == 31;
    }
    return false;
}

ParameterDescriptor DecodeDescriptor(const QByteArray& data) {
    ParameterDescriptor d;
    // Data shorter than 22 bytes gives an all-zero descriptor.
    if (data.size() < 2 * kDescriptorRegisters) {
        return d;
    }
    // Byte layout: limits at 0, 4 and 8, type at 12, text id at 14, unit at 16, flags at 18,
    // access at 19, spare at 20, decimals at 21.
    d.Type = be16(data, 12);
    const bool isUnsigned = d.Type == ParTypeIpAddress;
    d.Min = limit(data, 0, isUnsigned);
    d.Max = limit(data, 4, isUnsigned);
    d.Default = limit(data, 8, isUnsigned);
    d.TextId = static_cast<int16_t>(be16(data, 14));
    d.Unit = static_cast<int16_t>(be16(data, 16));
    d.Bit7Flag = (static_cast<uint8_t>(data[18]) & 0x80) != 0;
    d.Access = static_cast<uint8_t>(data[19]);
    d.SpareByte = static_cast<uint8_t>(data[20]);
    d.Decimals = static_cast<uint8_t>(data[21]);
    return d;
}

}  // namespace pelm
