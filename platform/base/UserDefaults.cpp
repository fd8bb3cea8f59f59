#include "platform/base/UserDefaults.h"

#include <time.h>

#include <mutex>
#include <string>
#include <system_error>

#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/OutsideFiles.h"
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

    void load(double startedAt);
    // The file cannot be used (`problem` says why): set aside, or left alone when it cannot be.
    void startEmpty(const std::string& problem);
    void persistLocked();
    void announce(const std::string& key);
};

namespace {

// The real wall time at which this process started, taken before main() runs: the files of
// saves cut short are older (the file system's times follow the real clock, whatever clock
// the process has installed).
const double gProcessStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}();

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

void UserDefaults::Impl::load(double startedAt) {
    // Saves that a kill cut short before their rename leave temporary files beside the file.
    (void)files::removeStaleTemporaries(file, startedAt);
    if (!files::exists(file)) return;  // first launch: nothing stored yet
    auto bytes = files::readOutsideFile(file, files::OutsideFile::settings);
    if (!bytes) {
        startEmpty(bytes.error());
        return;
    }
    auto parsed = plist::parse(*bytes);
    if (parsed && parsed->dict()) {
        domain = *parsed->dict();
        return;
    }
    const std::string why = parsed ? "not a dictionary" : parsed.error();
    startEmpty("damaged " + file.string() + " (" + why + ")");
}

void UserDefaults::Impl::startEmpty(const std::string& problem) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(file, ec))) {
        // A folder stays where it is, with whatever it holds; nothing is written there.
        keepFileUntouched = true;
        notice("defaults: " + problem + ", running on empty defaults");
        return;
    }
    auto kept = setAside(file);
    if (kept) {
        notice("defaults: " + problem + ", kept as " + kept->filename().string() +
               ", starting empty");
    } else {
        keepFileUntouched = true;
        notice("defaults: " + problem + " could not be set aside (" + kept.error() +
               "), not writing to it");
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
        notice("defaults: cannot save " + file.string() + ": " + status.error());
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

UserDefaults::UserDefaults(std::filesystem::path file)
    : UserDefaults(std::move(file), gProcessStart) {}

UserDefaults::UserDefaults(std::filesystem::path file, double startedAt)
    : impl_(std::make_shared<Impl>()) {
    impl_->file = std::move(file);
    impl_->load(startedAt);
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
