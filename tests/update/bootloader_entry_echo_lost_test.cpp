#include <gtest/gtest.h>

#include <functional>

#include "texts/Texts.h"
#include "update/BootloaderDownload.h"
#include "update/LoaderFixture.h"

namespace pelm {
namespace {

// A running controller takes the bootloader-entry write and leaves its firmware, but its echo
// never comes back (lost on the infrared path, or the controller restarted before sending it).
// When the upload then fails, the controller stays in its bootloader and does not regulate: the
// operator must be told so, as when the echo came.
TEST(BootloaderEntryEchoLostTest, AFailureAfterAnUnechoedEntryWriteSaysTheControllerIsLeft) {
    struct Case {
        const char* name;
        std::function<void(test::LoaderBench&)> arrange;
    };
    const Case cases[] = {
        {"the adapter's status unreadable afterwards",
         [](auto& f) { f.device.statusLengthAfterEntry = 4; }},
        {"15 READY acknowledged", [](auto& f) { f.device.readyAcks = 15; }},
        {"start command not acknowledged", [](auto& f) { f.device.ackStart = false; }},
    };
    const test::TextsOpen texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoaderBench scene;
        scene.device.echoEntry = false;
        c.arrange(scene);
        BootloaderDownload download(scene.display, scene.imageOf(59392));
        EXPECT_FALSE(download.Run());
        ASSERT_EQ(scene.device.entryRequests, 1) << "the running controller took the entry write";
        EXPECT_TRUE(
            scene.trace().contains(QStringLiteral("ERRORE: Messaggio modbus non ricevuto")));
        bool told = false;
        for (const auto& shown : scene.prompts.shown) {
            told = told || shown.text == GetText(9621);
        }
        EXPECT_TRUE(told) << "the controller is left in its bootloader and nothing says so";
    }
}

}  // namespace
}  // namespace pelm
