/*
 * Answers one-line requests about the current track over a Unix socket. `start` binds the socket
 * in a private folder and starts a thread that polls it beside a wake pipe and serves clients one
 * after another. The thread reads the copy that `update` stores under the mutex, and passes
 * commands to the main queue. The destructor wakes the thread through the pipe and joins it before
 * closing the descriptors. `askNowPlayingService` is the client end and uses the same address,
 * time-out and line helpers.
 */
#include "platform/desktop/NowPlayingService.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/Base64.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/Thread.h"

namespace desktop {
namespace {

std::optional<sockaddr_un> unixAddress(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The path must be shorter than the fixed array, since its terminating NUL is copied as well;
    // a longer one is refused, not cut off.
    if (text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

void setTimeouts(int fd, double seconds) {
    // Splits the seconds into whole and fractional parts: 1.5 becomes 1 s and 500000 µs. For these
    // socket options a value of zero means no time limit.
    timeval tv{.tv_sec = static_cast<time_t>(seconds),
               .tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(
                                                        static_cast<time_t>(seconds))) * 1e6)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// One line, at most `limit` bytes, without its line feed; none on a time-out or a closed peer.
std::optional<std::string> readLine(int fd, std::size_t limit) {
    std::string line;
    char c = 0;
    // The test lets a line of exactly `limit` bytes have its line feed read. With a limit of 256,
    // 256 bytes and a line feed pass, while a 257th byte gives none.
    while (line.size() <= limit) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // If bytes have already arrived, they are returned as the line, so a request whose sender
        // closes without a line feed still counts.
        if (n <= 0) return line.empty() ? std::nullopt : std::optional(line);
        if (c == '\n') return line;
        line.push_back(c);
    }
    return std::nullopt;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
        // default end the process. A send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

struct NowPlayingService::Impl {
    std::filesystem::path folder;
    std::filesystem::path socket;
    int listenFd = -1;
    // The thread polls the read end, [0]; the destructor writes to [1] to stop it.
    int wake[2] = {-1, -1};
    std::thread thread;
    std::function<void(int)> onCommand;

    // Guards `info`, `app` and `wall`. The members above are set before the thread starts and stay
    // unchanged while it runs.
    std::mutex mutex;
    std::optional<desk::NowPlayingInfo> info;
    std::string app;
    double wall = 0;

    std::string answerGet() {
        std::lock_guard lock(mutex);
        base::Dict object;
        if (info) {
            object.set("title", info->title);
            object.set("artist", info->artist);
            object.set("album", info->album);
            object.set("bundle", info->bundleIdentifier);
            object.set("app", app);
            object.set("playing", info->playing);
            object.set("rate", info->playing ? 1.0 : 0.0);
            // The position is not advanced to the moment of asking; the reader adds the time since
            // "timestamp". A playing track at 30 s with timestamp 1000 is at 40 s at time 1010.
            object.set("elapsed", info->position);
            object.set("timestamp", wall);
            if (info->duration > 0) object.set("duration", info->duration);
            if (!info->artwork.empty()) object.set("artwork", base::base64Encode(info->artwork));
        }
        return base::writeJson(base::Value(std::move(object))).valueOr("{}");
    }

    std::string answerCommand(const std::string& argument) {
        int number = 0;
        try {
            // Text that is no number, or one too large for an int, throws. It is caught here
            // because an exception leaving the thread would end the process.
            number = std::stoi(argument);
        } catch (...) {
            return "ok false";
        }
        {
            std::lock_guard lock(mutex);
            if (!info) return "ok false";
        }
        // Runs after the lock is released and does not wait: "ok true" means the command was
        // queued. The callback is copied, so the queued call does not need this object to exist
        // still.
        base::onMain([callback = onCommand, number] {
            if (callback) callback(number);
        });
        return "ok true";
    }

    void serve(int client) {
        // Clients are served in turn on the one thread, so a client that sends nothing must not
        // hold up the next for long.
        setTimeouts(client, 1.0);
        const auto request = readLine(client, 256);
        std::string answer = "error unknown request";
        // An empty optional compares unequal to "get", so a failed read ends in the error answer.
        if (request == "get") {
            answer = answerGet();
        } else if (request && request->starts_with("command ")) {
            answer = answerCommand(request->substr(8));
        }
        writeAll(client, answer + "\n");
        ::close(client);
    }

    void loop() {
        for (;;) {
            // Rebuilt on each pass with `revents` at zero, so after an interrupted poll both tests
            // below see nothing and the loop polls again.
            pollfd fds[2] = {{.fd = listenFd, .events = POLLIN, .revents = 0},
                             {.fd = wake[0], .events = POLLIN, .revents = 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            // Tested before the listening socket, so a stop takes precedence over a client waiting
            // at the same time.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) serve(client);
        }
    }
};

base::Result<std::unique_ptr<NowPlayingService>> NowPlayingService::start(
    std::function<void(int)> onCommand) {
    // The process id separates running desktops, and the counter separates services within one
    // process.
    static std::atomic<int> counter{0};
    const std::string name = "tessaline-desktop-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter++);
    auto folder = base::files::privateDirectory(name);
    if (!folder) return base::fail(folder.error());
    auto impl = std::make_unique<Impl>();
    impl->folder = *folder;
    impl->socket = *folder / "nowplaying.sock";
    impl->onCommand = std::move(onCommand);
    ::unlink(impl->socket.c_str());
    const auto address = unixAddress(impl->socket);
    if (!address) return base::fail("socket path too long: " + impl->socket.string());
    impl->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (impl->listenFd < 0 ||
        ::bind(impl->listenFd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(impl->listenFd, 8) != 0 || ::pipe2(impl->wake, O_CLOEXEC) != 0) {
        // Taken before the clean-up calls, which may overwrite `errno`.
        const std::string why = std::strerror(errno);
        if (impl->listenFd >= 0) ::close(impl->listenFd);
        (void)base::files::remove(impl->folder);
        return base::fail("cannot listen on " + impl->socket.string() + ": " + why);
    }
    // The raw pointer stays valid when the unique_ptr moves into the service, as the heap object
    // does not move; the destructor joins the thread before it is freed.
    Impl* raw = impl.get();
    impl->thread = base::startNamedThread("desktop.nowplay", [raw] { raw->loop(); });
    return std::unique_ptr<NowPlayingService>(new NowPlayingService(std::move(impl)));
}

NowPlayingService::NowPlayingService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NowPlayingService::~NowPlayingService() {
    const char stop = 's';
    (void)!::write(impl_->wake[1], &stop, 1);
    // The join comes before the closes, or the thread could poll a descriptor number that is
    // closed or already reused. It waits for a client being served.
    if (impl_->thread.joinable()) impl_->thread.join();
    ::close(impl_->listenFd);
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
    (void)base::files::remove(impl_->folder);
}

const std::filesystem::path& NowPlayingService::socketPath() const {
    return impl_->socket;
}

void NowPlayingService::update(std::optional<desk::NowPlayingInfo> info, std::string app,
                               double wall) {
    // One lock covers all three fields, so an answer never pairs one track with another's time. An
    // empty `info` makes "get" answer "{}" and commands be refused.
    std::lock_guard lock(impl_->mutex);
    impl_->info = std::move(info);
    impl_->app = std::move(app);
    impl_->wall = wall;
}

base::Result<std::string> askNowPlayingService(const std::filesystem::path& socketPath,
                                               const std::string& request, double timeout) {
    const auto address = unixAddress(socketPath);
    if (!address) return base::fail("socket path too long: " + socketPath.string());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return base::fail(std::string("cannot open a socket: ") + std::strerror(errno));
    setTimeouts(fd, timeout);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return base::fail("cannot reach " + socketPath.string() + ": " + why);
    }
    writeAll(fd, request + "\n");
    // The limit is far above that for requests because the artwork travels as base64 within the
    // single line.
    auto line = readLine(fd, 16 * 1024 * 1024);
    ::close(fd);
    if (!line) return base::fail("no answer from " + socketPath.string());
    return *line;
}

}  // namespace desktop
