#include "platform/base/UserDefaults.h"

#include <mutex>
#include <string>

#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SystemLog.h"

namespace base {

struct UserDefaults::Impl {
    std::filesystem::path file;
    mutable std::mutex mutex;
    Dict domain;
    Dict global;
    // Set when the file could not be read or set aside: writing would destroy what is there.
    bool keepFileUntouched = false;
    bool writeFailureLogged = false;
    // Observers of single keys; only ever posted to on the main thread.
    NotificationCenter observers;

    void load();
    void persistLocked();
    void announce(const std::string& key);
};

namespace {

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<UserDefaults>& standardSlot() {
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

// Moves a damaged file to "<name>.corrupt-<n>" with the first n not yet taken; a kept file is
// never replaced.
Result<std::filesystem::path> setAside(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = file;
        target += ".corrupt-" + std::to_string(n);
        if (files::exists(target)) continue;
        Status moved = files::move(file, target);
        if (moved) return target;
        if (files::exists(target)) continue;  // taken between the check and the move
        return fail(moved.error());
    }
    return fail("no free name beside " + file.string());
}

}  // namespace

void UserDefaults::Impl::load() {
    if (!files::exists(file)) return;  // first launch: nothing stored yet
    auto bytes = files::readBytes(file);
    if (!bytes) {
        keepFileUntouched = true;
        systemLog("defaults: cannot read " + file.string() + " (" + bytes.error() +
                  "), running on empty defaults");
        return;
    }
    auto parsed = plist::parse(*bytes);
    if (parsed && parsed->dict()) {
        domain = *parsed->dict();
        return;
    }
    const std::string why = parsed ? "not a dictionary" : parsed.error();
    auto kept = setAside(file);
    if (kept) {
        systemLog("defaults: damaged " + file.string() + " (" + why + "), kept as " +
                  kept->filename().string() + ", starting empty");
    } else {
        keepFileUntouched = true;
        systemLog("defaults: damaged " + file.string() + " (" + why + ") could not be set aside (" +
                  kept.error() + "), not writing to it");
    }
}

void UserDefaults::Impl::persistLocked() {
    if (keepFileUntouched) return;
    Status status = files::makeDirectories(file.parent_path());
    if (status) {
        const Bytes bytes = plist::toBinary(Value(domain));
        status = files::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (!status && !writeFailureLogged) {
        writeFailureLogged = true;
        systemLog("defaults: cannot save " + file.string() + ": " + status.error());
    } else if (status) {
        writeFailureLogged = false;
    }
}

void UserDefaults::Impl::announce(const std::string& key) {
    observers.post(key);
    NotificationCenter::shared().post(kUserDefaultsDidChange, Dict{{"key", key}});
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) {
        slot = std::make_unique<UserDefaults>(libraryDirectory() / "Preferences" /
                                              (Bundle::main().identifier + ".plist"));
    }
    return *slot;
}

void UserDefaults::setStandard(std::unique_ptr<UserDefaults> defaults) {
    std::lock_guard lock(standardMutex());
    standardSlot() = std::move(defaults);
}

UserDefaults::UserDefaults(std::filesystem::path file) : impl_(std::make_shared<Impl>()) {
    impl_->file = std::move(file);
    impl_->load();
}

UserDefaults::~UserDefaults() = default;

std::optional<Value> UserDefaults::object(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    if (const Value* v = impl_->domain.find(key)) return *v;
    if (const Value* v = impl_->global.find(key)) return *v;
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolValue(std::string_view key) const {
    auto v = object(key);
    return v ? v->asBool() : std::nullopt;
}

std::optional<std::int64_t> UserDefaults::integerValue(std::string_view key) const {
    auto v = object(key);
    return v ? v->asInteger() : std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(std::string_view key) const {
    auto v = object(key);
    return v ? v->asNumber() : std::nullopt;
}

std::optional<std::string> UserDefaults::stringValue(std::string_view key) const {
    auto v = object(key);
    return v ? v->asString() : std::nullopt;
}

std::optional<Bytes> UserDefaults::dataValue(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->data()) return std::nullopt;
    return *v->data();
}

std::optional<Array> UserDefaults::arrayValue(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->array()) return std::nullopt;
    return *v->array();
}

std::optional<Dict> UserDefaults::dictValue(std::string_view key) const {
    auto v = object(key);
    if (!v || !v->dict()) return std::nullopt;
    return *v->dict();
}

std::optional<Date> UserDefaults::dateValue(std::string_view key) const {
    auto v = object(key);
    return v ? v->asDate() : std::nullopt;
}

void UserDefaults::set(std::string_view key, Value value) {
    // Storing nothing is removing, as with the platform's defaults.
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->domain.set(std::string(key), std::move(value));
        impl_->persistLocked();
    }
    announceChange(std::string(key));
}

void UserDefaults::remove(std::string_view key) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->domain.erase(key)) impl_->persistLocked();
    }
    announceChange(std::string(key));
}

Dict UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->domain;
}

void UserDefaults::setGlobalDomain(Dict global) {
    std::lock_guard lock(impl_->mutex);
    impl_->global = std::move(global);
}

std::optional<Value> UserDefaults::globalObject(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    if (const Value* v = impl_->global.find(key)) return *v;
    return std::nullopt;
}

ObserverToken UserDefaults::observe(std::string key, std::function<void(const std::string&)> fn) {
    return impl_->observers.addObserver(
        std::move(key), [fn = std::move(fn)](const Notification& n) { fn(n.name); });
}

const std::filesystem::path& UserDefaults::file() const {
    return impl_->file;
}

void UserDefaults::announceChange(std::string key) {
    if (RunLoop::main().isMainThread()) {
        impl_->announce(key);
        return;
    }
    // Observers run on the main thread; a change made elsewhere is announced from there, if
    // these defaults still exist by then.
    std::weak_ptr<Impl> weak = impl_;
    DispatchQueue::main().async([weak, key = std::move(key)] {
        if (auto impl = weak.lock()) impl->announce(key);
    });
}

}  // namespace base
