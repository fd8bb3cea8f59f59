// TLS for tests, made at run time with OpenSSL: a certificate authority that vouches for
// 127.0.0.1 and a one-thread HTTPS/1.1 server on 127.0.0.1 and a free port (signing keys are in
// SigningKey.h). Nothing is read from or written to the network beyond the loopback address.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/SigningKey.h"
#include "tests/support/TestServer.h"

namespace testing_support {

// A fresh authority and a server certificate it signed for 127.0.0.1. `caFile` holds the
// authority's certificate (PEM), for the client to trust.
class TestAuthority {
  public:
    explicit TestAuthority(const std::filesystem::path& folder);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;
    const std::filesystem::path& caFile() const { return caFile_; }
    bool ok() const { return ok_; }

    struct Keys;
    const Keys& keys() const { return *keys_; }

  private:
    std::unique_ptr<Keys> keys_;
    std::filesystem::path caFile_;
    bool ok_ = false;
};

class TlsTestServer {
  public:
    // The handler returns the whole raw response (TestServer::reply makes one).
    using Handler = std::function<std::string(const ReceivedRequest&)>;

    TlsTestServer(const TestAuthority& authority, Handler handler);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    std::string url(const std::string& path = "/") const;
    std::string base() const;  // "https://127.0.0.1:<port>"
    std::vector<ReceivedRequest> requests();

  private:
    void serve();
    void answer(int client);

    struct Context;
    std::unique_ptr<Context> context_;
    Handler handler_;
    LoopbackListener listener_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<ReceivedRequest> requests_;
};


}  // namespace testing_support
