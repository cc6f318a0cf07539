/*
 * Keeps the simulated controllers in an array indexed by slave address and turns each request
 * frame into a timed reply. handle decodes the frame, stamps it with the monotonic clock and picks
 * the addressed controller only when the checksum is good and the controller is not restarting. It
 * then takes that controller's matching faults, builds the body from an exception fault or from
 * the controller's answer, frames it, spoils the checksum on demand and cuts it into pieces with
 * pauses. Every frame is logged, the log is trimmed to its limit, and a signal is emitted.
 */
#include "sim/SimEngine.h"

#include <algorithm>

#include "base/Clock.h"

namespace pelm::sim {

namespace {

bool hasKind(const QList<Fault>& faults, Fault::Kind kind) {
    return std::any_of(faults.begin(), faults.end(),
                       [kind](const Fault& f) { return f.kind == kind; });
}

// Cuts the frame at the split offsets of the faults and puts the pauses in.
SimReply shape(const QByteArray& frame, const QList<Fault>& faults) {
    // Delay faults add up and go before the first piece only; split faults share the largest gap
    // between pieces. A cut at or before the previous one, or at or past the end, is skipped. For
    // an 8-byte frame with cuts 3, 3 and 10, the pieces are bytes 0 to 2 after the delay and bytes
    // 3 to 7 after the gap.
    int delayMs = 0;
    int gapMs = 0;
    QList<int> cuts;
    for (const Fault& f : faults) {
        if (f.kind == Fault::Kind::Delay) {
            delayMs += f.delayMs;
        } else if (f.kind == Fault::Kind::Split) {
            gapMs = std::max(gapMs, f.delayMs);
            cuts += f.splitAt;
        }
    }
    std::sort(cuts.begin(), cuts.end());
    SimReply reply;
    int from = 0;
    for (const int cut : cuts) {
        if (cut <= from || cut >= frame.size()) {
            continue;
        }
        reply.pieces.append(
            {reply.pieces.isEmpty() ? delayMs : gapMs, frame.mid(from, cut - from)});
        from = cut;
    }
    reply.pieces.append({reply.pieces.isEmpty() ? delayMs : gapMs, frame.mid(from)});
    for (const Fault& f : faults) {
        // Each copy fault sends the whole frame once more after its own delay.
        if (f.kind == Fault::Kind::Copy) {
            reply.pieces.append({f.delayMs, frame});
        }
    }
    return reply;
}

}  // namespace

SimEngine::SimEngine(QObject* parent) : QObject(parent) {}

SimEngine::~SimEngine() = default;

SimController* SimEngine::add(int address, const ControllerSpec& spec, QString* error) {
    if (address < 1 || address > 247) {
        if (error != nullptr) {
            *error = QStringLiteral("a slave address is 1 to 247");
        }
        return nullptr;
    }
    // The limit of 32 applies only to a free address; replacing a controller does not count
    // against it.
    if (!controllers_[address] && controllerCount() >= kMaxControllers) {
        if (error != nullptr) {
            *error = QStringLiteral("at most %1 controllers").arg(kMaxControllers);
        }
        return nullptr;
    }
    const auto normal = normalizedSpec(spec, error);
    if (!normal) {
        return nullptr;
    }
    // Assigning destroys any controller that was at this address before.
    controllers_[address] = std::make_unique<SimController>(address, *normal);
    return controllers_[address].get();
}

void SimEngine::remove(int address) {
    if (address >= 0 && address < static_cast<int>(controllers_.size())) {
        controllers_[address].reset();
    }
}

SimController* SimEngine::controller(int address) const {
    if (address < 0 || address >= static_cast<int>(controllers_.size())) {
        return nullptr;
    }
    return controllers_[address].get();
}

int SimEngine::controllerCount() const {
    return static_cast<int>(std::count_if(controllers_.begin(), controllers_.end(),
                                          [](const auto& c) { return c != nullptr; }));
}

SimReply SimEngine::handle(const QByteArray& frame) {
    SimRequest request = decodeRequest(frame);
    request.timeMs = clock().monotonicMs();
    SimReply reply;
    // A frame with a bad checksum reaches no controller, gets no reply and is still logged.
    SimController* c = request.checksumOk ? controller(request.address) : nullptr;
    if (c != nullptr && c->silentAt(request.timeMs)) {
        c = nullptr;  // restarting
    }
    if (c != nullptr) {
        const QList<Fault> faults = c->takeFaults(request);
        // A silence fault drops the reply, though takeFaults has already counted all the matching
        // faults.
        if (!hasKind(faults, Fault::Kind::Silence)) {
            QByteArray body;
            const auto exception = std::find_if(faults.begin(), faults.end(), [](const Fault& f) {
                return f.kind == Fault::Kind::Exception;
            });
            // The first exception fault wins, and answer is then not called, so the request
            // changes nothing in the controller.
            body = exception != faults.end()
                       ? c->exceptionReply(request.function, exception->exceptionCode)
                       : c->answer(request);
            QByteArray out = frameReply(body, request.ascii);
            if (hasKind(faults, Fault::Kind::BadChecksum)) {
                out = spoilChecksum(out, request.ascii);
            }
            reply = shape(out, faults);
        }
    }
    request.reply = reply.bytes();
    requests_.append(request);
    // Trimming removes the oldest entries first.
    if (logLimit_ > 0 && requests_.size() > logLimit_) {
        requests_.remove(0, requests_.size() - logLimit_);
    }
    Q_EMIT requestHandled(request);
    return reply;
}

QStringList SimEngine::traces() const {
    QStringList out;
    for (const SimRequest& r : requests_) {
        out.append(r.trace());
    }
    return out;
}

}  // namespace pelm::sim
