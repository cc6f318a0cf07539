#pragma once

#include <functional>

class QWidget;

namespace pelm {

// One device job at a time. A job is device work: a pass of the main loop, or what a window
// does with the device (a read, a write, a transfer). Window events run inside a job's waits,
// so a click that would start device work there is not run nested: it waits its turn.
//
// While a window's job runs the window is disabled as a whole, so that neither a click nor a
// refresh of the window can start other work; only the controls marked live (a Cancel that
// stops the job between items) stay usable. Its closing waits until the job has ended.
class DeviceJob {
  public:
    // owner: the window whose work this is, or nullptr (the main loop's pass).
    explicit DeviceJob(QWidget* owner = nullptr);
    ~DeviceJob();
    DeviceJob(const DeviceJob&) = delete;
    DeviceJob& operator=(const DeviceJob&) = delete;

    // True while any job runs.
    [[nodiscard]] static bool Running();
    // True while a job of the window (or of one of its controls) runs.
    [[nodiscard]] static bool RunningFor(const QWidget* window);
    // Closes the window once no job of it runs any more.
    static void CloseAfterJob(QWidget* window);
};

// Runs work as a job of owner now; asked from inside the wait of another job, queues it to run
// once no job runs any more, in the order asked. Work of an owner that has gone meanwhile is
// dropped. Asked while a job waits for the operator (a prompt or window it opened), or by the
// job itself, it runs at once as part of that job.
void RunDeviceJob(QWidget* owner, std::function<void()> work);

// Keeps the control usable while a job of its window runs (a Cancel or Break button).
void KeepLiveDuringJob(QWidget* control);

}  // namespace pelm
