#pragma once

class QWidget;

namespace pelm {

// For the start-up bench only (bench/startup_bench.cpp), which times the program from its start
// to its first window shown: with the environment variable PELM_QUIT_WHEN_SHOWN set, once the
// window has been painted the first time the program writes "shown" and a line end on its standard
// output and leaves its event loop, ending by its usual way. Without the variable nothing
// happens. The variable is read here and nowhere else; it is no setting of the operator's.
void QuitWhenShownIfAsked(QWidget& window);

}  // namespace pelm
