/*
 * Runs a Hayes-style modem on a raw pty master. readMaster drains the master on each notifier wake
 * and hands the bytes to receive. In command mode, receive echoes the bytes and collects CR-ended
 * lines for command; online, it passes them to a SimStreamSession bound to the engine. Replies and
 * session output both go back through writeMaster. setCarrier and connectLine change the carrier
 * and online state, and setCarrier mirrors the carrier into the side file. open must succeed
 * before any bytes flow, and close (also run by the destructor) releases the descriptors.
 */
#include "sim/modem/SimModem.h"

#include <QSaveFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sim/RawPty.h"
#include "sim/SimEngine.h"
#include "sim/SimStreamSession.h"

namespace pelm::sim {

SimModem::SimModem(SimEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

SimModem::~SimModem() {
    close();
}

// The message is built from errno, which must still hold the failing call's error; only then is
// whatever was opened closed.
bool SimModem::fail(const QString& what) {
    error_ = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
}

bool SimModem::open(const QString& carrierFile) {
    close();
    carrierFile_ = carrierFile;
    RawPty pty;
    const QString failed = OpenRawPty(pty);
    // The descriptors are taken even on failure, so that fail's close releases any that were
    // opened.
    master_ = pty.master;
    slave_ = pty.slave;
    slavePath_ = pty.slavePath;
    if (!failed.isEmpty()) {
        return fail(failed);
    }
    session_ = std::make_unique<SimStreamSession>(
        engine_, [this](const QByteArray& bytes) { writeMaster(bytes); });
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SimModem::readMaster);
    // setCarrier skips unchanged values, so carrier_ is set true first to make setCarrier(false)
    // actually write "0" into the new file.
    carrier_ = true;  // forces the first write of the file
    setCarrier(false);
    return true;
}

void SimModem::close() {
    notifier_.reset();
    session_.reset();
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void SimModem::ring() {
    reply(QStringLiteral("RING"));
}

void SimModem::dropCarrier() {
    online_ = false;
    setCarrier(false);
    reply(QStringLiteral("NO CARRIER"));
}

void SimModem::readMaster() {
    char buf[512];
    for (;;) {
        // Drains until a read would block, retrying on EINTR. End of file just returns; any other
        // error disables the notifier so that a broken master does not fire it endlessly.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            receive(QByteArray(buf, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            notifier_->setEnabled(false);
        }
        return;
    }
}

void SimModem::receive(const QByteArray& bytes) {
    if (online_) {
        // The escape arrives alone, between two guard times.
        if (bytes == "+++") {
            // Only a chunk of exactly those three bytes counts as the escape; "+++" inside larger
            // data goes to the session.
            commands_.append(QStringLiteral("+++"));
            online_ = false;
            reply(QStringLiteral("OK"));
            return;
        }
        session_->receive(bytes);
        return;
    }
    // In command mode, a lone "+++" is only logged, with no reply.
    if (bytes == "+++") {
        commands_.append(QStringLiteral("+++"));
        return;
    }
    for (const char c : bytes) {
        // Echo happens per byte, before the CR check, so the CR itself is echoed too.
        if (echo_ && !silent_) {
            writeMaster(QByteArray(1, c));
        }
        if (c == '\r') {
            const QString text = QString::fromLatin1(line_);
            line_.clear();
            command(text);
            continue;
        }
        // LF is dropped, so "AT\r\n" and "AT\r" give the same line.
        if (c != '\n') {
            line_.append(c);
        }
    }
}

void SimModem::command(const QString& line) {
    const QString text = line.trimmed();
    if (text.isEmpty()) {
        return;
    }
    // The untrimmed line is logged, even while silent.
    commands_.append(line);
    if (silent_) {
        return;
    }
    const QString upper = text.toUpper();
    if (!upper.startsWith(QLatin1String("AT"))) {
        reply(QStringLiteral("ERROR"));
        return;
    }
    // Custom replies win over the built-in ones and are keyed on the trimmed, upper-cased text, so
    // "ati" matches setReply("ATI", ...).
    if (replies_.contains(upper)) {
        writeMaster(replies_.value(upper));
        return;
    }
    if (upper == QLatin1String("ATE0") || upper == QLatin1String("ATE1")) {
        echo_ = upper.endsWith(QLatin1Char('1'));
        reply(QStringLiteral("OK"));
        return;
    }
    if (upper.startsWith(QLatin1String("ATD"))) {
        const QString number = text.mid(3).trimmed();
        // The number keeps its original case; a number with no result set connects with carrier.
        connectLine(dial_.value(number, QStringLiteral("CONNECT 9600")), true);
        return;
    }
    if (upper == QLatin1String("ATA")) {
        connectLine(answerResult_, answerCarrier_);
        return;
    }
    if (upper == QLatin1String("ATH") || upper == QLatin1String("ATH0")) {
        online_ = false;
        setCarrier(false);
        reply(QStringLiteral("OK"));
        return;
    }
    // ATO resumes only while carrier is up; otherwise it falls through to a plain OK.
    if (upper == QLatin1String("ATO") && carrier_) {
        online_ = true;
        reply(QStringLiteral("CONNECT 9600"));
        return;
    }
    // Any other AT command is accepted with OK.
    reply(QStringLiteral("OK"));
}

void SimModem::connectLine(const QString& result, bool carrier) {
    // An empty result gives no reply and changes no state, so the dial or answer gets no response.
    if (result.isEmpty()) {
        return;
    }
    // Only a CONNECT with carrier goes online; "BUSY" or a CONNECT without carrier stays in
    // command mode.
    if (result.startsWith(QLatin1String("CONNECT")) && carrier) {
        setCarrier(true);
        online_ = true;
    }
    reply(result);
}

void SimModem::setCarrier(bool on) {
    if (on == carrier_) {
        return;
    }
    carrier_ = on;
    // QSaveFile replaces the file only on commit, so a reader sees either the old digit or the new
    // one. If open fails, the file keeps its old digit even though carrier_ has already changed.
    QSaveFile file(carrierFile_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(on ? "1" : "0");
        static_cast<void>(file.commit());
    }
}

void SimModem::reply(const QString& text) {
    writeMaster("\r\n" + text.toLatin1() + "\r\n");
}

void SimModem::writeMaster(const QByteArray& bytes) {
    qsizetype done = 0;
    // Loops over partial writes. It stops on any error other than EINTR, dropping the rest, and
    // writes nothing once the master is closed.
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return;
    }
}

}  // namespace pelm::sim
