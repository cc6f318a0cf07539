#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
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

// A link that leads nowhere in the key's place (a drive not mounted, a key moved away) is a key
// that does not read, not a key to make: no new key is written where the link points, outside
// the per-user folder, and the link stays as it stood.
TEST(PasswordStoreTest, NoKeyIsWrittenThroughALinkToNothingInTheKeysPlace) {
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(folder.isValid() && elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("Password.key"));
    const QString key = PasswordKeyPath(folder.path());
    ASSERT_TRUE(QFile::link(target, key));
    const std::optional<QString> sealed = ProtectPassword(QStringLiteral("NEWPASS"), folder.path());
    EXPECT_FALSE(QFileInfo::exists(target))
        << "a new key was written outside the per-user folder, through the link";
    EXPECT_TRUE(QFileInfo(key).isSymLink()) << "the link in the key's place was replaced";
    EXPECT_FALSE(sealed.has_value()) << "sealed with a key that is not the one in its place";
}

}  // namespace
}  // namespace pelm
