#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/PasswordStore.h"

namespace pelm {
namespace {

// Whatever characters a password holds, sealed it opens to itself: the settings file saves it
// sealed and must read back the password it read (a leading U+FEFF was lost as a byte-order
// mark when the sealed bytes were decoded).
TEST(PasswordStoreTest, APasswordOfAnyCharactersOpensToItself) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString passwords[] = {
        QStringLiteral("OLDPASS"),
        QString(QChar(0xFEFF)) + QStringLiteral("PASS"),
        QString(QChar(0xFEFF)),
        QStringLiteral("PASS") + QChar(0xFEFF),
        QStringLiteral("\u00C4\u00DF\u20AC\u0416"),
        QStringLiteral("A") + QChar(0) + QStringLiteral("B\r*"),
    };
    for (const QString& plain : passwords) {
        const std::optional<QString> sealed = ProtectPassword(plain, folder.path());
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(UnprotectPassword(*sealed, folder.path()), plain)
            << plain.toUtf8().toHex(' ').toStdString();
    }
}

}  // namespace
}  // namespace pelm
