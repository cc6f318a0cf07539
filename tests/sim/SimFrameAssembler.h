#pragma once

#include <QByteArray>
#include <QList>

namespace pelm::sim {

// Cuts a received byte stream into request frames. An RTU frame ends at the
// length its function gives (8 for 3, 4 and 6; 4 for 7 and 17; 9 + byte count
// for 16); an ASCII frame (starting with ':') ends with LF. What cannot be
// measured that way (an unknown function, a frame cut short) is ended by the
// pause after it: the stream owner calls flush() after a quiet gap.
class SimFrameAssembler {
  public:
    // Appends the bytes and answers the frames that are complete now.
    [[nodiscard]] QList<QByteArray> feed(const QByteArray& bytes);
    // Answers what is left as one frame and empties the buffer.
    [[nodiscard]] QByteArray flush();
    [[nodiscard]] bool pending() const { return !buffer_.isEmpty(); }

  private:
    // The length of the frame at the start of the buffer; -1 while it cannot be
    // told yet, 0 when only the gap can end it.
    [[nodiscard]] int frameLength() const;

    QByteArray buffer_;
};

}  // namespace pelm::sim
