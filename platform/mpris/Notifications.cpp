/*
 * Sends desktop notifications over the session bus, with a synchronous client below and a queued
 * front end above it. Opening the front end connects, then asks for the capabilities once, which
 * both proves that a service answers and settles whether bodies need escaping. After that each
 * post becomes a block on the serial queue, and the block makes the blocking Notify call. The
 * connection has no lock: it is used by the opening thread first and by the queue afterwards, so
 * new calls on it belong on the queue.
 */
#include "platform/mpris/Notifications.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/SystemLog.h"
#include "platform/mpris/MprisSupport.h"

namespace mpris {
namespace {

constexpr const char* kInterface = "org.freedesktop.Notifications";
// A service that does not answer within this long is taken as gone (microseconds).
constexpr std::uint64_t kCallTimeout = 5'000'000;

// Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv},
// expire_timeout i).
int appendNotify(sd_bus_message* m, const Notification& n) {
    // The zero for replaces_id asks for a new notification, so an earlier one is not overwritten.
    // Arguments must follow the signature's order, and after the first failure the rest are
    // skipped and that negative code is returned.
    int r = sd_bus_message_append(m, "susss", n.appName.c_str(), std::uint32_t{0}, n.icon.c_str(),
                                  n.summary.c_str(), n.body.c_str());
    // A count of 0 writes an empty array; the service still needs both empty containers for the
    // message to match its signature.
    if (r >= 0) r = sd_bus_message_append(m, "as", 0);
    if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 0);
    if (r >= 0) r = sd_bus_message_append(m, "i", n.timeoutMs);
    return r;
}

}  // namespace

struct NotificationClient::Impl {
    sd_bus* bus = nullptr;
    ~Impl() {
        // Flushing first sends what is still buffered before the connection closes.
        if (bus) sd_bus_flush_close_unref(bus);
    }

    // Calls a method of the service with the arguments `fill` appends; the reply, or why not.
    template <class Fill>
    base::Result<sd_bus_message*> call(const char* method, Fill fill) {
        // On success the reply belongs to the caller, who must unref it. The request is released
        // here on every path, and is still null if creating it failed.
        sd_bus_message* m = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error{};
        int r = sd_bus_message_new_method_call(bus, &m, kNotificationsBus, kNotificationsPath,
                                               kInterface, method);
        if (r >= 0) r = fill(m);
        if (r >= 0) r = sd_bus_call(bus, m, kCallTimeout, &error, &reply);
        sd_bus_message_unref(m);
        if (r < 0) {
            // The error text has to be read before sd_bus_error_free clears it.
            auto failed = busError(std::string(method) + " on " + kNotificationsBus, r, &error);
            sd_bus_error_free(&error);
            return failed;
        }
        sd_bus_error_free(&error);
        return reply;
    }
};

NotificationClient::NotificationClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NotificationClient::~NotificationClient() = default;

base::Result<std::unique_ptr<NotificationClient>> NotificationClient::openUser() {
    auto bus = openUserBus();
    if (!bus) return base::fail(bus.error());
    auto impl = std::make_unique<Impl>();
    // From here Impl owns the connection and closes it.
    impl->bus = *bus;
    return std::unique_ptr<NotificationClient>(new NotificationClient(std::move(impl)));
}

base::Result<std::vector<std::string>> NotificationClient::capabilities() {
    auto reply = impl_->call("GetCapabilities", [](sd_bus_message*) { return 0; });
    if (!reply) return base::fail(reply.error());
    std::vector<std::string> out;
    char** names = nullptr;
    // sd-bus allocates the array and each string in it, and the caller frees both; the array ends
    // with a null pointer.
    const int r = sd_bus_message_read_strv(*reply, &names);
    if (r >= 0 && names) {
        for (char** n = names; *n; ++n) {
            out.emplace_back(*n);
            std::free(*n);
        }
        std::free(names);
    }
    // Released before the result is checked, so a malformed answer does not leak the reply.
    sd_bus_message_unref(*reply);
    if (r < 0) return busError("GetCapabilities answer", r);
    return out;
}

base::Result<std::uint32_t> NotificationClient::notify(const Notification& notification) {
    auto reply =
        impl_->call("Notify", [&](sd_bus_message* m) { return appendNotify(m, notification); });
    if (!reply) return base::fail(reply.error());
    std::uint32_t id = 0;
    const int r = sd_bus_message_read(*reply, "u", &id);
    sd_bus_message_unref(*reply);
    if (r < 0) return busError("Notify answer", r);
    return id;
}

std::string escapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input means inserted entities are not escaped again: "a<b & c" gives
    // "a&lt;b &amp; c", and a literal "&lt;" gives "&amp;lt;", which displays as "&lt;". UTF-8
    // multibyte characters pass through unchanged.
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

Notifier::Notifier(std::unique_ptr<NotificationClient> client, std::string appName,
                   std::string icon, bool markup)
    : client_(std::move(client)),
      appName_(std::move(appName)),
      icon_(std::move(icon)),
      markup_(markup) {}

Notifier::~Notifier() {
    // Queued blocks hold `this`, so they must finish before the members go. With a silent service
    // each may take the full call timeout.
    flush();
}

base::Result<std::unique_ptr<Notifier>> Notifier::open(std::string appName, std::string icon) {
    auto client = NotificationClient::openUser();
    if (!client) return base::fail(client.error());
    auto offered = (*client)->capabilities();
    if (!offered) return base::fail("no notification service: " + offered.error());
    const bool markup =
        std::find(offered->begin(), offered->end(), "body-markup") != offered->end();
    return std::unique_ptr<Notifier>(
        new Notifier(std::move(*client), std::move(appName), std::move(icon), markup));
}

void Notifier::post(std::string summary, std::string body) {
    // The strings move into the block, so they outlive the caller. Only the body is escaped, and
    // only for a service that reads markup; another would show the entities literally.
    queue_.async([this, summary = std::move(summary), body = std::move(body)] {
        const Notification notification{.appName = appName_,
                                        .summary = summary,
                                        .body = markup_ ? escapeMarkup(body) : body,
                                        .icon = icon_};
        if (auto posted = client_->notify(notification); !posted)
            base::systemLog("notification not shown: " + posted.error());
    });
}

void Notifier::flush() {
    // The queue is serial, so this empty block runs only after those queued before it.
    queue_.sync([] {});
}

}  // namespace mpris
