#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "sim/SimFamily.h"

namespace pelm::sim {

struct SlaveOption {
    int address = 0;
    ControllerSpec spec;
};

// pelm-sim --tcp PORT [--pty LINKPATH] [--vu41 SOCKETPATH]
//          [--slave ADDR:FAMILY[:MODEL[:STEPS[:REV]]]]... [--demo]
struct SimOptions {
    int tcpPort = -1;           // -1: no TCP server; 0: any free port
    QString ptyLink;            // empty: no pty
    QString vu41Socket;         // empty: no simulated VU41 adapter
    QList<SlaveOption> slaves;  // --demo ones first; a later one at the same address wins
    bool demo = false;          // --demo: the Pelm controllers' values move as in a live plant
};

[[nodiscard]] QString simUsage();

// The arguments after the program name; nothing (and *error set) when they are wrong.
[[nodiscard]] std::optional<SimOptions> parseSimOptions(const QStringList& args, QString* error);

// "ADDR:FAMILY[:MODEL[:STEPS[:REV]]]", such as "1:pelm", "2:tarv:10:16:5" or "3:nesk:14".
[[nodiscard]] std::optional<SlaveOption> parseSlave(const QString& text, QString* error);

// The --demo installation: a Pelm at 1, a Tarv at 2, a Nesk at 3.
[[nodiscard]] QList<SlaveOption> demoSlaves();

}  // namespace pelm::sim
