/*
 * Checks the simulator's command-line parsing. Slave specs must parse and normalize to the
 * defaults of their family, wrong argument lists must be refused with a reason, and option
 * combinations must come out right, including the demo's preset slaves.
 */
#include <gtest/gtest.h>

#include "sim/SimCommandLine.h"

namespace pelm::sim {
namespace {

TEST(SimCommandLine, SlaveSpecsFillTheDefaultsOfTheirFamily) {
    struct Case {
        const char* text;
        int address;
        Family family;
        int model;
        int steps;
        int rev;
    };
    // Specs are address:family[:model[:steps[:rev]]], with the family in any case. "1:pelm" fills
    // model 2, 12 steps and revision 8, while "4:PELM:1" gives model 1 with 8 steps, so the
    // default steps depend on the model.
    const Case cases[] = {
        {"1:pelm", 1, Family::Pelm, 2, 12, 8},
        {"4:PELM:1", 4, Family::Pelm, 1, 8, 8},
        {"5:pelm:3:8:7", 5, Family::Pelm, 3, 8, 7},
        {"2:tarv", 2, Family::Tarv, 10, 12, 5},
        {"2:Tarv:10:32:3", 2, Family::Tarv, 10, 32, 3},
        {"3:nesk", 3, Family::Nesk, 13, 7, 5},
        {"31:nesk:12", 31, Family::Nesk, 12, 5, 5},
        {"32:nesk:14:14:9", 32, Family::Nesk, 14, 14, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto slave = parseSlave(QString::fromLatin1(c.text), &error);
        ASSERT_TRUE(slave) << qPrintable(error);
        // The defaults are checked after normalizedSpec, which must succeed for every case.
        const auto spec = normalizedSpec(slave->spec);
        ASSERT_TRUE(spec);
        EXPECT_EQ(slave->address, c.address);
        EXPECT_EQ(spec->family, c.family);
        EXPECT_EQ(spec->model, c.model);
        EXPECT_EQ(spec->steps, c.steps);
        EXPECT_EQ(spec->swRevision, c.rev);
    }
}

TEST(SimCommandLine, WrongArgumentsAreRefusedWithAReason) {
    // Each list must fail and leave a message: no server given, a missing, out-of-range (65536) or
    // non-numeric port, address 0, an unknown family, an address without a family, a model or
    // steps the family refuses, revision 256, and an unknown flag.
    const QStringList wrong[] = {
        {},
        {"--demo"},
        {"--tcp"},
        {"--tcp", "65536"},
        {"--tcp", "x"},
        {"--tcp", "0", "--slave", "0:pelm"},
        {"--tcp", "0", "--slave", "1:vax"},
        {"--tcp", "0", "--slave", "1"},
        {"--tcp", "0", "--slave", "1:pelm:2:8"},
        {"--tcp", "0", "--slave", "1:tarv:11"},
        {"--tcp", "0", "--slave", "1:nesk:13:12"},
        {"--tcp", "0", "--slave", "1:nesk:13:5:256"},
        {"--tcp", "0", "--verbose"},
    };
    for (const QStringList& args : wrong) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        QString error;
        EXPECT_FALSE(parseSimOptions(args, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(SimCommandLine, DemoComesFirstAndSlavesFollow) {
    QString error;
    const auto options = parseSimOptions(
        {"--slave", "3:pelm:1", "--tcp", "15020", "--demo", "--pty", "/tmp/x/ttyA"}, &error);
    ASSERT_TRUE(options) << qPrintable(error);
    EXPECT_EQ(options->tcpPort, 15020);
    EXPECT_EQ(options->ptyLink, QStringLiteral("/tmp/x/ttyA"));
    // The demo's slaves come ahead of the --slave ones whatever the argument order, so four
    // entries are expected here.
    ASSERT_EQ(options->slaves.size(), 4);
    EXPECT_EQ(options->slaves[0].spec.family, Family::Pelm);
    EXPECT_EQ(options->slaves[1].spec.family, Family::Tarv);
    EXPECT_EQ(options->slaves[2].spec.family, Family::Nesk);
    EXPECT_EQ(options->slaves[3].address, 3);  // replaces the demo's Nesk
    EXPECT_EQ(options->slaves[3].spec.model, 1);
    EXPECT_TRUE(options->demo);  // the demo's values move

    const auto ptyOnly = parseSimOptions({"--pty", "/tmp/x/ttyB"}, &error);
    ASSERT_TRUE(ptyOnly);
    // Without --tcp the port stays -1, which main reads as no TCP server.
    EXPECT_EQ(ptyOnly->tcpPort, -1);
    EXPECT_TRUE(ptyOnly->slaves.isEmpty());
    EXPECT_FALSE(ptyOnly->demo);

    // The adapter socket alone is accepted as something to serve.
    const auto adapterOnly = parseSimOptions({"--vu41", "/tmp/x/vu41"}, &error);
    ASSERT_TRUE(adapterOnly);
    EXPECT_EQ(adapterOnly->vu41Socket, QStringLiteral("/tmp/x/vu41"));
}

}  // namespace
}  // namespace pelm::sim
