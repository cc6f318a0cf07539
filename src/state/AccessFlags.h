#pragma once

#include <QString>
#include <cstdint>

namespace pelm {

inline bool UserLogin = false;      // logged in with the user or the expert password
inline bool AdvancedLogin = false;  // the expert password was accepted; implies UserLogin
inline uint8_t AccessLevel = 0;     // 0 user (also when nobody is logged in), 1 advanced
inline QString UserPassword;

}  // namespace pelm
