/*
 * Starts child processes with posix_spawn and either streams their output, collects it, or lets
 * them go. A Process shares its Impl with one reader thread, which polls the pipes, sends a due
 * SIGKILL, reaps the child and posts lines and the exit to the main queue. One mutex guards the
 * state both sides use, and a wake pipe tells the reader about a new kill deadline. The capture
 * functions do the same work on the calling thread, without a reader or callbacks. Both ways start
 * the child through spawnChild, while a detached launch goes straight to spawnWith.
 */
#include "platform/base/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/base/DispatchQueue.h"
#include "platform/base/Thread.h"

extern char** environ;

namespace base {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Setting the descriptor to -1 makes a second call harmless; otherwise it could close an unrelated
// file that had been given the same number since.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Writing to a child that has gone away must fail with EPIPE, not end this process.
void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// An exit with code 3 becomes {true, 3} and a death by SIGKILL {false, 9}. A status that is
// neither becomes {false, 0}.
ProcessExit decodeStatus(int status) {
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return {false, WTERMSIG(status)};
    return {false, 0};
}

// Inherited entries whose name is in `extra` are dropped before the new ones are added, so no
// overridden name appears twice. With PATH=/bin inherited and PATH=/opt in `extra`, the child gets
// just PATH=/opt.
std::vector<std::string> buildEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        const auto eq = entry.find('=');
        // An entry without "=" is taken as a name in full, since substr with npos runs to the end.
        const std::string name(entry.substr(0, eq));
        if (!extra.contains(name)) env.emplace_back(entry);
    }
    for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
    return env;
}

// Builds the null-terminated array that exec takes. The pointers lead into `strings`, which must
// outlive the result and stay unchanged: a short string keeps its text inside the object, so even
// a reallocation of the vector would leave them dangling.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Owns both ends until they are swapped out, so each early return in spawnChild closes whatever
// was opened so far.
struct Pipe {
    int read = -1;
    int write = -1;
    Status open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
        read = fds[0];
        write = fds[1];
        return {};
    }
    ~Pipe() {
        closeFd(read);
        closeFd(write);
    }
};

// The parent's ends of a started child.
struct Child {
    // These are plain numbers with no destructor: whoever holds a Child has to close its
    // descriptors and reap its pid.
    pid_t pid = -1;
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
};

// Starts `options`' executable (looked up in PATH when it has no "/") with its arguments and
// environment. The child starts with default signal handling and nothing blocked, whatever this
// process ignores (SIGPIPE) or blocks; `flags` adds posix_spawn flags. Returns an errno value.
int spawnWith(const ProcessOptions& options, const posix_spawn_file_actions_t* actions, short flags,
              pid_t& pid) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    const int allFlags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags;
    posix_spawnattr_setflags(&attr, static_cast<short>(allFlags));

    std::vector<std::string> argStrings{options.executable};
    argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<std::string> envStrings = buildEnvironment(options.environment);
    std::vector<char*> envp = pointers(envStrings);
    const bool searchPath = options.executable.find('/') == std::string::npos;
    const int rc = searchPath ? ::posix_spawnp(&pid, options.executable.c_str(), actions, &attr,
                                               argv.data(), envp.data())
                              : ::posix_spawn(&pid, options.executable.c_str(), actions, &attr,
                                              argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    return rc;
}

// Starts the child without a shell. With `mergeStderr` standard error goes into the
// standard-output pipe.
Result<Child> spawnChild(const ProcessOptions& options, bool mergeStderr) {
    if (options.executable.empty()) return fail("no executable given");
    ignoreSigpipe();

    Pipe in, out, err;
    if (options.pipeStdin) {
        if (Status s = in.open(); !s) return fail(s.error());
    }
    if (Status s = out.open(); !s) return fail(s.error());
    // Three cases follow: a pipe of its own, a copy of the standard-output pipe when merging, or
    // no action at all, which leaves the inherited standard error in place.
    const bool ownStderr = options.captureStderr && !mergeStderr;
    if (ownStderr) {
        if (Status s = err.open(); !s) return fail(s.error());
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.pipeStdin) {
        posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // The duplicate stays open across the exec, while the original pipe ends close there because
    // they were opened with O_CLOEXEC. Without that flag the child would hold spare ends and a
    // reader might never see the end of a stream.
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    if (ownStderr) {
        posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    } else if (options.captureStderr) {
        posix_spawn_file_actions_adddup2(&actions, out.write, STDERR_FILENO);
    }
    if (options.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory->c_str());
    }

    pid_t pid = -1;
    const int rc = spawnWith(options, &actions, 0, pid);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail("cannot start " + options.executable + ": " + std::strerror(rc));

    Child child;
    child.pid = pid;
    // The parent's ends move out in exchange for -1. What remains in the Pipe objects is the
    // child's ends, which close on return; if the parent kept `out.write` open, its own read would
    // never reach end of file.
    std::swap(child.stdinFd, in.write);
    std::swap(child.stdoutFd, out.read);
    std::swap(child.stderrFd, err.read);
    return child;
}

// The child's standard output (stream 0) and standard error (stream 1): reads what arrives and
// hands on each whole line, and what is left once a stream ends.
class OutputStreams {
  public:
    using Deliver = std::function<void(std::string line, bool error)>;

    OutputStreams(int out, int err, Deliver deliver)
        : fds_{out, err}, deliver_(std::move(deliver)) {}
    ~OutputStreams() {
        for (int& fd : fds_) closeFd(fd);
    }
    OutputStreams(const OutputStreams&) = delete;
    OutputStreams& operator=(const OutputStreams&) = delete;

    int fd(int stream) const { return fds_[stream]; }

    // One read of a stream that poll found ready; its end (or a failure) closes it.
    void readOnce(int stream) {
        char chunk[8192];
        const ssize_t n = ::read(fds_[stream], chunk, sizeof chunk);
        if (n > 0) {
            append(stream, chunk, n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            finish(stream);
        }
    }

    // Takes what is left in every open stream without waiting for more (the child is gone, but
    // another process may still hold the pipes).
    void drain() {
        for (int s = 0; s < 2; ++s) {
            // An ended stream holds -1 and is skipped. For an open one, O_NONBLOCK turns an empty
            // pipe into EAGAIN instead of a wait for whoever still holds the write end.
            if (fds_[s] < 0) continue;
            ::fcntl(fds_[s], F_SETFL, ::fcntl(fds_[s], F_GETFL) | O_NONBLOCK);
            while (fds_[s] >= 0) {
                char chunk[8192];
                const ssize_t n = ::read(fds_[s], chunk, sizeof chunk);
                if (n > 0) {
                    append(s, chunk, n);
                } else if (n >= 0 || errno != EINTR) {
                    finish(s);
                }
            }
        }
    }

  private:
    void append(int stream, const char* bytes, ssize_t n) {
        partial_[stream].append(bytes, static_cast<std::size_t>(n));
        flush(stream, false);
    }
    void finish(int stream) {
        flush(stream, true);
        closeFd(fds_[stream]);
    }
    // Delivers each complete line and keeps the rest for the next chunk: "ab\ncd" hands on "ab"
    // and keeps "cd", and a following "e\n" then yields "cde". At the end an unfinished line is
    // delivered too, but output that ended in a line feed adds no extra empty line.
    void flush(int stream, bool atEnd) {
        std::string& buf = partial_[stream];
        std::size_t start = 0;
        for (std::size_t nl; (nl = buf.find('\n', start)) != std::string::npos; start = nl + 1) {
            deliver_(buf.substr(start, nl - start), stream == 1);
        }
        // Erasing once after the loop avoids shifting the buffer for every line.
        buf.erase(0, start);
        if (atEnd && !buf.empty()) {
            deliver_(std::move(buf), stream == 1);
            buf.clear();
        }
    }

    int fds_[2];
    std::string partial_[2];
    Deliver deliver_;
};

}  // namespace

// State shared by the Process and its reader thread. The thread holds a shared_ptr, so this
// outlives any step the reader is still in. The mutex covers what both sides change while the
// child runs: its standard input, the exit and the kill deadline.
struct Process::Impl {
    ProcessOptions options;

    std::mutex mutex;
    std::condition_variable exitedCv;
    Process* owner = nullptr;  // cleared when the Process goes; callbacks are then dropped
    Child child;
    bool started = false;
    bool exited = false;
    ProcessExit exitStatus;
    std::optional<SteadyClock::time_point> killAt;
    bool killed = false;
    int wakeRead = -1;  // lets terminate() cut the reader's wait short
    int wakeWrite = -1;
    std::thread reader;

    // The output descriptors are not closed here because the reader takes them over when it
    // starts.
    ~Impl() {
        closeFd(child.stdinFd);
        closeFd(wakeRead);
        closeFd(wakeWrite);
    }

    void deliverLine(std::shared_ptr<Impl> self, std::string line, bool error) {
        // The queued block holds a weak pointer, so waiting callbacks do not keep this state
        // alive. `owner` is read here without the mutex, which relies on the Process being
        // destroyed on the main queue as well.
        DispatchQueue::main().async(
            [weak = std::weak_ptr<Impl>(self), line = std::move(line), error] {
                auto impl = weak.lock();
                if (!impl || !impl->owner) return;
                // A copy: the callback may destroy the Process that holds it.
                auto fn = error ? impl->owner->onErrorLine : impl->owner->onLine;
                if (fn) fn(line);
            });
    }

    void deliverExit(std::shared_ptr<Impl> self, ProcessExit status) {
        DispatchQueue::main().async([weak = std::weak_ptr<Impl>(self), status] {
            auto impl = weak.lock();
            if (!impl || !impl->owner) return;
            auto fn = impl->owner->onExit;
            if (fn) fn(status);
        });
    }

    void read(const std::shared_ptr<Impl>& self);
    int pollTimeoutMs(bool havePidFd);
    void killWhenDue();
    void drainWake();
    bool reap(int flags, ProcessExit& status);
};

// Reads the child's output until it has ended and its pipes are drained, then reaps it.
// Everything goes to the main queue in order, so onExit comes after the last line.
void Process::Impl::read(const std::shared_ptr<Impl>& self) {
    // The exchange hands the two output descriptors to `streams`, which then closes them alone.
    OutputStreams streams(
        std::exchange(child.stdoutFd, -1), std::exchange(child.stderrFd, -1),
        [&](std::string line, bool error) { deliverLine(self, std::move(line), error); });
    // A pidfd becomes readable when the child ends, even if a grandchild keeps the pipes open.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
    bool childGone = false;
    ProcessExit status;

    while (!childGone) {
        pollfd polls[4];
        int count = 0;
        // The poll index of each stream, or -1 once it has ended. Indexes shift as streams close,
        // so they are worked out anew each turn; the four slots fit two streams, the pidfd and the
        // wake pipe.
        int streamAt[2] = {-1, -1};
        for (int s = 0; s < 2; ++s) {
            if (streams.fd(s) < 0) continue;
            streamAt[s] = count;
            polls[count++] = {streams.fd(s), POLLIN, 0};
        }
        const int pidAt = pidFd >= 0 ? count : -1;
        if (pidFd >= 0) polls[count++] = {pidFd, POLLIN, 0};
        polls[count++] = {wakeRead, POLLIN, 0};

        const int ready = ::poll(polls, static_cast<nfds_t>(count), pollTimeoutMs(pidFd >= 0));
        // After EINTR the turn goes on with all `revents` still zero, so the deadline and the exit
        // are checked as usual.
        if (ready < 0 && errno != EINTR) break;

        for (int s = 0; s < 2; ++s) {
            // Any event counts, not just POLLIN: a closed pipe may report POLLHUP alone, and the
            // read that follows sees the end and drops the stream. Ignoring it would make poll
            // return at once again and again.
            if (streamAt[s] >= 0 && polls[streamAt[s]].revents != 0) streams.readOnce(s);
        }
        // The wake pipe is always added last, so it sits at `count - 1` whatever else is polled.
        if (polls[count - 1].revents != 0) drainWake();
        // The kill comes before the reap in each turn, so the signal goes to a pid that still
        // belongs to the child.
        killWhenDue();
        const bool pidReady = pidAt >= 0 && polls[pidAt].revents != 0;
        if (pidReady || pidFd < 0) childGone = reap(WNOHANG, status);
    }
    if (pidFd >= 0) ::close(pidFd);

    // The child may have written just before it ended, so its pipes can still hold output.
    // Draining before deliverExit keeps the last lines ahead of onExit.
    streams.drain();
    deliverExit(self, status);
    {
        std::lock_guard lock(mutex);
        // Later calls to write() now fail with a clear message instead of writing to a child that
        // has gone.
        closeFd(child.stdinFd);
    }
    exitedCv.notify_all();
}

// How long the reader may wait: for ever with a pidfd, else 50 ms between looks for the exit;
// never past a pending SIGKILL.
int Process::Impl::pollTimeoutMs(bool havePidFd) {
    int timeoutMs = havePidFd ? -1 : 50;
    std::lock_guard lock(mutex);
    if (killAt && !killed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - SteadyClock::now())
                .count();
        // The cast cuts off part of a millisecond, so 1 is added to wake after the deadline and
        // not just before it: 700.6 ms left gives 701. With 0.4 ms left the wait is 1, not 0,
        // which would spin. Without a pidfd, 701 is then cut to 50.
        const int wait = static_cast<int>(std::max<long long>(left, 0) + 1);
        timeoutMs = timeoutMs < 0 ? wait : std::min(timeoutMs, wait);
    }
    return timeoutMs;
}

void Process::Impl::killWhenDue() {
    std::lock_guard lock(mutex);
    // `killed` makes this a single SIGKILL and also ends the short timeouts in pollTimeoutMs; from
    // then on the reader waits for the exit.
    if (killAt && !killed && SteadyClock::now() >= *killAt) {
        ::kill(child.pid, SIGKILL);  // not reaped yet, so the pid is still ours
        killed = true;
    }
}

void Process::Impl::drainWake() {
    char drain[64];
    // The pipe is non-blocking, so the loop stops once it is empty. Leftover bytes would make the
    // next poll return at once.
    while (::read(wakeRead, drain, sizeof drain) > 0) {
    }
}

// Whether the child has ended (and was reaped, with `status` set when it could be decoded).
bool Process::Impl::reap(int flags, ProcessExit& status) {
    // The lock covers both the waitpid and the setting of `exited`. terminate() checks that flag
    // under the same lock, so it cannot signal a pid that has been reaped and perhaps given to
    // another process.
    std::lock_guard lock(mutex);
    int raw = 0;
    const pid_t r = ::waitpid(child.pid, &raw, flags);
    if (r == child.pid) {
        status = decodeStatus(raw);
        exitStatus = status;
    } else if (!(r < 0 && errno == ECHILD)) {
        return false;
    }
    exited = true;
    return true;
}

Process::Process(ProcessOptions options) : impl_(std::make_shared<Impl>()) {
    impl_->options = std::move(options);
    impl_->owner = this;
}

Process::~Process() {
    {
        std::lock_guard lock(impl_->mutex);
        // Cleared before the child is stopped, so lines and an exit still queued find no owner and
        // are dropped. The lock ends with this block because running() and terminate() take the
        // same mutex.
        impl_->owner = nullptr;
    }
    if (running()) terminate();
    // The reader has to be joined, as destroying a joinable std::thread ends the program. The
    // destructor may therefore block for the default grace of one second, until the SIGKILL takes
    // effect.
    if (impl_->reader.joinable()) impl_->reader.join();
}

Status Process::start() {
    std::lock_guard lock(impl_->mutex);
    // A Process runs one child in its life; `started` stays set after the exit. A failed spawn
    // leaves it false, so start() can be tried again.
    if (impl_->started) return fail("process already started");
    auto child = spawnChild(impl_->options, false);
    if (!child) return fail(child.error());
    int wake[2];
    // Both ends are non-blocking: the reader must be able to empty the pipe without waiting, and
    // terminate() must not stall on a full one while holding the mutex.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::kill(child->pid, SIGKILL);
        ::waitpid(child->pid, nullptr, 0);
        return fail(std::string("pipe: ") + std::strerror(errno));
    }
    impl_->wakeRead = wake[0];
    impl_->wakeWrite = wake[1];
    impl_->child = *child;
    impl_->started = true;
    const std::string name = std::filesystem::path(impl_->options.executable).filename().string();
    // Started last, since the reader uses the child and the wake pipe at once. The lambda's copy
    // of `impl` keeps them alive for the thread.
    impl_->reader = startNamedThread("proc " + name, [impl = impl_] { impl->read(impl); });
    return {};
}

bool Process::running() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->started && !impl_->exited;
}

int Process::pid() const {
    std::lock_guard lock(impl_->mutex);
    // The number is still returned after the exit, when the system may have given it to another
    // process.
    return impl_->started ? impl_->child.pid : -1;
}

Status Process::write(const std::string& bytes) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->child.stdinFd < 0) return fail("standard input is not open");
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const ssize_t n = ::write(impl_->child.stdinFd, rest.data(), rest.size());
        // A child that closed its input shows up here as EPIPE, because spawnChild made this
        // process ignore SIGPIPE. Part of the bytes may have been taken before the failure.
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::string("write to child: ") + std::strerror(errno));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

void Process::closeStdin() {
    std::lock_guard lock(impl_->mutex);
    closeFd(impl_->child.stdinFd);
}

void Process::terminate(double grace) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->started || impl_->exited) return;
    ::kill(impl_->child.pid, SIGTERM);
    // A negative grace counts as 0, which lets the reader send SIGKILL on its next turn.
    const auto at = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(std::max(grace, 0.0)));
    // A repeated call can only bring the deadline forward: a grace of 5 s followed by one of 1 s
    // shortens the wait, the reverse keeps the earlier time.
    if (!impl_->killAt || at < *impl_->killAt) impl_->killAt = at;
    const char byte = 1;
    // The reader may be in a poll without a timeout, so it has to be woken to take in the new
    // deadline. A failed write on a full pipe does no harm, as the bytes already there wake it.
    [[maybe_unused]] const ssize_t n = ::write(impl_->wakeWrite, &byte, 1);
}

ProcessExit Process::waitUntilExit() {
    std::unique_lock lock(impl_->mutex);
    if (!impl_->started) return {};
    // The predicate covers a child that ended before this call, when no further notification would
    // come.
    impl_->exitedCv.wait(lock, [&] { return impl_->exited; });
    return impl_->exitStatus;
}

Result<std::string> runAndCapture(const ProcessOptions& options, ProcessExit* exit) {
    auto child = spawnChild(options, true);
    if (!child) return fail(child.error());
    // Nothing is ever sent, so a child with a piped standard input gets end of file at once
    // instead of waiting for data.
    closeFd(child->stdinFd);
    std::string output;
    char chunk[8192];
    for (;;) {
        // The output is read to its end before the wait. Waiting first could hang both sides: a
        // child that fills the pipe blocks until someone reads.
        const ssize_t n = ::read(child->stdoutFd, chunk, sizeof chunk);
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    closeFd(child->stdoutFd);
    int raw = 0;
    while (::waitpid(child->pid, &raw, 0) < 0 && errno == EINTR) {
    }
    if (exit) *exit = decodeStatus(raw);
    return output;
}

Result<std::string> runAndCaptureWithin(const ProcessOptions& options, double timeout,
                                        ProcessExit* exit) {
    auto child = spawnChild(options, true);
    if (!child) return fail(child.error());
    closeFd(child->stdinFd);
    // A watchdog on a child that may hang: it counts real time, which a manual clock never
    // moves, so a hung child is ended whatever clock the process runs on.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeout * 1000));
    std::string output;
    bool timedOut = false;
    char chunk[8192];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out again each turn, so a child that keeps printing cannot
        // stretch the limit. A timeout of 1.5 allows 1500 ms in all.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{.fd = child->stdoutFd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that timed out goes back to the check above, which then sets `timedOut`.
        if (ready <= 0) continue;
        const ssize_t n = ::read(child->stdoutFd, chunk, sizeof chunk);
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    closeFd(child->stdoutFd);
    // The kill comes before the wait below, which would otherwise last as long as the hung child.
    if (timedOut) ::kill(child->pid, SIGKILL);
    int raw = 0;
    while (::waitpid(child->pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // Filled in before the timeout is reported, so the caller can read the signal even though the
    // call fails and the output so far is dropped.
    if (exit) *exit = decodeStatus(raw);
    if (timedOut) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", timeout);
        return fail(options.executable + " gave no answer within " + seconds +
                    " s and was stopped");
    }
    return output;
}

Status launchDetached(const ProcessOptions& options) {
    if (options.executable.empty()) return fail("no executable given");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.workingDirectory) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory->c_str());
    }
    pid_t pid = -1;
    // With a session of its own the child is cut off from this process's terminal and does not get
    // the hangup when that closes. The pid is not kept, so nobody here reaps the child.
    const int rc = spawnWith(options, &actions, POSIX_SPAWN_SETSID, pid);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return fail("cannot start " + options.executable + ": " + std::strerror(rc));
    return {};
}

std::string executablePath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

Status replaceProcess(const ProcessOptions& options) {
    if (!options.executable.starts_with('/'))
        return fail("not an absolute path: " + options.executable);
    std::vector<std::string> argStrings{options.executable};
    argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(argStrings);
    std::vector<std::string> envStrings = buildEnvironment(options.environment);
    std::vector<char*> envp = pointers(envStrings);
    // An exec throws away the memory that holds unwritten stdio buffers, so they are written out
    // first.
    std::fflush(nullptr);
    // An exec keeps ignored signals ignored and the blocked set blocked: hand over a clean state.
    struct sigaction previous {};
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(SIGPIPE, &standard, &previous);
    // The signal mask belongs to the calling thread, whose mask the new program starts with. The
    // old one is kept in `blocked` for the case that execve returns.
    sigset_t none;
    sigset_t blocked;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, &blocked);
    ::execve(options.executable.c_str(), argv.data(), envp.data());
    // Reaching this line means that execve failed. Its errno is saved before the calls that put
    // the mask and the SIGPIPE handling back.
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return fail("cannot start " + options.executable + ": " + std::strerror(error));
}

std::optional<std::string> takeEnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied before the removal, because getenv returns a pointer into the environment itself.
    std::string out = value;
    ::unsetenv(name.c_str());
    return out;
}

}  // namespace base
