/*
 * Starts helper processes that act as peers in Modbus link tests and waits until each says it is
 * ready. PeerProcess runs a program with its output and error streams merged and reads whole lines
 * until one contains the ready word. It keeps the rest of that line as the ready value; if the
 * word never comes, it stops the process and keeps the collected output as the error text.
 * PtyPair, PymodbusSlave and LibmodbusSlave each build a command line and hand it to their own
 * PeerProcess. The pymodbus slave reports its TCP port as that ready value.
 */
#include "support/ModbusPeers.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace pelm::test {
namespace {

// Each byte becomes an unsigned decimal number, joined by commas: bytes 0x01 and 0xFF give
// "1,255". The quint8 cast keeps bytes above 127 from turning negative, and an empty array gives
// an empty text.
QString byteList(const QByteArray& bytes) {
    QStringList items;
    for (const char byte : bytes) {
        items << QString::number(static_cast<quint8>(byte));
    }
    return items.join(QLatin1Char(','));
}

}  // namespace

PeerProcess::~PeerProcess() {
    stop();
}

bool PeerProcess::start(const QString& program, const QStringList& arguments,
                        const QString& readyWord, int timeoutMs) {
    // A second start first drops any process still running; clearing both texts keeps an earlier
    // run's value or error from showing.
    stop();
    error_.clear();
    readyValue_.clear();
    // Merged channels let a ready word printed on the error stream be found, and let the error
    // text carry both streams.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
        return false;
    }
    QByteArray output;
    // One deadline covers every wait below, so the whole search for the ready line stays within
    // timeoutMs however many reads it takes.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Only complete lines are checked; a partial line stays buffered until its newline
        // arrives.
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine());
            output += line.toUtf8();
            const qsizetype at = line.indexOf(readyWord);
            if (at >= 0) {
                // With readyWord "READY", the line "READY 40123\n" gives "40123".
                readyValue_ = line.mid(at + readyWord.size()).trimmed();
                return true;
            }
        }
        // A process that exited without the ready word ends the loop at once instead of waiting
        // out the deadline.
        if (process_.state() == QProcess::NotRunning) {
            break;
        }
        // Kept at 1 ms or more so the last pass still waits briefly rather than returning at once.
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    // Any unfinished last line is added so that the error shows everything the program printed.
    output += process_.readAll();
    error_ = QStringLiteral("%1 %2 did not get ready: %3")
                 .arg(program, arguments.join(QLatin1Char(' ')), QString::fromUtf8(output));
    // A process that runs but never got ready is not left behind.
    stop();
    return false;
}

void PeerProcess::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // It is first asked to end; it is killed only if it has not finished within 5 s, and the
    // second wait is also capped at 5 s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

PtyPair::PtyPair() {
    // Without the private folder there are no link paths, so ok_ stays false.
    if (!dir_.isValid()) {
        return;
    }
    // Both ends are raw with echo off, and each is linked at a path inside the temporary folder.
    const QString end = QStringLiteral("pty,raw,echo=0,link=%1");
    ok_ = process_.start(
        QStringLiteral("socat"),
        {QStringLiteral("-d"), QStringLiteral("-d"), end.arg(programSide()), end.arg(peerSide())},
        QStringLiteral("starting data transfer loop"));
    // The pair also counts as failed when socat got ready but either link path is missing.
    ok_ = ok_ && QFileInfo::exists(programSide()) && QFileInfo::exists(peerSide());
}

bool PymodbusSlave::startSerial(const QString& device, const PymodbusOptions& options) {
    return start(
        {QStringLiteral("--transport"), QStringLiteral("serial"), QStringLiteral("--port"), device},
        options);
}

bool PymodbusSlave::startTcp(const PymodbusOptions& options) {
    return start({QStringLiteral("--transport"), QStringLiteral("tcp")}, options);
}

bool PymodbusSlave::start(QStringList arguments, const PymodbusOptions& options) {
    // The script path goes first, ahead of the transport arguments.
    arguments.prepend(QStringLiteral(PELM_TEST_SOURCE_DIR "/link/peers/modbus_slave.py"));
    arguments << QStringLiteral("--framer") << options.framer;
    arguments << QStringLiteral("--status") << QString::number(options.status);
    for (const int unit : options.units) {
        arguments << QStringLiteral("--unit") << QString::number(unit);
    }
    for (const int unit : options.pelmUnits) {
        arguments << QStringLiteral("--pelm-unit") << QString::number(unit);
    }
    // The id is always passed; the id text and registers are passed only when non-empty, so the
    // script's own defaults apply otherwise.
    arguments << QStringLiteral("--pelm-id") << byteList(options.pelmId);
    if (!options.idText.isEmpty()) {
        arguments << QStringLiteral("--id-text") << byteList(options.idText);
    }
    if (!options.registers.isEmpty()) {
        arguments << QStringLiteral("--registers") << byteList(options.registers);
    }
    return process_.start(QStringLiteral("/usr/bin/python3"), arguments, QStringLiteral("READY"));
}

// Arguments are the device, the slave number, then each register value in decimal.
bool LibmodbusSlave::start(const QString& device, int slave, const QList<quint16>& registers) {
    QStringList arguments{device, QString::number(slave)};
    for (const quint16 value : registers) {
        arguments << QString::number(value);
    }
    return process_.start(QStringLiteral(PELM_TEST_BINARY_DIR "/modbus_rtu_slave"), arguments,
                          QStringLiteral("READY"));
}

}  // namespace pelm::test
