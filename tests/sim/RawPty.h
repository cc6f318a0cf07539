#pragma once

#include <QString>

namespace pelm::sim {

// Opens a pseudo-terminal pair in raw mode, both ends non-blocking. The simulator keeps its own
// handle on the slave side so that the line stays up between two openings by the program. On
// failure the step that failed is answered (with errno still set) and the handles already open
// are left in master and slave for the caller to close.
struct RawPty {
    int master = -1;
    int slave = -1;
    QString slavePath;
};
[[nodiscard]] QString OpenRawPty(RawPty& pty);

}  // namespace pelm::sim
