// Every corpus file of every fuzz target through the target's own entry point, in the normal
// build: what once found a fault, and the seeds, keep passing without clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "FuzzTargets.h"
#include "core/CoreBindings.h"

namespace pelm::fuzz {
namespace {

class CorpusReplay : public ::testing::TestWithParam<NamedTarget> {};

TEST_P(CorpusReplay, EveryFileRunsClean) {
    const QDir corpus(QStringLiteral(PELM_FUZZ_CORPUS_DIR "/") + QLatin1String(GetParam().name));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << "no corpus for " << GetParam().name;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        EXPECT_EQ(GetParam().run(reinterpret_cast<const uint8_t*>(input.constData()),
                                 static_cast<std::size_t>(input.size())),
                  0);
    }
}

// A seed named "shipped-NAME" is the data file NAME as it ships, byte for byte: a copy left
// behind when the data changes seeds the fuzzer, and the replay, with what no longer ships.
TEST(ShippedSeeds, AreTheShippedFiles) {
    const QString prefix = QStringLiteral("shipped-");
    QDirIterator seeds(QStringLiteral(PELM_FUZZ_CORPUS_DIR), {prefix + QLatin1Char('*')},
                       QDir::Files, QDirIterator::Subdirectories);
    int compared = 0;
    while (seeds.hasNext()) {
        const QFileInfo seed(seeds.next());
        const QString name = seed.fileName().mid(prefix.size());
        QDirIterator shipped(QStringLiteral(PELM_SOURCE_DATA_DIR), {name}, QDir::Files,
                             QDirIterator::Subdirectories);
        ASSERT_TRUE(shipped.hasNext()) << "no data file " << name.toStdString();
        QFile a(seed.filePath());
        QFile b(shipped.next());
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll())
            << seed.filePath().toStdString() << " differs from " << b.fileName().toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// The settings reader tells of a refused file once: a refusal told before many other messages
// (those of the customisation file here) is not shown again, and the target's check holds all
// the same.
TEST(NonRegularInputTarget, ARefusalToldLongAgoIsNotAskedForAgain) {
    const auto run = [](uint8_t reader) {
        const uint8_t input[] = {0, reader};  // a FIFO where the file is expected
        return NonRegularInput(input, sizeof input);
    };
    ASSERT_EQ(run(7), 0);
    for (int i = 0; i < 70; ++i) {
        ASSERT_EQ(run(8), 0);
    }
    EXPECT_EQ(run(7), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<NamedTarget>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelm::fuzz

int main(int argc, char** argv) {
    // ctest lists the suites of every program as it starts: a listing needs no Qt.
    if (std::find(argv + 1, argv + argc, std::string_view("--gtest_list_tests")) != argv + argc) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    pelm::BindCoreOperations();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
