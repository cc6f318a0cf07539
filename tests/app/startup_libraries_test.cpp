// What the program maps before its first line runs: the libraries of what every start needs,
// not those of a feature reached later. The dynamic loader, asked to trace the program's
// libraries (LD_TRACE_LOADED_OBJECTS), lists them and ends without running it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace pelm {
namespace {

constexpr int kWaitMs = 60000;  // only a broken loader waits this long

QByteArray librariesAtStart() {
    QProcess loader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(env);
    loader.start(QStringLiteral(PELM_BINARY), {});
    if (!loader.waitForFinished(kWaitMs) || loader.exitCode() != 0) {
        return {};
    }
    return loader.readAllStandardOutput();
}

// The spreadsheet library (with the compression library it brings) is loaded by the first
// export, not at every start.
TEST(StartupLibraries, TheSpreadsheetLibraryIsNotMappedAtStart) {
    const QByteArray libraries = librariesAtStart();
    ASSERT_TRUE(libraries.contains("libQt6Core.so")) << libraries.toStdString();
    for (const char* later : {"libxlsxwriter.so", "libminizip.so"}) {
        EXPECT_FALSE(libraries.contains(later)) << later;
    }
}

}  // namespace
}  // namespace pelm
