#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "base/PictureFile.h"
#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/RefusedInPlace.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::LogCapture;
using test::RecordingPrompts;
using test::RefusedInPlace;

// What stands where a picture is named but is no file to read, or one far beyond any picture's
// size, is refused, and the operator is told once which file and why, however often a window
// reads it again. Each in a folder of its own: a folder is told of once.
TEST(PictureFile, ARefusedPictureIsToldOnceWithItsNameAndWhy) {
    test::TempDir dir;
    RecordingPrompts prompts;
    for (const RefusedInPlace::Kind kind : test::kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        const QString folder = dir.file(QString::fromLatin1(RefusedInPlace::name(kind)));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/picture.bmp");
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        prompts.shown.clear();
        EXPECT_TRUE(ReadPicture(path).isNull());
        EXPECT_TRUE(ReadPicture(path).isNull());
        ASSERT_EQ(prompts.shown.size(), 1U);
        EXPECT_TRUE(prompts.shown[0].text.contains(path)) << prompts.shown[0].text.toStdString();
        EXPECT_TRUE(prompts.shown[0].text.contains(refused.reason()))
            << prompts.shown[0].text.toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("huge"))));
    const QString huge = dir.file(QStringLiteral("huge/huge.png"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64{64} * 1024 * 1024));
    file.close();
    prompts.shown.clear();
    EXPECT_TRUE(ReadPicture(huge).isNull());
    EXPECT_TRUE(ReadPicture(huge).isNull());
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_TRUE(prompts.shown[0].text.contains(huge)) << prompts.shown[0].text.toStdString();
}

// A picture that is not there is none chosen, and one that reads is shown: no box for either.
TEST(PictureFile, AMissingOrReadablePictureTellsNothing) {
    test::TempDir dir;
    RecordingPrompts prompts;
    EXPECT_TRUE(ReadPicture(dir.file(QStringLiteral("none.bmp"))).isNull());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.file(QStringLiteral("logo.png"));
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(ReadPicture(path).size(), QSize(4, 3));
    EXPECT_TRUE(prompts.shown.empty());
}

// A window reads many pictures from one folder (the main window some thirty toolbar and step
// pictures, the toolbar's twice as it opens): a folder whose pictures are all refused is told
// once, naming the first and why, and every refusal goes to the log. Another folder is told of
// on its own.
TEST(PictureFile, ManyRefusedPicturesOfOneFolderAreToldOnce) {
    test::TempDir dir;
    RecordingPrompts prompts;
    const LogCapture log;
    const QString folders[] = {dir.file(QStringLiteral("toolbar")),
                               dir.file(QStringLiteral("steps"))};
    QStringList paths;
    for (const QString& folder : folders) {
        for (int n = 1; n <= 20; ++n) {
            const QString path = folder + QStringLiteral("/tool%1.png").arg(n);
            ASSERT_TRUE(QDir().mkpath(path));
            paths << path;
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (const QString& path : paths) {
            EXPECT_TRUE(ReadPicture(path).isNull());
        }
    }
    ASSERT_EQ(prompts.shown.size(), 2U);
    const QString why = LowerText(8762, "a folder, not a file");
    for (const std::size_t i : {0U, 1U}) {
        const QString& text = prompts.shown[i].text;
        EXPECT_TRUE(text.contains(folders[i] + QStringLiteral("/tool1.png ")) && text.contains(why))
            << text.toStdString();
    }
    for (const QString& path : paths) {
        EXPECT_EQ(
            log.lines(QStringLiteral("[ReadPicture]")).filter(path + QStringLiteral(" ")).size(), 2)
            << path.toStdString();
    }
}

}  // namespace
}  // namespace pelm
