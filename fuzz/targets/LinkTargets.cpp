// What a controller or a peer sends back: replies checked and decoded, whole transactions
// over scripted TCP and adapter seams, and the adapter's report protocol.
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "FuzzTargets.h"
#include "link/HidDevice.h"
#include "link/LinkBuffers.h"
#include "link/LinkReply.h"
#include "link/QueryResult.h"
#include "link/ReplyDecoders.h"
#include "link/TcpSocket.h"
#include "link/TcpTransaction.h"
#include "link/UsbDevice.h"
#include "link/UsbProtocol.h"
#include "link/UsbTransaction.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {
namespace {

constexpr uint8_t kFunctions[] = {3, 4, 6, 7, 16, 17, 18};

// The request a reply answers, told by the input's first three bytes.
struct Request {
    uint8_t address = 1;
    uint8_t function = 4;
    int32_t count = 2;
};

Request requestOf(const QByteArray& head) {
    Request r;
    if (head.size() > 0) {
        r.function = kFunctions[static_cast<uint8_t>(head[0]) % std::size(kFunctions)];
    }
    if (head.size() > 1) {
        r.count = static_cast<uint8_t>(head[1]) % 126;
    }
    if (head.size() > 2) {
        r.address = static_cast<uint8_t>(head[2]);
    }
    return r;
}

// A sound reply must decode anywhere in its length.
void decodeAll(int16_t result) {
    if (result <= 0) {
        return;
    }
    for (int i = 0; i + 4 <= kFrameBufferSize; ++i) {
        for (int kind = 0; kind < 3; ++kind) {
            static_cast<void>(RxValore(i, kind));
            static_cast<void>(RxValoreFormato(i, kind, 3));
            static_cast<void>(RxValoreSegnato(i, kind));
            static_cast<void>(RxValoreModulo(i, kind));
        }
    }
    static_cast<void>(RxStringa(3, 16, true));
}

int checkReply(const uint8_t* data, std::size_t size, bool ascii) {
    Prepare();
    const QByteArray input = Bytes(data, size);
    const Request r = requestOf(input.left(3));
    const QByteArray reply = input.mid(3);
    AsciiMode = ascii;
    RxBuf.fill(0xFF);
    const SentRequest sent{r.address, r.function, r.count};
    const qsizetype whole = WholeRtuReplyLength(reply, sent);
    const int16_t result = CheckReply(reply, sent);
    // A reply accepted over RTU is exactly one whole frame of a form the request allows.
    if (!ascii && result > 0 && whole != result) {
        std::abort();
    }
    decodeAll(result);
    AsciiMode = false;
    return 0;
}

// A TCP peer that answers with the input's pieces, one per read; once they are out, the
// time runs out.
class PieceSocket final : public TcpSocket {
  public:
    QAbstractSocket::SocketState state() const override { return QAbstractSocket::ConnectedState; }
    void connectToHost(const QString&, quint16) override {}
    void abort() override {}
    QByteArray readAll() override {
        if (!sent_ || pieces.empty()) {
            if (sent_) {
                AdvanceClock(10000);
            }
            return {};
        }
        QByteArray piece = pieces.front();
        pieces.pop_front();
        QTimer::singleShot(0, this, &TcpSocket::readyRead);
        return piece;
    }
    bool write(const QByteArray&) override {
        sent_ = true;
        QTimer::singleShot(0, this, &TcpSocket::readyRead);
        return true;
    }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    quint16 localPort() const override { return 50000; }

    std::deque<QByteArray> pieces;

  private:
    bool sent_ = false;
};

// An adapter whose input reports are the input's pieces: the first `stale` wait before the
// request, the rest come after it.
class PieceHid final : public HidDevice {
  public:
    std::vector<HidDeviceInfo> enumerate() override {
        return {{QStringLiteral("fuzz"), kAdapterVendorId, kAdapterProductId}};
    }
    bool open(const QString&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int write(const uint8_t*, std::size_t size) override {
        ++writes_;
        return static_cast<int>(size);
    }
    int read(uint8_t* data, std::size_t size, int timeoutMs) override {
        const bool available = !reports.empty() && (stale > 0 || writes_ > 0);
        if (!available) {
            AdvanceClock(std::max(timeoutMs, 1));
            return 0;
        }
        const QByteArray report = reports.front();
        reports.pop_front();
        stale = std::max(stale - 1, 0);
        const std::size_t n = std::min<std::size_t>(size, static_cast<std::size_t>(report.size()));
        std::copy_n(report.constData(), n, reinterpret_cast<char*>(data));
        return static_cast<int>(n);
    }

    std::deque<QByteArray> reports;
    int stale = 0;

  private:
    bool open_ = false;
    int writes_ = 0;
};

}  // namespace

int RtuReply(const uint8_t* data, std::size_t size) {
    return checkReply(data, size, false);
}

int AsciiReply(const uint8_t* data, std::size_t size) {
    return checkReply(data, size, true);
}

int TcpTransaction(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const Request r = requestOf(pieces.front());
    PieceSocket socket;
    socket.pieces.assign(pieces.begin() + 1, pieces.end());
    setTcpSocket(&socket);
    AsciiMode = pieces.front().size() > 3 && (pieces.front()[3] & 1) != 0;
    decodeAll(Modbus_TCP(r.address, r.function, 1, r.count, 4000));
    AsciiMode = false;
    setTcpSocket(nullptr);
    return 0;
}

int AdapterTransaction(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    const Request r = requestOf(pieces.front());
    PieceHid hid;
    hid.reports.assign(pieces.begin() + 1, pieces.end());
    hid.stale = pieces.front().size() > 3 ? static_cast<uint8_t>(pieces.front()[3]) % 4 : 0;
    setHidDevice(&hid);
    UsbSeq = 0;
    if (FindTheHid()) {
        decodeAll(Modbus_USB(r.address, r.function, 1, r.count, 1000));
    }
    CloseUSB();
    setHidDevice(nullptr);
    return 0;
}

int AdapterProtocol(const uint8_t* data, std::size_t size) {
    Prepare();
    const QList<QByteArray> pieces = Pieces(Bytes(data, size));
    PieceHid hid;
    hid.reports.assign(pieces.begin(), pieces.end());
    hid.stale = static_cast<int>(pieces.size());
    setHidDevice(&hid);
    if (FindTheHid()) {
        UsbSeq = 0;
        Next_Seq();
        const int16_t n = Read_USB();
        if (n < 0 || n > kUsbReplyBufSize) {
            std::abort();
        }
        static_cast<void>(Status_USB());
    }
    CloseUSB();
    setHidDevice(nullptr);
    return 0;
}

}  // namespace pelm::fuzz
