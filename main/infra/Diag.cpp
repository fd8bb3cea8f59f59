/*
 * Records what the main thread was doing when the process crashes, is terminated or stalls. Step
 * marks go into a fixed atomic buffer that the signal handlers copy and write to an already open
 * descriptor. Installation opens that descriptor before the crash and termination handlers go in,
 * and starts the watchdog last. Stack samples work by signalling the recorded thread, whose
 * handler fills a shared buffer and raises a sequence number that the requester waits for.
 */
#include "main/infra/Diag.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "main/infra/Log.h"
#include "main/infra/Watchdog.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"

namespace tessaline {

namespace {

// A lock inside these atomics could deadlock a handler that interrupted its holder, so a platform
// without lock-free ones must not compile.
static_assert(std::atomic<char>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Everything the signal handlers touch is a lock-free atomic with static storage, so a handler
// reads it without locks or allocation, and the main thread's writes are never torn within a
// byte. The crumb's last byte is never written and stays zero.
std::atomic<int> gFd{-1};
std::atomic<char> gCrumb[Diag::kCrumbSize];

// Written by the sampling handler and read by sampleMainStack() after gBtSeq has moved; the
// sequence number is what publishes the buffer and gBtCount.
void* gBtBuf[Diag::kStackDepth];
std::atomic<int> gBtCount{0};
std::atomic<int> gBtSeq{0};
std::atomic<bool> gHaveMainThread{false};
pthread_t gMainThread;

std::atomic<Watchdog*> gWatchdog{nullptr};

constexpr char kQuitLine[] = "quit: SIGTERM (restart or quit from outside)\n";
constexpr char kCrashHead[] = "!!! CRASH signal ";
constexpr char kCrashStep[] = " at step: ";

void rawWrite(int fd, const char* bytes, std::size_t count) {
    if (::write(fd, bytes, count) < 0) return;  // nothing to be done inside a handler
}

// The crumb's bytes up to its zero, copied onto the caller's stack.
std::size_t readCrumb(char (&out)[Diag::kCrumbSize]) {
    std::size_t n = 0;
    while (n < Diag::kCrumbSize - 1) {
        const char c = gCrumb[n].load(std::memory_order_relaxed);
        if (c == '\0') break;
        out[n++] = c;
    }
    return n;
}

// The signal is blocked while its handler runs, so the raised one stays pending and takes the
// default action once the handler returns. The process thus still ends with the original signal.
void defaultActionAgain(int signo) {
    ::signal(signo, SIG_DFL);
    ::raise(signo);
}

extern "C" void onTerminate(int signo) {
    const int fd = gFd.load(std::memory_order_relaxed);
    if (fd >= 0) rawWrite(fd, kQuitLine, sizeof kQuitLine - 1);
    defaultActionAgain(signo);
}

extern "C" void onCrash(int signo) {
    const int fd = gFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        // Digits are built by hand because printf-style formatting is not async-signal-safe.
        // Signal 11 gives "11" and signal 4 gives "04".
        const char digits[2] = {static_cast<char>('0' + (signo / 10) % 10),
                                static_cast<char>('0' + signo % 10)};
        char crumb[Diag::kCrumbSize];
        const std::size_t length = readCrumb(crumb);
        rawWrite(fd, kCrashHead, sizeof kCrashHead - 1);
        rawWrite(fd, digits, sizeof digits);
        rawWrite(fd, kCrashStep, sizeof kCrashStep - 1);
        rawWrite(fd, crumb, length);
        rawWrite(fd, "\n", 1);
    }
    defaultActionAgain(signo);
}

extern "C" void onSample(int) {
    // The interrupted code may be about to read errno from its own call, so the handler must leave
    // it as it was.
    const int savedErrno = errno;
    gBtCount.store(::backtrace(gBtBuf, Diag::kStackDepth), std::memory_order_relaxed);
    // Release order makes the frames and count visible to a reader that loads the new number with
    // acquire.
    gBtSeq.fetch_add(1, std::memory_order_release);
    errno = savedErrno;
}

void installHandler(int signo, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signo, &action, nullptr);
}

}  // namespace

void Diag::install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;

    // A failed open stores -1, and the handlers then skip writing and go straight to the default
    // action.
    if (auto file = Log::url()) gFd.store(::open(file->c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    // The first backtrace() loads the unwinder; doing it here keeps the sampler from
    // allocating inside its handler later.
    void* prime[1];
    (void)::backtrace(prime, 1);
    if (Log::devDir()) installStackSampler();

    installHandler(SIGTERM, onTerminate);
    for (int signo : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE})
        installHandler(signo, onCrash);

    // The queues the watchdog posts to exist before it does, so they outlive it at exit and
    // its thread is stopped before they go.
    (void)base::RunLoop::main();
    (void)base::DispatchQueue::main();
    static Watchdog watchdog;
    watchdog.start();
    // Until this store the probe calls find null: starting does nothing and ending returns an
    // empty text.
    gWatchdog.store(&watchdog);
}

void Diag::step(const char* name) noexcept {
    if (!name) return;
    // At most 127 bytes are taken, so the terminating zero lands at index 127 at the latest and
    // never past the buffer.
    const std::size_t n = ::strnlen(name, kCrumbSize - 1);
    for (std::size_t i = 0; i < n; ++i) gCrumb[i].store(name[i], std::memory_order_relaxed);
    gCrumb[n].store('\0', std::memory_order_relaxed);
}

std::string Diag::crumb() {
    char bytes[kCrumbSize];
    const std::size_t n = readCrumb(bytes);
    return std::string(bytes, n);
}

void Diag::startFineProbe() {
    if (Watchdog* watchdog = gWatchdog.load()) watchdog->startFineProbe();
}

std::string Diag::endFineProbe() {
    Watchdog* watchdog = gWatchdog.load();
    return watchdog ? watchdog->endFineProbe() : std::string();
}

int Diag::descriptor() {
    return gFd.load();
}

void Diag::reopenDescriptor(const std::filesystem::path& path) {
    const int fresh = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // The exchange also covers a failed open: the descriptor becomes -1 and the handlers stop
    // writing.
    const int old = gFd.exchange(fresh);
    if (old >= 0) ::close(old);
}

void Diag::installStackSampler() {
    // Repeated here because this method can be called without install(), and the first backtrace()
    // must not happen inside the handler.
    void* prime[1];
    (void)::backtrace(prime, 1);
    gMainThread = ::pthread_self();
    gHaveMainThread.store(true);
    // SA_RESTART lets restartable system calls on the sampled thread resume instead of failing
    // with EINTR whenever a sample is taken.
    installHandler(SIGUSR2, onSample, SA_RESTART);
}

std::vector<std::string> Diag::sampleMainStack() {
    std::vector<std::string> lines;
    if (!gHaveMainThread.load()) return lines;
    // Read before the signal is sent; read afterwards, it might already include the answer, and
    // the wait would run out for nothing.
    const int before = gBtSeq.load(std::memory_order_acquire);
    if (::pthread_kill(gMainThread, SIGUSR2) != 0) return lines;
    for (int i = 0; i < 60 && gBtSeq.load(std::memory_order_acquire) == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (gBtSeq.load(std::memory_order_acquire) == before) return lines;
    const int count = gBtCount.load(std::memory_order_relaxed);
    if (count <= 0) return lines;
    // backtrace_symbols returns one malloc block holding both the pointers and the texts, so only
    // the array is freed, never a single frame.
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(gBtBuf, count),
                                                         &std::free);
    if (!symbols) return lines;
    for (int i = 0; i < count; ++i) {
        const char* frame = symbols.get()[i];
        if (frame && *frame) lines.emplace_back(frame);
    }
    return lines;
}

}  // namespace tessaline
