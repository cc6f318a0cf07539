// pelm-sim: simulated controllers on a TCP port of 127.0.0.1 and/or a pty,
// until SIGTERM or SIGINT.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <sys/signalfd.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>

#include "sim/SimCommandLine.h"
#include "sim/SimDemoMotion.h"
#include "sim/SimEngine.h"
#include "sim/SimPty.h"
#include "sim/SimTcpServer.h"
#include "sim/adapter/SimVu41.h"
#include "sim/adapter/Vu41SocketServer.h"

namespace {

// Prints the reason to stderr with the program prefix and gives exit status 1 for setup failures;
// bad arguments return 2 instead.
int fail(const QString& text) {
    std::fprintf(stderr, "pelm-sim: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The stop signals arrive as readable data on a descriptor that the event
    // loop watches; they are blocked before any thread exists.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Without this block, SIGTERM and SIGINT would take their default action and end the process
    // instead of queueing for the signalfd.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    // Non-blocking so that the drain loop in the handler ends once the queue is empty;
    // close-on-exec keeps the descriptor out of child processes.
    const int stopFd = signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
    if (stopFd < 0) {
        return fail(QStringLiteral("signalfd failed"));
    }

    QCoreApplication app(argc, argv);
    QString error;
    // The first argument is the program name, so it is skipped.
    const auto options = pelm::sim::parseSimOptions(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "pelm-sim: %s\n%s", qPrintable(error),
                     qPrintable(pelm::sim::simUsage()));
        return 2;
    }

    pelm::sim::SimEngine engine;
    engine.setRequestLogLimit(1000);  // nobody reads the log here; keep the memory flat
    // A slave the engine refuses ends the program, naming its address and the engine's reason.
    for (const auto& slave : options->slaves) {
        if (engine.add(slave.address, slave.spec, &error) == nullptr) {
            return fail(QStringLiteral("slave %1: %2").arg(slave.address).arg(error));
        }
    }

    pelm::sim::SimDemoMotion motion(engine);
    if (options->demo) {
        motion.start();
    }

    QStringList served;
    pelm::sim::SimTcpServer tcp(engine);
    // A negative port means no TCP server. What gets listed is tcp.port(), the port actually
    // served, not the option value.
    if (options->tcpPort >= 0) {
        if (!tcp.listen(static_cast<quint16>(options->tcpPort))) {
            return fail(
                QStringLiteral("TCP port %1: %2").arg(options->tcpPort).arg(tcp.errorString()));
        }
        served.append(QString::number(tcp.port()));
    }
    pelm::sim::SimPty pty(engine);
    if (!options->ptyLink.isEmpty()) {
        if (!pty.open(options->ptyLink)) {
            return fail(pty.errorString());
        }
        served.append(pty.path());
    }
    // The adapter and its server are built even without a socket option; they listen only when a
    // path was given.
    pelm::sim::SimVu41 adapter(pelm::sim::controllersBehind(engine));
    pelm::sim::Vu41SocketServer adapterServer(adapter);
    if (!options->vu41Socket.isEmpty()) {
        if (!adapterServer.listen(options->vu41Socket)) {
            return fail(QStringLiteral("VU41 socket %1 cannot be served").arg(options->vu41Socket));
        }
        served.append(adapterServer.path());
    }

    QSocketNotifier stopNotifier(stopFd, QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&app, stopFd] {
        signalfd_siginfo info{};
        // Reads every pending signal record so the descriptor stops being readable, then quits the
        // event loop.
        while (::read(stopFd, &info, sizeof info) > 0) {
        }
        app.quit();
    });

    // The READY line lists what is served, separated by spaces. It is flushed at once so that a
    // reader of a piped stdout sees it right away rather than when the buffer fills.
    std::printf("READY %s\n", qPrintable(served.join(QLatin1Char(' '))));
    std::fflush(stdout);
    const int rc = QCoreApplication::exec();
    ::close(stopFd);
    return rc;
}
