#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace pelm {

// Steps of the main loop's pass; each runs only from the pass.
void AggiornaTick();         // LoopTimes.Now and the tick flags
void AbilitaPolling();       // decides TickFlags.FastPoll and SlowPoll for this pass
void ConnessioneIniziale();  // the one-time automatic connection
void CambioStrumento();      // switches to the slot the operator asked for
void TaskOrario();           // the slow task: silent rescan and the midnight purge
void CicloLettura_Pelm();
void CicloLettura_Tarv();
void CicloLettura_Nesk();

// One pass of the main loop, itself a device job. Returns false at once, doing nothing, when
// it is asked inside another pass, inside any local wait (a window handler's transaction, a
// pause, a prompt, a modal window) or while a window's device job runs: what was posted
// meanwhile waits for the next pass.
bool MainLoopPass();

struct MainLoopCounters {
    int64_t passes = 0;         // passes run to the end
    int64_t fastPolls = 0;      // passes that ran a family poll cycle
    int64_t refusedPasses = 0;  // shots that found a pass, a wait or a job under way
};

[[nodiscard]] const MainLoopCounters& mainLoopCounters();

// Runs the pass from a precise timer until stopped; the timer's shots that arrive while a
// pass is running return at once. Off line nothing is polled and the passes only serve what
// the windows post, so they come at the slower off-line interval: a timer woken 50 times a
// second alone costs about half a percent of a core.
class MainLoop final : public QObject {
  public:
    static constexpr int kIntervalMs = 20;
    static constexpr int kOfflineIntervalMs = 100;

    explicit MainLoop(QObject* parent = nullptr);

    // intervalMs: the interval while on line.
    void start(int intervalMs = kIntervalMs);
    void stop();

    // The interval of the timer now, in milliseconds.
    [[nodiscard]] int intervalMs() const { return timer_.interval(); }

  private:
    void pass();

    QTimer timer_;
    int onlineIntervalMs_ = kIntervalMs;
};

}  // namespace pelm
