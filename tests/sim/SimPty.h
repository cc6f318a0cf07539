#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace pelm::sim {

class SimEngine;
class SimStreamSession;

// The engine behind a pseudo-terminal: the program opens the slave side as its
// serial port. The pty is raw (no echo, no line editing); the simulator keeps
// its own handle on the slave side so that the link does not hang up between
// two openings by the program.
class SimPty : public QObject {
    Q_OBJECT

  public:
    explicit SimPty(SimEngine& engine, QObject* parent = nullptr);
    ~SimPty() override;
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    // Opens the pty; with a link path, also makes that path a symbolic link to
    // the slave (an existing link there is replaced, any other file is refused).
    [[nodiscard]] bool open(const QString& linkPath = {});
    void close();

    // The device path of the slave side (/dev/pts/N).
    [[nodiscard]] QString slavePath() const { return slavePath_; }
    // The link when one was asked for, else the slave path.
    [[nodiscard]] QString path() const { return linkPath_.isEmpty() ? slavePath_ : linkPath_; }
    [[nodiscard]] QString errorString() const { return error_; }

  private:
    void readMaster();
    void writeMaster(const QByteArray& bytes);
    [[nodiscard]] bool fail(const QString& what);

    SimEngine& engine_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
    QString error_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<SimStreamSession> session_;
};

}  // namespace pelm::sim
