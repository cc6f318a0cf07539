#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "base/PictureFile.h"
#include "support/RecordingPrompts.h"
#include "support/RefusedInPlace.h"
#include "support/TempDir.h"

namespace pelm {
namespace {

using test::RecordingPrompts;
using test::RefusedInPlace;

// What stands where a picture is named but is no file to read, or one far beyond any picture's
// size, is refused, and the operator is told once which file and why, however often a window
// reads it again.
TEST(PictureFile, ARefusedPictureIsToldOnceWithItsNameAndWhy) {
    test::TempDir dir;
    RecordingPrompts prompts;
    for (const RefusedInPlace::Kind kind : test::kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        const QString path =
            dir.file(QString::fromLatin1(RefusedInPlace::name(kind)) + QStringLiteral(".bmp"));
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
    const QString huge = dir.file(QStringLiteral("huge.png"));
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

}  // namespace
}  // namespace pelm
