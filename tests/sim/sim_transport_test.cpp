/*
 * Runs the simulator's transports end to end: the frame assembler that cuts a byte stream into
 * requests, the TCP server, the pseudo-terminal, an external pymodbus master, and the pelm-sim
 * program from start to SIGTERM. Every test builds a SimEngine with controllers, puts a transport
 * in front of it and drives it from a real client socket, file descriptor, serial port or child
 * process. Asynchronous answers are awaited with waitFor, which spins a local event loop until a
 * predicate holds or a ten-second deadline passes. Each test then compares the replies byte for
 * byte and checks the engine's request traces.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "sim/SimEngine.h"
#include "sim/SimFrameAssembler.h"
#include "sim/SimPty.h"
#include "sim/SimTcpServer.h"
#include "support/TempDir.h"

namespace pelm::sim {
namespace {

// Generous: only a broken transport ever waits this long.
constexpr int kDeadlineMs = 10000;

// Runs the event loop until `done` holds, checking it whenever `signal` of
// `sender` fires; false at the deadline.
template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal signal, const std::function<bool()>& done) {
    // Checked before any connection, since the awaited state may already hold and the signal may
    // never fire again.
    if (done()) {
        return true;
    }
    QEventLoop loop;
    // The loop is the connection's context, so the connection goes away with the loop when waitFor
    // returns.
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // The deadline is tied to the loop too: if the predicate ends the loop first, the pending quit
    // is dropped with it.
    QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked once more so the result tells a met condition apart from a deadline that merely ended
    // the loop.
    return done();
}

// Adds three controllers at addresses 1, 2 and 3, of the families Pelm, Tarv and Nesk in that
// order; the engine is returned only for chaining.
SimEngine& demoEngine(SimEngine& engine) {
    for (int a = 1; a <= 3; ++a) {
        ControllerSpec s;
        s.family = a == 1 ? Family::Pelm : (a == 2 ? Family::Tarv : Family::Nesk);
        engine.add(a, s);
    }
    return engine;
}

// Each feed hands over pieces cut at arbitrary points, and the assembler must return exactly the
// frames completed so far, in order.
TEST(SimFrameAssembler, CutsTheStreamByFunctionLengthAndGap) {
    SimFrameAssembler a;
    const QByteArray read = encodeRequest(1, 4, 0x2014, 1);
    const QByteArray status = encodeRequest(2, 7);
    const QByteArray block = encodeRequest(3, 16, 0x5004, 3, "ABCDEF");
    const QByteArray ascii = encodeRequest(1, 4, 0x2014, 1, {}, true);

    // Five bytes of the read request are not yet a whole frame, so nothing comes out.
    EXPECT_TRUE(a.feed(read.left(5)).isEmpty());
    // The rest of the read, all of the status request and six bytes of the block request give two
    // frames; the partial block stays held.
    EXPECT_EQ(a.feed(read.mid(5) + status + block.left(6)), QList<QByteArray>({read, status}));
    EXPECT_EQ(a.feed(block.mid(6) + ascii.left(4)), QList<QByteArray>({block}));
    // The ASCII-framed request is recognised and completed only when its last piece arrives.
    EXPECT_EQ(a.feed(ascii.mid(4)), QList<QByteArray>({ascii}));
    EXPECT_FALSE(a.pending());

    // An unknown function, or a frame cut short, waits for the gap.
    const QByteArray odd = QByteArray::fromHex("012B0E0100");
    // Nothing the assembler recognises, so it is held rather than returned.
    EXPECT_TRUE(a.feed(odd).isEmpty());
    EXPECT_TRUE(a.pending());
    // flush returns the held bytes as one frame and leaves nothing pending.
    EXPECT_EQ(a.flush(), odd);
    EXPECT_FALSE(a.pending());
}

TEST(SimTransport, TcpServerAnswersRawFramesOnTheStream) {
    SimEngine engine;
    demoEngine(engine);
    SimTcpServer server(engine);
    // The test reads the port from the server rather than choosing one, so listen picks it.
    ASSERT_TRUE(server.listen());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(waitFor(&socket, &QTcpSocket::connected,
                        [&] { return socket.state() == QAbstractSocket::ConnectedState; }));

    QByteArray received;
    // Replies are accumulated across readyRead signals, since one reply may arrive in several
    // chunks.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    // Clears the buffer, writes one request and waits until at least replySize bytes arrived;
    // everything received is returned, so a surplus byte shows up as a mismatch.
    auto exchange = [&](const QByteArray& request, int replySize) {
        received.clear();
        socket.write(request);
        EXPECT_TRUE(
            waitFor(&socket, &QTcpSocket::readyRead, [&] { return received.size() >= replySize; }));
        return received;
    };

    const SimController& tarv = *engine.controller(2);
    // The reply to controller 2 is built from that controller's own identification, so the
    // expected bytes follow its spec.
    EXPECT_EQ(exchange(encodeRequest(2, 17), 12), frameReply(tarv.identification(), false));
    // Two requests in one write: two replies, in order.
    const QByteArray both = exchange(encodeRequest(1, 7) + encodeRequest(3, 7), 10);
    // The ten bytes awaited cover both replies; the order shows the server answers in request
    // order.
    EXPECT_EQ(both, frameReply(QByteArray::fromHex("010788"), false) +
                        frameReply(QByteArray::fromHex("030700"), false));
    // A split, delayed reply still arrives whole.
    engine.controller(1)->addFault(Fault::split({2, 4}, 20).forTimes(1));
    // Both faults hold for one reply only, so the following ASCII exchange is answered normally.
    engine.controller(1)->addFault(Fault::delay(30).forTimes(1));
    EXPECT_EQ(exchange(encodeRequest(1, 17), 8),
              frameReply(engine.controller(1)->identification(), false));
    EXPECT_EQ(exchange(encodeRequest(1, 4, 0x2014, 1, {}, true), 15),
              QByteArray(":01040201F404\r\n"));
    // One trace per request in arrival order; the last shows register 0x2014 as 8212, and requests
    // with no address or count show zeros there.
    EXPECT_EQ(engine.traces(),
              QStringList({"2.17.0.0", "1.7.0.0", "3.7.0.0", "1.17.0.0", "1.4.8212.1"}));

    // The server side ends the connection, and the client must see it as disconnected.
    server.dropConnections();
    EXPECT_TRUE(waitFor(&socket, &QTcpSocket::disconnected,
                        [&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
}

TEST(SimTransport, PtyAnswersOnItsSlaveSide) {
    test::TempDir dir;
    SimEngine engine;
    demoEngine(engine);
    SimPty pty(engine);
    const QString link = dir.file(QStringLiteral("ttySim"));
    // open creates the link at the given path, and the link points at the pseudo-terminal's slave
    // side.
    ASSERT_TRUE(pty.open(link)) << qPrintable(pty.errorString());
    EXPECT_EQ(pty.path(), link);
    EXPECT_TRUE(pty.slavePath().startsWith(QLatin1String("/dev/pts/")));

    // Non-blocking, so the read loop stops on an empty terminal instead of hanging; O_NOCTTY keeps
    // the terminal from becoming the test's controlling terminal.
    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QByteArray received;
    QObject::connect(&readable, &QSocketNotifier::activated, [&] {
        char buf[256];
        ssize_t n = 0;
        // Drains everything readable in one notification, since the reply may come in several
        // reads.
        while ((n = ::read(fd, buf, sizeof buf)) > 0) {
            received.append(buf, static_cast<qsizetype>(n));
        }
    });

    const QByteArray request = encodeRequest(3, 4, 0x20D0, 4);
    ASSERT_EQ(::write(fd, request.constData(), static_cast<size_t>(request.size())),
              request.size());
    // Waits for all 13 reply bytes before comparing.
    EXPECT_TRUE(
        waitFor(&readable, &QSocketNotifier::activated, [&] { return received.size() >= 13; }));
    EXPECT_EQ(received, frameReply(QByteArray::fromHex("030408"
                                                       "00000000007F0000"),
                                   false));
    // The engine logs exactly one request whose raw bytes equal those written, so the
    // pseudo-terminal passed them unchanged.
    ASSERT_EQ(engine.requests().size(), 1);
    EXPECT_EQ(engine.requests()[0].raw, request);
    ::close(fd);

    // The program's serial port opens and closes the link again and again.
    for (int round = 0; round < 2; ++round) {
        // A second round proves the link still answers after a client closed it.
        SCOPED_TRACE(round);
        QSerialPort port(link);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << qPrintable(port.errorString());
        QByteArray got;
        QObject::connect(&port, &QSerialPort::readyRead, [&] { got += port.readAll(); });
        port.write(encodeRequest(1, 7));
        EXPECT_TRUE(waitFor(&port, &QSerialPort::readyRead, [&] { return got.size() >= 5; }));
        EXPECT_EQ(got, frameReply(QByteArray::fromHex("010788"), false));
        port.close();
    }

    pty.close();
    // Closing the simulator removes the link it made.
    EXPECT_FALSE(QFileInfo::exists(link));
}

// pymodbus as the master: the simulator's frames are what an independent
// implementation sends and expects.
TEST(SimTransport, PymodbusMasterReadsAndWritesOverTcp) {
    // Controller 3 answers any request on register 0x1000 (4096 in the traces) with exception 2,
    // which the script reports as its last line.
    SimEngine engine;
    demoEngine(engine);
    engine.controller(3)->addFault(Fault::exception(2).onRegister(0x1000));
    SimTcpServer server(engine);
    ASSERT_TRUE(server.listen());
    QProcess master;
    // The script is run with the server's port as its only argument; its standard output is one
    // line per operation.
    master.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(PELM_TEST_SOURCE_DIR "/sim/pymodbus_master.py"),
                  QString::number(server.port())});
    ASSERT_TRUE(waitFor(&master, &QProcess::finished,
                        [&] { return master.state() == QProcess::NotRunning; }));
    // On failure the script's standard error is shown with the exit code.
    ASSERT_EQ(master.exitCode(), 0) << master.readAllStandardError().constData();
    const QStringList lines =
        QString::fromLatin1(master.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines, QStringList({"read4 500", "read3 500 0", "write6 8204 101", "write16 5631 2",
                                  "read4 5 65534", "status 4", "exception 2"}));
    // The write seen as trace "1.6.8205.101" landed: register 0x200D is 8205.
    EXPECT_EQ(engine.controller(1)->registerValue(0x200D), 101);
    EXPECT_EQ(engine.traces(), QStringList({"1.4.8212.1", "1.3.8212.2", "1.6.8205.101",
                                            "1.16.5632.2", "1.4.5632.2", "2.7.0.0", "3.4.4096.1"}));
}

TEST(SimTransport, PelmSimServesUntilTerminated) {
    test::TempDir dir;
    const QString link = dir.file(QStringLiteral("ttySim"));
    QProcess sim;
    sim.setProgram(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"));
    // A TCP port of 0, a pseudo-terminal link, the demo controllers and one more controller at
    // address 9 of the Nesk family.
    sim.setArguments({"--tcp", "0", "--pty", link, "--demo", "--slave", "9:nesk:14:10:3"});
    sim.start();
    QByteArray out;
    QObject::connect(&sim, &QProcess::readyReadStandardOutput,
                     [&] { out += sim.readAllStandardOutput(); });
    // pelm-sim prints one line "READY <port> <link>" when it serves; the test waits for the line's
    // end before parsing it.
    ASSERT_TRUE(waitFor(&sim, &QProcess::readyReadStandardOutput, [&] {
        return out.contains('\n');
    })) << sim.readAllStandardError().constData();
    const QStringList ready = QString::fromLatin1(out).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(ready.size(), 3);
    EXPECT_EQ(ready[0], QStringLiteral("READY"));
    EXPECT_EQ(ready[2], link);

    QTcpSocket socket;
    // The second word is the TCP port the program bound.
    socket.connectToHost(QStringLiteral("127.0.0.1"), ready[1].toUShort());
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    // Two requests in one write, to the added controller 9 and to demo controller 2.
    socket.write(encodeRequest(9, 17) + encodeRequest(2, 17));
    ASSERT_TRUE(waitFor(&socket, &QTcpSocket::readyRead, [&] { return received.size() >= 24; }));
    // The first twelve bytes must be controller 9's reply, built from its own arguments.
    EXPECT_EQ(received.left(12), frameReply(QByteArray::fromHex("0911074903010100000A"), false));
    // Only the start of controller 2's reply is compared.
    EXPECT_EQ(received.mid(12, 4), QByteArray::fromHex("02110748"));

    sim.terminate();  // SIGTERM
    ASSERT_TRUE(
        waitFor(&sim, &QProcess::finished, [&] { return sim.state() == QProcess::NotRunning; }));
    // SIGTERM must end the program normally with code 0, after it removed its link.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(link));
}

TEST(SimTransport, PelmSimRefusesBadArguments) {
    QProcess sim;
    // An unknown family name in --slave is refused before anything is served.
    sim.start(QStringLiteral(PELM_TEST_BINARY_DIR "/pelm-sim"), {"--tcp", "0", "--slave", "1:vax"});
    ASSERT_TRUE(
        waitFor(&sim, &QProcess::finished, [&] { return sim.state() == QProcess::NotRunning; }));
    // Refused arguments give exit code 2 and the usage text on standard error.
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_TRUE(sim.readAllStandardError().contains("usage: pelm-sim"));
}

}  // namespace
}  // namespace pelm::sim
