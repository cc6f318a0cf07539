// The drawn pictures, and the same-named PNG files that replace them.

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>

#include "support/LogCapture.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "ui/main/Pictures.h"

namespace pelm {
namespace {

class PictureFolder : public ::testing::Test {
  protected:
    void TearDown() override { setPictureFolder(QString()); }
    test::TempDir dir;
};

// A picture is drawn when some of it is opaque and some of it is not one colour.
bool isDrawn(const QImage& image) {
    int opaque = 0;
    QColor first;
    bool varied = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) {
                continue;
            }
            if (opaque++ == 0) {
                first = c;
            } else if (c != first) {
                varied = true;
            }
        }
    }
    return opaque > image.width() * image.height() / 20 && varied;
}

TEST_F(PictureFolder, EveryKeyIsDrawnAtTheSizeAskedFor) {
    const QStringList keys = pictureKeys();
    EXPECT_EQ(keys.size(), 32 + 8 + 4);
    for (const QString& key : keys) {
        for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(50, 40), QSize(64, 64)}) {
            const QPixmap p = picture(key, size);
            ASSERT_EQ(p.size(), size) << key.toStdString();
            EXPECT_TRUE(isDrawn(p.toImage())) << key.toStdString() << " " << size.width();
        }
    }
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(keys.contains(stepPictureKey(n))) << n;
    }
    for (const QString& key : {kAlarmPicture, kExpansionPicture, kPeakPicture, kWindowIconPicture,
                               toolbarPictureKey(QStringLiteral("Rtc Setup"))}) {
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    }
    EXPECT_EQ(toolbarPictureKey(QStringLiteral("B Setup")), QStringLiteral("tb_b_setup"));
    EXPECT_TRUE(picture(QStringLiteral("no_such_picture"), QSize(24, 24)).isNull());
}

TEST_F(PictureFolder, StepPicturesInAndOutDiffer) {
    for (int pair = 1; pair <= 7; pair += 2) {
        EXPECT_NE(picture(stepPictureKey(pair), QSize(50, 40)).toImage(),
                  picture(stepPictureKey(pair + 1), QSize(50, 40)).toImage())
            << pair;
    }
}

TEST_F(PictureFolder, ASameNamedPngReplacesTheDrawnPicture) {
    QImage file(10, 10, QImage::Format_ARGB32);
    file.fill(QColor(0, 200, 0));
    ASSERT_TRUE(file.save(dir.file(QStringLiteral("step_1.png"))));
    QFile broken(dir.file(QStringLiteral("alarm.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    setPictureFolder(dir.path());

    const QImage replaced = picture(stepPictureKey(1), QSize(50, 40)).toImage();
    EXPECT_EQ(replaced.size(), QSize(50, 40));
    EXPECT_EQ(replaced.pixelColor(25, 20), QColor(0, 200, 0));
    // A file that is no picture leaves the drawn one.
    EXPECT_TRUE(isDrawn(picture(kAlarmPicture, QSize(24, 24)).toImage()));
    // A key never reaches outside the picture folder.
    ASSERT_TRUE(file.save(dir.file(QStringLiteral("outside.png"))));
    setPictureFolder(dir.file(QStringLiteral("Pic")));
    EXPECT_TRUE(picture(QStringLiteral("../outside"), QSize(10, 10)).isNull());
}

// A file in a picture's place beyond any picture's size is not read: the drawn picture stays,
// the log names the file refused, and the operator is told which file and why.
TEST_F(PictureFolder, AFileBeyondAPicturesSizeLeavesTheDrawnOneAndIsLogged) {
    test::RecordingPrompts prompts;
    const QString path = dir.file(QStringLiteral("alarm.png"));
    {
        QFile huge(path);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64{32} * 1024 * 1024 + 1));  // sparse: no disk taken
    }
    setPictureFolder(dir.path());
    const test::LogCapture log;
    EXPECT_TRUE(isDrawn(picture(kAlarmPicture, QSize(24, 24)).toImage()));
    EXPECT_EQ(log.all().filter(path + QStringLiteral(" refused: ")).size(), 1)
        << log.all().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_TRUE(prompts.shown[0].text.contains(path)) << prompts.shown[0].text.toStdString();
}

// An icon holds the picture at its size and at twice its size; each size a button asks for,
// in each of its modes, answers what an icon made of both drawn pictures answers.
TEST_F(PictureFolder, AnIconAnswersAsThePicturesAtOneAndTwiceItsSize) {
    const QSize size(20, 20);
    for (const QString& key :
         {toolbarPictureKey(QStringLiteral("Online")), toolbarPictureKey(QStringLiteral("Man")),
          kWindowIconPicture, kAlarmPicture}) {
        SCOPED_TRACE(key.toStdString());
        QIcon both;
        both.addPixmap(picture(key, size));
        both.addPixmap(picture(key, size * 2));
        const QIcon icon = pictureIcon(key, size);
        ASSERT_FALSE(icon.isNull());
        for (const QIcon::Mode mode :
             {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            for (const QSize asked : {size, size * 2, QSize(16, 16), QSize(64, 64)}) {
                EXPECT_EQ(icon.pixmap(asked, 1.0, mode).toImage(),
                          both.pixmap(asked, 1.0, mode).toImage())
                    << mode << " " << asked.width();
                EXPECT_EQ(icon.actualSize(asked, mode), both.actualSize(asked, mode));
            }
        }
        EXPECT_EQ(icon.availableSizes(), both.availableSizes());
        // A copy answers the same.
        const QIcon copy = icon;  // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_EQ(copy.pixmap(size).toImage(), both.pixmap(size).toImage());
    }
    EXPECT_TRUE(pictureIcon(QStringLiteral("no_such_picture"), size).isNull());
}

// A same-named PNG file replaces the icon's pictures too.
TEST_F(PictureFolder, ASameNamedPngReplacesTheIconsPictures) {
    QImage file(10, 10, QImage::Format_ARGB32);
    file.fill(QColor(0, 200, 0));
    ASSERT_TRUE(file.save(dir.file(QStringLiteral("alarm.png"))));
    setPictureFolder(dir.path());
    const QIcon icon = pictureIcon(kAlarmPicture, QSize(20, 20));
    for (const QSize asked : {QSize(20, 20), QSize(40, 40)}) {
        const QImage shown = icon.pixmap(asked, 1.0).toImage();
        ASSERT_EQ(shown.size(), asked);
        EXPECT_EQ(shown.pixelColor(asked.width() / 2, asked.height() / 2), QColor(0, 200, 0));
    }
}

}  // namespace
}  // namespace pelm
