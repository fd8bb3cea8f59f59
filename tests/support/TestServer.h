// A one-thread HTTP/1.1 server on 127.0.0.1 and a free port, for tests of code that makes
// requests. The handler returns the whole raw response, or nothing to leave the client waiting
// until the server stops. Requests are recorded in arrival order.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string head;  // request line and headers
    std::string body;
};

// Reads one request from the bytes received so far; false while it is not complete.
inline bool parseRequest(const std::string& data, ReceivedRequest& out) {
    const std::size_t headEnd = data.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    out.head = data.substr(0, headEnd);
    std::string lowered = out.head;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t wanted = 0;
    if (const auto at = lowered.find("content-length:"); at != std::string::npos)
        wanted = std::stoul(out.head.substr(at + 15));
    if (data.size() < headEnd + 4 + wanted) return false;
    out.body = data.substr(headEnd + 4, wanted);
    const auto firstSpace = out.head.find(' ');
    out.method = out.head.substr(0, firstSpace);
    out.path =
        out.head.substr(firstSpace + 1, out.head.find(' ', firstSpace + 1) - firstSpace - 1);
    return true;
}

// A listening socket on 127.0.0.1 and a free port, and a pipe that ends the wait for clients.
class LoopbackListener {
  public:
    LoopbackListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listen_, 16), 0);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        EXPECT_EQ(::pipe(stop_), 0);
    }
    ~LoopbackListener() {
        ::close(listen_);
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    // The next client's socket; -1 once stop() has been called.
    int accept() {
        for (;;) {
            pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return -1;
            const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) return client;
        }
    }
    // From any thread.
    void stop() {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(stop_[1], &byte, 1);
    }

  private:
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    int port_ = 0;
};

// A one-thread HTTP/1.1 server on 127.0.0.1 and a free port. The handler returns the whole
// raw response, or nothing to leave the client waiting until the server stops.
class TestServer {
  public:
    using Handler = std::function<std::optional<std::string>(const ReceivedRequest&)>;

    explicit TestServer(Handler handler) : handler_(std::move(handler)) {
        thread_ = std::thread([this] { serve(); });
    }

    ~TestServer() {
        listener_.stop();
        thread_.join();
        for (int fd : held_) ::close(fd);
    }

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
    }

    std::vector<ReceivedRequest> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    static std::string reply(int status, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
               extraHeaders + "\r\n" + body;
    }

  private:
    void serve() {
        for (int client; (client = listener_.accept()) >= 0;) {
            ReceivedRequest request;
            if (!readRequest(client, request)) {
                ::close(client);
                continue;
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            if (auto response = handler_(request)) {
                std::string_view rest(*response);
                while (!rest.empty()) {
                    const auto n = ::send(client, rest.data(), rest.size(), MSG_NOSIGNAL);
                    if (n <= 0) break;
                    rest.remove_prefix(static_cast<std::size_t>(n));
                }
                ::close(client);
            } else {
                held_.push_back(client);
            }
        }
    }

    bool readRequest(int client, ReceivedRequest& out) {
        std::string data;
        while (!parseRequest(data, out)) {
            pollfd pfd{client, POLLIN, 0};
            if (::poll(&pfd, 1, 5000) <= 0) return false;
            char chunk[4096];
            const auto n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            data.append(chunk, static_cast<std::size_t>(n));
        }
        return true;
    }

    Handler handler_;
    LoopbackListener listener_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
    std::vector<int> held_;
};

}  // namespace testing_support
