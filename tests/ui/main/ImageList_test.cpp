// Image lists: pictures reached by number and by key, and pictures given as the way to draw them,
// drawn once when first asked for.

#include <gtest/gtest.h>

#include <QImage>

#include "ui/main/ImageList.h"

namespace pelm {
namespace {

// Returns a 4×3 picture in one colour, so its size and first pixel identify which entry produced
// it.
QPixmap filled(const QColor& colour) {
    QPixmap picture(4, 3);
    picture.fill(colour);
    return picture;
}

TEST(ImageListPictures, DrawnPicturesAreDrawnOnceWhenFirstAskedAndKept) {
    ImageList list(nullptr, QStringLiteral("Images"));
    int drawings = 0;
    list.add(QStringLiteral("given"), filled(Qt::red));
    // This entry is a drawing function, and the drawings counter records each time the list calls
    // it.
    list.add(QStringLiteral("drawn"), [&drawings] {
        ++drawings;
        return filled(Qt::blue);
    });
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.keys(), QStringList({QStringLiteral("given"), QStringLiteral("drawn")}));
    // Adding a drawn entry does not call its function.
    EXPECT_EQ(drawings, 0);

    // image(1) and image(2) reach the entries in the order they were added, so numbers start at 1.
    const struct {
        QPixmap picture;
        QColor colour;
    } cases[] = {
        {list.image(QStringLiteral("drawn")), Qt::blue},
        {list.image(2), Qt::blue},
        {list.image(QStringLiteral("given")), Qt::red},
        {list.image(1), Qt::red},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.picture.isNull());
        EXPECT_EQ(c.picture.size(), QSize(4, 3));
        EXPECT_EQ(c.picture.toImage().pixelColor(0, 0), c.colour);
    }
    // The drawn entry was asked for twice, by key and by number 2, yet its function ran only once.
    EXPECT_EQ(drawings, 1);
}

TEST(ImageListPictures, OutsideTheListIsNoPicture) {
    ImageList list(nullptr, QStringLiteral("Images"));
    int drawings = 0;
    list.add(QStringLiteral("drawn"), [&drawings] {
        ++drawings;
        return filled(Qt::blue);
    });
    // With one entry numbered 1, both 0 and 2 fall outside the list. Neither they nor an unknown
    // key trigger a drawing.
    EXPECT_TRUE(list.image(0).isNull());
    EXPECT_TRUE(list.image(2).isNull());
    EXPECT_TRUE(list.image(QStringLiteral("other")).isNull());
    EXPECT_EQ(drawings, 0);
}

}  // namespace
}  // namespace pelm
