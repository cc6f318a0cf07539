/*
 * Seals user passwords with libsodium's secretbox under a random key kept in the file Password.key
 * of the key folder. ProtectPassword reads that key, or creates and writes it when it cannot be
 * read, then returns the mark followed by base64 of the nonce, the MAC and the ciphertext.
 * UnprotectPassword takes the mark off, decodes and length-checks the rest, and opens it only with
 * the key already on disk; it never creates one. Key buffers are wiped when they go out of scope,
 * and sodium is initialised once for the process; if that fails, both calls answer nullopt.
 */
#include "core/PasswordStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include "base/RegularFile.h"
#include "base/TextFile.h"
#include "texts/Texts.h"

namespace pelm {

namespace {

// A key is 32 bytes; a file much longer is no key of ours.
constexpr qint64 kKeyFileMaxBytes = 4096;
// The permissions a new key file is written with, and those a readable key file is reset to.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The GetText entry reported when the key's folder cannot be made.
constexpr int kFolderNotWrittenText = 8903;

// Key bytes that are wiped when they go out of scope.
class Key {
  public:
    // Starts as crypto_secretbox_KEYBYTES zero bytes, so randombytes_buf has a buffer of the right
    // size to fill through data().
    Key() : bytes_(crypto_secretbox_KEYBYTES, '\0') {}
    // sodium_memzero is not removed by the optimiser the way a plain memset of a dying buffer can
    // be.
    ~Key() { sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size())); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    unsigned char* data() { return reinterpret_cast<unsigned char*>(bytes_.data()); }
    QByteArray& bytes() { return bytes_; }

  private:
    QByteArray bytes_;
};

// The function-local static runs sodium_init once and caches whether it succeeded.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// One byte more than a key is read so that a longer file is told apart from a key-sized one: a
// 40-byte file yields 33 bytes and is refused, a 32-byte file is taken.
[[nodiscard]] bool readKey(const QString& path, Key& key) {
    QFile file;
    if (!OpenRegularFile(file, path, kKeyFileMaxBytes)) {
        return false;
    }
    const QByteArray content = file.read(crypto_secretbox_KEYBYTES + 1);
    if (content.size() != static_cast<qsizetype>(crypto_secretbox_KEYBYTES)) {
        return false;
    }
    // A key that others may read is made owner-only again.
    constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The result of setPermissions is not checked; the key is used either way.
    if ((QFile::permissions(path) & Others) != QFileDevice::Permissions()) {
        QFile::setPermissions(path, OwnerOnly);
    }
    key.bytes() = content;
    return true;
}

[[nodiscard]] bool createKey(const QString& path, Key& key, QString* why) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (why != nullptr) {
            *why = GetText(kFolderNotWrittenText);
        }
        return false;
    }
    // The key is filled before it is written, so the bytes used for sealing are the bytes stored
    // on disk.
    randombytes_buf(key.data(), crypto_secretbox_KEYBYTES);
    QString error;
    if (!writeOwnFile(path, key.bytes(), OwnerOnly, &error)) {
        if (why != nullptr) {
            *why = error;
        }
        return false;
    }
    return true;
}

}  // namespace

QString PasswordKeyPath(const QString& keyFolder) {
    return QDir(keyFolder).filePath(QStringLiteral("Password.key"));
}

bool IsProtectedPassword(const QString& stored) {
    return stored.startsWith(QLatin1String(ProtectedPasswordMark));
}

std::optional<QString> ProtectPassword(const QString& plain, const QString& keyFolder,
                                       QString* keyWhy) {
    if (!sodiumReady()) {
        return std::nullopt;
    }
    const QString path = PasswordKeyPath(keyFolder);
    Key key;
    // A key file that is missing or not key-sized makes createKey write a new key at the same
    // path; values sealed under an earlier key then no longer open.
    if (!readKey(path, key) && !createKey(path, key, keyWhy)) {
        return std::nullopt;
    }
    const QByteArray message = plain.toUtf8();
    // Layout: the nonce (24 bytes), then the MAC (16), then a ciphertext as long as the message;
    // for "abc" that is 43 bytes, 60 characters of base64.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                      '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh random nonce for each sealing, so sealing the same password twice gives two
    // different stored values.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, key.data());
    return QLatin1String(ProtectedPasswordMark) + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> UnprotectPassword(const QString& stored, const QString& keyFolder) {
    if (!sodiumReady() || !IsProtectedPassword(stored)) {
        return std::nullopt;
    }
    // The mark is ASCII, so its byte length is also its length in characters. Surrounding
    // whitespace is trimmed, and any invalid base64 makes the decoding fail as a whole.
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(static_cast<qsizetype>(qstrlen(ProtectedPasswordMark))).trimmed().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A value shorter than nonce and MAC holds no message; this test also keeps the message size
    // below from going negative.
    if (!decoded || decoded.decoded.size() < overhead) {
        return std::nullopt;
    }
    Key key;
    if (!readKey(PasswordKeyPath(keyFolder), key)) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray message(decoded.decoded.size() - overhead, '\0');
    // A wrong key or changed bytes fail the MAC check, and the call answers nonzero.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(decoded.decoded.size() - crypto_secretbox_NONCEBYTES),
            nonce, key.data()) != 0) {
        return std::nullopt;
    }
    // The password as it was sealed, a leading U+FEFF too (QString::fromUtf8 would drop it).
    QString plain = fromUtf8BehindMark(message);
    // The decrypted bytes are wiped once they are held as text.
    sodium_memzero(message.data(), static_cast<size_t>(message.size()));
    return plain;
}

}  // namespace pelm
