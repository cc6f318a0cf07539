/*
 * Serves the simulator engine over a pseudo-terminal. open gets a raw master/slave pair and can
 * link a path to the slave. It then creates a SimStreamSession that writes replies back to the
 * master, and a read notifier on the master that feeds incoming bytes to that session. close
 * undoes each step and is called on failure, before reopening and on destruction, so the object
 * can be opened again.
 */
#include "sim/SimPty.h"

#include <QFile>
#include <QFileInfo>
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

SimPty::SimPty(SimEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

SimPty::~SimPty() {
    close();
}

bool SimPty::fail(const QString& what) {
    // strerror(errno) is read before close runs, so the system calls inside close cannot change
    // the reported error.
    error_ = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
    close();
    return false;
}

bool SimPty::open(const QString& linkPath) {
    // Closing first releases the descriptors and link of any earlier open.
    close();
    RawPty pty;
    const QString failed = OpenRawPty(pty);
    // The descriptors are stored before the error check, so close releases whatever OpenRawPty did
    // open.
    master_ = pty.master;
    slave_ = pty.slave;
    slavePath_ = pty.slavePath;
    if (!failed.isEmpty()) {
        return fail(failed);
    }
    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        if (existing.isSymLink()) {
            QFile::remove(linkPath);
        } else if (existing.exists()) {
            error_ = QStringLiteral("%1 exists and is not a link").arg(linkPath);
            close();
            return false;
        }
        if (!QFile::link(slavePath_, linkPath)) {
            error_ = QStringLiteral("cannot make the link %1").arg(linkPath);
            close();
            return false;
        }
        linkPath_ = linkPath;
    }
    session_ = std::make_unique<SimStreamSession>(
        engine_, [this](const QByteArray& bytes) { writeMaster(bytes); });
    // The session exists before the notifier, so readMaster always has a session to feed.
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SimPty::readMaster);
    return true;
}

void SimPty::close() {
    // The notifier and session go before the descriptors, so no read callback or reply write
    // reaches a closed descriptor.
    notifier_.reset();
    session_.reset();
    if (!linkPath_.isEmpty()) {
        QFile::remove(linkPath_);
        linkPath_.clear();
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void SimPty::readMaster() {
    char buf[512];
    // Reads until the master has nothing left: EINTR retries, while 0 or EAGAIN simply return.
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            session_->receive(QByteArray(buf, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            notifier_->setEnabled(false);  // the pty is gone; do not wake for it again
        }
        return;
    }
}

// A reply nobody reads fills the pty's buffer; what does not fit is dropped,
// as a device's line would lose it.
void SimPty::writeMaster(const QByteArray& bytes) {
    qsizetype done = 0;
    // Partial writes continue from done. EAGAIN or any other failure ends the loop with the rest
    // unsent.
    while (done < bytes.size()) {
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
