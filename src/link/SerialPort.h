#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "link/SerialSettings.h"

namespace pelm {

// The serial port of the device link (and of the modem): what the program
// expects of a serial line, no more. One real implementation over QSerialPort;
// tests install a scripted one.
class SerialPort : public QObject {
    Q_OBJECT

  public:
    ~SerialPort() override = default;

    // Opens the device with the settings. False, with a reason in error, when
    // the device is missing or in use or refuses a setting; the port is then closed.
    [[nodiscard]] virtual bool open(const QString& device, const SerialSettings& settings,
                                    QString* error) = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

    // Takes every byte that has arrived.
    [[nodiscard]] virtual QByteArray readAll() = 0;
    // False only when nothing has come since the last look that a round of events would take
    // in; a port that cannot tell answers true.
    [[nodiscard]] virtual bool mayHaveInput() { return true; }
    // Throws away every byte that has arrived or waits in the driver.
    virtual void discardInput() = 0;
    [[nodiscard]] virtual bool write(const QByteArray& bytes) = 0;

    // The modem's carrier-detect line.
    [[nodiscard]] virtual bool carrierDetect() const = 0;

  Q_SIGNALS:
    // New bytes have arrived.
    void readyRead();
};

// The port in use: the real serial port unless a test installed another one.
[[nodiscard]] SerialPort& serialPort();

// Installs a port (not owned); nullptr restores the real one.
void setSerialPort(SerialPort* replacement);

}  // namespace pelm
