#pragma once

class QWidget;

namespace pelm {

// For the start-up bench only (bench/startup_bench.cpp), which times the program from its start
// to its first window shown. With the environment variable PELM_QUIT_WHEN_SHOWN set, the main
// window's first paint writes "shown" and a line end on the standard output (the moment the bench
// takes), and once the event loop runs the program leaves it, ending by its usual way. Without
// the variable nothing happens. The variable is read here and nowhere else; it is no setting of
// the operator's.
void SayWhenFirstPaintedIfAsked(QWidget& window);
void QuitWhenShownIfAsked();

}  // namespace pelm
