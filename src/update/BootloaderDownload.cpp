/*
 * Drives a firmware download to a controller through a USB adapter, in a fixed order: find and
 * reset the adapter, poll its status, optionally send the bootloader entry request, switch the
 * adapter to virtual COM mode, confirm the bootloader with a READY handshake and DOWNLOAD_FW, send
 * the file name so the flash is erased, then send the image page by page. Each stage fills one
 * progress bar of display_ and marks it green or red. Replies are read through Read_USB and
 * Status_USB into UsbReplyBuf and UsbAdapterStatus, and the helpers inspect those afterwards.
 * blockCounter_, pageData_ and leftFirmware_ carry state between stages.
 */
#include "update/BootloaderDownload.h"

#include <QFile>

#include <algorithm>
#include <span>

#include "base/EventPump.h"
#include "base/Prompts.h"
#include "base/RegularFile.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "texts/Texts.h"

namespace pelm {
namespace {

constexpr const char* kLine22 = "----------------------";
constexpr const char* kLine27 = "---------------------------";
// With 46 attempts the Adapter bar rises as 2*i+5, from 5 up to 95.
constexpr int kStatusAttempts = 46;
constexpr int kReadyRounds = 20;
// At least 16 of the 20 READY rounds must be acknowledged before DOWNLOAD_FW is sent.
constexpr int kReadyAcksNeeded = 16;
constexpr int kNameReplyTries = 10;
// This mode value is sent in Prepara_Bootloader and must then be read back both as ModeArg and as
// Mode.
constexpr uint8_t kModeVirtualCom = 6;
// Replies normally get 5000 ms; during the READY rounds the timeout drops to 100 ms, so each
// missing reply costs little.
constexpr int32_t kReplyTimeoutMs = 5000;
constexpr int32_t kReadyTimeoutMs = 100;
constexpr int32_t kParam4 = 20;
constexpr int kLeftInBootloaderText = 9621;

// A non-owning view of the array's bytes; it is valid only while the QByteArray lives and is
// unchanged.
std::span<const uint8_t> bytesOf(const QByteArray& a) {
    return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<std::size_t>(a.size())};
}

void send(const QByteArray& block) {
    Send_USB(static_cast<int16_t>(block.size()), bytesOf(block));
}

// Mode 0 has its own text; a mode that UsbModeName leaves empty is traced as "NON DEFINITO".
QString statusLine(uint8_t mode) {
    if (mode == 0) {
        return QStringLiteral("status: CHECK_CONNECTION_TX ");
    }
    const QString name = UsbModeName(mode);
    return QStringLiteral("status: ") + (name.isEmpty() ? QStringLiteral("NON DEFINITO") : name);
}

}  // namespace

BootloaderDownload::BootloaderDownload(const LoaderDisplay& display, const FirmwareImage& image)
    : display_(display), image_(image) {}

// Inspects the buffer of the most recent read, so call it only right after the Read_USB that gave
// length.
bool BootloaderDownload::lastReplyIsAck(int length) const {
    return IsAck(length, UsbReplyBuf);
}

// If no adapter is found, the error is handled through Gestione_errore(1) and nothing else is
// attempted. The entry request is only sent when the status poll found the controller running.
bool BootloaderDownload::Run() {
    if (!Ricerca_USB()) {
        Gestione_errore(1);
        return false;
    }
    const bool running = Check_status_USB_Click();
    // A running controller that was sent the entry write may have left its firmware even when
    // its echo never came back (lost on the way, or the controller restarted before sending
    // it): from here on a failure may leave it in its bootloader, and the operator is told.
    (void)Invia_Modbus_Boot(running);
    leftFirmware_ = running;
    if (transfer()) {
        return true;
    }
    if (leftFirmware_) {
        tellLeftInBootloader();
    }
    return false;
}

// Prepara_Bootloader paints no bar of its own, so its failure is shown here on the Connection bar.
// The && ensures pages are only sent after the name was accepted and the flash erased.
bool BootloaderDownload::transfer() {
    if (!Prepara_Bootloader()) {
        // The adapter's refusal would otherwise show nowhere but in the trace.
        bar(display_.Connection, 100);
        SetBarColor(display_.Connection, kBarRed);
        return false;
    }
    if (!Verifica_Connessione()) {
        return false;
    }
    // The bootloader took the start command: whatever follows, the firmware is not running.
    leftFirmware_ = true;
    return Invia_Nome_Cancella() && Invia_Pagine();
}

void BootloaderDownload::tellLeftInBootloader() const {
    trace(QStringLiteral("ERRORE: il dispositivo resta nel boot loader"));
    // Falls back to the title "ERROR" when the display has no window.
    const QString title =
        display_.Window != nullptr ? display_.Window->windowTitle() : QStringLiteral("ERROR");
    prompts().message(GetText(kLeftInBootloaderText), title, PromptIcon::Critical);
}

void BootloaderDownload::Reset_HID() {
    trace(QLatin1String(kLine27));
    (void)Reset_USB();
}

// UsbDeviceFound is kept across runs, so the device search is done only until one is found. After
// the reset there is a four-second wait, shown as Adapter bar steps 1 to 4, and then one status
// read must succeed.
bool BootloaderDownload::Ricerca_USB() {
    trace(QLatin1String(kLine22));
    trace(QStringLiteral("Ricerca dispositivo usb...."));
    if (!UsbDeviceFound) {
        UsbDeviceFound = FindTheHid();
    }
    if (!UsbDeviceFound) {
        trace(QStringLiteral("ERRORE: Non trovato dispositivo usb"));
        return false;
    }
    trace(QStringLiteral("Trovato dispositivo usb"));
    bar(display_.Adapter, 1);
    Reset_HID();
    for (int k = 1; k <= 4; ++k) {
        Pausa_ms(1000);
        bar(display_.Adapter, k);
    }
    trace(QStringLiteral("Pausa di 4000 msec prima di avviare"));
    trace(QStringLiteral("Lettura status dopo reset"));
    if (Status_USB()) {
        trace(QStringLiteral("Lettura status eseguita con successo"));
        return true;
    }
    trace(QStringLiteral("Errore lettura status"));
    return false;
}

// Polls up to 46 times, 100 ms apart. It stops early only on a green LED with mode 2 or 3; the
// continue skips the pause and the loop condition then ends the loop. readFailed and red describe
// only the last poll, because every read resets them. A failed last read turns the bar red;
// otherwise it is green, even when the controller was not seen running.
bool BootloaderDownload::Check_status_USB_Click() {
    trace(QLatin1String(kLine22));
    trace(QStringLiteral("Verifica stato USB"));
    bool readFailed = false;
    bool red = false;
    bool running = false;
    for (int i = 0; i < kStatusAttempts && !running; ++i) {
        bar(display_.Adapter, 2 * i + 5);
        trace(QStringLiteral("Numero verifica = ") + TraceNumber(i + 1));
        if (Status_USB()) {
            readFailed = false;
            trace(QStringLiteral("verifica eseguita correttamente"));
            trace(statusLine(UsbAdapterStatus.Mode));
            if (UsbAdapterStatus.LedOk == 1) {
                trace(QStringLiteral("LED verde"));
                if (UsbAdapterStatus.Mode == 2 || UsbAdapterStatus.Mode == 3) {
                    red = false;
                    running = true;
                    continue;
                }
            } else {
                trace(QStringLiteral("Led Rosso"));
                red = true;
            }
        } else {
            trace(QStringLiteral("ERRORE nella verifica"));
            readFailed = true;
            red = false;
        }
        Pausa_ms(100);
    }
    bar(display_.Adapter, 100);
    if (readFailed) {
        SetBarColor(display_.Adapter, kBarRed);
        return running;
    }
    SetBarColor(display_.Adapter, kBarGreen);
    trace(red ? QStringLiteral("dispositivo potrebbe essere spento o non programmato")
              : QStringLiteral("Il boot loader è stato attivato"));
    return running;
}

// When no request is needed it succeeds at once. Otherwise it waits 2 s, sends the entry request,
// and accepts only a reply whose first two bytes are 0x01 0x06.
bool BootloaderDownload::Invia_Modbus_Boot(bool sendRequest) {
    trace(QLatin1String(kLine22));
    if (!sendRequest) {
        trace(QStringLiteral("Il messaggio modbus non deve essere inviato"));
        return true;
    }
    trace(QStringLiteral("Invio messaggio modbus"));
    Pausa_ms(2000);
    send(BootloaderEntryRequest(BootloaderEntry));
    const int length = Read_USB();
    if (length > 0 && UsbReplyBuf[0] == 0x01 && UsbReplyBuf[1] == 0x06) {
        trace(QStringLiteral("Ricevuto messaggio modbus"));
        trace(QStringLiteral("Messaggio modbus ricevuto"));
        return true;
    }
    trace(QStringLiteral("ERRORE: Messaggio modbus non ricevuto"));
    bar(display_.Connection, 100);
    SetBarColor(display_.Connection, kBarRed);
    return false;
}

// The four setup results are ignored. The single status read afterwards must show every value as
// set: mode 6 as both ModeArg and Mode, 5000 in Cmd3Value and 20 in Cmd4Value. s refers to the
// global record, and && runs Status_USB before the fields are read, so the comparisons see the
// fresh status.
bool BootloaderDownload::Prepara_Bootloader() {
    (void)Command_USB(kUsbCmdPrepare, 0, 0, 0, 0);
    Pausa_ms(100);
    (void)Command_USB(kUsbCmdMode, kModeVirtualCom, 0, 0, 0);
    Pausa_ms(100);
    (void)SetTimeout_USB(kReplyTimeoutMs);
    Pausa_ms(100);
    (void)SetParam4_USB(kParam4);
    const UsbAdapterStatusRecord& s = UsbAdapterStatus;
    if (Status_USB() && s.ModeArg == kModeVirtualCom && s.Cmd3Value == kReplyTimeoutMs &&
        s.Cmd4Value == kParam4 && s.Mode == kModeVirtualCom) {
        trace(QStringLiteral("Il dispositivo è pronto per il bootloader"));
        return true;
    }
    trace(QStringLiteral("ERRORE: Il dispositivo non è pronto per il bootloader"));
    return false;
}

bool BootloaderDownload::Verifica_Connessione() {
    bar(display_.Connection, 0);
    trace(QLatin1String(kLine22));
    trace(QStringLiteral("Verifica Connessione"));
    trace(QStringLiteral("Pausa di 2 secondi"));
    // The traced two seconds is in fact 100 + 20 × 100 + 100 ms, with the Connection bar stepping
    // from 0 to 19.
    Pausa_ms(100);
    for (int k = 0; k < 20; ++k) {
        Pausa_ms(100);
        bar(display_.Connection, k);
    }
    Pausa_ms(100);
    (void)SetTimeout_USB(kReadyTimeoutMs);
    Pausa_ms(100);
    int acks = 0;
    // Over the 20 rounds the bar goes 4k+19, from 19 up to 95. A round without an acknowledgement
    // is only traced; the count decides afterwards.
    for (int k = 0; k < kReadyRounds; ++k) {
        trace(QStringLiteral("Invio comando READY Nr = ") + TraceNumber(k + 1));
        Send_Text_USB(QStringLiteral("READY"));
        Pausa_ms(100);
        const int length = Read_USB();
        bar(display_.Connection, 4 * k + 19);
        if (lastReplyIsAck(length)) {
            trace(QStringLiteral("Comando Ready ricevuto correttamente"));
            ++acks;
        } else {
            trace(QStringLiteral("ERRORE Comando Ready non ricevuto"));
        }
    }
    bool started = false;
    // The long timeout is restored before DOWNLOAD_FW. Success requires both enough READY
    // acknowledgements and an acknowledgement of DOWNLOAD_FW.
    if (acks >= kReadyAcksNeeded) {
        Pausa_ms(100);
        (void)SetTimeout_USB(kReplyTimeoutMs);
        Pausa_ms(100);
        Send_Text_USB(QStringLiteral("DOWNLOAD_FW"));
        Pausa_ms(200);
        started = lastReplyIsAck(Read_USB());
    }
    bar(display_.Connection, 100);
    SetBarColor(display_.Connection, started ? kBarGreen : kBarRed);
    return started;
}

// blockCounter_ restarts at 0 here, so the name message and the pages that follow are numbered
// from a fresh count.
bool BootloaderDownload::Invia_Nome_Cancella() {
    bar(display_.Erase, 0);
    blockCounter_ = 0;
    const QByteArray message = Make_str(image_.Name, image_.LengthText, blockCounter_);
    trace(QLatin1String(kLine27));
    trace(QStringLiteral("Invio nome file-erase della flash"));
    send(message);
    bar(display_.Erase, 0);
    int length = 0;
    // Waits up to 10 reads 50 ms apart, about half a second plus read time, and keeps the
    // interface responsive between empty reads.
    for (int attempt = 0; attempt < kNameReplyTries && length <= 0; ++attempt) {
        Pausa_ms(50);
        length = Read_USB();
        trace(QStringLiteral("Lettura USB"));
        if (length <= 0) {
            eventPump().processEvents();
        }
    }
    // Only an acknowledgement means the device took the name and is erasing its flash.
    if (!lastReplyIsAck(length)) {
        // A timeout leaves no trace line, only the red Erase bar.
        if (length > 0) {
            trace(QStringLiteral("ERRORE: nome file non accettato"));
        }
        SetBarColor(display_.Erase, kBarRed);
        return false;
    }
    trace(QStringLiteral("Messaggio ricevuto"));
    trace(QLatin1String(kLine27));
    trace(QStringLiteral("Pausa di 10 secondi per attendere cancellazione della flash"));
    // Then waits a fixed ten seconds (100 × 100 ms) for the erase, with the Erase bar stepping
    // from 1 to 100.
    for (int k = 1; k <= 100; ++k) {
        bar(display_.Erase, k);
        Pausa_ms(100);
    }
    bar(display_.Erase, 100);
    SetBarColor(display_.Erase, kBarGreen);
    return true;
}

// Zeroes the page buffer and reopens the image file for every page. A file that cannot be opened,
// including one over kMaxImageFileBytes, fails with the reason in why.
bool BootloaderDownload::Make_1024(int page, QString& why) {
    pageData_.fill(0);
    QFile file;
    if (!OpenRegularFile(file, image_.Path, kMaxImageFileBytes, &why)) {
        return false;
    }
    // The page's bytes of the prepared image, every one of them: a file that has become shorter
    // than the image was prepared would put zeros into the controller's flash.
    const qint64 offset = qint64{page} * kPageSize;
    // The arithmetic is done in qint64 so that page * kPageSize cannot overflow int. For example,
    // with a page size of 1024 and Length 2500, page 2 reads from offset 2048, due is 452, and the
    // rest of the page stays zero.
    const qint64 due = std::min<qint64>(kPageSize, qint64{image_.Length} - offset);
    if (due <= 0) {
        return true;  // the page after the image's last byte: zeros
    }
    if (!file.seek(offset) || file.read(reinterpret_cast<char*>(pageData_.data()), due) != due) {
        why = file.error() != QFileDevice::NoError ? file.errorString()
                                                   : QStringLiteral("shorter than the image");
        return false;
    }
    return true;
}

// Each page is rebuilt from the file, sent with blockCounter_, and must be acknowledged by the
// single read that follows. A file error also shows a message box; a missing acknowledgement only
// turns the bar red. The Download bar turns green only after the last page.
bool BootloaderDownload::Invia_Pagine() {
    const uint32_t start = TickCount();
    trace(QLatin1String(kLine22));
    const int pages = PageCount(image_.Length);
    for (int p = 0; p < pages; ++p) {
        trace(QStringLiteral("Invio pagina Nr = ") + TraceNumber(p + 1));
        QString why;
        if (!Make_1024(p, why)) {
            trace(QStringLiteral("ERRORE: lettura del file ") + image_.Path + QStringLiteral(": ") +
                  why);
            bar(display_.Download, 100);
            SetBarColor(display_.Download, kBarRed);
            prompts().message(QStringLiteral("Error\n") + image_.Path + QLatin1Char('\n') + why,
                              QStringLiteral("ERROR"), PromptIcon::Critical);
            return false;
        }
        send(Make_1024_send(pageData_, blockCounter_));
        const int length = Read_USB();
        eventPump().processEvents();
        if (!lastReplyIsAck(length)) {
            bar(display_.Download, 100);
            SetBarColor(display_.Download, kBarRed);
            return false;
        }
        // Shows the elapsed time in whole seconds since the first page.
        Mostra_Tempo(display_, (TickCount() - start) / 1000);
        trace(QStringLiteral("Ricevuto Ack"));
        bar(display_.Download, PagePercent(p, image_.Length));
    }
    SetBarColor(display_.Download, kBarGreen);
    return true;
}

}  // namespace pelm
