#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "texts/Texts.h"
#include "update/FirmwareFiles.h"
#include "update/HexFiles.h"
#include "update/IntelHex.h"
#include "update/LoaderDisplay.h"

namespace pelm {
namespace {

using test::RecordingPrompts;

class FirmwareFilesTest : public ::testing::Test {
  public:
    void SetUp() override {
        ASSERT_TRUE(OpenTextDatabaseIn(QStringLiteral(PELM_DATA_BUILD_DIR)));
        SetLanguage(QStringLiteral("ENG"));
    }
    void TearDown() override { CloseTextDatabase(); }

    QString hexFile(const QString& name, int length = 59392,
                    const QByteArray& checksum = QByteArray("\x78\x56\x34\x12", 4)) {
        const QString path = dir_.file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::FirmwareHex(length, kTarvChecksumAddress, checksum));
        return path;
    }
    [[nodiscard]] QStringList filesInHexFolder() const {
        QStringList names = QDir(dir_.path()).entryList(QDir::Files);
        names.sort();
        return names;
    }

    test::TempDir dir_;
    test::LogCapture log_;
    RecordingPrompts prompts_;
    FirmwareFiles files_;
    FirmwareImage image_;
};

TEST_F(FirmwareFilesTest, ImageGoesToOurFolderWhateverTheCaseOfTheExtension) {
    for (const char* name : {"tarv.hex", "TARV2.HEX", "fw.hex/a.hex"}) {
        SCOPED_TRACE(name);
        const QString hex = hexFile(QLatin1String(name));
        ASSERT_TRUE(files_.Verifica_file(hex, 3, image_));
        EXPECT_EQ(image_.Name, ImageNameFor(hex));
        EXPECT_TRUE(image_.Name.endsWith(QLatin1String(".bin")));
        EXPECT_EQ(image_.Length, 59392);
        EXPECT_EQ(image_.LengthText, QStringLiteral("59392"));
        EXPECT_FALSE(image_.Path.startsWith(dir_.path()));
        QFile image(image_.Path);
        ASSERT_TRUE(image.open(QIODevice::ReadOnly));
        const QByteArray bytes = image.readAll();
        EXPECT_EQ(bytes.left(0xCFFC - 0x1800), test::FirmwareBytes(59392).left(0xCFFC - 0x1800));
        EXPECT_EQ(bytes.mid(0xCFFC - 0x1800, 4), QByteArray("\x78\x56\x34\x12", 4));
    }
    EXPECT_EQ(filesInHexFolder(), QStringList({"TARV2.HEX", "tarv.hex"}));
    EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(FirmwareFilesTest, AnImageCutShortByAFullDiskIsRefused) {
    const QString hex = hexFile(QStringLiteral("tarv.hex"));
    {
        // The disk fills up ten bytes before the image's end.
        const test::FileSizeLimit full(59392 - 10);
        EXPECT_FALSE(files_.Verifica_file(hex, 3, image_));
    }
    EXPECT_TRUE(image_.Path.isEmpty());
    EXPECT_EQ(log_.lines(QStringLiteral("[Verifica_file] cannot write")).size(), 1);
}

// The image goes into the program's own temporary folder: a link standing at its name there (to
// nothing, or to a file elsewhere) is refused as a write that failed, never followed.
TEST_F(FirmwareFilesTest, TheImageIsNeverWrittenThroughALinkAtItsName) {
    const QString hex = hexFile(QStringLiteral("tarv.hex"));
    test::TempDir elsewhere;
    const QString target = elsewhere.file(QStringLiteral("target"));
    // Where the image goes: made once, then taken away again.
    ASSERT_TRUE(files_.Verifica_file(hex, 3, image_));
    const QString imagePath = image_.Path;
    files_.Delate_file_bin(imagePath);
    ASSERT_FALSE(QFileInfo::exists(imagePath));
    for (const bool toNothing : {true, false}) {
        SCOPED_TRACE(toNothing ? "a link to nothing" : "a link to a file elsewhere");
        QFile::remove(target);
        QFile::remove(imagePath);
        if (!toNothing) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write("theirs"), 6);
        }
        ASSERT_TRUE(QFile::link(target, imagePath));
        EXPECT_FALSE(files_.Verifica_file(hex, 3, image_));
        EXPECT_TRUE(image_.Path.isEmpty());
        EXPECT_TRUE(QFileInfo(imagePath).isSymLink());
        if (toNothing) {
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("theirs"));
        }
    }
}

TEST_F(FirmwareFilesTest, OnlyOurOwnImagesAreDeleted) {
    const QString hex = hexFile(QStringLiteral("tarv.hex"));
    ASSERT_TRUE(files_.Verifica_file(hex, 3, image_));
    const QString ours = image_.Path;
    const QString foreign = dir_.file(QStringLiteral("other.bin"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    files_.Delate_file_bin(foreign);
    files_.Delate_file_bin(hex);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(hex));
    // Preparing the same file again replaces its image.
    ASSERT_TRUE(files_.Verifica_file(hex, 3, image_));
    EXPECT_EQ(image_.Path, ours);
    files_.Delate_file_bin(ours);
    EXPECT_FALSE(QFileInfo::exists(ours));
}

TEST_F(FirmwareFilesTest, RefusedFilesClearTheRecordAndSayWhy) {
    const struct {
        const char* name;
        std::function<QString(FirmwareFilesTest&)> file;
        const char* box;  // text of the box shown; "" for a question
    } cases[] = {
        {"missing", [](auto& t) { return t.dir_.file(QStringLiteral("none.hex")); },
         "E2 - The file does not exist"},
        {"damaged",
         [](auto& t) {
             const QString p = t.hexFile(QStringLiteral("cut.hex"));
             QFile f(p);
             EXPECT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(f.size() / 2);
             return p;
         },
         "The file "},
        {"name too long",
         [](auto& t) { return t.hexFile(QString(130, u'n') + QStringLiteral(".hex")); },
         "The file name does not fit the device"},
        {"no checksum record, operator says No",
         [](auto& t) { return t.hexFile(QStringLiteral("plain.hex"), 59392, {}); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.shown.clear();
        image_ = {QStringLiteral("/old.bin"), QStringLiteral("old.bin"), 59392,
                  QStringLiteral("59392")};
        EXPECT_FALSE(files_.Verifica_file(c.file(*this), 3, image_));
        EXPECT_TRUE(image_.Path.isEmpty());
        EXPECT_TRUE(image_.Name.isEmpty());
        EXPECT_TRUE(image_.LengthText.isEmpty());
        EXPECT_EQ(image_.Length, 59392);
        ASSERT_EQ(prompts_.shown.size(), 1U);
        if (*c.box == '\0') {
            EXPECT_EQ(prompts_.shown[0].kind, RecordingPrompts::Kind::Question);
        } else {
            EXPECT_TRUE(prompts_.shown[0].text.startsWith(QLatin1String(c.box)))
                << prompts_.shown[0].text.toStdString();
        }
    }
    prompts_.answer(PromptAnswer::Yes);
    EXPECT_TRUE(files_.Verifica_file(hexFile(QStringLiteral("plain.hex"), 59392, {}), 3, image_));
}

// What may stand in a file's place that is no file to read.
const struct {
    const char* name;
    bool (*make)(const QString&);
} kNoRegularFiles[] = {
    {"FIFO",
     [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
    {"folder", [](const QString& p) { return QDir().mkdir(p); }},
    {"link to nothing",
     [](const QString& p) { return QFile::link(p + QStringLiteral(".gone"), p); }},
};

// The one box shown for what stands at path but is no file to read: it names the file, and does
// not say that it does not exist.
void expectRefusedByName(const RecordingPrompts& prompts, const QString& path) {
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_FALSE(prompts.shown[0].text.startsWith(QLatin1String("E2 - The file does not exist")))
        << prompts.shown[0].text.toStdString();
    EXPECT_TRUE(prompts.shown[0].text.contains(path)) << prompts.shown[0].text.toStdString();
}

// What stands in the HEX file's place but is no file to read (a FIFO, a folder, a link that
// leads nowhere) is there: it is refused with the file named, not as a file that does not exist.
TEST_F(FirmwareFilesTest, WhatIsNoRegularFileIsRefusedByNameNotAsMissing) {
    for (const auto& c : kNoRegularFiles) {
        SCOPED_TRACE(c.name);
        const QString path =
            dir_.file(QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".hex"));
        ASSERT_TRUE(c.make(path));
        prompts_.shown.clear();
        EXPECT_FALSE(files_.Verifica_file(path, 3, image_));
        expectRefusedByName(prompts_, path);
    }
}

// A file that is not Intel HEX is named as such, with the line where it fails and why, in the
// operator's language; never as a converter that did not make its file.
TEST_F(FirmwareFilesTest, AFileThatIsNotIntelHexSaysWhereItFails) {
    const auto writeFile = [this](const char* name, const QByteArray& text) {
        const QString path = dir_.file(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    };
    const QByteArray good = test::FirmwareHex(64, kTarvChecksumAddress, {});
    QByteArray badSum = good;
    const qsizetype secondLineEnd = good.indexOf('\n', good.indexOf('\n') + 1);
    badSum[secondLineEnd - 2] = badSum[secondLineEnd - 2] == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray text;
        const char* where;
    } cases[] = {
        {"bad.hex", badSum, "line 2, the record's checksum is wrong"},
        {"notes.txt", "Release notes\r\n", "line 1, the line does not start with ':'"},
        {"empty.hex", ":00000001FF\r\n", "the file holds no firmware data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.shown.clear();
        const QString path = writeFile(c.name, c.text);
        EXPECT_FALSE(files_.Verifica_file(path, 3, image_));
        ASSERT_EQ(prompts_.shown.size(), 1U);
        EXPECT_EQ(prompts_.shown[0].text,
                  QStringLiteral("The file %1 is not a valid Intel HEX file: %2.")
                      .arg(path, QLatin1String(c.where)));
    }
}

TEST_F(FirmwareFilesTest, LengthCheckBeforeEveryDownload) {
    QPlainTextEdit trace;
    LoaderDisplay display;
    display.Trace = &trace;
    ASSERT_TRUE(files_.Verifica_file(hexFile(QStringLiteral("tarv.hex")), 3, image_));
    EXPECT_TRUE(Verifica_presenza_file(image_, display));
    EXPECT_TRUE(trace.toPlainText().contains(QStringLiteral("\n 59392 -  58")));

    FirmwareImage shortImage = image_;
    shortImage.Length = 58999;
    EXPECT_FALSE(Verifica_presenza_file(shortImage, display));
    EXPECT_FALSE(Verifica_presenza_file(FirmwareImage{}, display));
    files_.Delate_file_bin(image_.Path);
    EXPECT_FALSE(Verifica_presenza_file(image_, display));
    ASSERT_EQ(prompts_.shown.size(), 3U);
    EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("E9 - File length invalid"));
    EXPECT_EQ(prompts_.shown[1].text, QStringLiteral("E9 - File length invalid"));
    EXPECT_EQ(prompts_.shown[2].text, QStringLiteral("E2 - The file does not exist"));
}

// The prepared image must still hold the bytes of its length when an upload starts: a file cut
// short (or grown) since its preparation is refused before anything reaches the controller.
TEST_F(FirmwareFilesTest, AnImageFileThatNoLongerHasItsLengthIsRefusedAtTheStart) {
    QPlainTextEdit trace;
    LoaderDisplay display;
    display.Trace = &trace;
    for (const qint64 size : {qint64{30000}, qint64{59391}, qint64{59393}}) {
        SCOPED_TRACE(size);
        prompts_.shown.clear();
        ASSERT_TRUE(files_.Verifica_file(hexFile(QStringLiteral("tarv.hex")), 3, image_));
        ASSERT_TRUE(QFile::resize(image_.Path, size));
        EXPECT_FALSE(Verifica_presenza_file(image_, display));
        ASSERT_EQ(prompts_.shown.size(), 1U);
        EXPECT_EQ(prompts_.shown[0].text, QStringLiteral("E9 - File length invalid"));
    }
}

// The prepared image replaced since by what is no file to read is refused at the start of an
// upload with its name, not as a file that does not exist.
TEST_F(FirmwareFilesTest, APreparedImageThatIsNoRegularFileIsRefusedByName) {
    QPlainTextEdit trace;
    LoaderDisplay display;
    display.Trace = &trace;
    for (const auto& c : kNoRegularFiles) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files_.Verifica_file(hexFile(QStringLiteral("tarv.hex")), 3, image_));
        ASSERT_TRUE(QFile::remove(image_.Path));
        ASSERT_TRUE(c.make(image_.Path));
        prompts_.shown.clear();
        EXPECT_FALSE(Verifica_presenza_file(image_, display));
        expectRefusedByName(prompts_, image_.Path);
        QDir().rmdir(image_.Path);
        QFile::remove(image_.Path);
    }
}

}  // namespace
}  // namespace pelm
