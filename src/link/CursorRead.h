#pragma once

namespace pelm {

// One read whose asking moves the controller on (the next entry of a list it hands out one at a
// time): asked again, it brings the next entry, not the one this read was for. While one lives,
// the link does not send the read again by itself when its reply proves another request's
// (ModBusQuery): the read fails as out of step (QueryResult::OutOfStep), and the caller reads its
// list again whole.
class CursorRead {
  public:
    CursorRead() : was_(flag()) { flag() = true; }
    ~CursorRead() { flag() = was_; }
    CursorRead(const CursorRead&) = delete;
    CursorRead& operator=(const CursorRead&) = delete;

    [[nodiscard]] static bool underWay() { return flag(); }

  private:
    static bool& flag() {
        static bool value = false;
        return value;
    }

    bool was_;
};

}  // namespace pelm
