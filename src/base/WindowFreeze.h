#pragma once

#include <cstdint>

class QWidget;

namespace pelm {

// A window kept from use while work of its own runs or waits for its turn: it is disabled as a
// whole, all but the controls kept live and what holds them. While its work only waits, the
// window's ways out (its Exit or Cancel) stay usable too, so that the operator can close it and
// so drop that work; while its work runs they are frozen with the rest (the close then waits for
// the job). Each reason holds the window by a number of its own; the window comes back as the
// last hold on it goes. What was disabled meanwhile of its own (by the work) stays disabled.
namespace window_freeze {
enum class Reason { Runs, Waits };
// Holds the window (its top-level window) frozen; returns the hold, 0 for no window.
[[nodiscard]] uint64_t Hold(QWidget* window, Reason reason);
// Lets the hold go; 0, or a hold gone already, is nothing.
void Release(uint64_t hold);
// Keeps the control usable while its window is frozen (a Cancel or Break button).
void KeepLive(QWidget* control);
// Keeps the control usable while its window's work waits (an Exit or Cancel that closes it).
void KeepWayOut(QWidget* control);
}  // namespace window_freeze

}  // namespace pelm
