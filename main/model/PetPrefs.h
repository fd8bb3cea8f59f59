// PetPrefs: how the pet behaves, as the user tuned it. The settings model stores it under
// "petPrefs" as JSON; the stage and the pet's brain read it. Reading is tolerant of missing keys
// and nulls (they keep their defaults) but not of a value of the wrong type, which fails the
// whole record with an error naming the key ("petPrefs.cursor: expected true or false").
#pragma once

#include <optional>

#include "platform/base/Result.h"
#include "platform/base/Value.h"

namespace tessaline {

struct PetPrefs {
    // Rate factor of the pet's own adventures: 0 never, 0.5, 1, 2.
    double events = 1.0;
    bool cursor = true;
    bool notifications = true;
    bool music = true;
    bool sleep = true;
    bool system = true;
    bool grab = true;
    bool emotes = true;
    bool mainScreenOnly = false;
    double size = 1.0;
    int ducklings = 3;

    // The JSON object with one key per field, in field order.
    base::Dict toJson() const;
    // An error when a present key holds a value of the wrong type or `json` is not an object.
    static base::Result<PetPrefs> fromJson(const base::Value& json);

    // The stored form: the compact JSON text as bytes. None when a number cannot be written
    // (JSON has no infinity or NaN).
    std::optional<base::Bytes> encode() const;
    static base::Result<PetPrefs> decode(const base::Bytes& data);

    friend bool operator==(const PetPrefs&, const PetPrefs&) = default;
};

}  // namespace tessaline
