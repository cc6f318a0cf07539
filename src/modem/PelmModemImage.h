#pragma once

#include <QString>

#include "state/ControllerIdentity.h"

namespace pelm {

// The Pelm device-side modem parameter image: 240 bytes in registers 0x1100 up, one byte in
// the low byte of each register (ModemState.PelmMdmImage).

// Image offsets and widths of the text fields.
struct ImageField {
    int offset;
    int width;
};
inline constexpr ImageField kImageId{0, 30};
inline constexpr ImageField kImageInit{30, 10};
inline constexpr ImageField kImagePcPhone{40, 15};
inline constexpr ImageField kImageSms1{55, 15};
inline constexpr ImageField kImageEmail{70, 50};
inline constexpr ImageField kImageOwnPhone{140, 15};
inline constexpr ImageField kImageEmailPrefix{155, 15};
inline constexpr ImageField kImageEmailPhone{170, 15};
inline constexpr ImageField kImageSms2{185, 15};
inline constexpr ImageField kImageSms3{200, 15};
inline constexpr ImageField kImageSmsPassword{215, 10};

inline constexpr int kImageFlagsB = 120;
inline constexpr int kImageFlagsA = 121;
inline constexpr int kImageAlarmDelay = 122;
inline constexpr int kImageAttempts = 124;
inline constexpr int kImageInterval = 126;
inline constexpr int kImageLanguage = 128;
inline constexpr int kImageHour = 130;
inline constexpr int kImageMinute = 132;

// Reads the whole image in eight blocks of 30 registers; stops at the first failed request. A
// block whose answer proved another request's is read again once the link is quiet; out of step
// again, it gets back what it held and the read fails. True (and QueryOk true) when all eight
// stand.
[[nodiscard]] bool ReadPelmModemImage();

// Reads only the caller's identification and phone number from the current instrument (two
// requests), into ModemState.CallerId and CallerPhone; the image and its window are not
// touched. False (QueryOk false) when a request failed, or when a field's answer proved another
// request's twice.
[[nodiscard]] bool ReadCallerIdentity();

// An image field as shown: empty when erased (every byte 0xFF); otherwise bytes below 32
// become blanks, and the result is trimmed.
[[nodiscard]] QString ImageToText(ImageField field);

// Puts a text into an image field: trimmed, padded with blanks and cut to the width.
void TextToImage(const QString& text, ImageField field);

// Reads the image of the current instrument; on success fills the Pelm modem window when it
// is loaded and takes the caller's identification and phone number from it. A read that
// breaks off is told to the operator, as the Tarv's page read tells it.
void LeggoDev_ParamModem();

// The controller whose image the last complete read brought (none before a read): only into
// that controller may the image be written back.
[[nodiscard]] ControllerIdentity PelmImageReadFrom();

// Forgets the image (every byte 0) and the controller it came from.
void ClearPelmModemImage();

// Writes image offsets 0 to 229 in 23 blocks of 10 registers; stops at the first failure.
// Answers the blocks the controller took, in order: 23 when it took them all.
[[nodiscard]] int WritePelmModemImage();
inline constexpr int kPelmImageWriteBlocks = 23;

// Collects the Pelm modem window into the image and writes it to the controller it was read
// from, with the user logged in; into any other controller it is refused with a message. Only after
// every block was written is the store command sent, and only after the store succeeded is the
// instrument rebooted (off a modem connection). A block or the store that fails ends the write
// and is told to the operator with what the controller holds: the blocks it took, neither
// stored nor restarted.
void ScrivoDev_ParamModem(bool write);

}  // namespace pelm
