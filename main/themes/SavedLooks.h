// Saved looks: the user's own snapshots of how the menu bar looks (what the bar shows and how,
// the pet, the decoration, the banner, the New Year mode) under a name. SavedLooks keeps the
// list, stores it under "savedLooks" as one JSON array and makes, refreshes, renames, deletes
// and applies looks. Enumerated settings are kept as raw texts: a text this version does not
// know is skipped when the look is applied. One shared instance; main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/BarModel.h"
#include "main/model/Tracked.h"
#include "platform/base/Result.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"

namespace tessaline {

struct SavedLook {
    std::string id;  // canonical UUID text
    std::string name;
    double created = 0;  // seconds since 1 January 2001 UTC
    std::string mode;
    std::string presetID;
    std::string musicPresetID;
    std::string todVariant;
    std::string shape;
    double speed = 1;
    double intensity = 1;
    std::vector<std::string> effects;  // sorted
    std::string pet;
    std::string decor;
    bool decorHugNotch = true;
    bool bannerOn = false;
    std::string bannerText;
    std::string bannerStyle;
    std::optional<bool> festive;

    // The model's state now, under `name`, with a new identifier and the date `now` (seconds
    // since 1970).
    static SavedLook capture(const BarModel& model, std::string name, double now);

    // Whether the model is in the state the look describes (an absent New Year mode is off).
    bool matches(const BarModel& model) const;
    // What the bar shows, the pet, the decoration and the New Year mode, joined by " · ".
    std::string summary() const;

    base::Dict toJson() const;
    // An error naming the key path for a missing or wrongly typed key (only "festive" may be
    // absent) or an identifier that is no UUID.
    static base::Result<SavedLook> fromJson(const base::Value& json, std::string path);

    friend bool operator==(const SavedLook&, const SavedLook&) = default;
};

class SavedLooks {
  public:
    static constexpr const char* key = "savedLooks";
    // The most looks kept; a save at this count does nothing.
    static constexpr std::size_t limit = 30;
    // Where a stored list that cannot be read is copied before anything can overwrite it.
    static constexpr const char* unreadableKey = "savedLooks.unreadable";

    // The instance over the standard user defaults, made on first use.
    static SavedLooks& shared();
    // Reads the stored list; a list that does not decode starts empty and is set aside.
    explicit SavedLooks(base::UserDefaults& defaults);

    const std::vector<SavedLook>& items() const { return items_.get(); }
    // Whether another look may be saved: fewer than `limit` are stored.
    bool canAdd() const { return items().size() < limit; }

    // "Набор N" with the smallest N from the count of looks + 1 that no look bears.
    std::string nextName() const;
    // Appends the model's state under the trimmed name (at most 40 characters; blank: the next
    // name), counts "look_save" and logs "looks: saved <count>". Nothing at the limit.
    void save(std::string_view name, const BarModel& model);
    // Captures the model again into the look, keeping its place, name, identifier and date.
    void update(std::string_view id, const BarModel& model);
    void rename(std::string_view id, std::string_view name);
    // Removes every look with the identifier; stores the list even when none had it.
    void remove(std::string_view id);
    // Writes the look into the model (unknown values leave the model's own), counts
    // "look_apply" and logs "looks: applied <summary>".
    void apply(const SavedLook& look, BarModel& model) const;
    // Writes the list to the user defaults; an unencodable list is not written.
    void store();

    // Tests: a fresh shared instance on next use.
    static void resetForTesting();

  private:
    void replace(std::vector<SavedLook> items);

    base::UserDefaults& defaults_;
    Tracked<std::vector<SavedLook>> items_;
};

}  // namespace tessaline
