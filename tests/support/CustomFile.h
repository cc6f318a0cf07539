#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace pelm::test {

// Lines of a customisation file: the key in columns 1 to 10, a blank, the value
// from column 12.
inline QString customLine(const QString& key, const QString& value = QString()) {
    return key.leftJustified(10, QLatin1Char(' '), true) + QLatin1Char(' ') + value;
}

// A device line: the name in columns 12 to 29, the model-name patterns in
// columns 30, 50 and 70.
inline QString deviceLine(const QString& key, const QString& name,
                          std::initializer_list<QString> patterns = {}) {
    QString line = customLine(key, name);
    int column = 30;
    for (const QString& pattern : patterns) {
        line = line.leftJustified(column - 1) + pattern;
        column += 20;
    }
    return line;
}

}  // namespace pelm::test
