/*
 * Text helpers for fixed-column lines and blank-only trimming, plus writing, joining and comparing
 * QVariant values. The variant helpers share isNumber, so every integer and floating type is
 * handled the same way, through double.
 */
#include "base/TextHelpers.h"

#include <functional>

#include "base/NumberText.h"

namespace pelm {
namespace {

// Bool and QString are not in this list, so a text that looks numeric stays a text here.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
    }
}

// Writes each value with the given writer and joins the results; an empty list gives an empty
// text.
QString join(const QString& separator, const QVariantList& values,
             const std::function<QString(const QVariant&)>& write) {
    QStringList parts;
    parts.reserve(values.size());
    for (const QVariant& v : values) {
        parts.append(write(v));
    }
    return parts.join(separator);
}

}  // namespace

QString Columns(const QString& line, int first, int count) {
    // Columns count from 1: column 3 with count 2 is mid(2, 2), the third and fourth characters.
    return line.mid(first - 1, count);
}

QString TrimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 is skipped, unlike QString::trimmed; an all-blank text ends with begin equal to
    // end and gives an empty result.
    while (begin < end && text.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString ValueText(const QVariant& value) {
    // Checked before numbers: a bool is written as True or False, capitalised, not as QVariant's
    // lower-case text.
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (isNumber(value)) {
        return FormatNumber(value.toDouble(), QString());
    }
    return value.toString();
}

QString JoinVals(const QString& separator, const QVariantList& values) {
    return join(separator, values, ValueText);
}

QString JoinFormatted(const QString& separator, const QString& pattern,
                      const QVariantList& values) {
    return join(separator, values, [&pattern](const QVariant& v) {
        if (isNumber(v)) {
            return FormatNumber(v.toDouble(), pattern);
        }
        // A text is formatted too when, once trimmed, it reads as a double: " 2.5 " takes the
        // pattern, while "abc" falls back to ValueText.
        bool isNumeric = false;
        const double number = v.toString().trimmed().toDouble(&isNumeric);
        return isNumeric ? FormatNumber(number, pattern) : ValueText(v);
    });
}

QString RepeatText(int count, const QString& text) {
    return count < 1 ? QString() : text.repeated(count);
}

QString FixLen(const QString& text, int n, bool trimFirst) {
    if (n <= 0) {
        return QString();
    }
    const QString source = trimFirst ? TrimBlanks(text) : text;
    // Padding with n blanks before cutting lets one left(n) serve both cases: "ab" with n 4 gives
    // "ab  ", and "abcdef" gives "abcd".
    return (source + QString(n, QLatin1Char(' '))).left(n);
}

QString OnlyDigits(const QString& text, bool decimalsAllowed) {
    QString out;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        } else if (decimalsAllowed && (c == QLatin1Char(',') || c == QLatin1Char('.'))) {
            out.append(QLatin1Char(','));
        }
    }
    return out;
}

QString CleanSpaces(const QString& text) {
    QString out = text;
    out.remove(QStringLiteral(")\r"));
    out = TrimBlanks(out);
    // Longer runs are folded first: seven blanks become one blank and two by the run of 5, then
    // one by the run of 3.
    for (int run = 5; run >= 2; --run) {
        out.replace(QString(run, QLatin1Char(' ')), QStringLiteral(" "));
    }
    return out;
}

QString ArrItemOrDefault(const QStringList& list, int i, const QString& fallback) {
    // The lower bound also sends a negative index to the fallback.
    return i >= 0 && i < list.size() ? list.at(i) : fallback;
}

QString ArrTextOrDefault(const QStringList& list, int i, const QString& fallback) {
    const QString item = ArrItemOrDefault(list, i, QString());
    return item.isEmpty() ? fallback : item;
}

// Int 2 equals double 2.0, but never the text "2"; two non-numbers compare by toString, so bools
// compare as "true" and "false".
bool VarEqual(const QVariant& a, const QVariant& b) {
    if (isNumber(a) && isNumber(b)) {
        return a.toDouble() == b.toDouble();
    }
    if (isNumber(a) || isNumber(b)) {
        return false;
    }
    return a.toString() == b.toString();
}

}  // namespace pelm
