#pragma once

#include <QSerialPort>
#include <QString>

#include "link/SerialPort.h"

namespace pelm::sim {

// The program's serial port on the simulated modem's pty: a real QSerialPort for the bytes,
// and the carrier-detect line read from the modem's carrier file.
class SimModemPort final : public SerialPort {
  public:
    explicit SimModemPort(QString carrierFile);

    bool open(const QString& device, const SerialSettings& settings, QString* error) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override { return port_.isOpen(); }
    [[nodiscard]] QByteArray readAll() override { return port_.readAll(); }
    void discardInput() override;
    [[nodiscard]] bool write(const QByteArray& bytes) override;
    [[nodiscard]] bool carrierDetect() const override;

  private:
    QString carrierFile_;
    QSerialPort port_;
};

}  // namespace pelm::sim
