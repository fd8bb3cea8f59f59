// Child processes, started from an argument vector: nothing passes through a shell unless the
// caller runs "/bin/sh" itself, and then outside text goes in as positional parameters, never
// into the command text. Output is read off the main thread; lines and the exit are delivered
// on the main queue.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace base {

struct ProcessOptions {
    std::string executable;              // an absolute path, or a name looked up in PATH
    std::vector<std::string> arguments;  // without argv[0]
    std::map<std::string, std::string> environment;  // added to (or replacing) the parent's
    std::optional<std::string> workingDirectory;
    bool pipeStdin = false;      // else stdin reads /dev/null
    bool captureStderr = false;  // else stderr is inherited
};

struct ProcessExit {
    bool exited = false;  // false: ended by a signal
    int status = 0;       // exit status, or the signal number
};

class Process {
  public:
    explicit Process(ProcessOptions options);
    ~Process();  // terminates a child that is still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Called on the main queue with each line of standard output (without the line feed).
    std::function<void(const std::string& line)> onLine;
    // Called on the main queue with each line of standard error, when captured.
    std::function<void(const std::string& line)> onErrorLine;
    // Called on the main queue once the child has ended and all its output was delivered.
    std::function<void(ProcessExit)> onExit;

    Status start();
    bool running() const;
    int pid() const;

    // Writes to the child's standard input (pipeStdin only).
    Status write(const std::string& bytes);
    void closeStdin();

    // SIGTERM, then SIGKILL after `grace` seconds if it has not ended.
    void terminate(double grace = 1.0);

    // Blocks until the child ends (off the main queue: callbacks still arrive on it later).
    ProcessExit waitUntilExit();

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// Runs a child to completion and returns its standard output, with standard error mixed in
// when captureStderr is set (blocking; for tools and tests).
Result<std::string> runAndCapture(const ProcessOptions& options, ProcessExit* exit = nullptr);

// As runAndCapture, but a child still running after `timeout` seconds (real time) is killed
// and the call fails: a caller that waits on a child never hangs with it.
Result<std::string> runAndCaptureWithin(const ProcessOptions& options, double timeout,
                                        ProcessExit* exit = nullptr);

// Starts a child that outlives this process: its own session, default signal handling, stdin
// reading /dev/null, output where this process's goes (pipeStdin and captureStderr do not
// apply). It is not waited for; meant for a relaunch just before this process quits.
Status launchDetached(const ProcessOptions& options);

// The path of the running executable (/proc/self/exe); empty when it cannot be found.
std::string executablePath();

// Replaces this process with `options.executable` (an absolute path: no PATH search, no shell)
// run with `options.arguments` and this process's environment plus `options.environment`, with
// default signal handling and nothing blocked. Buffered output is flushed first. Returns only
// when the replacement failed, saying why; this process then goes on as it was.
Status replaceProcess(const ProcessOptions& options);

// The value of the environment variable `name`, which is then removed from this process's
// environment so that no child inherits it; none when it is not set. For start-up, before any
// other thread runs.
std::optional<std::string> takeEnvironmentVariable(const std::string& name);

}  // namespace base
