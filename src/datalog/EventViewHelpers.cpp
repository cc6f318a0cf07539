/*
 * Gives the event views the current controller's name as the instrument name, and zero-padded
 * signed numbers.
 */
#include "datalog/EventViewHelpers.h"

#include <QCursor>
#include <QGuiApplication>

#include "ui/main/CurrentControllerName.h"

namespace pelm {

QString CurrentInstrumentName() {
    return CurrentControllerName();
}

QString Digits(qint64 value, int digits) {
    const QString text = QString::number(value < 0 ? -value : value);
    const QString padded = text.rightJustified(digits, QLatin1Char('0'));
    // The sign goes before the zeros and is not counted: Digits(-7, 3) gives "-007", and longer
    // numbers are not cut.
    return value < 0 ? QLatin1Char('-') + padded : padded;
}

}  // namespace pelm
