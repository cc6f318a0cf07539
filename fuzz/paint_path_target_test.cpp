// The paint-path target reaches what the operator's Yes brings: the edited logo loaded again.
#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>

#include "FuzzTargets.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/frmLogo.h"

namespace pelm::fuzz {
namespace {

TEST(PaintPathTarget, TakesTheYesAnswerAndLoadsTheEditedLogo) {
    const QByteArray program("/usr/bin/env\r\n");
    ASSERT_EQ(PaintPath(reinterpret_cast<const uint8_t*>(program.constData()),
                        static_cast<std::size_t>(program.size())),
              0);
    const std::optional<QImage> edited = LogoSurfaceFromFile(LogoFileName);
    ASSERT_TRUE(edited);
    EXPECT_NE(EncodeLogo(*edited), EncodeLogo(BlankLogoSurface()));
    ASSERT_NE(LogoWindow(), nullptr);
    EXPECT_EQ(EncodeLogo(LogoWindow()->ImgNorm()), EncodeLogo(*edited));
}

}  // namespace
}  // namespace pelm::fuzz
