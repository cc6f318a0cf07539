#pragma once

#include <QString>

#include <optional>

namespace pelm {

// The user password in the settings file is kept encrypted (secretbox) with a random key
// that lies in a separate owner-only file of the per-user folder. The stored form is
// ProtectedPasswordMark followed by the nonce and the ciphertext in base64, which a
// password of an earlier version (plain text) never looks like.

inline constexpr const char* ProtectedPasswordMark = "{SB1}";

// Set when the stored user password cannot be read (its key missing or unreadable, or the
// value damaged): the stored value, which every save writes back as it is until a new
// password is set after an expert login. Meanwhile no user login is possible.
inline std::optional<QString> UnreadableStoredPassword;

// keyFolder + "/Password.key".
[[nodiscard]] QString PasswordKeyPath(const QString& keyFolder);

// True when the stored value is in the protected form.
[[nodiscard]] bool IsProtectedPassword(const QString& stored);

// The protected form of the password; the key file is created when missing.
// nullopt when no key can be had (the caller must then not write the password at all); keyWhy
// (when given) then says, in the operator's words, why the key file could not be written
// (empty when the encryption itself is not at hand).
[[nodiscard]] std::optional<QString> ProtectPassword(const QString& plain, const QString& keyFolder,
                                                     QString* keyWhy = nullptr);

// The password of a protected value; nullopt when it does not decrypt (damaged value,
// missing or other key).
[[nodiscard]] std::optional<QString> UnprotectPassword(const QString& stored,
                                                       const QString& keyFolder);

}  // namespace pelm
