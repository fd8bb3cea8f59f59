// HTTP through libcurl. Requests run on a worker thread; the response is delivered on the main
// queue. TLS certificates and host names are always verified for https. Transport failures
// (refused, time-out, bad host) give status 0 with the error text.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeout = 15;  // seconds for the whole request
    // Trusted roots in one PEM file instead of the system's (tests pass their own authority).
    std::string caFile;
    // https only, redirects included (plain http is refused, not followed).
    bool httpsOnly = false;
    // Answers longer than this many bytes fail ("answer too large: larger than N bytes"); 0: no
    // limit.
    std::size_t maxBytes = 0;
    // Connect only to public addresses: loopback, private, link-local, multicast and other
    // reserved addresses are refused at every connection, redirects included. For links that
    // come from outside, so they cannot reach this machine or its network.
    bool publicHostsOnly = false;
};

// Whether a numeric IPv4 or IPv6 address is a public one (see HttpRequest::publicHostsOnly).
bool isPublicAddress(const std::string& numericAddress);

struct HttpResponse {
    int status = 0;        // 0 on transport errors
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string error;     // transport error text; empty otherwise
};

// A handle that drops the completion (the request itself may still finish) when cancelled.
class HttpTask {
public:
    void cancel();
    bool cancelled() const;

private:
    friend struct HttpAccess;
    struct State;
    std::shared_ptr<State> state_;
};

HttpTask httpSend(HttpRequest request, std::function<void(HttpResponse)> completion);

// Shorthands.
HttpTask httpGet(std::string url, std::function<void(HttpResponse)> completion,
                 double timeout = 15);
// POSTs `json` with "Content-Type: application/json".
HttpTask httpPostJson(std::string url, std::string json,
                      std::function<void(HttpResponse)> completion, double timeout = 15);

// Adds one header line of an answer, as it arrives with its line end, to `response`: "Name:
// value" under the name in lower case, both trimmed; a status line ("HTTP/…") starts the
// headers anew, so those of a redirect or a 100 answer are dropped. Other lines change nothing.
void readHeaderLine(std::string_view line, HttpResponse& response);

// Percent-encodes a query component (RFC 3986 unreserved characters stay).
std::string urlEncode(const std::string& text);

}  // namespace base
