/*
 * Builds one Modbus request in TxBuf. Costruisci_Frame writes the address and function, and
 * fillBody adds the register and count fields and sets ExpectedLength by function. The result then
 * gets either an RTU CRC or is replaced by the character codes of the ASCII text from
 * MakeAsciiFrame, kept in AsciiRequest and RequestLength. Function 16 takes its data from
 * WriteBuf, so Prepara_Stringa or Prepara_Registri must fill WriteBuf before the frame is built.
 */
#include "link/ModbusFrame.h"

#include <QByteArray>

#include <algorithm>

#include "base/Cp1252.h"
#include "link/Crc16.h"
#include "link/LinkBuffers.h"
#include "link/ModbusAscii.h"

namespace pelm {
namespace {

// Bytes of an ASCII text: 2 per frame byte + ":" + LRC + CR LF.
constexpr int asciiLength(int frameBytes) {
    return 2 * frameBytes + 5;
}

void put16(int at, qint32 value) {
    TxBuf[at] = Byte_Alto(value);
    TxBuf[at + 1] = Byte_Basso(value);
}

bool readFits(qint32 count) {
    const int limit = AsciiMode ? kMaxReadRegistersAscii : kMaxReadRegistersRtu;
    return count >= 0 && count <= limit;
}

bool writeFits(qint32 count) {
    if (count < 1 || count > kMaxWriteRegisters) {
        return false;
    }
    if (WriteBuf.size() != static_cast<size_t>(2 * count)) {
        return false;
    }
    // In ASCII framing the whole text must fit the frame buffer: count 10 gives 7 + 20 = 27 bytes,
    // hence 59 characters.
    return !AsciiMode || asciiLength(7 + 2 * count) <= kFrameBufferSize;
}

// Fills TxBuf from index 2 for the function; answers the bytes before the CRC,
// or a refusal.
qint16 fillBody(quint8 function, qint32 reg, qint32 countOrValue) {
    switch (function) {
        case 3:
        case 4:
            if (!readFits(countOrValue)) {
                return kFrameRefused;
            }
            put16(2, reg - 1);
            put16(4, countOrValue);
            // Reply of a read: address, function, byte count, two bytes per register, CRC; count
            // 10 expects 25 bytes.
            ExpectedLength = static_cast<qint16>(2 * countOrValue + 5);
            return 6;
        case 6:
            // Both signed and unsigned 16-bit values are taken; only the low 16 bits travel.
            if (countOrValue < -32768 || countOrValue > 65535) {
                return kFrameRefused;
            }
            put16(2, reg - 1);
            put16(4, countOrValue);
            ExpectedLength = 8;
            return 6;
        case 7:
            ExpectedLength = 5;
            return 2;
        case 16:
            if (!writeFits(countOrValue)) {
                return kFrameRefused;
            }
            put16(2, reg - 1);
            put16(4, countOrValue);
            // The byte count is twice the low count byte; writeFits has already capped the count
            // at 123, so 246 still fits one byte.
            TxBuf[6] = static_cast<quint8>(2 * TxBuf[5]);
            std::copy(WriteBuf.begin(), WriteBuf.end(), TxBuf.begin() + 7);
            ExpectedLength = 8;
            // Seven header bytes (address, function, register, count, byte count) come before the
            // data.
            return static_cast<qint16>(7 + WriteBuf.size());
        case 17:
            ExpectedLength = 9;
            return 2;
        case 18:
            // Function 18 goes out as 17 but expects the fixed 8-byte identification reply.
            TxBuf[1] = 17;
            ExpectedLength = 8;
            return 2;
        default:
            return kFrameUnknownFunction;
    }
}

}  // namespace

qint16 Costruisci_Frame(quint8 address, quint8 function, qint32 reg, qint32 countOrValue) {
    TxBuf[0] = address;
    TxBuf[1] = function;
    // Set before the fill and again on refusal, so a refused build never leaves a length from a
    // partial fill.
    ExpectedLength = 255;
    const qint16 body = fillBody(function, reg, countOrValue);
    if (body < 0) {
        ExpectedLength = 255;
        return body;
    }
    if (!AsciiMode) {
        const quint16 crc = CRC16(body, TxBuf.data());
        // The RTU CRC goes low byte first.
        TxBuf[body] = Byte_Basso(crc);
        TxBuf[body + 1] = Byte_Alto(crc);
        return static_cast<qint16>(body + 2);
    }
    AsciiRequest = MakeAsciiFrame(TxBuf.data(), body);
    RequestLength = static_cast<qint16>(AsciiRequest.size());
    // Each character of the ASCII text is below 128, so its code fits one byte of TxBuf.
    for (int i = 0; i < RequestLength; ++i) {
        TxBuf[i] = static_cast<quint8>(AsciiRequest.at(i).unicode());
    }
    // 9 is the shortest frame CheckAsciiFrame accepts.
    ExpectedLength = 9;
    return RequestLength;
}

void Prepara_Stringa(const QString& text, quint8 width, bool rightAligned) {
    QByteArray bytes = toCp1252(text).left(width);
    // left(width) keeps the text at most width bytes, so the blank count is never negative: width
    // 5 and "AB" give "AB   " or "   AB".
    const QByteArray blanks(width - bytes.size(), ' ');
    bytes = rightAligned ? blanks + bytes : bytes + blanks;
    WriteBuf.assign(bytes.begin(), bytes.end());
}

void Prepara_Registri(quint8 n, qint32 first, qint32 second, qint32 third, qint32 fourth) {
    WriteBuf.clear();
    // An empty WriteBuf makes writeFits refuse any function-16 build.
    if (n < 1 || n > 4) {
        return;
    }
    const qint32 values[4] = {first, second, third, fourth};
    for (int i = 0; i < n; ++i) {
        WriteBuf.push_back(Byte_Alto(values[i]));
        WriteBuf.push_back(Byte_Basso(values[i]));
    }
}

}  // namespace pelm
