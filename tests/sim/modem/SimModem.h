#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace pelm::sim {

class SimEngine;
class SimStreamSession;

// An AT-command modem behind a pseudo-terminal, with the simulated controllers on the far end
// of its line. In command mode it takes AT commands ended by CR and answers them as a
// Hayes-style modem does ("OK", "CONNECT 9600", "BUSY", "NO CARRIER", "RING"); once connected
// it carries the bytes to the controllers (Modbus ASCII) until "+++" brings it back to
// command mode. A pty has no carrier line: the modem writes its carrier state ("1" or "0")
// into a side file that the test serial port reads.
class SimModem : public QObject {
    Q_OBJECT

  public:
    explicit SimModem(SimEngine& engine, QObject* parent = nullptr);
    ~SimModem() override;
    SimModem(const SimModem&) = delete;
    SimModem& operator=(const SimModem&) = delete;

    // Opens the pty and writes the carrier file (carrier off).
    [[nodiscard]] bool open(const QString& carrierFile);
    void close();

    [[nodiscard]] QString slavePath() const { return slavePath_; }
    [[nodiscard]] QString carrierFile() const { return carrierFile_; }
    [[nodiscard]] QString errorString() const { return error_; }

    // What the modem answers. A dialled number answers "CONNECT 9600" unless set; an empty
    // result answers nothing. "ATA" answers answerResult; with answerCarrier false its
    // CONNECT comes without carrier.
    void setDialResult(const QString& number, const QString& result) { dial_[number] = result; }
    void setAnswerResult(const QString& result) { answerResult_ = result; }
    void setAnswerCarrier(bool on) { answerCarrier_ = on; }
    // A command (upper case) answered with these bytes as they stand instead of "OK"; empty
    // bytes: no answer.
    void setReply(const QString& command, const QByteArray& bytes) { replies_[command] = bytes; }
    // Takes commands but answers none of them.
    void setSilent(bool silent) { silent_ = silent; }
    void setEcho(bool echo) { echo_ = echo; }

    // A call comes in: "RING".
    void ring();
    // The far end hangs up: carrier off, "NO CARRIER", command mode.
    void dropCarrier();

    [[nodiscard]] bool carrier() const { return carrier_; }
    [[nodiscard]] bool online() const { return online_; }
    [[nodiscard]] bool echo() const { return echo_; }
    // Every command line taken, in order, as received (without CR); "+++" for each escape.
    [[nodiscard]] const QStringList& commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

  private:
    void readMaster();
    void receive(const QByteArray& bytes);
    void command(const QString& line);
    void connectLine(const QString& result, bool carrier);
    void setCarrier(bool on);
    void reply(const QString& text);
    void writeMaster(const QByteArray& bytes);
    [[nodiscard]] bool fail(const QString& what);

    SimEngine& engine_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString carrierFile_;
    QString error_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<SimStreamSession> session_;
    QByteArray line_;
    QHash<QString, QString> dial_;
    QHash<QString, QByteArray> replies_;
    QString answerResult_ = QStringLiteral("CONNECT 9600");
    bool answerCarrier_ = true;
    bool silent_ = false;
    bool echo_ = true;
    bool carrier_ = false;
    bool online_ = false;
    QStringList commands_;
};

}  // namespace pelm::sim
