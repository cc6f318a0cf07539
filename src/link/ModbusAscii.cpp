/*
 * Encodes request bytes as Modbus ASCII text, and decodes a received ASCII frame standing in RxBuf
 * back into bytes in place. MakeAsciiFrame hex-encodes each byte and appends an LRC that brings
 * the byte sum to zero modulo 256. CheckAsciiFrame first checks the frame's shape through
 * wellFormed, then decodes the pairs and needs the decoded bytes, LRC included, to sum to zero.
 * Each fault beeps through prompts().
 */
#include "link/ModbusAscii.h"

#include "base/Prompts.h"
#include "link/LinkBuffers.h"

namespace pelm {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of one hexadecimal digit, or -1.
int hexValue(quint8 c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// ":" + at least three pairs (address, function, LRC) + CR LF.
constexpr int kShortestFrame = 9;

bool wellFormed(int n) {
    // A sound frame is ":" plus whole pairs plus CR LF, so its length is odd (9 = 1 + 6 + 2); an
    // even length means a half pair.
    if (n < kShortestFrame || n > kFrameBufferSize || n % 2 == 0) {
        return false;
    }
    if (RxBuf[0] != ':' || RxBuf[n - 2] != '\r' || RxBuf[n - 1] != '\n') {
        return false;
    }
    for (int i = 1; i < n - 2; ++i) {
        if (hexValue(RxBuf[i]) < 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString MakeAsciiFrame(const quint8* bytes, int n) {
    QString text;
    text.reserve(2 * n + 5);
    text.append(QLatin1Char(':'));
    unsigned sum = 0;
    for (int i = 0; i < n; ++i) {
        text.append(QLatin1Char(kHexDigits[bytes[i] >> 4]));
        text.append(QLatin1Char(kHexDigits[bytes[i] & 0x0F]));
        sum += bytes[i];
    }
    // Worked case: bytes 0x01, 0x03 sum to 4, so the LRC is 252 (0xFC); the outer modulo turns a
    // zero sum into 0, not 256.
    const unsigned lrc = (256U - (sum % 256U)) % 256U;
    text.append(QLatin1Char(kHexDigits[lrc >> 4]));
    text.append(QLatin1Char(kHexDigits[lrc & 0x0F]));
    text.append(QLatin1String("\r\n"));
    return text;
}

bool CheckAsciiFrame(int n) {
    if (!wellFormed(n)) {
        prompts().beep();
        return false;
    }
    unsigned sum = 0;
    for (int i = 1; i <= n - 3; i += 2) {
        const auto v = static_cast<quint8>(hexValue(RxBuf[i]) * 16 + hexValue(RxBuf[i + 1]));
        // The write index (i - 1) / 2 stays behind the read index i (1 to 0, 3 to 1), so no pair
        // is overwritten before it is read.
        RxBuf[(i - 1) / 2] = v;
        sum += v;
    }
    // The LRC is included in the sum, so a sound frame totals a multiple of 256 (4 + 252 = 256).
    if (sum % 256U != 0) {
        prompts().beep();
        return false;
    }
    return true;
}

}  // namespace pelm
