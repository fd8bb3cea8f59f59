// User defaults: the application's own domain, kept in one property-list file under the user
// Library and written through atomically on every change (temporary file, then rename), plus a
// read-only global domain that the desktop supplies ("AppleLanguages", "_HIHideMenuBar", ...).
// Reads look in the application's domain first, then the global one.
//
// Every set or remove announces its key: observers of that key (or of every key) are called
// on the main thread, and the notification kUserDefaultsDidChange is posted with "key".
//
// A missing file gives empty defaults. A truncated or corrupt file also gives empty defaults:
// the bad file is kept beside the original under "<name>.corrupt-<n>", one line is logged (to
// the system log and the run log: base::notice in SystemLog.h), and the bad file is never
// overwritten. So is a file that cannot be read: a link to a device, a named pipe, one over
// the settings' size limit (OutsideFiles.h); a folder in the file's place is left where it is,
// and the defaults then live in memory only. Loading also removes the temporary files of saves
// that a kill cut short.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/NotificationCenter.h"
#include "platform/base/Value.h"

namespace base {

inline constexpr const char* kUserDefaultsDidChange = "UserDefaultsDidChange";

class UserDefaults {
  public:
    // The process's defaults: file "<Library>/Preferences/<bundle identifier>.plist".
    static UserDefaults& standard();
    // Replaces the standard defaults (tests, or the executable after choosing the Library).
    static void setStandard(std::unique_ptr<UserDefaults> defaults);

    // Defaults stored in `file` (created on the first write).
    explicit UserDefaults(std::filesystem::path file);
    // The same, loaded as by a process that started at `startedAt` (real wall time, seconds
    // since 1970; the one above passes this process's start): temporary files of saves last
    // changed before then are leftovers of a process killed while saving, and are removed.
    UserDefaults(std::filesystem::path file, double startedAt);
    ~UserDefaults();

    // The application's value for `key`, else the global domain's, else nothing.
    std::optional<Value> object(std::string_view key) const;
    bool contains(std::string_view key) const { return object(key).has_value(); }

    // Typed reads: empty when the key is missing or holds another type.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    // A real or an integer, as a double.
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<Bytes> dataValue(std::string_view key) const;
    std::optional<Array> arrayValue(std::string_view key) const;
    std::optional<Dict> dictValue(std::string_view key) const;
    std::optional<Date> dateValue(std::string_view key) const;

    // Writes to the application's domain and the file, then announces `key`.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);

    // A snapshot of the application's own domain.
    Dict dictionaryRepresentation() const;

    // The global domain (read-only to the application; the desktop fills it).
    void setGlobalDomain(Dict global);
    std::optional<Value> globalObject(std::string_view key) const;

    // Calls `fn(key)` on the main thread after every change of `key` (empty key: every key).
    [[nodiscard]] ObserverToken observe(std::string key,
                                        std::function<void(const std::string&)> fn);

    const std::filesystem::path& file() const;

  private:
    // Announces on the main thread (now, or through the main queue from another thread).
    void announceChange(std::string key);

    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared so a change announced later can outlive it safely
};

}  // namespace base
