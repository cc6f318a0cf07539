#include "base/LoginLevelFollowers.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace pelm {
namespace {

struct Follower {
    QPointer<QObject> window;
    std::function<void()> follow;
};

// Program binding: the windows open that follow the login. An entry whose window is gone is
// dropped at the next telling.
std::vector<Follower>& followers() {
    static std::vector<Follower> list;
    return list;
}

}  // namespace

void FollowLoginLevel(QObject* window, std::function<void()> follow) {
    if (window == nullptr || !follow) {
        return;
    }
    followers().push_back({window, std::move(follow)});
}

void TellLoginLevel() {
    std::vector<Follower>& list = followers();
    std::erase_if(list, [](const Follower& f) { return f.window.isNull(); });
    // A copy: a window's call may open or close another that follows the login.
    const std::vector<Follower> now = list;
    for (const Follower& f : now) {
        if (!f.window.isNull()) {
            f.follow();
        }
    }
}

}  // namespace pelm
