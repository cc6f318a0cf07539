// The logo bitmaps the operator loads into the display-logo window, and the file that names
// the paint program the window starts.
#include <QDir>

#include <cstdlib>
#include <utility>

#include "FuzzTargets.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/Prompts.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/PaintProgram.h"
#include "devices/families/frmLogo.h"
#include "sim/SimFamily.h"
#include "state/AccessFlags.h"
#include "state/AppFolders.h"
#include "state/CurrentInstrument.h"
#include "state/InstrumentTable.h"
#include "support/FuzzSupport.h"
#include "support/SimDevice.h"
#include "ui/main/frmMain.h"

namespace pelm::fuzz {
namespace {

// Where the simulated Tarv keeps the logo and its two flags.
constexpr int kBank0Logo = 7168;
constexpr int kFirstFlag = 18;
constexpr int kSecondFlag = 19;

// Records what would have been started instead of starting it.
class RecordingPaintProgram final : public PaintProgram {
  public:
    bool start(const QString& program, const QStringList& arguments) override {
        started.append({program, arguments});
        return true;
    }
    bool openWithDesktop(const QString&) override {
        ++opened;
        return true;
    }

    QList<std::pair<QString, QStringList>> started;
    int opened = 0;
};

RecordingPaintProgram& recordingPaintProgram() {
    static RecordingPaintProgram* paint = [] {
        auto* made = new RecordingPaintProgram;  // lives as long as the process
        setPaintProgram(made);
        static_cast<void>(new frmLogo);  // the window the editing starts from
        return made;
    }();
    return *paint;
}

// The open dialog answers with one path.
class OpenDialog final : public FileDialogs {
  public:
    explicit OpenDialog(QString path) : path_(std::move(path)) {}
    QString openFileName(const FileDialogOptions&) override { return path_; }

  protected:
    QString chooseSaveFileName(const FileDialogOptions&) override { return {}; }

  private:
    QString path_;
};

// Answers the question to load the edited logo again as told, while it lives, and counts it.
class AnsweringPrompts final : public Prompts {
  public:
    explicit AnsweringPrompts(bool yes) : yes_(yes), before_(&prompts()) { setPrompts(this); }
    ~AnsweringPrompts() override { setPrompts(before_); }
    AnsweringPrompts(const AnsweringPrompts&) = delete;
    AnsweringPrompts& operator=(const AnsweringPrompts&) = delete;

    void message(const QString&, const QString&, PromptIcon) override {}
    bool question(const QString&, const QString&) override {
        ++questions;
        return yes_;
    }
    PromptAnswer questionWithCancel(const QString&, const QString&) override {
        ++questions;
        return yes_ ? PromptAnswer::Yes : PromptAnswer::Cancel;
    }
    bool okCancel(const QString&, const QString&, PromptIcon) override { return yes_; }
    void beep() override {}

    int questions = 0;

  private:
    bool yes_;
    Prompts* before_;
};

// The logo the paint program leaves in the file: one with dark and light pixels on every page.
LogoBytes editedLogo() {
    LogoBytes bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 37 + 5);
    }
    return bytes;
}

// What the input picture says of each pixel of the logo area, read by the bitmap decoder on its
// own: laid unscaled at the top-left, an opaque pixel is the picture's colour, a pixel beyond the
// picture is white. A pixel the picture leaves partly transparent is blended with the white by
// the painter: the picture alone does not say which side of dark it falls.
struct PictureSays {
    QImage picture;

    [[nodiscard]] std::optional<QRgb> pixel(int x, int y) const {
        if (!picture.valid(x, y)) {
            return qRgb(255, 255, 255);
        }
        const QRgb colour = picture.pixel(x, y);
        return qAlpha(colour) == 255 ? std::optional(colour) : std::nullopt;
    }

    // Whether the logo bytes hold, pixel for pixel, the darkness the picture says.
    [[nodiscard]] bool matches(const LogoBytes& bytes) const {
        for (int y = 0; y < kLogoHeight; ++y) {
            for (int x = 0; x < kLogoWidth; ++x) {
                const std::optional<QRgb> said = pixel(x, y);
                const bool dark =
                    (bytes[static_cast<std::size_t>(y / 8 * kLogoWidth + x)] >> (y % 8)) & 1U;
                if (said && dark != IsDarkPixel(*said)) {
                    return false;
                }
            }
        }
        return true;
    }
};

PictureSays pictureOf(const QByteArray& input) {
    return {QImage::fromData(input, "BMP")};
}

}  // namespace

int LogoBitmap(const uint8_t* data, std::size_t size) {
    Prepare();
    const std::optional<QImage> surface = LogoSurfaceFromData(Bytes(data, size));
    if (!surface) {
        return 0;
    }
    // Whatever was loaded is a logo area that shows the input picture, and what is saved of it
    // loads with the same bytes.
    if (surface->size() != QSize(kLogoWidth, kLogoHeight)) {
        std::abort();
    }
    const PictureSays said = pictureOf(Bytes(data, size));
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const std::optional<QRgb> colour = said.pixel(x, y);
            if (colour && surface->pixel(x, y) != (*colour | 0xFF000000U)) {
                std::abort();
            }
        }
    }
    const LogoBytes bytes = EncodeLogo(*surface);
    if (!said.matches(bytes)) {
        std::abort();
    }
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

// Whatever "PaintPath.ini" holds, the only program started is one that exists, with the logo
// file as its one argument; a file that names nothing that exists is removed. Asked whether to
// load the edited logo again, No keeps the window's picture, Yes gives it the file's logo.
int PaintPath(const uint8_t* data, std::size_t size) {
    Prepare();
    RecordingPaintProgram& paint = recordingPaintProgram();
    AppFolders.UserDataDir = QDir(ScratchFolder()).filePath(QStringLiteral("paint/"));
    QDir().mkpath(AppFolders.UserDataDir);
    const LogoBytes edited = editedLogo();
    for (const bool reload : {false, true}) {
        paint.started.clear();
        paint.opened = 0;
        static_cast<void>(
            WriteScratchFile(QStringLiteral("paint/PaintPath.ini"), Bytes(data, size)));
        LogoFileName = QDir(ScratchFolder()).filePath(QStringLiteral("paint/logo.bmp"));
        if (!SaveLogoSurface(DecodeLogo(edited), LogoFileName)) {
            std::abort();
        }
        frmLogo* window = LogoWindow();
        window->setImgNorm(BlankLogoSurface());
        const AnsweringPrompts answers(reload);
        EditLogo();
        if (paint.opened != 0 || paint.started.size() > 1) {
            std::abort();
        }
        if (paint.started.isEmpty()) {
            if (FileExists(PaintPathFile()) || answers.questions != 0) {
                std::abort();
            }
            continue;
        }
        const auto& [program, arguments] = paint.started.first();
        if (!FileExists(program) || arguments != QStringList{LogoFileName}) {
            std::abort();
        }
        const LogoBytes shown = EncodeLogo(window->ImgNorm());
        if (answers.questions != 1 || shown != (reload ? edited : EncodeLogo(BlankLogoSurface()))) {
            std::abort();
        }
    }
    return 0;
}

// The logo the operator loads from the input file goes into the simulated Tarv byte for byte as
// the window shows it, and pixel for pixel as the input picture says, whatever picture it is;
// the flags of a stored logo are set. A file that is no bitmap changes nothing.
int LogoUpload(const uint8_t* data, std::size_t size) {
    Prepare();
    // What is checked is what reached the device, not what the window drew on the way.
    const NoPainting quiet;
    static_cast<void>(MainWindow());
    frmLogo* window = LogoWindow() != nullptr ? LogoWindow() : new frmLogo;
    window->show();
    // The operator loads the input as a bitmap file through the window's own command; a file
    // that is no bitmap leaves the picture the window held.
    const QByteArray bytes = Bytes(data, size);
    const QImage held = DecodeLogo(editedLogo());
    window->setImgNorm(held);
    const QString path = WriteScratchFile(QStringLiteral("upload.bmp"), bytes);
    OpenDialog dialog(path);
    setFileDialogs(&dialog);
    LoadLogoFile();
    setFileDialogs(nullptr);
    const std::optional<QImage> surface = LogoSurfaceFromData(bytes);
    if (!surface) {
        if (EncodeLogo(window->ImgNorm()) != editedLogo()) {
            std::abort();
        }
        return 0;
    }
    // The same Tarv for every input, described once; each input gets a fresh one made from it.
    static const std::optional<sim::ControllerSpec> normal = [] {
        sim::ControllerSpec spec;
        spec.family = sim::Family::Tarv;
        return sim::normalizedSpec(spec);
    }();
    sim::SimController* tarv = normal ? SimDevices().add(1, *normal) : nullptr;
    if (tarv == nullptr) {
        std::abort();
    }
    InstrumentTable = {};
    InstrumentRecord& slot = InstrumentTable[1];
    slot.DeviceType = 3;
    slot.ModelCode = static_cast<uint8_t>(normal->model);
    slot.ModelSteps = static_cast<uint8_t>(normal->steps);
    slot.StepsInUse = static_cast<uint8_t>(normal->steps);
    CurrentInstrument = {};
    CurrentInstrument.Slot = 1;
    CurrentInstrument.Online = true;
    CurrentInstrument.SwRevision = 4;
    UserLogin = true;
    const LogoBytes shown = EncodeLogo(window->ImgNorm());
    ScrivoDev_Logo();
    LogoBytes stored{};
    for (int i = 0; i < kLogoBytes; ++i) {
        stored[static_cast<std::size_t>(i)] = tarv->eeprom().byte(kBank0Logo + i);
    }
    if (stored != shown || !pictureOf(bytes).matches(stored)) {
        std::abort();
    }
    if (tarv->eeprom().byte(kFirstFlag) != 170 || tarv->eeprom().byte(kSecondFlag) != 0) {
        std::abort();
    }
    UserLogin = false;
    CurrentInstrument.Online = false;
    // The requests are let go of within the run that made them: libFuzzer runs an input that
    // took more memory than it gave back again, looking for a leak.
    SimDevices().clearRequests();
    return 0;
}

}  // namespace pelm::fuzz
