#pragma once

#include <QList>

#include <utility>

namespace pelm::sim {

// A fault that a simulated controller shows on demand, for the requests that
// match it. Faults combine: a delayed reply can also be split.
struct Fault {
    enum class Kind {
        Silence,      // no reply; the request has no effect
        Delay,        // the reply comes after delayMs
        BadChecksum,  // the reply's CRC (or LRC) is wrong; the request takes effect
        Exception,    // exception reply with exceptionCode; no effect
        Split,        // the reply is cut at splitAt, delayMs between the pieces
        Copy,         // the reply is sent again, whole, delayMs after it
    };

    Kind kind = Kind::Silence;
    int function = -1;  // wire function byte to match; -1 matches any
    int reg = -1;       // register number (as the program counts it) to match; -1 any
    int times = -1;     // requests it applies to; -1 until cleared
    int delayMs = 0;
    int exceptionCode = 0;
    QList<int> splitAt;

    [[nodiscard]] static Fault silence() { return Fault{}; }
    [[nodiscard]] static Fault delay(int ms) {
        Fault f;
        f.kind = Kind::Delay;
        f.delayMs = ms;
        return f;
    }
    [[nodiscard]] static Fault badChecksum() {
        Fault f;
        f.kind = Kind::BadChecksum;
        return f;
    }
    [[nodiscard]] static Fault exception(int code) {
        Fault f;
        f.kind = Kind::Exception;
        f.exceptionCode = code;
        return f;
    }
    [[nodiscard]] static Fault split(QList<int> at, int gapMs) {
        Fault f;
        f.kind = Kind::Split;
        f.splitAt = std::move(at);
        f.delayMs = gapMs;
        return f;
    }

    [[nodiscard]] static Fault copy(int afterMs) {
        Fault f;
        f.kind = Kind::Copy;
        f.delayMs = afterMs;
        return f;
    }

    [[nodiscard]] Fault onFunction(int wireFunction) const {
        Fault f = *this;
        f.function = wireFunction;
        return f;
    }
    [[nodiscard]] Fault onRegister(int registerNumber) const {
        Fault f = *this;
        f.reg = registerNumber;
        return f;
    }
    [[nodiscard]] Fault forTimes(int n) const {
        Fault f = *this;
        f.times = n;
        return f;
    }
};

}  // namespace pelm::sim
