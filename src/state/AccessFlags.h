#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "state/ControllerIdentity.h"
#include "state/CustomSettings.h"

namespace pelm {

inline bool UserLogin = false;      // logged in with the user or the expert password
inline bool AdvancedLogin = false;  // the expert password was accepted; implies UserLogin
inline uint8_t AccessLevel = 0;     // 0 user (also when nobody is logged in), 1 advanced
// The operator's own user password, as the settings file keeps it. A program setting: no code
// taken from a controller ever takes its place.
inline QString UserPassword;

// The access codes that the current controller gave (the edition takes them from the device), and
// whether a login granted with one of them stands. One controller's figures: they belong to the
// controller they were read of, and a login they granted ends when it stops being current.
struct DeviceAccessCodesRecord {
    ControllerIdentity From;          // the controller the codes were read of
    std::optional<QString> User;      // its user code; none: not read
    std::optional<QString> Advanced;  // its advanced code; none: not read
    bool LoginGranted = false;        // the login that stands was granted with one of them

    bool operator==(const DeviceAccessCodesRecord&) const = default;
};

inline DeviceAccessCodesRecord DeviceAccessCodes;

// The password that grants the user login now: the current controller's own code when it gave
// one, else the operator's.
[[nodiscard]] inline const QString& UserLoginPassword() {
    return DeviceAccessCodes.User ? *DeviceAccessCodes.User : UserPassword;
}

// The password that grants the advanced login now: the current controller's own code when it
// gave one, else the edition's expert password.
[[nodiscard]] inline const QString& AdvancedLoginPassword() {
    return DeviceAccessCodes.Advanced ? *DeviceAccessCodes.Advanced : CustomSettings.ExpPass;
}

// The login ends, whole: the advanced level never stands without the user login, nor the level
// without a login. Every road that ends a login (the login window, the user code of the controller
// in use changed, another controller beginning) ends it here.
inline void EndLogin() {
    UserLogin = false;
    AdvancedLogin = false;
    AccessLevel = 0;
    DeviceAccessCodes.LoginGranted = false;
}

// The advanced level ends; a user login stays, now resting on the user password in force (the
// controller's own code when it gave one, which ends the login with it).
inline void EndAdvancedLevel() {
    if (!AdvancedLogin) {
        return;
    }
    AdvancedLogin = false;
    AccessLevel = 0;
    DeviceAccessCodes.LoginGranted = UserLogin && DeviceAccessCodes.User.has_value();
}

// The user password the operator set or the settings file gave.
inline void SetOperatorUserPassword(const QString& password) {
    UserPassword = password;
}

// Another controller begins: the codes read of the last one go, and so does a login they granted.
// The same controller back on line (a restart, the options cancelled) keeps both; after a
// firmware load it is another (ControllerIdentity::FirmwareLoads).
inline void ForgetAccessCodesOfAnother(const ControllerIdentity& beginning) {
    if (DeviceAccessCodes.From == beginning) {
        return;
    }
    if (DeviceAccessCodes.LoginGranted) {
        EndLogin();
    }
    DeviceAccessCodes = {};
}

}  // namespace pelm
