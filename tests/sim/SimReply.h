#pragma once

#include <QByteArray>
#include <QList>

namespace pelm::sim {

// A reply as it goes out: pieces with the pause before each one. No piece
// means silence.
struct ReplyPiece {
    int delayMs = 0;
    QByteArray bytes;
};

struct SimReply {
    QList<ReplyPiece> pieces;

    [[nodiscard]] bool silent() const { return pieces.isEmpty(); }
    [[nodiscard]] QByteArray bytes() const {
        QByteArray all;
        for (const ReplyPiece& p : pieces) {
            all += p.bytes;
        }
        return all;
    }
};

}  // namespace pelm::sim
