#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

#include "base/EventPump.h"
#include "base/LoopOperations.h"
#include "support/QtPrinters.h"

namespace pelm::test {

// Replaces every operation of the main loop's table by a recorder that writes one line per
// call ("GoOnline", "ScanDevice(true)", "ShowForm(frmTest,Owned)") and answers false, 0 or an
// empty text. Going on line and off line also set CurrentInstrument.Online. Window events
// processed through the event pump are recorded as "events" and may run a handler. Installs
// itself on construction and restores the real table and pump when it goes out of scope.
class RecordingLoopOps final : public EventPump {
  public:
    RecordingLoopOps();
    ~RecordingLoopOps() override;
    RecordingLoopOps(const RecordingLoopOps&) = delete;
    RecordingLoopOps& operator=(const RecordingLoopOps&) = delete;

    void pump() override;

    void record(const QString& line) { trace << line; }

    // The calls recorded since the last clear, with or without the event processing.
    [[nodiscard]] QStringList calls() const { return trace; }
    [[nodiscard]] QStringList operations() const {
        QStringList result = trace;
        result.removeAll(QStringLiteral("events"));
        return result;
    }
    void clear() {
        trace.clear();
        events_ = 0;
    }
    [[nodiscard]] bool called(const QString& line) const { return trace.contains(line); }
    [[nodiscard]] int indexOf(const QString& line) const {
        return static_cast<int>(trace.indexOf(line));
    }

    // Runs at each event processing, with its 1-based number since the last clear.
    std::function<void(int)> onEvents;

    LoopOperations ops;
    QStringList trace;

  private:
    int events_ = 0;
};

QString ArgText(bool value);
QString ArgText(const QString& value);
QString ArgText(FormShow value);
template <typename T>
requires std::is_integral_v<T> QString ArgText(T value) {
    return QString::number(value);
}

}  // namespace pelm::test
