#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace pelm {

// The shared buffers and flags of the Modbus layer: one request and one reply
// at a time, for the whole program.

inline constexpr int kFrameBufferSize = 257;
using FrameBuffer = std::array<quint8, kFrameBufferSize>;

// The request of the last transaction as it went out: the RTU frame with its
// CRC, or in ASCII framing the character codes of the ASCII text.
extern FrameBuffer TxBuf;

// The reply of the last transaction: address, function, byte count, data (high
// byte first). Valid only after a successful request.
extern FrameBuffer RxBuf;

// The data bytes of the next function-16 request (see Prepara_Stringa and
// Prepara_Registri).
extern std::vector<quint8> WriteBuf;

// The reply length the transaction waits for; 255 while a request is built.
extern qint16 ExpectedLength;

// The length of the ASCII request text (ASCII framing only).
extern qint16 RequestLength;

// The ASCII form of the last request (ASCII framing only).
extern QString AsciiRequest;

// The last request as it was written to the serial port or the TCP socket, and the bytes of
// the last reply there as they came in, before the check copies them into RxBuf.
extern QByteArray LinkSent;
extern QByteArray LinkReceived;

// Modbus ASCII framing for the request under way (modem or server connection).
extern bool AsciiMode;

// The first byte of the last sign-and-flags or family-formatted value decoded,
// bit 7 cleared.
extern quint8 RxFlagBits;

// The two bytes of the last value split by DividiWord.
extern quint8 WordHigh;
extern quint8 WordLow;

// Overwrites with zeros every copy of the last request and reply that the program holds: the
// request, the reply, the data of the next write, the ASCII text, the serial and TCP links' sent
// and received bytes, the adapter's reports (written, read, last input) and its reply
// (UsbReplyBuf), and the decoder's bytes taken from the last reply. Called after a transfer that
// carried a password or an access code, so that none stays behind. What the port, the socket and
// the system hold in their own buffers is out of reach.
void WipeLinkBuffers();

// Overwrites the bytes of an array with zeros where they are, then empties it.
void WipeBytes(QByteArray& bytes);

}  // namespace pelm
