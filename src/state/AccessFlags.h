#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace pelm {

inline bool UserLogin = false;      // logged in with the user or the expert password
inline bool AdvancedLogin = false;  // the expert password was accepted; implies UserLogin
inline uint8_t AccessLevel = 0;     // 0 user (also when nobody is logged in), 1 advanced
inline QString UserPassword;
// The operator's own user password while a code taken from a controller stands in its place
// (the edition takes the codes from the device): the settings file keeps the operator's; a
// code read from a device lives in memory only. Nothing while UserPassword is the operator's.
inline std::optional<QString> OperatorUserPassword;

// A user code taken from the controller (or the edition's default for it) becomes the user
// password for this run; the operator's own is kept aside for the settings file.
inline void TakeUserPasswordFromDevice(const QString& code) {
    if (!OperatorUserPassword) {
        OperatorUserPassword = UserPassword;
    }
    UserPassword = code;
}

// The user password the operator set or the settings file gave: no device code stands in it.
inline void SetOperatorUserPassword(const QString& password) {
    UserPassword = password;
    OperatorUserPassword.reset();
}

}  // namespace pelm
