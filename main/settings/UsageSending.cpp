// Sending finished days: when a chain may start, the report of a day, the request and what
// each answer does to the stored day.
#include <cctype>

#include "main/infra/Log.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"

namespace tessaline::Usage {

namespace {

constexpr double kTimeout = 20;

// Compares exact text. The IPv6 form has brackets because checkAuthority leaves them in the host
// it returns.
bool isLoopback(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// A host name, an IPv4 address or a bracketed IPv6 address, then an optional port.
base::Status checkAuthority(std::string_view authority, std::string_view& host) {
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return base::fail("unclosed IPv6 address");
        host = authority.substr(0, close + 1);
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return base::fail("bad IPv6 address");
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return base::fail("text after the address");
        if (!rest.empty()) port = rest.substr(1);
        if (rest == ":") return base::fail("empty port");
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "::1" leaves
        // an empty host, and "fe80::1" leaves ":1" as its port.
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return base::fail("empty port");
        }
        if (host.empty()) return base::fail("no host");
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                return base::fail("bad host name");
    }
    if (!port.empty()) {
        // The length limit keeps the sum below at 99999 or less, so it cannot overflow before the
        // range check.
        if (port.size() > 5) return base::fail("bad port");
        long number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return base::fail("bad port");
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535) return base::fail("bad port");
    }
    return {};
}

}  // namespace

// True means the stored day is deleted: the report was accepted, or refused with 400, 413 or 422,
// where the same content would be refused again. Any other status, such as 429 or 500, keeps the
// day for a later chain.
bool daySettled(int status) {
    return (status >= 200 && status <= 299) || status == 400 || status == 413 || status == 422;
}

base::Result<std::string> endpoint(std::string_view base, bool loopbackHttp) {
    return serviceURL(base, reportPath, loopbackHttp);
}

// Accepts a scheme, a host and an optional port, then appends the path unchanged, so the path must
// bring its own leading slash. The scheme is matched in lower case only.
base::Result<std::string> serviceURL(std::string_view base, std::string_view path,
                                     bool loopbackHttp) {
    if (base.empty()) return base::fail("no service address is set");
    std::string_view rest = base;
    bool https = true;
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
        https = false;
    } else {
        return base::fail("the service address must start with https://");
    }
    // One closing slash is tolerated: "host:8443/" becomes "host:8443", while "host//" keeps a
    // slash and is refused below.
    if (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.find('@') != std::string_view::npos)
        return base::fail("the service address may not hold user information");
    if (rest.find_first_of("/?#\\ \t\r\n") != std::string_view::npos)
        return base::fail("the service address may hold only a host and a port");
    std::string_view host;
    if (auto status = checkAuthority(rest, host); !status)
        return base::fail("the service address: " + status.error());
    // Plain http needs both the caller's permission and a loopback host; either alone is refused.
    if (!https && !(loopbackHttp && isLoopback(host)))
        return base::fail("the service address must use https");
    return std::string(https ? "https://" : "http://") + std::string(rest) + std::string(path);
}

// Keys compare as text in date order, and the map yields the oldest first, which is the order of
// sending. Today and days ahead of it, possible after the clock was set back, are left out.
std::vector<std::string> Statistics::pastDays(double t) const {
    const std::string todayKey = dayKey(t);
    std::vector<std::string> keys;
    for (const auto& [key, day] : days_)
        if (key < todayKey) keys.push_back(key);
    return keys;
}

std::optional<double> Statistics::lastTry() const {
    if (const auto date = defaults_.dateValue(lastTryKey)) return date->secondsSince1970;
    return std::nullopt;
}

// Returns why nothing may be sent now, or nothing when a chain may start. Force skips the six-hour
// gap and the notice check only; the switch, a running chain and an empty list still hold.
std::optional<std::string> Statistics::holdReason(double t, bool force) const {
    if (!enabled_) return "off in Settings";
    if (sending_) return "sending";
    const auto past = pastDays(t);
    if (past.empty()) return "nothing to send yet (only today)";
    if (force) return std::nullopt;
    // A last try in the future (the clock was set back) holds nothing.
    if (const auto last = lastTry(); last && *last <= t && t - *last < retryEvery)
        return "last try " + clock(last) + ", next not before " + clock(*last + retryEvery);
    // Finished days wait until the notice was counted at least once or is marked done.
    if (!noticeDone_ && noticeSeen() < 1)
        return "notice not shown yet — keeping " + std::to_string(past.size()) + " day(s)";
    return std::nullopt;
}

void Statistics::maybeSend(double t, bool force) {
    if (const auto reason = holdReason(t, force)) {
        // Ticks repeat the same reason many times, so a development build logs it only when it
        // changes.
        if (isDev() && *reason != holdNote_) {
            holdNote_ = *reason;
            Log::write("usage: hold — " + *reason);
        }
        return;
    }
    holdNote_.clear();
    // Stored before the first request, so the gap runs from the start of the chain even if it
    // fails or the program quits midway.
    defaults_.set(lastTryKey, base::Date{t});
    // Must be set before sendNext, which can finish within the call and clear it; set afterwards,
    // it would stay true and hold every later chain.
    sending_ = true;
    sendNext(pastDays(t));
}

base::Result<std::string> Statistics::report(const std::string& key, const Day& day,
                                             std::size_t cap) {
    // The age is measured up to the reported day, not to the day of sending.
    return payload(key, day, {.age = ageBucket(installedAt(), key)}, cap);
}

void Statistics::dropDay(const std::string& key) {
    days_.erase(key);
    save();
}

// Sends the first day of the list that yields a report and returns; the answer reaches finishSend,
// which calls back with the remaining keys. So one request runs at a time, and sending_ stays true
// until the list is used up or the chain breaks off.
void Statistics::sendNext(std::vector<std::string> list) {
    while (!list.empty()) {
        const std::string key = list.front();
        list.erase(list.begin());
        const auto day = days_.find(key);
        // The day may have gone while an earlier request was under way, for instance when
        // switching off cleared the map.
        if (day == days_.end()) continue;
        auto body = report(key, day->second);
        if (!body) {
            // An empty body would be answered 400 and delete the day: keep it, say so once.
            if (unsendable_.insert(key).second)
                Log::write("usage: report " + key + " not sent — " + body.error());
            continue;
        }
        if (isDev()) {
            sendDev(key, *body, std::move(list));
            return;
        }
        // An address given by the environment wins over the bundle's; with neither, the empty text
        // makes endpoint fail.
        const std::string base = env_.service.value_or(base::Bundle::main()
                                                           .infoValue(serviceKey)
                                                           .value_or(base::Value())
                                                           .asString()
                                                           .value_or(""));
        auto url = endpoint(base, env_.loopbackHttp);
        // A bad address would stop each remaining day too, so the whole chain ends and the days
        // stay. The prefix keeps this entry apart from day keys in unsendable_, and the address in
        // it lets a different bad one be logged as well.
        if (!url) {
            if (unsendable_.insert("service:" + base).second)
                Log::write("usage: not sent — " + url.error());
            sending_ = false;
            return;
        }
        base::HttpRequest request{
            .method = "POST",
            .url = *url,
            .headers = {{"Content-Type", "application/json"},
                        {"User-Agent", "Tessaline/" + appVersion()}},
            .body = *body,
            .timeout = kTimeout,
        };
        // Holds the statistics weakly, so an answer that arrives after their destruction does
        // nothing. The size is copied because the body is local to this call.
        auto done = [weak = weak_.weak(), key, bytes = body->size(),
                     rest = std::move(list)](int status) mutable {
            if (Statistics* self = weak.get())
                self->finishSend(key, bytes, status, std::move(rest));
        };
        if (env_.send) {
            env_.send(std::move(request), std::move(done));
        } else {
            base::httpSend(
                std::move(request),
                [done = std::move(done)](base::HttpResponse r) mutable { done(r.status); });
        }
        return;
    }
    sending_ = false;
}

void Statistics::finishSend(const std::string& key, std::size_t bytes, int status,
                            std::vector<std::string> rest) {
    Log::write("usage: send " + key + " (" + std::to_string(bytes) + " B) -> " +
               std::to_string(status));
    if (!daySettled(status)) {
        sending_ = false;  // the day stays; the next chain comes six hours after this one began
        return;
    }
    // The day is removed and saved before the next request starts, so a quit later in the chain
    // does not send it twice.
    dropDay(key);
    sendNext(std::move(rest));
}

// Follows the release path without the network: the day is dropped as if accepted and the chain
// goes on. Each report overwrites the file, which ends up holding the last one.
void Statistics::sendDev(const std::string& key, const std::string& report,
                         std::vector<std::string> rest) {
    Log::write("usage: dev build — NOT sent (a release build sends it now) " + key + " (" +
               std::to_string(report.size()) + " B): " + report);
    devFile("usage_last_payload.json", report);
    dropDay(key);
    sendNext(std::move(rest));
}

// Does nothing without a developer directory, and a failed write is ignored.
void Statistics::devFile(const std::string& name, std::string_view bytes) const {
    if (!devDir_) return;
    (void)base::files::writeAtomically(*devDir_ / name, bytes);
}

}  // namespace tessaline::Usage
