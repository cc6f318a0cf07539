#pragma once

#include <QtGlobal>

namespace pelm::sim {

class SimController;

// The front panel of a simulated Pelm, drawn from the controller's own state: the power factor
// on the main display, a page of measures on the second one, and the LEDs (mode, alarms, the
// unit of the page, the steps that are in). Its keys act as the device's keys do:
//   64 MODE   automatic / manual
//   32 <      previous page: voltage V, overload %, temperature C, set-point
//   16 >      next page
//    8 OUT    manual only: switch out the last step in
//    4 IN     manual only: switch in the first step out
class PelmFront {
  public:
    // Acts on the keys the controller took since the last call, then draws the panel into the
    // controller's front-panel registers.
    void update(SimController& c);

    static constexpr int kPages = 4;
    [[nodiscard]] int page() const { return page_; }

  private:
    void press(SimController& c, quint16 key);

    qsizetype keysSeen_ = 0;
    int page_ = 0;
};

// The segment code of a digit (segments active low, bit 7 the point, dark when set).
[[nodiscard]] quint16 SegmentCode(int digit, bool point);
inline constexpr quint16 kDarkDigit = 0xFF;

}  // namespace pelm::sim
