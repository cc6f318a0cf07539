#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace pelm::fuzz {

// The offscreen application, the silent prompts and the virtual clock every target runs
// under, made on first use.
void Prepare();

// The texts of the last messages the operator would have seen, the latest last.
[[nodiscard]] QStringList MessagesShown();

// Forgets the messages kept so far, so that MessagesShown() then gives those shown since.
void ForgetMessagesShown();

// A scratch folder for the whole run (files the targets write their input to).
[[nodiscard]] QString ScratchFolder();

[[nodiscard]] inline QByteArray Bytes(const uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Writes the bytes to name in the scratch folder; answers the path.
[[nodiscard]] QString WriteScratchFile(const QString& name, const QByteArray& bytes);

// The bytes of a file; empty when it cannot be read.
[[nodiscard]] QByteArray FileBytes(const QString& path);

// The lines of a text file as pelm's text-file readers give them (UTF-8 behind a byte-order
// mark, else Windows-1252; split at LF, a CR before it dropped, no line after a final line end).
[[nodiscard]] QStringList LinesOf(const QByteArray& bytes);

// Splits an input into pieces at the byte sequence "\xFF\xFE" (a separator rare in seeds).
[[nodiscard]] QList<QByteArray> Pieces(const QByteArray& input);

// While it lives, no window of the process paints: a target whose input never reaches a picture
// spends its time on what reads the input, not on drawing the wait windows of the transfers.
class NoPainting final {
  public:
    NoPainting();
    ~NoPainting();
    NoPainting(const NoPainting&) = delete;
    NoPainting& operator=(const NoPainting&) = delete;
};

// Puts the run's silent serial port back in place of a target's own.
void UseQuietSerialPort();

// Moves the virtual clock on.
void AdvanceClock(qint64 ms);

}  // namespace pelm::fuzz
