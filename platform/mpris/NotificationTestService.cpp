/*
 * Stands in for the desktop's notification service: it takes the service's bus name, keeps each
 * notification it can read and answers with an id. Requests run on the ServedBus thread and append
 * to `received` under the mutex, from which tests take copies. The capabilities are fixed before
 * that thread starts and are read without a lock.
 */
#include "platform/mpris/NotificationTestService.h"

#include <cstring>
#include <mutex>

#include "platform/mpris/MprisSupport.h"

namespace mpris {

struct NotificationTestService::Impl {
    ServedBus served;
    sd_bus_slot* slot = nullptr;
    std::vector<std::string> capabilities;
    mutable std::mutex mutex;
    std::vector<Notification> received;

    ~Impl() {
        // No handler may be running when the slot and the list go away, so the thread is joined
        // first.
        served.stop();
        sd_bus_slot_unref(slot);
    }

    static Impl& of(void* user) { return *static_cast<Impl*>(user); }

    // Reads the actions and hints without keeping them.
    static int skipRest(sd_bus_message* m) {
        // The timeout comes after these two in the message, so the read position has to move past
        // them.
        int r = sd_bus_message_skip(m, "as");
        if (r >= 0) r = sd_bus_message_skip(m, "a{sv}");
        return r;
    }

    static int notify(sd_bus_message* m, void* user, sd_bus_error*) {
        Impl& self = of(user);
        const char* app = nullptr;
        const char* icon = nullptr;
        const char* summary = nullptr;
        const char* body = nullptr;
        std::uint32_t replaces = 0;
        std::int32_t timeout = 0;
        // Reads in the order of the signature "susssasa{sv}i": five values here, two skipped, then
        // the timeout. On failure nothing is stored, and the negative result makes sd-bus answer
        // the caller with an error.
        int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
        if (r >= 0) r = skipRest(m);
        if (r >= 0) r = sd_bus_message_read(m, "i", &timeout);
        if (r < 0) return r;
        std::uint32_t id = 0;
        {
            std::lock_guard lock(self.mutex);
            self.received.push_back({.appName = app,
                                     .summary = summary,
                                     .body = body,
                                     .icon = icon,
                                     .timeoutMs = timeout});
            // The count after the append serves as the id: the first notification gets 1, the
            // second 2. It is taken under the lock so that it belongs to the entry just added.
            id = static_cast<std::uint32_t>(self.received.size());
        }
        return sd_bus_reply_method_return(m, "u", id);
    }

    static int capabilitiesOf(sd_bus_message* m, void* user, sd_bus_error*) {
        Impl& self = of(user);
        sd_bus_message* reply = nullptr;
        // The reply is built by hand because the list's length is known only at run time; with no
        // capabilities it is an empty array. After a failure the remaining steps are skipped, but
        // the reply is still released.
        int r = sd_bus_message_new_method_return(m, &reply);
        if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
        for (const auto& name : self.capabilities) {
            if (r >= 0) r = sd_bus_message_append(reply, "s", name.c_str());
        }
        if (r >= 0) r = sd_bus_message_close_container(reply);
        // A null bus means the one the message was made on. Sending takes its own reference, so
        // ours is dropped below.
        if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }

    static int information(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ssss", "tessaline-test", "tessaline", "1", "1.2");
    }

    int install() {
        // Has to outlive the slot, as sd-bus refers to the table and does not copy it.
        static const sd_bus_vtable table[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("GetCapabilities", "", "as", capabilitiesOf, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("GetServerInformation", "", "ssss", information,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // The same constant names the interface here and the bus name in start().
        return sd_bus_add_object_vtable(served.bus(), &slot, kNotificationsPath, kNotificationsBus,
                                        table, this);
    }
};

NotificationTestService::NotificationTestService(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}

NotificationTestService::~NotificationTestService() = default;

base::Result<std::unique_ptr<NotificationTestService>> NotificationTestService::start(
    std::vector<std::string> capabilities) {
    auto impl = std::make_unique<Impl>();
    // Must come before serve(), since capabilitiesOf reads the list without locking.
    impl->capabilities = std::move(capabilities);
    if (auto opened = impl->served.open(); !opened) return base::fail(opened.error());
    if (const int r = impl->install(); r < 0)
        return base::fail(std::string("cannot serve notifications: ") + std::strerror(-r));
    // Last, so that the object already exists when the name appears on the bus. This fails if the
    // name cannot be taken, for instance because a desktop's own service holds it.
    if (auto serving = impl->served.serve(kNotificationsBus, "mpris.notify"); !serving)
        return base::fail(serving.error());
    return std::unique_ptr<NotificationTestService>(new NotificationTestService(std::move(impl)));
}

std::vector<Notification> NotificationTestService::received() const {
    // Keeps notify() from growing the list while it is being copied.
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

}  // namespace mpris
