// The modem's AT dialogue: what the modem answers to each command, and the user's init string.
#include <QStringList>

#include <cstdlib>
#include <deque>

#include "FuzzTargets.h"
#include "base/Cp1252.h"
#include "link/SerialPort.h"
#include "modem/ModemEngine.h"
#include "state/LinkSettings.h"
#include "state/ModemState.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

// A modem on the serial port: after each command, its answer comes as the input's pieces of
// that command, one piece per look at the port; what waited before a command is dropped.
class PieceModem final : public SerialPort {
  public:
    bool open(const QString&, const SerialSettings&, QString*) override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    QByteArray readAll() override {
        if (answer_.empty()) {
            return {};
        }
        QByteArray piece = answer_.front();
        answer_.pop_front();
        delivered += piece;
        return piece;
    }
    void discardInput() override {}
    bool write(const QByteArray& bytes) override {
        written.append(bytes);
        delivered.clear();
        answer_.clear();
        if (!answers.empty()) {
            answer_ = std::move(answers.front());
            answers.pop_front();
        }
        return true;
    }
    bool carrierDetect() const override { return false; }

    std::deque<std::deque<QByteArray>> answers;  // per command
    QList<QByteArray> written;
    QByteArray delivered;  // what came since the last command

  private:
    std::deque<QByteArray> answer_;
};

// A command goes out as its text and one CR: nothing in it ends it early.
bool oneCommand(const QByteArray& written) {
    if (!written.endsWith('\r')) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < written.size(); ++i) {
        if (static_cast<uint8_t>(written[i]) < 0x20) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The first piece is the init string; the others are the answers to the commands in turn, "\xFD"
// between the pieces of one answer. Each exchange succeeds exactly when what the modem sent after
// the command holds the expected text and ends with LF, and its reply is only that; every command
// written is one command; the init string goes out only when it is safe.
int ModemDialogue(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    PieceModem modem;
    for (const QByteArray& command : pieces.mid(1)) {
        std::deque<QByteArray> answer;
        for (const QByteArray& piece : command.split('\xFD')) {
            answer.push_back(piece);
        }
        modem.answers.push_back(std::move(answer));
    }
    setSerialPort(&modem);
    SetModemIdle([](qint64 ms) { AdvanceClock(std::max<qint64>(ms, 1)); });
    ModemState.BreakRequest = false;
    static const char* const commands[][2] = {
        {"AT", "OK"}, {"ATD0123456", "CONNECT"}, {"ATH0", "OK"}};
    for (const auto& [command, expected] : commands) {
        ModemState.PendingCmd = QLatin1String(command);
        const bool ok = SendAtCommand(QLatin1String(expected), 2.0);
        const QString said = fromCp1252(modem.delivered);
        const bool complete =
            said.contains(QLatin1String(expected)) && said.endsWith(QLatin1Char('\n'));
        if (ok != complete || (ok && ModemState.Reply != said) ||
            modem.written.back() != QByteArray(command) + '\r') {
            std::abort();
        }
    }
    LinkSettings.MdmInit = fromCp1252(pieces.front());
    const qsizetype before = modem.written.size();
    static_cast<void>(ModemInit());
    for (const QByteArray& written : modem.written.mid(before)) {
        if (!oneCommand(written)) {
            std::abort();
        }
    }
    SetModemIdle({});
    LinkSettings.MdmInit.clear();
    ModemState = {};
    UseQuietSerialPort();
    return 0;
}

}  // namespace pelm::fuzz
