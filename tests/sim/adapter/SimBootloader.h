#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/adapter/SimVu41.h"

namespace pelm::sim {

// The bootloader of a Tarv or Nesk controller behind the simulated VU41 adapter. A controller
// running its firmware makes the adapter auto-repeat (mode 2 after a reset) and answers the
// bootloader-entry write with its Modbus echo; in its bootloader it acknowledges "READY" and
// "DOWNLOAD_FW" with 0x06, then takes the name message (block 0) and, once its flash is erased,
// the pages in block order, each checked by start byte, block number, complement and checksum
// and acknowledged with 0x06 (0x15 for a bad one). A silent answer costs the adapter's time-out
// on the clock seam. Installs itself as the adapter's handler.
class SimBootloader {
  public:
    enum class Stage { Running, Bootloader, Started, Erasing };

    // The entry write that this controller's firmware knows.
    static constexpr uint16_t kEntryRegister = 0x2FFE;
    static constexpr uint16_t kEntryKey = 0xB007;
    static constexpr uint8_t kNak = 0x15;
    static constexpr int kEraseMs = 9000;

    explicit SimBootloader(SimVu41& adapter, bool running = true);

    // A running controller, or one switched off / without firmware (red lamp, already in its
    // bootloader).
    void setRunning(bool running);

    [[nodiscard]] Stage stage() const { return stage_; }

    // Fault knobs.
    int readyAcks = 20;           // "READY" rounds it acknowledges, the first ones
    bool echoEntry = true;        // answers the entry write with its echo
    uint8_t echoFunction = 0x06;  // function byte of that echo
    bool ackStart = true;         // acknowledges "DOWNLOAD_FW"
    std::optional<QByteArray> nameReply = QByteArray(1, '\x06');  // nullopt: silent
    int nakPage = -1;  // page (from 0) answered with pageReply instead of 0x06
    QByteArray pageReply = QByteArray(1, '\x15');
    // The length of the adapter's status reply once the entry write has been taken; -1: as it
    // was (a shorter one cannot be read).
    int statusLengthAfterEntry = -1;

    // What it saw.
    int entryRequests = 0;
    int readyCount = 0;
    QByteArray nameMessage;
    QString fileName;
    QString lengthText;
    std::vector<uint8_t> pageBlocks;  // block number of every page taken
    QByteArray received;              // page data in order
    int earlyPages = 0;               // pages that came before the erase was done
    int badPages = 0;

    // The image as the controller holds it: the received data cut to the announced length.
    [[nodiscard]] QByteArray image() const;

  private:
    std::optional<QByteArray> onBlock(const QByteArray& block, int timeoutMs);
    std::optional<QByteArray> onRunning(const QByteArray& block);
    std::optional<QByteArray> onName(const QByteArray& block);
    std::optional<QByteArray> onPage(const QByteArray& block);

    SimVu41& adapter_;
    Stage stage_ = Stage::Running;
    uint8_t nextBlock_ = 1;
    qint64 erasedAtMs_ = 0;
};

}  // namespace pelm::sim
