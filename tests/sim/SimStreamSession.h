#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

#include "sim/SimFrameAssembler.h"
#include "sim/SimReply.h"

namespace pelm::sim {

class SimEngine;

// One byte stream to the engine (a TCP connection or the pty): reassembles the
// request frames, hands them to the engine and writes the replies out piece by
// piece, each after its pause, in the order of the requests.
class SimStreamSession : public QObject {
    Q_OBJECT

  public:
    // Quiet time after which an unfinished frame is taken as it is.
    static constexpr int kGapMs = 50;

    SimStreamSession(SimEngine& engine, std::function<void(const QByteArray&)> write,
                     QObject* parent = nullptr);

    void receive(const QByteArray& bytes);

    // True while a reply (or a copy, or a late piece) waits for its pause to be written.
    [[nodiscard]] bool sending() const { return !outgoing_.empty(); }

  private:
    void handleFrame(const QByteArray& frame);
    void enqueue(const SimReply& reply);
    void sendDue();

    SimEngine& engine_;
    std::function<void(const QByteArray&)> write_;
    SimFrameAssembler assembler_;
    QTimer gapTimer_;
    QTimer sendTimer_;
    std::deque<ReplyPiece> outgoing_;
};

}  // namespace pelm::sim
