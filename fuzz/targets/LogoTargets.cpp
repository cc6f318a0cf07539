// The logo bitmaps the operator loads into the display-logo window.
#include <cstdlib>

#include "FuzzTargets.h"
#include "devices/families/LogoBitmap.h"
#include "support/FuzzSupport.h"

namespace pelm::fuzz {

int LogoBitmap(const uint8_t* data, std::size_t size) {
    Prepare();
    const std::optional<QImage> surface = LogoSurfaceFromData(Bytes(data, size));
    if (!surface) {
        return 0;
    }
    // Whatever was loaded is a logo area, and what is saved of it loads with the same bytes.
    if (surface->size() != QSize(kLogoWidth, kLogoHeight)) {
        std::abort();
    }
    const LogoBytes bytes = EncodeLogo(*surface);
    const QString path = WriteScratchFile(QStringLiteral("logo.bmp"), {});
    if (!SaveLogoSurface(*surface, path)) {
        std::abort();
    }
    const std::optional<QImage> back = LogoSurfaceFromFile(path);
    if (!back || EncodeLogo(*back) != bytes || EncodeLogo(DecodeLogo(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}

}  // namespace pelm::fuzz
