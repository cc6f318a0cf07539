#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace pelm::sim {

// One request frame as the simulator received it, recorded for the tests.
struct SimRequest {
    qint64 timeMs = 0;        // the program clock's monotonic time at arrival
    int address = -1;         // slave address; -1 when the frame is too short to tell
    int function = -1;        // function byte on the wire (the program's "18" goes out as 17)
    int reg = 0;              // register number as the program counts it (wire address + 1),
                              // 0 for functions without a register
    int count = 0;            // register count (3, 4, 16) or the value written (6)
    QByteArray data;          // function 16: the data bytes
    QByteArray raw;           // the frame as it arrived (RTU bytes or ASCII characters)
    bool ascii = false;       // Modbus ASCII framing
    bool checksumOk = false;  // CRC (RTU) or LRC (ASCII) right
    bool complete = false;    // the frame has the length its function asks for
    QByteArray reply;         // every byte sent back, all pieces; empty when silent

    // "address.function.register.count", the form of the program's failure trace.
    [[nodiscard]] QString trace() const;
};

// A request frame built as the program builds it: register numbers counted
// from 1 (the frame carries the number minus 1), count or value in 16 bits, the
// function-16 data appended, "18" sent as function 17; the CRC in RTU framing,
// the ASCII text with its LRC when ascii is true.
[[nodiscard]] QByteArray encodeRequest(int address, int function, int reg = 0, int countOrValue = 0,
                                       const QByteArray& data = {}, bool ascii = false);

// Decodes a whole request frame, RTU or (starting with ':') ASCII.
[[nodiscard]] SimRequest decodeRequest(const QByteArray& frame);

// The reply frame for a reply body (address, function, data): the CRC appended
// in RTU framing, the ASCII text with its LRC in ASCII framing.
[[nodiscard]] QByteArray frameReply(const QByteArray& body, bool ascii);

// Spoils the checksum of a frame built by frameReply.
[[nodiscard]] QByteArray spoilChecksum(QByteArray frame, bool ascii);

}  // namespace pelm::sim
