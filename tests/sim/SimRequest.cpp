/*
 * Decodes and builds the Modbus request and reply frames of the simulator, in RTU framing with a
 * CRC or ASCII framing with an LRC. decodeRequest strips the framing and checksum, and decodeBody
 * then fills in the address, function, register (wire number plus 1), count and function-16 data.
 * The checksum and length results are recorded rather than used to reject the frame. encodeRequest
 * builds frames as the program does, frameReply frames a reply body, and spoilChecksum corrupts a
 * framed reply.
 */
#include "sim/SimRequest.h"

#include <cctype>

#include "link/Crc16.h"
#include "link/ModbusAscii.h"

namespace pelm::sim {

namespace {

const quint8* data(const QByteArray& bytes) {
    return reinterpret_cast<const quint8*>(bytes.constData());
}

quint16 crcOf(const QByteArray& bytes, int n) {
    return CRC16(n, data(bytes));
}

// The bytes of an ASCII frame, its LRC last, when the frame is sound. The link's
// own checker works on the program's reply buffer and beeps; the simulator runs
// inside the program's tests and must touch neither.
bool decodeAscii(const QByteArray& frame, QByteArray& bytes) {
    // A colon, an even number of hex digits and CR LF make an odd total: 1 + 2k + 2. An even size
    // cannot hold whole bytes.
    if (!frame.startsWith(':') || !frame.endsWith("\r\n") || frame.size() % 2 == 0) {
        return false;
    }
    const QByteArray digits = frame.mid(1, frame.size() - 3);
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    bytes = QByteArray::fromHex(digits);
    quint8 sum = 0;
    for (const char b : bytes) {
        sum = static_cast<quint8>(sum + static_cast<quint8>(b));
    }
    // The LRC makes all bytes, itself included, sum to 0 modulo 256. Address, function and LRC
    // make the minimum of 3.
    return bytes.size() >= 3 && sum == 0;
}

bool rtuCrcOk(const QByteArray& frame) {
    const int n = static_cast<int>(frame.size());
    // At least address, function and two CRC bytes.
    if (n < 4) {
        return false;
    }
    return CrcMatches(n, reinterpret_cast<const quint8*>(frame.constData()));
}

quint16 word(const QByteArray& b, int i) {
    return static_cast<quint16>((static_cast<quint8>(b[i]) << 8) | static_cast<quint8>(b[i + 1]));
}

// Address, function and the fields of the body (no checksum).
void decodeBody(const QByteArray& body, SimRequest& r) {
    const int n = static_cast<int>(body.size());
    if (n >= 1) {
        r.address = static_cast<quint8>(body[0]);
    }
    if (n < 2) {
        return;
    }
    r.function = static_cast<quint8>(body[1]);
    switch (r.function) {
        case 3:
        case 4:
        case 6:
            // Functions 3, 4 and 6 have exactly six body bytes. Function 16 adds a byte count and
            // that many data bytes, so writing two registers (count byte 4) gives 11.
            r.complete = n == 6;
            break;
        case 16:
            r.complete = n >= 7 && n == 7 + static_cast<quint8>(body[6]);
            break;
        default:
            // Any other function is complete only as address and function alone, and no register
            // fields are read.
            r.complete = n == 2;
            return;
    }
    if (n < 6) {
        return;
    }
    // The wire carries the register minus 1, so wire 0 decodes as register 1.
    r.reg = (word(body, 2) + 1) & 0xFFFF;
    r.count = word(body, 4);
    if (r.function == 16 && n > 7) {
        r.data = body.mid(7);
    }
}

}  // namespace

QString SimRequest::trace() const {
    return QStringLiteral("%1.%2.%3.%4").arg(address).arg(function).arg(reg).arg(count);
}

SimRequest decodeRequest(const QByteArray& frame) {
    SimRequest r;
    r.raw = frame;
    r.ascii = frame.startsWith(':');
    QByteArray body;
    if (r.ascii) {
        QByteArray decoded;
        // When the framing or hex check fails, decoded stays empty and the request keeps address
        // -1. An LRC mismatch alone still leaves the bytes to decode.
        r.checksumOk = decodeAscii(frame, decoded);
        body = decoded.left(decoded.size() - 1);  // the LRC
    } else {
        r.checksumOk = rtuCrcOk(frame);
        body = frame.left(frame.size() - 2);
    }
    decodeBody(body, r);
    return r;
}

QByteArray encodeRequest(int address, int function, int reg, int countOrValue,
                         const QByteArray& data, bool ascii) {
    QByteArray body;
    body.append(static_cast<char>(address));
    body.append(static_cast<char>(function == 18 ? 17 : function));
    switch (function) {
        case 3:
        case 4:
        case 6:
        case 16: {
            // Register numbers count from 1, so register 0 wraps to wire 0xFFFF.
            const auto wire = static_cast<quint16>((reg - 1) & 0xFFFF);
            const auto field = static_cast<quint16>(countOrValue & 0xFFFF);
            body.append(static_cast<char>(wire >> 8));
            body.append(static_cast<char>(wire & 0xFF));
            body.append(static_cast<char>(field >> 8));
            body.append(static_cast<char>(field & 0xFF));
            if (function == 16) {
                body.append(static_cast<char>(data.size()));
                body.append(data);
            }
            break;
        }
        default:
            break;
    }
    return frameReply(body, ascii);
}

QByteArray frameReply(const QByteArray& body, bool ascii) {
    if (ascii) {
        return MakeAsciiFrame(data(body), static_cast<int>(body.size())).toLatin1();
    }
    const quint16 crc = crcOf(body, static_cast<int>(body.size()));
    QByteArray frame = body;
    // RTU sends the CRC low byte first.
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

QByteArray spoilChecksum(QByteArray frame, bool ascii) {
    if (frame.isEmpty()) {
        return frame;
    }
    if (!ascii) {
        // XOR with 0x5A always changes the last CRC byte.
        frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x5A);
        return frame;
    }
    // The last LRC digit stands before CR LF.
    const qsizetype i = frame.size() - 3;
    if (i > 0) {
        // A '0' becomes '1' and any other digit becomes '0', so the LRC always changes.
        frame[i] = frame[i] == '0' ? '1' : '0';
    }
    return frame;
}

}  // namespace pelm::sim
