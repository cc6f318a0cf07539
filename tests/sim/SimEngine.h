#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "sim/SimController.h"
#include "sim/SimReply.h"
#include "sim/SimRequest.h"

namespace pelm::sim {

// Up to 32 simulated controllers by slave address, answering whole request
// frames (RTU, or ASCII when the frame starts with ':') as the devices do. Every
// frame is recorded, answered or not, so tests can assert the exact sequence.
// The transports (in process, TCP, pty) all come through handle().
class SimEngine : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMaxControllers = 32;

    explicit SimEngine(QObject* parent = nullptr);
    ~SimEngine() override;

    // Adds (or replaces) the controller at an address 1 to 247; nullptr with
    // *error set when the address, the controller description or the number of controllers is
    // wrong.
    SimController* add(int address, const ControllerSpec& spec, QString* error = nullptr);
    void remove(int address);
    [[nodiscard]] SimController* controller(int address) const;
    [[nodiscard]] int controllerCount() const;

    // One request frame in, the reply out (pieces with their pauses).
    SimReply handle(const QByteArray& frame);
    // The reply bytes alone, for in-process tests.
    QByteArray reply(const QByteArray& frame) { return handle(frame).bytes(); }

    // The request log.
    [[nodiscard]] const QList<SimRequest>& requests() const { return requests_; }
    // The traces ("address.function.register.count") of the logged requests.
    [[nodiscard]] QStringList traces() const;
    void clearRequests() { requests_.clear(); }
    // Keeps only the newest entries (a long run of pelm-sim); 0 keeps all.
    void setRequestLogLimit(int maxEntries) { logLimit_ = maxEntries; }

  Q_SIGNALS:
    // After each frame was answered (or not); the request carries the reply.
    void requestHandled(const pelm::sim::SimRequest& request);

  private:
    std::array<std::unique_ptr<SimController>, 248> controllers_;
    QList<SimRequest> requests_;
    int logLimit_ = 0;
};

}  // namespace pelm::sim
