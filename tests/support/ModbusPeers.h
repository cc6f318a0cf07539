#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pelm::test {

// A helper process that a test starts as its peer: ready once it printed its
// ready word, stopped by its process id when the object goes.
class PeerProcess {
  public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the program and waits up to timeoutMs for a line of its output that
    // contains readyWord. False, with error(), when it did not come.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments,
                             const QString& readyWord, int timeoutMs = kStartTimeoutMs);
    void stop();

    [[nodiscard]] bool running() const { return process_.state() != QProcess::NotRunning; }
    // The rest of the ready line after the ready word, trimmed.
    [[nodiscard]] QString readyValue() const { return readyValue_; }
    [[nodiscard]] QString error() const { return error_; }
    [[nodiscard]] qint64 pid() const { return process_.processId(); }

    // Start-up is slow on a loaded machine; a test only waits this long when something is wrong.
    static constexpr int kStartTimeoutMs = 30000;

  private:
    QProcess process_;
    QString readyValue_;
    QString error_;
};

// Two connected pseudo-terminals made by socat, under private paths: the
// program opens one end, a peer the other.
class PtyPair {
  public:
    PtyPair();
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] QString error() const { return process_.error(); }
    [[nodiscard]] QString programSide() const { return dir_.filePath(QStringLiteral("ttyA")); }
    [[nodiscard]] QString peerSide() const { return dir_.filePath(QStringLiteral("ttyB")); }

  private:
    QTemporaryDir dir_;
    PeerProcess process_;
    bool ok_ = false;
};

// How the pymodbus slave answers.
struct PymodbusOptions {
    QString framer = QStringLiteral("rtu");  // or "ascii"
    QList<int> units{1};
    int status = 0x21;     // function 7
    QList<int> pelmUnits;  // units that answer function 17 in the 8-byte Pelm form
    QByteArray pelmId{"\x88\x05\x00\x00", 4};  // its four bytes
    QByteArray idText;     // data of the byte-counted function-17 reply; empty: a Tarv's
    QByteArray registers;  // first bytes of the register block, high byte first
};

// python3-pymodbus as a Modbus slave (Debian's /usr/bin/python3).
class PymodbusSlave {
  public:
    // RTU or ASCII on the peer side of a pty.
    [[nodiscard]] bool startSerial(const QString& device, const PymodbusOptions& options = {});
    // RTU frames (or ASCII texts) on a TCP stream, without the Modbus/TCP header, on a free port of
    // 127.0.0.1.
    [[nodiscard]] bool startTcp(const PymodbusOptions& options = {});
    void stop() { process_.stop(); }

    [[nodiscard]] quint16 port() const { return process_.readyValue().toUShort(); }
    [[nodiscard]] QString error() const { return process_.error(); }

  private:
    [[nodiscard]] bool start(QStringList arguments, const PymodbusOptions& options);
    PeerProcess process_;
};

// libmodbus as an RTU slave on the peer side of a pty.
class LibmodbusSlave {
  public:
    [[nodiscard]] bool start(const QString& device, int slave = 1,
                             const QList<quint16>& registers = {});
    void stop() { process_.stop(); }
    [[nodiscard]] QString error() const { return process_.error(); }

  private:
    PeerProcess process_;
};

}  // namespace pelm::test
