/*
 * Turns the simulator's argument list into options and controller specs. parseSimOptions walks the
 * arguments once, handing each --slave value to parseSlave, which splits the colon fields and
 * checks them with number before normalizedSpec has the last word. Errors go through setError, so
 * a null error pointer just drops the message. --demo adds the fixed list from demoSlaves ahead of
 * any --slave entries.
 */
#include "sim/SimCommandLine.h"

namespace pelm::sim {

namespace {

void setError(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// A whole decimal number within [low, high], or nothing.
std::optional<int> number(const QString& text, int low, int high) {
    // toInt fails on empty text, signs aside from digits, or overflow, so "", "12a" and "1.5" all
    // give nothing.
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high) {
        return std::nullopt;
    }
    return v;
}

}  // namespace

QString simUsage() {
    return QStringLiteral(
        "usage: pelm-sim --tcp PORT [--pty LINKPATH] [--vu41 SOCKETPATH] "
        "[--slave ADDR:FAMILY[:MODEL[:STEPS[:REV]]]]... [--demo]\n"
        "  --tcp PORT   serve raw RTU frames on 127.0.0.1:PORT (0 picks a free port)\n"
        "  --pty PATH   serve on a pseudo-terminal; PATH becomes a link to its slave side\n"
        "  --vu41 PATH  a simulated VU41 adapter on the local socket PATH (pelm reaches it\n"
        "               when started with PELM_VU41_SOCKET=PATH)\n"
        "  --slave ...  a controller: FAMILY pelm, tarv or nesk; MODEL Pelm 1-4, Tarv 10,\n"
        "               Nesk 12-14; STEPS Pelm 8 or 12, else the steps in use; REV firmware\n"
        "  --demo       a Pelm at 1, a Tarv at 2 and a Nesk at 3; the Pelm's values move\n"
        "Prints \"READY <port> <pty path> <socket path>\" (what is served) once listening;\n"
        "stops on SIGTERM or SIGINT.\n");
}

std::optional<SlaveOption> parseSlave(const QString& text, QString* error) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // One field ("1") or six fields are rejected here.
    if (parts.size() < 2 || parts.size() > 5) {
        setError(
            error,
            QStringLiteral("--slave %1: expected ADDR:FAMILY[:MODEL[:STEPS[:REV]]]").arg(text));
        return std::nullopt;
    }
    SlaveOption slave;
    const auto address = number(parts[0], 1, 247);
    const auto family = familyFromName(parts[1]);
    if (!address || !family) {
        setError(
            error,
            QStringLiteral("--slave %1: address 1 to 247 and family pelm, tarv or nesk").arg(text));
        return std::nullopt;
    }
    slave.address = *address;
    slave.spec.family = *family;
    // Fields after the family fill model, steps and revision in that order. For "2:tarv:10:16:5"
    // the address is 2, the model 10, the steps 16 and the revision 5. Fields not given keep the
    // ControllerSpec defaults, and an empty field such as the end of "1:pelm:" fails number.
    int* fields[] = {&slave.spec.model, &slave.spec.steps, &slave.spec.swRevision};
    for (int i = 2; i < parts.size(); ++i) {
        const auto v = number(parts[i], 0, 255);
        if (!v) {
            setError(error,
                     QStringLiteral("--slave %1: %2 is not a number 0 to 255").arg(text, parts[i]));
            return std::nullopt;
        }
        *fields[i - 2] = *v;
    }
    QString why;
    // normalizedSpec may still refuse the combination; its reason is appended to the message.
    if (!normalizedSpec(slave.spec, &why)) {
        setError(error, QStringLiteral("--slave %1: %2").arg(text, why));
        return std::nullopt;
    }
    return slave;
}

QList<SlaveOption> demoSlaves() {
    QList<SlaveOption> slaves;
    ControllerSpec pelm;
    pelm.family = Family::Pelm;
    // The Tarv and Nesk keep every ControllerSpec default beyond their family.
    pelm.model = 2;
    pelm.swRevision = 8;
    ControllerSpec tarv;
    tarv.family = Family::Tarv;
    ControllerSpec nesk;
    nesk.family = Family::Nesk;
    slaves.append({1, pelm});
    slaves.append({2, tarv});
    slaves.append({3, nesk});
    return slaves;
}

std::optional<SimOptions> parseSimOptions(const QStringList& args, QString* error) {
    SimOptions options;
    QList<SlaveOption> slaves;
    bool demo = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--demo")) {
            demo = true;
            continue;
        }
        // Any other text, including a bare value with no option before it, stops parsing with an
        // error.
        const bool takesValue = arg == QLatin1String("--tcp") || arg == QLatin1String("--pty") ||
                                arg == QLatin1String("--vu41") || arg == QLatin1String("--slave");
        if (!takesValue) {
            setError(error, QStringLiteral("unknown argument %1").arg(arg));
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            setError(error, QStringLiteral("%1 needs a value").arg(arg));
            return std::nullopt;
        }
        // The next argument is taken as the value even if it looks like an option, so "--pty
        // --demo" sets the link path to "--demo". A repeated --tcp, --pty or --vu41 keeps the last
        // value.
        const QString value = args[++i];
        if (arg == QLatin1String("--tcp")) {
            const auto port = number(value, 0, 65535);
            if (!port) {
                setError(error, QStringLiteral("--tcp %1: a port is 0 to 65535").arg(value));
                return std::nullopt;
            }
            options.tcpPort = *port;
        } else if (arg == QLatin1String("--pty")) {
            options.ptyLink = value;
        } else if (arg == QLatin1String("--vu41")) {
            options.vu41Socket = value;
        } else {
            const auto slave = parseSlave(value, error);
            if (!slave) {
                return std::nullopt;
            }
            slaves.append(*slave);
        }
    }
    // Slaves alone are not enough; at least one way to reach them must be given.
    if (options.tcpPort < 0 && options.ptyLink.isEmpty() && options.vu41Socket.isEmpty()) {
        setError(error, QStringLiteral("give --tcp PORT, --pty LINKPATH or --vu41 SOCKETPATH"));
        return std::nullopt;
    }
    // The demo list comes first whatever the position of --demo on the line, and the --slave
    // entries follow in command-line order.
    if (demo) {
        options.slaves = demoSlaves();
        options.demo = true;
    }
    options.slaves += slaves;
    return options;
}

}  // namespace pelm::sim
