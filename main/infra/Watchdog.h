// The main-thread watchdog: a thread that pings the main queue and writes one
// "!!! WATCHDOG: main thread stuck Ns at step: <crumb>" line when the main thread has not
// answered for longer than the stuck threshold, and another only after it answered in
// between. During a fine probe it pings faster, records the worst lag per step and, in
// developer builds, appends main-thread stacks of long stalls to "stall-stacks.txt".
// Diag::install starts the process's one watchdog; tests start their own with short timings.
// Times are real (steady) time: the watchdog guards a real thread, whatever clock the run
// loop uses.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace tessaline {

struct WatchdogTiming {
    double interval = 1.0;       // between pings
    double fineInterval = 0.05;  // between pings during a fine probe
    double stuckAfter = 3.0;     // lag that writes the stuck line
    double rearmBelow = 2.0;     // a lag under this allows the next stuck line
    double fineLag = 0.12;       // lag recorded per step during a fine probe
    double stackLag = 0.25;      // lag that takes a stack sample (developer builds)
    int maxStacks = 8;           // stack samples per fine probe
};

// What the watchdog makes of each ping, apart from its thread and its clock (times are seconds
// on any steady scale), so the rules can be followed at any moment: the lag is measured from
// the last answer seen; one stuck line per stall, another only after an answer with a lag
// under the re-arm threshold; during a fine probe, the lag of every slow ping and at most one
// stack sample per stall.
class WatchdogJudge {
  public:
    WatchdogJudge(const WatchdogTiming& timing, double startTime)
        : timing_(timing), lastAnswer_(startTime) {}

    struct Verdict {
        double lag = 0;            // 0 when the ping was answered
        bool markFine = false;     // record the lag for the current step
        bool stackWanted = false;  // sample the main thread's stack (probe budget allowing)
        bool reportStuck = false;  // write the stuck line
    };
    // The outcome of one ping, seen at `now`.
    Verdict judge(bool answered, double now, bool fine);
    // A stack sample was taken for the current stall.
    void stackTaken() { stackTaken_ = true; }

    // "!!! WATCHDOG: main thread stuck <whole seconds>s at step: <step>"
    static std::string stuckLine(double lag, const std::string& step);

  private:
    WatchdogTiming timing_;
    double lastAnswer_;
    bool stuckReported_ = false;
    bool stackTaken_ = false;
};

class Watchdog {
  public:
    explicit Watchdog(WatchdogTiming timing = {});
    // Stops the thread and waits for it.
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts the thread "tessaline.watchdog". Once.
    void start();

    void startFineProbe();
    std::string endFineProbe();
    // The worst lag per step recorded so far in the current fine probe.
    std::map<std::string, double> fineMarks() const;

    // The summary text of a fine probe's marks: worst first, at most eight.
    static std::string summary(const std::map<std::string, double>& marks);

    struct State;

  private:
    static void run(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace tessaline
