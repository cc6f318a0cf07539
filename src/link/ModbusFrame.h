#pragma once

#include <QString>
#include <QtGlobal>

namespace pelm {

// Results of Costruisci_Frame that are not a length: no frame was built and
// nothing may be sent.
inline constexpr qint16 kFrameRefused = -1;          // a count or value that does not fit
inline constexpr qint16 kFrameUnknownFunction = -2;  // none of 3, 4, 6, 7, 16, 17, 18

// Largest register counts whose request and reply fit the 257-byte buffers.
inline constexpr int kMaxReadRegistersRtu = 126;
inline constexpr int kMaxReadRegistersAscii = 61;
inline constexpr int kMaxWriteRegisters = 123;

// Builds the request of one transaction in TxBuf (RTU frame with CRC, or in
// ASCII framing the character codes of the ASCII text, see AsciiMode) and sets
// ExpectedLength. The frame carries (register - 1) modulo 65536 and the low 16
// bits of the count or value. Function 18 goes out as 17 with an 8-byte reply.
// Answers the number of bytes to send, or kFrameUnknownFunction, or
// kFrameRefused when a count or value cannot travel: a function-6 value outside
// -32768..65535, a read whose reply would not fit RxBuf, a function-16 count
// outside 1..123 (fewer in ASCII framing) or not matching WriteBuf.
[[nodiscard]] qint16 Costruisci_Frame(quint8 address, quint8 function, qint32 reg,
                                      qint32 countOrValue);

// WriteBuf := the text in Windows-1252, blank-filled to exactly width bytes
// (blanks first when rightAligned); a longer text is cut to width.
void Prepara_Stringa(const QString& text, quint8 width, bool rightAligned);

// WriteBuf := high and low byte of the low 16 bits of the first n values
// (n from 1 to 4; any other n leaves WriteBuf empty, which no write accepts).
void Prepara_Registri(quint8 n, qint32 first, qint32 second = 0, qint32 third = 0,
                      qint32 fourth = 0);

}  // namespace pelm
