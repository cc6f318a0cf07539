/*
 * Opens a pseudo-terminal master, unlocks it, opens its slave by name and puts the slave into raw
 * mode. An empty string means success; otherwise the text names the call that failed.
 */
#include "sim/RawPty.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>

namespace pelm::sim {

QString OpenRawPty(RawPty& pty) {
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pty.master < 0) {
        return QStringLiteral("posix_openpt");
    }
    if (grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        return QStringLiteral("grantpt");
    }
    char name[128] = {};
    if (ptsname_r(pty.master, name, sizeof name) != 0) {
        return QStringLiteral("ptsname");
    }
    pty.slavePath = QString::fromLocal8Bit(name);
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pty.slave < 0) {
        return QStringLiteral("open %1").arg(pty.slavePath);
    }
    termios raw{};
    if (tcgetattr(pty.slave, &raw) != 0) {
        return QStringLiteral("tcgetattr");
    }
    // cfmakeraw turns off echo, line editing and character translation, so frames pass byte for
    // byte.
    cfmakeraw(&raw);
    if (tcsetattr(pty.slave, TCSANOW, &raw) != 0) {
        return QStringLiteral("tcsetattr");
    }
    return {};
}

}  // namespace pelm::sim
