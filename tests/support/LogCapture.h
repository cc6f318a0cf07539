#pragma once

#include <QString>
#include <QStringList>

#include "support/TempDir.h"

namespace pelm::test {

// Turns the debug log on into a scratch folder while it lives, and gives back
// the lines written, without their time. Restores the log settings when it goes.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] QStringList all() const;
    // The lines that start with prefix.
    [[nodiscard]] QStringList lines(const QString& prefix) const;
    [[nodiscard]] bool contains(const QString& line) const { return all().contains(line); }
    // The lines of the measure log, without their time.
    [[nodiscard]] QStringList measures() const;

  private:
    TempDir dir_;
    QString previousFolder_;
    bool previousLogging_;
    QString previousSession_;
};

}  // namespace pelm::test
