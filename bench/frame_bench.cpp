// One request built and one 125-register reply checked and decoded per
// iteration: the link layer's work per poll, without the wire.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusFrame.h"
#include "link/ReplyDecoders.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"

namespace {

// Builds one canned Modbus reply to function 3, with 125 registers of patterned data and a valid
// CRC. BuildCheckAndDecode times, per pass, building a request, checking the CRC of the reply
// copied into the shared receive buffer and decoding every register. Crc255, Decode125 and Build
// time those steps one at a time. Decoding depends on the global current instrument being slot 1
// with device type 3, so each benchmark that decodes sets these first.
constexpr int kRegisters = 125;
// 1 address byte, 1 function byte, 1 count byte, 250 data bytes and 2 CRC bytes make 255.
constexpr int kReplyLength = 2 * kRegisters + 5;  // 255 bytes

std::array<quint8, kReplyLength> makeReply() {
    std::array<quint8, kReplyLength> reply{};
    reply[0] = 1;
    reply[1] = 3;
    // 125 registers is the largest Modbus read, and its 250-byte count still fits in one byte.
    reply[2] = 2 * kRegisters;
    for (int i = 0; i < 2 * kRegisters; ++i) {
        // The value is truncated to 8 bits; for example, i = 7 gives 270, which stores 14.
        reply[3 + i] = static_cast<quint8>(i * 37 + 11);
    }
    // The CRC covers the first 253 bytes and is stored low byte first.
    const quint16 crc = pelm::CRC16(kReplyLength - 2, reply.data());
    reply[kReplyLength - 2] = pelm::Byte_Basso(crc);
    reply[kReplyLength - 1] = pelm::Byte_Alto(crc);
    return reply;
}

void BuildCheckAndDecode(benchmark::State& state) {
    using namespace pelm;
    const std::array<quint8, kReplyLength> reply = makeReply();
    CurrentInstrument.Slot = 1;
    InstrumentTable[1].DeviceType = 3;
    AsciiMode = false;
    double sum = 0;
    for (auto _ : state) {
        // The arguments 1, 3 and 125 match the reply's first two bytes and its register count.
        const qint16 length = Costruisci_Frame(1, 3, 0x1001, kRegisters);
        benchmark::DoNotOptimize(length);
        std::copy(reply.begin(), reply.end(), RxBuf.begin());
        const quint16 crc = CRC16(kReplyLength - 2, RxBuf.data());
        if (Byte_Basso(crc) != RxBuf[kReplyLength - 2] ||
            Byte_Alto(crc) != RxBuf[kReplyLength - 1]) {
            state.SkipWithError("CRC mismatch");
            break;
        }
        for (int r = 0; r < kRegisters; ++r) {
            // Register r starts at byte 3 + 2r, after the 3-byte header; r = 124 gives 251, just
            // before the CRC at 253.
            sum += RxValoreFormato(3 + 2 * r, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    // One item is counted per iteration, that is per request and reply pair.
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames = request + 255-byte reply");
}
BENCHMARK(BuildCheckAndDecode);

}  // namespace

namespace {

void Crc255(benchmark::State& state) {
    const std::array<quint8, kReplyLength> reply = makeReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelm::CRC16(kReplyLength - 2, reply.data()));
    }
}
BENCHMARK(Crc255);

void Decode125(benchmark::State& state) {
    using namespace pelm;
    const std::array<quint8, kReplyLength> reply = makeReply();
    // The reply is copied once, outside the loop, because only decoding is timed here.
    std::copy(reply.begin(), reply.end(), RxBuf.begin());
    CurrentInstrument.Slot = 1;
    InstrumentTable[1].DeviceType = 3;
    for (auto _ : state) {
        // The sum restarts in each pass, unlike the running sum in BuildCheckAndDecode.
        double sum = 0;
        for (int r = 0; r < kRegisters; ++r) {
            sum += RxValoreFormato(3 + 2 * r, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Decode125);

void Build(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(pelm::Costruisci_Frame(1, 3, 0x1001, kRegisters));
    }
}
BENCHMARK(Build);

}  // namespace
