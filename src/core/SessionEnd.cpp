/*
 * Turns SIGTERM, SIGHUP and SIGINT into an event on the Qt loop through a self-pipe. The handler
 * writes one byte, and a socket notifier on the other end drains it, logs the end and calls onEnd.
 * HoldSessionSignals blocks the signals first. InstallSessionEnd sets up the pipe and handlers and
 * only then unblocks them, so a signal held back is delivered to the new handler.
 */
#include "core/SessionEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/DebugLog.h"

namespace pelm {
namespace {

// [0] is written by the handler, [1] read by the event loop.
std::array<int, 2> sessionPipe{-1, -1};

// One list serves blocking, handling and unblocking, so all three steps cover the same signals.
constexpr std::array kSessionSignals{SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe calls: write, with errno kept for the code the signal interrupted. A
// full pipe already holds an end that waits to be read.
void onSessionSignal(int /*signal*/) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(sessionPipe[0], &byte, 1);
    errno = saved;
}

[[nodiscard]] bool openPipe() {
    // The two ends are connected both ways, and SOCK_CLOEXEC keeps them out of executed children.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sessionPipe.data()) != 0) {
        return false;
    }
    // Non-blocking ends keep the handler's write from stalling on a full pipe, and let drainPipe's
    // loop stop at EAGAIN.
    for (int fd : sessionPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

sigset_t sessionSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kSessionSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

void letSignalsThrough() {
    const sigset_t set = sessionSignals();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Reads until empty, so a burst of signals leads to one onEnd call, not one per byte.
void drainPipe() {
    std::array<char, 64> bytes{};
    while (::read(sessionPipe[1], bytes.data(), bytes.size()) > 0) {
    }
}

}  // namespace

void HoldSessionSignals() {
    const sigset_t set = sessionSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

bool InstallSessionEnd(std::function<void()> onEnd) {
    // On a second call or a failed pipe, unblocking returns the signals to their default action.
    if (sessionPipe[0] >= 0 || !openPipe()) {
        letSignalsThrough();
        return false;
    }
    auto* notifier =
        new QSocketNotifier(sessionPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [end = std::move(onEnd)] {
        drainPipe();
        WriteLog(QStringLiteral("[SessionEnd] the session ends the program"));
        end();
    });
    struct sigaction action {};
    action.sa_handler = onSessionSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts restart rather than fail with EINTR.
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (int signal : kSessionSignals) {
        // The sigaction call comes first, so every signal is still tried after one fails.
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    }
    letSignalsThrough();
    return installed;
}

}  // namespace pelm
