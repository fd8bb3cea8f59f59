/*
 * Runs HTTP transfers on one background thread through a libcurl multi handle and hands results to
 * the main queue. httpSend wraps the request in a Job and submits it; the worker loop sets it up
 * in begin, lets curl fill the response through the callbacks, and passes it by way of finish to
 * deliver. The caller's HttpTask and the Job share one State whose flag stops the transfer and
 * suppresses the completion. Under the mutex lie only the pending queue and the stop flag; the
 * active transfers belong to the worker thread until it is joined.
 */
#include "platform/base/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Thread.h"

namespace base {

// Written by whichever thread cancels and read by both the worker and the main queue, hence
// atomic.
struct HttpTask::State {
    std::atomic<bool> cancelled{false};
};

// Only sets the flag; onProgress and deliver act on it later. A task without a state ignores the
// call.
void HttpTask::cancel() {
    if (state_) state_->cancelled = true;
}

bool HttpTask::cancelled() const {
    return state_ && state_->cancelled;
}

// Gives the code below a way to name HttpTask's State and to build a task around one.
struct HttpAccess {
    using State = HttpTask::State;
    static HttpTask make(std::shared_ptr<HttpTask::State> state) {
        HttpTask task;
        task.state_ = std::move(state);
        return task;
    }
};

namespace {

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text made up only of blanks gives an empty string; without this test the length below would
    // be computed from npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Everything one transfer needs, at a fixed heap address. curl keeps raw pointers to the Job, its
// error buffer and its request body, so the Job must outlive its easy handle and must not be moved
// itself; only the unique_ptr to it changes hands.
struct Job {
    HttpRequest request;
    std::function<void(HttpResponse)> completion;
    std::shared_ptr<HttpAccess::State> state;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    bool refusedAddress = false;

    ~Job() {
        // The handle goes first, since it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

// Appends a chunk of the body unless it would pass the cap; 0 means no cap. With a cap of 100 and
// 90 bytes held, a chunk of 10 fits and a chunk of 20 is refused. Returning a count other than the
// one offered makes curl end the transfer with a write error, and tooLarge lets finish give the
// real reason.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t cap = job->request.maxBytes;
    if (cap > 0 && job->response.body.size() + size * count > cap) {
        job->tooLarge = true;
        return 0;  // stops the transfer
    }
    job->response.body.append(data, size * count);
    return size * count;
}

// Takes the address in host byte order and compares its leading bits with each excluded network.
// For 0xAC100000 with 12 bits both sides are shifted right by 20: 0xAC1FFFFF gives 0xAC1 and
// matches, 0xAC200000 gives 0xAC2 and does not. The bits == 0 test avoids a shift by 32, which is
// undefined for a 32-bit value.
bool publicV4(std::uint32_t a) {
    const auto in = [a](std::uint32_t net, int bits) {
        return bits == 0 || (a >> (32 - bits)) == (net >> (32 - bits));
    };
    return !(in(0x00000000, 8) || in(0x0A000000, 8) || in(0x64400000, 10) ||
             in(0x7F000000, 8) || in(0xA9FE0000, 16) || in(0xAC100000, 12) ||
             in(0xC0000000, 24) || in(0xC0000200, 24) || in(0xC0A80000, 16) ||
             in(0xC6120000, 15) || in(0xC6336400, 24) || in(0xCB007100, 24) ||
             in(0xE0000000, 4) || in(0xF0000000, 4));
}

bool publicV6(const in6_addr& a) {
    const unsigned char* b = a.s6_addr;
    // An IPv4 address carried inside an IPv6 one is judged by its last four bytes under the IPv4
    // rules, so writing it in this form does not get round them. The compatible form excludes the
    // unspecified and loopback addresses, which are caught by the next test.
    if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a)) {
        return publicV4(static_cast<std::uint32_t>(b[12]) << 24 |
                        static_cast<std::uint32_t>(b[13]) << 16 |
                        static_cast<std::uint32_t>(b[14]) << 8 | b[15]);
    }
    if (IN6_IS_ADDR_UNSPECIFIED(&a) || IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_LINKLOCAL(&a) ||
        IN6_IS_ADDR_SITELOCAL(&a) || IN6_IS_ADDR_MULTICAST(&a)) {
        return false;
    }
    // The mask ignores the lowest bit of the first byte, so both 0xFC and 0xFD match.
    if ((b[0] & 0xFE) == 0xFC) return false;               // unique local fc00::/7
    if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8) return false;  // docs
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B) return false;  // NAT64
    return true;
}

bool publicSockaddr(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        // Socket addresses are stored in network byte order; publicV4 expects host order.
        return publicV4(ntohl(v4->sin_addr.s_addr));
    }
    if (address->sa_family == AF_INET6) {
        return publicV6(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    }
    // Any other address family counts as not public.
    return false;
}

// Refuses a connection to an address that is not public, before it is made.
curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    // curl calls this with the resolved address it is about to connect to, so host names and
    // redirect targets are checked as well as literal addresses. The flag matters only if the
    // transfer fails in the end: finish then uses it to replace curl's general connection error.
    auto* job = static_cast<Job*>(user);
    if (!publicSockaddr(&address->addr)) {
        job->refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    // curl passes one complete header line per call. The full length is returned because any other
    // value would abort the transfer.
    readHeaderLine(std::string_view(data, size * count), static_cast<Job*>(user)->response);
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A cancelled task's transfer stops at the next progress tick.
    return static_cast<Job*>(user)->state->cancelled ? 1 : 0;
}

// One worker thread drives every transfer through a multi handle, so a slow request never
// holds up another and the main thread never waits on the network.
class HttpWorker {
  public:
    HttpWorker() {
        // Touch the main queue first so it is destroyed after this worker at exit.
        DispatchQueue::main();
        // Global setup must precede the other curl calls, and the multi handle must exist before
        // the thread starts, because loop uses it at once.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = startNamedThread("tessaline.http", [this] { loop(); });
    }

    // The order matters: set the flag, wake the poll, join, and only then touch active_ from this
    // thread. Clearing the jobs frees their easy handles before the multi handle goes. Jobs still
    // pending or active at this point are dropped without a completion.
    ~HttpWorker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        active_.clear();
        curl_multi_cleanup(multi_);
    }

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    static HttpWorker& shared() {
        // Created on first use, so a program that sends no request starts no thread.
        static HttpWorker worker;
        return worker;
    }

    // Callable from any thread. The wakeup comes after the push so that the worker finds the job
    // when it looks; without it the job could wait until the poll times out.
    void submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }

  private:
    void loop() {
        for (;;) {
            std::deque<std::unique_ptr<Job>> incoming;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                // Swapping takes the whole queue in one short lock, so begin runs without the
                // mutex and submit is not held up by transfer setup.
                incoming.swap(pending_);
            }
            for (auto& job : incoming) begin(std::move(job));

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            // finish removes the handle from the multi handle, which invalidates msg; its fields
            // are therefore passed as arguments and msg is not used afterwards.
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
            }
            // Waits for network activity, one of curl's own timeouts or a wakeup, for at most 1000
            // ms. A wakeup sent just before the wait begins still ends it at once, so a job
            // submitted after the swap above is not left waiting.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Transfers must leave the multi handle before their easy handles are freed in the
        // destructor.
        for (auto& [easy, job] : active_) curl_multi_remove_handle(multi_, easy);
    }

    // Checks the request, configures an easy handle and starts the transfer. A request refused
    // here goes through deliver like a finished one, so the caller gets the error on the main
    // queue in the same way. `req` refers into the job and must not be used after the job has been
    // delivered.
    void begin(std::unique_ptr<Job> job) {
        const HttpRequest& req = job->request;
        for (const auto& [name, value] : req.headers) {
            // An empty name or one with a colon is refused too: the name "A: b" with value "c"
            // would be sent as "A: b: c", a different header from the one named.
            if (hasLineBreak(name) || hasLineBreak(value) || name.empty() ||
                name.find(':') != std::string::npos) {
                // Text from elsewhere must never add headers or split the request.
                job->response.error = "invalid header " + name;
                deliver(std::move(job));
                return;
            }
        }
        // The method is placed in the request line as given, so a line break in it would start a
        // new line of the request.
        if (hasLineBreak(req.method) || req.method.empty()) {
            job->response.error = "invalid method";
            deliver(std::move(job));
            return;
        }

        CURL* easy = curl_easy_init();
        if (!easy) {
            job->response.error = "cannot create a transfer";
            deliver(std::move(job));
            return;
        }
        job->easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
        // Keeps curl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        const char* protocols = req.httpsOnly ? "https" : "http,https";
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
        // Applies the same limit to redirects, so an httpsOnly request cannot be sent on to plain
        // http.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        if (!req.caFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, req.caFile.c_str());
            // Without this the default certificate folder would be consulted as well as caFile.
            curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        }
        // Refuses early when the server announces a larger body. onBody still counts the bytes,
        // since the length may not be announced.
        if (req.maxBytes > 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(req.maxBytes));
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Zero, negative, infinite and NaN timeouts become 15 seconds. Rounding up matters for
        // tiny values: 0.0004 s becomes 1 ms, whereas 0 would tell curl to set no limit.
        const double timeout = std::isfinite(req.timeout) && req.timeout > 0 ? req.timeout : 15.0;
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000)));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job.get());
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
        if (req.publicHostsOnly) {
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, job.get());
        }

        if (req.method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (req.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // curl does not copy the body: the pointer stays valid because the request lives in
            // the Job. The size is set explicitly, so a body may contain NUL bytes. A method other
            // than POST that has a body is sent the same way, with only its name replaced below;
            // one without a body gets just the name.
            if (req.method == "POST" || !req.body.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(req.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body.data());
            }
            if (req.method != "POST")
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        }
        for (const auto& [name, value] : req.headers) {
            // In curl's header list "Name:" with nothing after it removes a header, while "Name;"
            // sends it with an empty value. The "Expect:" entry below uses the first form on
            // purpose.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            job->headerList = curl_slist_append(job->headerList, line.c_str());
        }
        // No "Expect: 100-continue" round trip for bodies.
        job->headerList = curl_slist_append(job->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headerList);

        curl_multi_add_handle(multi_, easy);
        // Moving the unique_ptr leaves the Job at its address, so the pointers given to curl above
        // remain valid.
        active_.emplace_back(easy, std::move(job));
    }

    void finish(CURL* easy, CURLcode result) {
        // Detached first, because the handle is freed together with the job at the end of deliver.
        curl_multi_remove_handle(multi_, easy);
        auto it = std::find_if(active_.begin(), active_.end(),
                               [easy](const auto& entry) { return entry.first == easy; });
        if (it == active_.end()) return;
        std::unique_ptr<Job> job = std::move(it->second);
        active_.erase(it);
        // OK means only that the exchange completed; a 404 also comes this way, with its status
        // and body.
        if (result == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            job->response.status = static_cast<int>(status);
        } else {
            job->response.status = 0;
            // A partial body is dropped so that a failed transfer cannot be taken for a short
            // answer.
            job->response.body.clear();
            job->response.error =
                job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result);
            if (job->refusedAddress) job->response.error = "refused: not a public address";
            if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                job->response.error = "answer too large: larger than " +
                                      std::to_string(job->request.maxBytes) + " bytes";
            }
        }
        deliver(std::move(job));
    }

    // Moves the results out and queues them, then frees the job on the calling thread. The flag is
    // read again on the main queue, so a cancel made there before this task runs suppresses the
    // completion even if the transfer had already ended.
    static void deliver(std::unique_ptr<Job> job) {
        DispatchQueue::main().async([state = job->state, completion = std::move(job->completion),
                                     response = std::move(job->response)]() mutable {
            if (!state->cancelled && completion) completion(std::move(response));
        });
    }

    // Guards stopping_ and pending_.
    std::mutex mutex_;
    bool stopping_ = false;
    std::deque<std::unique_ptr<Job>> pending_;
    std::vector<std::pair<CURL*, std::unique_ptr<Job>>> active_;  // worker thread only
    CURLM* multi_ = nullptr;
    std::thread thread_;
};

}  // namespace

HttpTask httpSend(HttpRequest request, std::function<void(HttpResponse)> completion) {
    auto state = std::make_shared<HttpAccess::State>();
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->completion = std::move(completion);
    job->state = state;
    // Submitted last, since the worker may start on the job at once. The state is shared, so the
    // returned task can still cancel after the job has been handed over.
    HttpWorker::shared().submit(std::move(job));
    return HttpAccess::make(std::move(state));
}

HttpTask httpGet(std::string url, std::function<void(HttpResponse)> completion, double timeout) {
    HttpRequest request;
    request.url = std::move(url);
    // httpSend's rule applies here too: a timeout that is not finite and positive becomes 15
    // seconds.
    request.timeout = timeout;
    return httpSend(std::move(request), std::move(completion));
}

HttpTask httpPostJson(std::string url, std::string json,
                      std::function<void(HttpResponse)> completion, double timeout) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    // The text is sent as given; nothing here checks that it is valid JSON.
    request.body = std::move(json);
    request.headers.emplace_back("Content-Type", "application/json");
    request.timeout = timeout;
    return httpSend(std::move(request), std::move(completion));
}

void readHeaderLine(std::string_view line, HttpResponse& response) {
    if (line.starts_with("HTTP/")) {
        // Only the headers of the last response are kept, so those of a redirect do not mix with
        // the final answer's.
        response.headers.clear();  // a new response after a redirect or a 100
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so a value may contain more: "Host: a:80" is stored as "host"
        // with "a:80". Lower-case names let callers look them up in one spelling. A repeated
        // header replaces the earlier value, and lines without a colon, such as the closing blank
        // one, are ignored.
        response.headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    }
}

// Accepts only numeric addresses, trying IPv4 and then IPv6. No name lookup is made: a host name
// or malformed text gives false.
bool isPublicAddress(const std::string& numericAddress) {
    sockaddr_in v4{};
    if (::inet_pton(AF_INET, numericAddress.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        return publicSockaddr(reinterpret_cast<const sockaddr*>(&v4));
    }
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET6, numericAddress.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        return publicSockaddr(reinterpret_cast<const sockaddr*>(&v6));
    }
    return false;
}

std::string urlEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reserves for the worst case, in which each byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The unsigned value keeps c >> 4 within 0 to 15 for bytes above 127; a negative char
        // would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            // Works byte by byte: a space (0x20) becomes "%20", not "+", and a UTF-8 character of
            // two bytes becomes two escapes. "/" and "&" are escaped as well, so this is meant for
            // single components, not for whole URLs.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace base
