/*
 * Parses the settings file's serial line text into QSerialPort values field by field, with each
 * helper refusing with nullopt, and maps speeds to and from their places in kSerialSpeeds.
 */
#include "link/SerialSettings.h"

#include <QStringList>

#include <limits>

#include "base/NumberText.h"

namespace pelm {
namespace {

std::optional<QSerialPort::Parity> parityOf(const QString& letter) {
    if (letter.size() != 1) {
        return std::nullopt;
    }
    // One letter in either case: "N" and "n" both give NoParity, while "no" already fails the size
    // check above.
    switch (letter.at(0).toLower().unicode()) {
        case 'n':
            return QSerialPort::NoParity;
        case 'e':
            return QSerialPort::EvenParity;
        case 'o':
            return QSerialPort::OddParity;
        case 'm':
            return QSerialPort::MarkParity;
        case 's':
            return QSerialPort::SpaceParity;
        default:
            return std::nullopt;
    }
}

std::optional<QSerialPort::DataBits> dataBitsOf(const QString& text) {
    const auto bits = WholeNumber(text);
    if (!bits || *bits < 5 || *bits > 8) {
        return std::nullopt;
    }
    // Qt's DataBits values equal their bit counts, so 7 becomes Data7 by a plain cast.
    return static_cast<QSerialPort::DataBits>(*bits);
}

// 1.5 stop bits exist only on Windows ports.
std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text) {
    // Exact text only, so "1.5" is refused.
    if (text == QLatin1String("1")) {
        return QSerialPort::OneStop;
    }
    if (text == QLatin1String("2")) {
        return QSerialPort::TwoStop;
    }
    return std::nullopt;
}

}  // namespace

std::optional<SerialSettings> ParseSerialSettings(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    // Exactly four fields: "9600,n,8" or a trailing comma fails. "19200,E,7,2" gives 19200,
    // EvenParity, Data7 and TwoStop.
    if (fields.size() != 4) {
        return std::nullopt;
    }
    const auto baud = WholeNumber(fields.at(0));
    const auto parity = parityOf(fields.at(1).trimmed());
    const auto dataBits = dataBitsOf(fields.at(2).trimmed());
    const auto stopBits = stopBitsOf(fields.at(3).trimmed());
    // The speed must be from 1 up to the qint32 maximum, so the cast below cannot wrap.
    if (!baud || *baud <= 0 || *baud > std::numeric_limits<qint32>::max() || !parity || !dataBits ||
        !stopBits) {
        return std::nullopt;
    }
    return SerialSettings{static_cast<qint32>(*baud), *parity, *dataBits, *stopBits};
}

std::optional<int> SerialSpeedIndex(const QString& speed) {
    for (std::size_t i = 0; i < kSerialSpeeds.size(); ++i) {
        if (speed == QLatin1String(kSerialSpeeds[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

int16_t SerialSpeedPlace(const QString& settings) {
    const std::optional<int> speed = SerialSpeedIndex(settings.section(QLatin1Char(','), 0, 0));
    // "9600,n,8,1" gives index 3 and place 4; "96000,n,8,1" or an empty text gives 0.
    return static_cast<int16_t>(speed ? *speed + 1 : 0);
}

QString SerialSpeedText(int index) {
    // -1 and 8 both fall outside the eight speeds and give an empty text.
    if (index < 0 || static_cast<std::size_t>(index) >= kSerialSpeeds.size()) {
        return {};
    }
    return QLatin1String(kSerialSpeeds[static_cast<std::size_t>(index)]);
}

}  // namespace pelm
