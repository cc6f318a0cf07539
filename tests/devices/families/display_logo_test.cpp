// The Tarv display logo: its window, bitmap files, paint program and transfers against the
// simulated Tarv.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "base/EventPump.h"
#include "base/FileDialogs.h"
#include "base/Files.h"
#include "base/OpenWindows.h"
#include "base/TextFile.h"
#include "devices/families/DisplayLogo.h"
#include "devices/families/FamilyLive.h"
#include "devices/families/LogoBitmap.h"
#include "devices/families/PaintProgram.h"
#include "devices/families/frmLogo.h"
#include "sim/SimEngine.h"
#include "state/AppFolders.h"
#include "state/PendingRequests.h"
#include "support/JobHarness.h"
#include "support/RefusedInPlace.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TempDir.h"
#include "texts/Texts.h"

namespace pelm::test {
namespace {

using sim::Family;

constexpr int kBank0Logo = 7168;
constexpr int kFirstFlag = 18;
constexpr int kSecondFlag = 19;

// Records what would have been started instead of starting it.
class RecordingPaintProgram final : public PaintProgram {
  public:
    RecordingPaintProgram() { setPaintProgram(this); }
    ~RecordingPaintProgram() override { setPaintProgram(nullptr); }
    RecordingPaintProgram(const RecordingPaintProgram&) = delete;
    RecordingPaintProgram& operator=(const RecordingPaintProgram&) = delete;

    bool start(const QString& program, const QStringList& arguments) override {
        started << program + QLatin1Char('|') + arguments.join(QLatin1Char('|'));
        return startWorks;
    }
    bool openWithDesktop(const QString& file) override {
        opened << file;
        return desktopWorks;
    }

    QStringList started;
    QStringList opened;
    bool startWorks = true;
    bool desktopWorks = true;
};

// Runs a step once the simulated Tarv has seen that many requests (checked at each event
// processing of a transfer).
class AfterRequests final : public EventPump {
  public:
    AfterRequests(const sim::SimEngine& engine, int count, std::function<void()> step)
        : engine_(engine), count_(count), step_(std::move(step)) {
        setEventPump(this);
    }
    ~AfterRequests() override { setEventPump(nullptr); }
    AfterRequests(const AfterRequests&) = delete;
    AfterRequests& operator=(const AfterRequests&) = delete;
    void pump() override {
        if (step_ && engine_.requests().size() >= count_) {
            std::exchange(step_, nullptr)();
        }
    }

  private:
    const sim::SimEngine& engine_;
    qsizetype count_;
    std::function<void()> step_;
};

QStringList selection(int bank) {
    return {QStringLiteral("1.17.0.0"), trace(6, 0x20F1, 255), trace(6, 0x5050, bank)};
}

// A picture with every kind of pixel the rule tells apart.
QImage testPicture() {
    QImage image(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const int kind = (x * 7 + y * 3) % 6;
            const QRgb colours[] = {qRgb(0, 0, 0),   qRgb(19, 19, 19), qRgb(20, 20, 20),
                                    qRgb(255, 0, 0), qRgb(0, 0, 255),  qRgb(255, 255, 255)};
            image.setPixel(x, y, colours[kind]);
        }
    }
    return image;
}

class DisplayLogoTest : public FamilyLive {
  protected:
    void SetUp() override {
        tarv = connect(Family::Tarv);
        CurrentInstrument.SwRevision = 4;
        UserLogin = true;
        AppFolders.UserDataDir = dir.path() + QLatin1Char('/');
        LogoFileName.clear();
        EditorPath.clear();
        ShowForm(QStringLiteral("frmLogo"), FormShow::Free);
        window = LogoWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        delete LogoWindow();
        UserLogin = false;
        AppFolders = {};
        LogoFileName.clear();
        EditorPath.clear();
    }

    [[nodiscard]] QString bitmapFile(const QString& name, const QImage& image) const {
        const QString path = dir.file(name);
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    [[nodiscard]] LogoBytes deviceLogo() const {
        LogoBytes bytes{};
        for (int i = 0; i < kLogoBytes; ++i) {
            bytes[static_cast<size_t>(i)] = tarv->eeprom().byte(kBank0Logo + i);
        }
        return bytes;
    }
    void setDeviceLogo(const LogoBytes& bytes) const {
        for (int i = 0; i < kLogoBytes; ++i) {
            tarv->eeprom().setByte(kBank0Logo + i, bytes[static_cast<size_t>(i)]);
        }
    }
    [[nodiscard]] const std::vector<RecordingPrompts::Shown>& shown() const {
        return installation.prompts.shown;
    }

    TempDir dir;
    ScriptedFileDialogs dialogs;
    RecordingPaintProgram paint;
    sim::SimController* tarv = nullptr;
    frmLogo* window = nullptr;
};

TEST_F(DisplayLogoTest, WindowAtStart) {
    EXPECT_EQ(window->windowTitle(), GetText(3607));
    const std::pair<QPushButton*, int> buttons[] = {
        {window->cmdLoad(), 3600},   {window->cmdSave(), 3601}, {window->cmdEdit(), 3602},
        {window->cmdEditor(), 3603}, {window->cmdRead(), 3604}, {window->cmdWrite(), 3605},
    };
    for (const auto& [button, id] : buttons) {
        EXPECT_EQ(button->text(), GetText(id));
    }
    EXPECT_EQ(window->findChild<QLabel*>("lblDisplaySize")->text(), "128x80 px");
    EXPECT_EQ(window->ImgBig()->size(), QSize(384, 240));
    EXPECT_EQ(window->ImgNorm().size(), QSize(128, 80));
    EXPECT_FALSE(window->Command1()->isVisible());
    EXPECT_FALSE(window->Command2()->isVisible());
    window->Image1_Click();
    EXPECT_TRUE(window->Command1()->isVisible());
    EXPECT_EQ(window->Command1()->text(), "Logo Default");
    EXPECT_EQ(window->Command2()->text(), "Disabilita Logo");

    window->cmdRead_Click();
    EXPECT_TRUE(PendingRequests.LogoRead);
    EXPECT_TRUE(requests().isEmpty());
}

// Write with no picture read, loaded or edited says so and sends nothing: the blank surface of
// a new window is nobody's logo. A picture loaded from a file goes.
TEST_F(DisplayLogoTest, WriteWithNoPictureSaysSo) {
    ASSERT_TRUE(window->cmdWrite()->isEnabled());
    QTest::mouseClick(window->cmdWrite(), Qt::LeftButton);
    EXPECT_FALSE(PendingRequests.LogoWrite);
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].text, GetText(8653));
    EXPECT_EQ(shown()[0].title, GetText(3607));

    dialogs.choose(bitmapFile(QStringLiteral("logo.bmp"), testPicture()));
    window->cmdLoad_Click();
    QTest::mouseClick(window->cmdWrite(), Qt::LeftButton);
    EXPECT_TRUE(PendingRequests.LogoWrite);
    EXPECT_EQ(shown().size(), 1U);
}

TEST_F(DisplayLogoTest, ReadIsByteExactAndDrawsTheLogo) {
    LogoBytes bytes{};
    for (int i = 0; i < kLogoBytes; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 5);
    }
    setDeviceLogo(bytes);
    ASSERT_TRUE(LeggoDev_Logo());

    QStringList expected = selection(0);
    for (int i = 0; i < 1024; ++i) {
        expected << trace(4, 0x9C00 + i, 1);
    }
    expected << selection(1);
    for (int i = 0; i < 256; ++i) {
        expected << trace(4, 0x8000 + i, 1);
    }
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(EncodeLogo(window->ImgNorm()), bytes);
    EXPECT_EQ(window->ImgNorm(), DecodeLogo(bytes));
    EXPECT_EQ(window->pbTxRx()->value(), 0);
    EXPECT_TRUE(shown().empty());
}

TEST_F(DisplayLogoTest, RoundTripFromBitmapToDeviceToBitmap) {
    const QImage picture = testPicture();
    dialogs.choose(bitmapFile(QStringLiteral("in.bmp"), picture));
    LoadLogoFile();
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(dialogs.asked[0].options.title, GetText(241));
    EXPECT_EQ(dialogs.asked[0].options.filter, "*.bmp|*.bmp");
    EXPECT_EQ(dialogs.asked[0].options.folder, DataPath() + "/Logo");
    EXPECT_EQ(LogoFileName, dir.file("in.bmp"));

    ScrivoDev_Logo();
    const LogoBytes encoded = EncodeLogo(picture);
    EXPECT_EQ(deviceLogo(), encoded);
    EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), 170);
    EXPECT_EQ(tarv->eeprom().byte(kSecondFlag), 0);
    // Before writing over the logo, the write reads whether the controller shows it (an erased
    // first flag: it does not).
    QStringList expected = selection(0) << trace(4, 0x8012, 1);
    for (int i = 0; i < 1024; ++i) {
        expected << trace(6, 0x9C00 + i, encoded[static_cast<size_t>(i)]);
    }
    expected << selection(1);
    for (int i = 0; i < 256; ++i) {
        expected << trace(6, 0x8000 + i, encoded[static_cast<size_t>(1024 + i)]);
    }
    expected << selection(0) << trace(6, 0x8012, 170) << trace(6, 0x8013, 0);
    EXPECT_EQ(requests(), expected);

    // Dark pixels of the picture (black, grey 19, red) come back black, the others white.
    window->setImgNorm(BlankLogoSurface());
    ASSERT_TRUE(LeggoDev_Logo());
    dialogs.choose(dir.file("out"));
    SaveLogoFile();
    EXPECT_EQ(LogoFileName, dir.file("out"));
    const std::optional<QImage> saved = LogoSurfaceFromFile(dir.file("out"));
    ASSERT_TRUE(saved);
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const QRgb expectedColour =
                IsDarkPixel(picture.pixel(x, y)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            ASSERT_EQ(saved->pixel(x, y), expectedColour) << x << "," << y;
        }
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(DisplayLogoTest, RefusedBankSelectionStopsTheTransfer) {
    window->setImgNorm(testPicture());
    tarv->addFault(sim::Fault::exception(4).onRegister(0x5050).forTimes(1));
    EXPECT_FALSE(LeggoDev_Logo());
    EXPECT_EQ(requests(), selection(0));
    EXPECT_EQ(window->ImgNorm(), testPicture());
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].text, GetText(3611));
    EXPECT_EQ(shown()[0].title, GetText(3607));

    // Refused for bank 1 after bank 0 was written: nothing lands in bank 0 past the logo, nothing
    // in bank 1, and the flags stay.
    clearRequests();
    // (The first flag is read before the bytes: whether the controller shows the logo.)
    AfterRequests refuseBank1(installation.engine, 3 + 1 + 1024, [this] {
        tarv->addFault(sim::Fault::exception(4).onRegister(0x5050).forTimes(1));
    });
    ScrivoDev_Logo();
    EXPECT_EQ(requests().size(), 3 + 1 + 1024 + 3);
    EXPECT_EQ(requests().mid(3 + 1 + 1024), selection(1));
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(tarv->eeprom().byte(8192 + i), 0xFF) << i;
    }
    EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), 0xFF);
    EXPECT_EQ(shown().size(), 2U);
}

TEST_F(DisplayLogoTest, FlagsAreSetOnlyWhenEveryByteWasWritten) {
    window->setImgNorm(testPicture());
    tarv->addFault(sim::Fault::exception(4).onRegister(0x9C10).forTimes(1));
    tarv->addFault(sim::Fault::exception(4).onRegister(0x80FF).forTimes(1));
    ScrivoDev_Logo();
    EXPECT_FALSE(requests().contains(trace(6, 0x8012, 170)));
    EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), 0xFF);
    EXPECT_EQ(tarv->eeprom().byte(kSecondFlag), 0xFF);
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].text, GetText(3614) + " 2");

    // Register 0x8012 is also a logo byte in bank 1: refuse it only once the bytes are done.
    clearRequests();
    AfterRequests refuseFlag(installation.engine, 3 + 1 + 1024 + 3 + 256, [this] {
        tarv->addFault(sim::Fault::exception(4).onRegister(0x8012).forTimes(1));
    });
    ScrivoDev_Logo();
    EXPECT_TRUE(requests().endsWith(trace(6, 0x8012, 170)));  // the second flag left alone
    ASSERT_EQ(shown().size(), 2U);
    EXPECT_EQ(shown()[1].text, GetText(3615));
}

// The controller shows the logo stored (flags 170 and 0) while a new one is written over it: the
// write hides it first (its first flag cleared: the default logo), so a write that fails part-way
// never leaves a half-written logo on show; the operator hears what the controller shows. A whole
// write shows the new logo. A controller that shows its default logo, or none, keeps that during
// the write.
TEST_F(DisplayLogoTest, ALogoOnShowIsHiddenWhileItIsOverwritten) {
    struct Case {
        const char* name;
        int first;
        int second;
        bool fails;
        std::pair<int, int> after;
        bool hidden;
    };
    const Case cases[] = {
        {"shown, a byte refused", 170, 0, true, {0, 0}, true},
        {"shown, written whole", 170, 0, false, {170, 0}, true},
        {"default logo, a byte refused", 0, 0, true, {0, 0}, false},
        {"no logo, a byte refused", 170, 170, true, {170, 170}, false},
    };
    window->setImgNorm(testPicture());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarv->eeprom().setByte(kFirstFlag, static_cast<quint8>(c.first));
        tarv->eeprom().setByte(kSecondFlag, static_cast<quint8>(c.second));
        if (c.fails) {
            tarv->addFault(sim::Fault::exception(4).onFunction(6).onRegister(0x9C10).forTimes(1));
        }
        clearRequests();
        installation.prompts.shown.clear();
        ScrivoDev_Logo();
        EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), c.after.first);
        EXPECT_EQ(tarv->eeprom().byte(kSecondFlag), c.after.second);
        const QStringList sent = requests();
        const qsizetype firstByte = sent.indexOf(trace(6, 0x9C00, EncodeLogo(testPicture())[0]));
        ASSERT_GE(firstByte, 1);
        EXPECT_EQ(sent.at(firstByte - 1) == trace(6, 0x8012, 0), c.hidden);
        if (!c.fails) {
            EXPECT_TRUE(shown().empty());
            continue;
        }
        ASSERT_EQ(shown().size(), 1U);
        QString told = GetText(3614) + " 1";
        if (c.hidden) {
            told += QStringLiteral("\r\n") + GetText(8867);
        }
        EXPECT_EQ(shown()[0].text, told);
    }
}

// Every byte written over the logo on show (hidden meanwhile), the flags that show the new one are
// refused: the operator hears what the controller shows. Its first flag refused, it shows its
// default logo still; that flag taken and the second refused, it shows the new logo.
TEST_F(DisplayLogoTest, RefusedFlagsAfterAWholeWriteSayWhatTheControllerShows) {
    struct Case {
        const char* name;
        int refusedFlag;
        std::pair<int, int> after;
        bool defaultShown;
    };
    const Case cases[] = {
        {"first flag refused", 0x8012, {0, 0}, true},
        {"second flag refused", 0x8013, {170, 0}, false},
    };
    window->setImgNorm(testPicture());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tarv->eeprom().setByte(kFirstFlag, 170);
        tarv->eeprom().setByte(kSecondFlag, 0);
        clearRequests();
        installation.prompts.shown.clear();
        // The flag registers are logo bytes in bank 1 too: refused once the bytes are done (the
        // selection, two flag reads and the hiding before the bytes of bank 0).
        const int requestsBeforeFlags = 3 + 2 + 1 + 1024 + 3 + 256;
        AfterRequests refuseFlag(installation.engine, requestsBeforeFlags, [this, &c] {
            tarv->addFault(
                sim::Fault::exception(4).onFunction(6).onRegister(c.refusedFlag).forTimes(1));
        });
        ScrivoDev_Logo();
        ASSERT_EQ(requests().size(), requestsBeforeFlags + 3 + (c.refusedFlag == 0x8012 ? 1 : 2))
            << "the bytes were not all written";
        EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), c.after.first);
        EXPECT_EQ(tarv->eeprom().byte(kSecondFlag), c.after.second);
        ASSERT_EQ(shown().size(), 1U);
        QString told = GetText(3615);
        if (c.defaultShown) {
            told += QStringLiteral("\r\n") + GetText(8867);
        }
        EXPECT_EQ(shown()[0].text, told);
    }
}

TEST_F(DisplayLogoTest, FailedReadsAreReportedAndThePictureKept) {
    window->setImgNorm(testPicture());
    tarv->addFault(sim::Fault::exception(4).onRegister(0x9C00).forTimes(1));
    tarv->addFault(sim::Fault::badChecksum().onRegister(0x8005).forTimes(1));
    EXPECT_FALSE(LeggoDev_Logo());
    EXPECT_EQ(requests().size(), 3 + 1024 + 3 + 256);  // the read goes on to the end
    EXPECT_EQ(window->ImgNorm(), testPicture());
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].text, GetText(3613) + " 2");
}

TEST_F(DisplayLogoTest, ServiceButtonsSetTheFlagsAlone) {
    window->Image1_Click();
    window->Command1()->click();
    EXPECT_EQ(requests(), selection(0) << trace(6, 0x8012, 0) << trace(6, 0x8013, 0));
    clearRequests();
    window->Command2()->click();
    EXPECT_EQ(requests(), selection(0) << trace(6, 0x8012, 170) << trace(6, 0x8013, 170));
    EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), 170);
    EXPECT_EQ(tarv->eeprom().byte(kSecondFlag), 170);

    // A refused first flag leaves the second alone.
    clearRequests();
    tarv->addFault(sim::Fault::exception(4).onRegister(0x8012).forTimes(1));
    EXPECT_FALSE(ScrivoDev_LogoFlags(false, true));
    EXPECT_EQ(requests(), selection(0) << trace(6, 0x8012, 0));

    // Refused at a click of the window's button: the operator hears it, with what is shown.
    clearRequests();
    installation.prompts.shown.clear();
    tarv->addFault(sim::Fault::exception(4).onRegister(0x8012).forTimes(1));
    window->Command1()->click();
    EXPECT_EQ(requests(), selection(0) << trace(6, 0x8012, 0));
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_TRUE(shown()[0].text.startsWith(GetText(3615))) << shown()[0].text.toStdString();

    clearRequests();
    CurrentInstrument.SwRevision = 3;
    window->Command1_Click();
    window->Command2_Click();
    EXPECT_TRUE(requests().isEmpty());
}

// A service button clicked while another job waits for a reply is written as that job ends; the
// window is busy from the click until then, so the other button, clicked meanwhile, is refused.
TEST_F(DisplayLogoTest, AServiceButtonClickedDuringAWaitKeepsTheWindowBusyUntilItIsServed) {
    window->Image1_Click();
    bool busy = false;
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = QObject::connect(&installation.engine, &sim::SimEngine::requestHandled,
                             [hook, &busy, this](const sim::SimRequest&) {
                                 QObject::disconnect(*hook);
                                 QTimer::singleShot(0, [&busy, this] {
                                     window->Command2()->click();
                                     busy = !window->Command1()->isEnabled();
                                     window->Command1()->click();
                                 });
                             });
    AnotherJobReads(installation);
    EXPECT_TRUE(busy);
    const QStringList sent = requests();
    const QStringList disable = selection(0) << trace(6, 0x8012, 170) << trace(6, 0x8013, 170);
    ASSERT_GE(sent.size(), disable.size());
    EXPECT_EQ(sent.mid(sent.size() - disable.size()), disable)
        << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(tarv->eeprom().byte(kFirstFlag), 170);
    EXPECT_TRUE(window->Command1()->isEnabled());
}

TEST_F(DisplayLogoTest, WritesNeedTheLoginOfTheMenu) {
    UserLogin = false;
    window->Form_Activate();
    EXPECT_FALSE(window->cmdWrite()->isEnabled());
    EXPECT_FALSE(window->Command1()->isEnabled());
    EXPECT_FALSE(window->Command2()->isEnabled());
    EXPECT_TRUE(window->cmdRead()->isEnabled());
    window->cmdWrite_Click();
    window->Command1_Click();
    window->Command2_Click();
    ScrivoDev_Logo();
    EXPECT_FALSE(PendingRequests.LogoWrite);
    EXPECT_TRUE(requests().isEmpty());

    UserLogin = true;
    window->Form_Activate();
    EXPECT_TRUE(window->cmdWrite()->isEnabled());
    EXPECT_TRUE(window->Command1()->isEnabled());
}

TEST_F(DisplayLogoTest, TransfersServeOnlyAVisibleWindowOfATarvFromRevisionFour) {
    const auto nothingHappens = [this] {
        EXPECT_FALSE(LeggoDev_Logo());
        ScrivoDev_Logo();
        EXPECT_TRUE(requests().isEmpty());
    };
    CurrentInstrument.SwRevision = 3;
    nothingHappens();
    CurrentInstrument.SwRevision = 4;
    InstrumentTable[1].DeviceType = 4;
    nothingHappens();
    InstrumentTable[1].DeviceType = 3;
    window->hide();
    nothingHappens();
}

TEST_F(DisplayLogoTest, FilesThatAreNoBitmapOrCancelledDialogsChangeNothing) {
    window->setImgNorm(testPicture());
    dialogs.choose(QString());
    LoadLogoFile();
    SaveLogoFile();
    EXPECT_TRUE(LogoFileName.isEmpty());

    // A file that is no bitmap is named in a message, loaded or re-read after editing alike.
    const QString text = dir.file("notes.bmp");
    ASSERT_TRUE(writeTextLines(text, {"not a picture"}));
    dialogs.choose(text);
    LoadLogoFile();
    EXPECT_EQ(window->ImgNorm(), testPicture());
    EXPECT_EQ(installation.prompts.beeps(), 0);
    ASSERT_EQ(installation.prompts.messages(), 1);
    EXPECT_EQ(shown().back().text, GetText(8320) + "\r\n" + text);
    EXPECT_EQ(shown().back().title, GetText(3607));
    EXPECT_EQ(shown().back().icon, PromptIcon::Warning);
    installation.prompts.answer(PromptAnswer::Yes);
    window->cmdEdit_Click();
    EXPECT_EQ(paint.opened, QStringList({text}));
    EXPECT_EQ(window->ImgNorm(), testPicture());
    ASSERT_EQ(installation.prompts.messages(), 2);
    EXPECT_EQ(shown().back().text, GetText(8320) + "\r\n" + text);

    dialogs.choose(dir.file("no/such/folder/logo.bmp"));
    SaveLogoFile();
    ASSERT_EQ(installation.prompts.messages(), 3);
    EXPECT_EQ(shown().back().title, GetText(104));
    EXPECT_EQ(installation.prompts.beeps(), 0);
}

// A FIFO or a folder where the operator chose a logo picture is refused without waiting on it:
// the message names the file and why it was not read, and the logo stays as it was.
TEST_F(DisplayLogoTest, APictureThatIsNoRegularFileIsNamedWithTheReason) {
    window->setImgNorm(testPicture());
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        const QString path = dir.file(QStringLiteral("refused.bmp"));
        const RefusedInPlace refused(kind, path);
        ASSERT_TRUE(refused.made());
        installation.prompts.shown.clear();
        dialogs.choose(path);
        LoadLogoFile();
        EXPECT_EQ(window->ImgNorm(), testPicture());
        ASSERT_EQ(shown().size(), 1U);
        EXPECT_EQ(shown().back().text, GetText(8322).arg(refused.reason()) + "\r\n" + path);
        EXPECT_TRUE(shown().back().text.contains(refused.reason()));
        EXPECT_EQ(shown().back().title, GetText(3607));
        EXPECT_EQ(shown().back().icon, PromptIcon::Warning);
    }
}

// The save dialog proposes a bitmap's name in the per-user folder, which pelm can always write:
// the name of the logo file in hand, else "Logo.bmp".
TEST_F(DisplayLogoTest, TheSaveDialogProposesALogoFileInTheUserFolder) {
    SaveLogoFile();
    ASSERT_EQ(dialogs.asked.size(), 1U);
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].options.folder, UserFilesFolder());
    EXPECT_EQ(dialogs.asked[0].options.fileName, QStringLiteral("Logo.bmp"));
    EXPECT_EQ(dialogs.asked[0].options.filter, "*.bmp|*.bmp");

    dialogs.choose(bitmapFile(QStringLiteral("Company.bmp"), testPicture()));
    LoadLogoFile();
    SaveLogoFile();
    EXPECT_EQ(dialogs.asked.back().options.folder, UserFilesFolder());
    EXPECT_EQ(dialogs.asked.back().options.fileName, QStringLiteral("Company.bmp"));
}

// A logo read from one Tarv is not written into another made current meanwhile; a logo loaded
// from a file holds nothing of a controller and goes to the one in use.
TEST_F(DisplayLogoTest, ALogoReadFromOneTarvIsNotWrittenIntoAnother) {
    sim::SimController* other = installation.add(2, Family::Tarv);
    InstrumentTable[2] = InstrumentTable[1];
    LogoBytes bytes{};
    bytes[0] = 0x81;
    setDeviceLogo(bytes);
    ASSERT_TRUE(LeggoDev_Logo());
    CurrentInstrument.Slot = 2;
    clearRequests();
    ScrivoDev_Logo();
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(shown().size(), 1U);
    EXPECT_EQ(shown()[0].text, GetText(8001));
    EXPECT_EQ(other->eeprom().byte(kBank0Logo), 0xFF);

    dialogs.choose(bitmapFile(QStringLiteral("in.bmp"), testPicture()));
    LoadLogoFile();
    ScrivoDev_Logo();
    EXPECT_EQ(other->eeprom().byte(kBank0Logo), EncodeLogo(testPicture())[0]);
    EXPECT_EQ(shown().size(), 1U);

    // Read from the second, it goes back into the second only.
    ASSERT_TRUE(LeggoDev_Logo());
    ScrivoDev_Logo();
    EXPECT_EQ(shown().size(), 1U);
    CurrentInstrument.Slot = 1;
    clearRequests();
    ScrivoDev_Logo();
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(shown().size(), 2U);
    EXPECT_EQ(deviceLogo(), bytes);
}

TEST_F(DisplayLogoTest, EditingStartsTheChosenProgramWithTheFileAsItsArgument) {
    const QString program = dir.file("paint");
    ASSERT_TRUE(writeTextLines(program, {"#!/bin/sh"}));
    dialogs.choose(program);
    window->cmdEditor_Click();
    EXPECT_EQ(dialogs.asked.back().options.title, GetText(241));
    EXPECT_EQ(readTextLines(PaintPathFile()), QStringList({program}));
    EXPECT_EQ(EditorPath, program);

    // A name with blanks and quotes reaches the program as one argument.
    QImage picture = testPicture();
    const QString file = bitmapFile(QStringLiteral("my \"logo\" 1.bmp"), picture);
    LogoFileName = file;
    installation.prompts.answer(PromptAnswer::Yes);
    window->cmdEdit_Click();
    EXPECT_EQ(paint.started, QStringList({program + "|" + file}));
    EXPECT_TRUE(paint.opened.isEmpty());
    EXPECT_EQ(installation.clock.sleeps.empty(), false);  // the two-second wait, on the clock
    ASSERT_EQ(installation.prompts.count(RecordingPrompts::Kind::Question), 1);
    EXPECT_EQ(shown().back().text, GetText(3610));
    EXPECT_EQ(EncodeLogo(window->ImgNorm()), EncodeLogo(picture));

    // With no file in hand the program gets an empty name, as before.
    LogoFileName.clear();
    paint.started.clear();
    window->cmdEdit_Click();
    EXPECT_EQ(paint.started, QStringList({program + "|"}));
}

TEST_F(DisplayLogoTest, AProgramThatIsGoneIsForgotten) {
    ASSERT_TRUE(writeTextLines(PaintPathFile(), {dir.file("gone")}));
    window->cmdEdit_Click();
    EXPECT_FALSE(FileExists(PaintPathFile()));
    ASSERT_EQ(installation.prompts.messages(), 1);
    EXPECT_EQ(shown().back().text, GetText(8321) + "\r\n" + dir.file("gone"));
    EXPECT_TRUE(paint.started.isEmpty());
    EXPECT_EQ(installation.prompts.count(RecordingPrompts::Kind::Question), 0);

    // A choice of program that cannot be kept is told, not only beeped.
    AppFolders.UserDataDir = dir.file("missing/");
    dialogs.choose(dir.file("gone"));
    window->cmdEditor_Click();
    ASSERT_EQ(installation.prompts.messages(), 2);
    EXPECT_EQ(shown().back().text, GetText(7404) + "\r\n" + PaintPathFile());
    EXPECT_EQ(installation.prompts.beeps(), 0);
}

// A file naming the paint program that cannot be read (a FIFO, a folder) is no program to
// forget: it stays where it is, and the operator is told which file and why; nothing starts.
TEST_F(DisplayLogoTest, AnUnreadableChoiceOfProgramIsToldAndKept) {
    for (const RefusedInPlace::Kind kind : kRefusedKinds) {
        SCOPED_TRACE(RefusedInPlace::name(kind));
        const RefusedInPlace refused(kind, PaintPathFile());
        ASSERT_TRUE(refused.made());
        installation.prompts.shown.clear();
        window->cmdEdit_Click();
        EXPECT_TRUE(QFileInfo::exists(PaintPathFile()));
        ASSERT_EQ(shown().size(), 1U);
        EXPECT_EQ(shown().back().text, GetText(9682).arg(PaintPathFile(), refused.reason()));
        EXPECT_EQ(shown().back().icon, PromptIcon::Warning);
        EXPECT_TRUE(paint.started.isEmpty());
        EXPECT_TRUE(paint.opened.isEmpty());
    }
}

TEST_F(DisplayLogoTest, WithoutAChosenProgramTheDesktopOpensTheFile) {
    const QString file = bitmapFile(QStringLiteral("logo.bmp"), testPicture());
    LogoFileName = file;
    window->cmdEdit_Click();
    EXPECT_EQ(paint.opened, QStringList({file}));
    EXPECT_TRUE(paint.started.isEmpty());
    EXPECT_EQ(installation.prompts.count(RecordingPrompts::Kind::Question), 1);

    // The desktop has nothing for it: the operator is asked for a program.
    paint.desktopWorks = false;
    dialogs.choose(QString());
    window->cmdEdit_Click();
    EXPECT_EQ(dialogs.asked.size(), 1U);
    EXPECT_EQ(installation.prompts.beeps(), 1);
    EXPECT_EQ(installation.prompts.count(RecordingPrompts::Kind::Question), 1);
}

TEST(PaintProgram, TheDesktopOpensOnlyFilesThatExist) {
    EXPECT_FALSE(paintProgram().openWithDesktop(QString()));
    EXPECT_FALSE(paintProgram().openWithDesktop(QStringLiteral("/nonexistent/logo.bmp")));
    EXPECT_FALSE(paintProgram().openWithDesktop(QStringLiteral("/tmp")));
    EXPECT_FALSE(paintProgram().start(QStringLiteral("/nonexistent/paint"), {}));
}

}  // namespace
}  // namespace pelm::test
