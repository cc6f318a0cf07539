#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

#include "update/BootloaderMessages.h"
#include "update/FirmwareImage.h"
#include "update/LoaderDisplay.h"

namespace pelm {

// The download of a raw firmware image into a Tarv or Nesk controller's bootloader through the
// VU41 adapter: find and reset the adapter, see whether the controller runs its firmware and,
// if so, send it into its bootloader, prepare the adapter, the READY handshake and the start
// command, the name message and the flash erase, then the image in acknowledged 1024-byte
// pages. Every wait is on the clock seam and keeps window events running. The first failure
// ends the download; the bars and the trace show where.
class BootloaderDownload {
  public:
    BootloaderDownload(const LoaderDisplay& display, const FirmwareImage& image);

    // The whole sequence; error box 1 when the adapter is not there. True when every page was
    // acknowledged. A download that fails once the controller may have left its firmware (it was
    // sent the entry request, echoed or not, or its bootloader took the start command) leaves it
    // without a program:
    // the failing step's bar is red and a message tells the operator so and what to do.
    [[nodiscard]] bool Run();

    [[nodiscard]] bool Ricerca_USB();
    [[nodiscard]] bool Check_status_USB_Click();
    [[nodiscard]] bool Invia_Modbus_Boot(bool send);
    [[nodiscard]] bool Prepara_Bootloader();
    [[nodiscard]] bool Verifica_Connessione();
    [[nodiscard]] bool Invia_Nome_Cancella();
    [[nodiscard]] bool Invia_Pagine();
    void Reset_HID();

    [[nodiscard]] uint8_t blockCounter() const { return blockCounter_; }
    // The controller may no longer run the firmware it ran before: it took a new one, or was left
    // in its bootloader.
    [[nodiscard]] bool leftFirmware() const { return leftFirmware_; }

  private:
    void trace(const QString& text) const { Debug_Info(display_, text); }
    void bar(const LoaderBar& which, int percent) const { Update_bar(display_, percent, which); }
    [[nodiscard]] bool lastReplyIsAck(int length) const;
    // Runs the steps from the adapter's preparation on; false at the first that fails.
    [[nodiscard]] bool transfer();
    void tellLeftInBootloader() const;
    // Reads page p of the image (zeros past its end); false when the file cannot be read or
    // holds fewer bytes than the image's length, with the reason in why.
    [[nodiscard]] bool Make_1024(int page, QString& why);

    LoaderDisplay display_;
    FirmwareImage image_;
    uint8_t blockCounter_ = 0;
    bool leftFirmware_ = false;  // the controller runs its bootloader, not its firmware
    std::array<uint8_t, kPageSize> pageData_{};
};

}  // namespace pelm
