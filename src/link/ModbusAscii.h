#pragma once

#include <QString>
#include <QtGlobal>

namespace pelm {

// Modbus ASCII framing, used over modems and the server connection.

// The ASCII text of the first n bytes (address, function, data): ":", two
// upper-case hexadecimal digits per byte, the LRC, CR LF. Its length is 2n + 5.
[[nodiscard]] QString MakeAsciiFrame(const quint8* bytes, int n);

// Decodes the n received characters standing in RxBuf (one code per byte) in
// place: the bytes, the LRC last, from index 0. True when the frame is sound:
// ":" first, CR LF last, hexadecimal pairs in between, at least address,
// function and LRC, and a zero sum. Any fault beeps once and answers false.
[[nodiscard]] bool CheckAsciiFrame(int n);

}  // namespace pelm
