#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace pelm::test {

// The text of a printed PDF as pdftotext gives it, layout kept; empty when it cannot be read.
[[nodiscard]] inline QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) {
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The non-blank lines of a printed PDF, blanks squeezed.
[[nodiscard]] inline QStringList PdfLines(const QString& pdf) {
    QStringList out;
    for (const QString& line : PdfText(pdf).split(QLatin1Char('\n'))) {
        const QString s = line.simplified();
        if (!s.isEmpty()) {
            out << s;
        }
    }
    return out;
}

}  // namespace pelm::test
