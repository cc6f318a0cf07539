#pragma once

#include <functional>

class QObject;

namespace pelm {

// Windows that lay themselves out by the login (the rows an operator may edit, the functions
// only the advanced level offers) follow it while they stay open: a login granted or ended, by
// the login window, the options, or another controller beginning whose predecessor's codes had
// granted it. The window's own call runs each time the level shown changes hands; it goes with
// the window.
void FollowLoginLevel(QObject* window, std::function<void()> follow);

// Every window that follows the login lays itself out for the login that stands now. Called where
// the level shown is set (MostraLivelloUtente), on every road that changes it.
void TellLoginLevel();

}  // namespace pelm
