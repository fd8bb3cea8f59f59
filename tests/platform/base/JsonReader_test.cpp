// The typed JSON reader: fields with defaults, required fields, the strict and lenient rules,
// integers that must fit their field, lists of fixed length, and errors that name the key path.
#include "platform/base/JsonReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using base::JsonReader;
using base::JsonRules;
using base::Value;

// Parses text that a test expects to be valid. On bad JSON it records a failure and goes on with a
// null value, so the caller needs no check of its own.
Value json(const std::string& text) {
    auto value = base::readJson(text);
    EXPECT_TRUE(value.ok()) << text << ": " << value.error();
    return value.valueOr(Value());
}

// One field for each kind the reader handles: real, bool, text, bounded integer, fixed list and
// open list. The initial values serve as the defaults that a missing or wrong field must leave in
// place.
struct Clip {
    double fps = 12;
    bool loop = true;
    std::string name = "idle";
    std::uint16_t frames = 1;
    std::array<double, 2> anchor{0.5, 1};
    std::vector<std::string> tags;
};

// Reads a clip the way a manifest reader would: "name" required, the rest optional.
base::Status readClip(const Value& value, Clip& clip, JsonRules rules = {}) {
    // The last argument is the path of the value itself and is put before each key, which gives
    // errors such as "clips.walk.fps: expected a number".
    JsonReader r(value, rules, "clips.walk");
    // The result of each call is ignored on purpose: the reader remembers the first error and
    // status() returns it at the end. The order therefore matters, since a bad name is reported
    // ahead of a bad fps.
    r.require("name", clip.name);
    r.read("fps", clip.fps);
    r.read("loop", clip.loop);
    r.read("frames", clip.frames);
    r.read("anchor", clip.anchor);
    r.read("tags", clip.tags);
    return r.status();
}

TEST(JsonReader, MissingOptionalFieldsKeepTheirDefaultsAndPresentOnesAreRead) {
    Clip clip;
    ASSERT_TRUE(readClip(json(R"({"name": "walk"})"), clip).ok());
    EXPECT_EQ(clip.name, "walk");
    EXPECT_EQ(clip.fps, 12);
    EXPECT_TRUE(clip.loop);
    EXPECT_EQ(clip.anchor, (std::array<double, 2>{0.5, 1}));

    // Reads into the same clip again, so each new value has to replace the one from the first
    // read. 65535 is the largest number frames can hold, and the key "unknown" is passed over
    // without an error.
    ASSERT_TRUE(readClip(json(R"({"name": "run", "fps": 24, "loop": false, "frames": 65535,
        "anchor": [0, 0.25], "tags": ["a", "b"], "unknown": {}})"),
                         clip)
                    .ok());
    EXPECT_EQ(clip.fps, 24);
    EXPECT_FALSE(clip.loop);
    EXPECT_EQ(clip.frames, 65535);
    EXPECT_EQ(clip.anchor, (std::array<double, 2>{0, 0.25}));
    EXPECT_EQ(clip.tags, (std::vector<std::string>{"a", "b"}));
}

TEST(JsonReader, EachWrongValueGivesAnErrorNamingItsKeyPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Under the strict rules null is a wrong value rather than a missing one, 1 is no bool, and
    // 2.0 is no whole number because it is written as a real. A list of the wrong length is
    // reported under its own key, a bad element under its index: [1, "x"] fails at anchor[1]. When
    // the value is not an object at all, the path stops at clips.walk.
    const Case cases[] = {
        {R"({"name": "w", "fps": "fast"})", "clips.walk.fps: expected a number"},
        {R"({"fps": 3})", "clips.walk.name: missing (expected a text)"},
        {R"({"name": 7})", "clips.walk.name: expected a text"},
        {R"({"name": "w", "loop": 1})", "clips.walk.loop: expected true or false"},
        {R"({"name": "w", "fps": null})", "clips.walk.fps: expected a number"},
        {R"({"name": "w", "frames": 65536})",
         "clips.walk.frames: expected a whole number from 0 to 65535"},
        {R"({"name": "w", "frames": -1})",
         "clips.walk.frames: expected a whole number from 0 to 65535"},
        {R"({"name": "w", "frames": 1e10})",
         "clips.walk.frames: expected a whole number from 0 to 65535"},
        {R"({"name": "w", "frames": 2.0})",
         "clips.walk.frames: expected a whole number from 0 to 65535"},
        {R"({"name": "w", "anchor": [1]})", "clips.walk.anchor: expected a list of 2 numbers"},
        {R"({"name": "w", "anchor": [1, 2, 3]})",
         "clips.walk.anchor: expected a list of 2 numbers"},
        {R"({"name": "w", "anchor": [1, "x"]})", "clips.walk.anchor[1]: expected a number"},
        {R"({"name": "w", "tags": "a"})", "clips.walk.tags: expected a list of texts"},
        {R"({"name": "w", "tags": ["a", 2]})", "clips.walk.tags[1]: expected a text"},
        {R"([1])", "clips.walk: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, so no value from an earlier row can carry over.
        Clip clip;
        auto status = readClip(json(c.text), clip);
        EXPECT_EQ(status.error(), c.error);
    }
}

TEST(JsonReader, OnlyTheFirstErrorIsKeptAndAWrongValueLeavesTheDefault) {
    Clip clip;
    auto status = readClip(json(R"({"name": 1, "fps": "x", "loop": false})"), clip);
    // Both name and fps are wrong; name is reported because readClip asks for it first.
    EXPECT_EQ(status.error(), "clips.walk.name: expected a text");
    EXPECT_EQ(clip.fps, 12);
    EXPECT_FALSE(clip.loop);  // later good fields are still read
}

TEST(JsonReader, LenientRulesTakeNullWholeRealsAndZeroOrOne) {
    struct Case {
        const char* text;
        JsonRules rules;
        bool ok;
    };
    // Switches on one rule only, to show that the rules are independent: null passes, while 3.0
    // for an integer and 0 for a bool are still refused.
    const JsonRules nullOnly{.nullIsAbsent = true};
    // Lenient does not mean rounding or clamping. 3.0 is accepted as 3, but 3.5 is refused, as is
    // 1e10, which is whole yet too large for frames. For a bool only 0 and 1 pass. A null counts
    // as absent, which is harmless for fps but an error for the required name.
    const Case cases[] = {
        {R"({"name": "w", "fps": null})", JsonRules::lenient(), true},
        {R"({"name": "w", "fps": null})", nullOnly, true},
        {R"({"name": null})", JsonRules::lenient(), false},  // required: null is missing
        {R"({"name": "w", "frames": 3.0})", JsonRules::lenient(), true},
        {R"({"name": "w", "frames": 3.0})", nullOnly, false},
        {R"({"name": "w", "frames": 3.5})", JsonRules::lenient(), false},
        {R"({"name": "w", "frames": 1e10})", JsonRules::lenient(), false},
        {R"({"name": "w", "loop": 0})", JsonRules::lenient(), true},
        {R"({"name": "w", "loop": 2})", JsonRules::lenient(), false},
        {R"({"name": "w", "loop": 0})", nullOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Clip clip;
        EXPECT_EQ(readClip(json(c.text), clip, c.rules).ok(), c.ok);
    }
    // The table checks only whether reading succeeds; here the converted values are checked as
    // well: 3.0 arrives as 3 and 0 as false.
    Clip clip;
    ASSERT_TRUE(
        readClip(json(R"({"name": "w", "frames": 3.0, "loop": 0})"), clip, JsonRules::lenient())
            .ok());
    EXPECT_EQ(clip.frames, 3);
    EXPECT_FALSE(clip.loop);
}

TEST(JsonReader, IntegersMustFitTheFieldsOwnType) {
    struct Case {
        const char* text;
        std::function<bool(JsonReader&)> read;
        bool ok;
    };
    // Turns a value into a function that reads "n" into a field of that value's type. The lambda
    // keeps its own copy as the target, hence mutable, and std::function hides the type so that
    // rows with different integer types fit one table.
    const auto as = [](auto value) {
        return [value](JsonReader& r) mutable { return r.read("n", value); };
    };
    // Each limit is paired with the number just beyond it, such as 2147483647 and 2147483648. The
    // row with 18446744073709551615 fails even for an unsigned 64-bit field, whose largest value
    // it is: held as a double it rounds up to 2^64, one past the range.
    const Case cases[] = {
        {R"({"n": 2147483647})", as(std::int32_t{}), true},
        {R"({"n": 2147483648})", as(std::int32_t{}), false},
        {R"({"n": -2147483648})", as(std::int32_t{}), true},
        {R"({"n": -2147483649})", as(std::int32_t{}), false},
        {R"({"n": 4294967295})", as(std::uint32_t{}), true},
        {R"({"n": -1})", as(std::uint32_t{}), false},
        {R"({"n": 9223372036854775807})", as(std::int64_t{}), true},
        {R"({"n": 18446744073709551615})", as(std::int64_t{}), false},
        {R"({"n": 18446744073709551615})", as(std::uint64_t{}), false},
        {R"({"n": 1e99})", as(std::int64_t{}), false},
        {R"({"n": -1e99})", as(std::int64_t{}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value value = json(c.text);
        // Lenient, so that a whole number held as a real is allowed by kind. 1e99 then has to be
        // refused for its size, before any conversion to an integer, which C++ leaves undefined
        // for a value out of range.
        JsonReader r(value, JsonRules::lenient());
        EXPECT_EQ(c.read(r), c.ok);
        // The return value of read and the reader's own state must agree.
        EXPECT_EQ(r.ok(), c.ok) << r.status().error();
    }
}

TEST(JsonReader, NestedObjectsAndListsOfObjectsShareTheErrorAndExtendThePath) {
    const Value value = json(R"({"screens": [{"size": [1, 2]}, 5, {"size": [1, "x"]}],
        "os": {"major": "fifteen"}, "flat": 3})");
    JsonReader r(value);
    // Gives one child reader for each entry that is an object. The 5 is left out but recorded as
    // an error, and the good entries around it can still be used.
    auto screens = r.objects("screens");
    ASSERT_EQ(screens.size(), 2u);  // the entry that is not an object is left out
    EXPECT_EQ(r.status().error(), "screens[1]: expected an object");
    // The path keeps the position in the JSON list, not in the result: the second reader returned
    // stands for the third entry, so it is screens[2].
    EXPECT_EQ(screens[1].path(), "screens[2]");

    // A new reader over the same value, because the first one already holds an error and would
    // report no other.
    JsonReader third(value);
    auto os = third.object("os");
    ASSERT_TRUE(os);
    int major = 14;
    os->read("major", major);
    // The error arose in the child os but is read from its parent: child readers report into the
    // state they share with the reader they came from, so checking the outermost one is enough.
    EXPECT_EQ(third.status().error(),
              "os.major: expected a whole number from -2147483648 to "
              "2147483647");
    EXPECT_FALSE(third.object("flat"));
    EXPECT_FALSE(third.object("absent"));

    std::array<double, 2> size{};
    const Value badSize = json(R"({"screens": [{"size": [1, "x"]}]})");
    JsonReader fifth(badSize);
    // The child is a temporary that is gone after this line, yet its error remains in the parent.
    fifth.objects("screens")[0].read("size", size);
    EXPECT_EQ(fifth.status().error(), "screens[0].size[1]: expected a number");
    fifth.objects("screens")[0].fail("has no size");  // a later error does not replace it
    EXPECT_EQ(fifth.status().error(), "screens[0].size[1]: expected a number");
    const Value noSize = json(R"({"screens": [{}]})");
    JsonReader sixth(noSize);
    // fail() is for rules the reader can't know itself; it puts the child's path before the
    // caller's message.
    sixth.objects("screens")[0].fail("has no size");
    EXPECT_EQ(sixth.status().error(), "screens[0]: has no size");
}

TEST(JsonReader, ListsOfFixedLengthListsNameTheInnerElement) {
    // 4294967296 is 2^32, one more than a 32-bit unsigned field can hold. It is the second number
    // of the second pair, hence keys[1][1].
    const Value value = json(R"({"keys": [[1, 2], [3, 4294967296]]})");
    JsonReader r(value);
    std::vector<std::array<std::uint32_t, 2>> keys;
    EXPECT_FALSE(r.read("keys", keys));
    EXPECT_EQ(r.status().error(), "keys[1][1]: expected a whole number from 0 to 4294967295");
    // The first pair, [1, 2], was good and is still not stored: a list is taken whole or not at
    // all.
    EXPECT_TRUE(keys.empty());  // nothing is stored from a list that failed

    // Here the inner list has the wrong length, so the error stops at keys[0] and describes the
    // whole pair that was expected.
    const Value wrong = json(R"({"keys": [[1, 2, 3]]})");
    JsonReader wrongLength(wrong);
    wrongLength.read("keys", keys);
    EXPECT_EQ(wrongLength.status().error(),
              "keys[0]: expected a list of 2 whole numbers from 0 to 4294967295");
}

TEST(JsonReader, TextInAndOut) {
    EXPECT_EQ(base::readJson("{\"a\": ").error(), "not valid JSON");
    EXPECT_FALSE(base::readJson(""));
    auto value = base::readJson(R"({"b": 1, "a": [true, 2.5, "x", null]})");
    ASSERT_TRUE(value);
    // Key order survives the round trip: b stays before a, and nothing is sorted.
    EXPECT_EQ(base::writeJson(*value).valueOr(""), R"({"b":1,"a":[true,2.5,"x",null]})");
    // JSON has no way to write NaN, so writing returns an error instead of text another reader
    // would refuse.
    EXPECT_EQ(base::writeJson(Value(base::Array{Value(std::nan(""))})).error(),
              "a number is not finite");
    // The byte 0xff occurs nowhere in valid UTF-8.
    EXPECT_EQ(base::writeJson(Value(std::string("\xff"))).error(), "a text is not valid UTF-8");
}

TEST(JsonReader, GetReturnsTheFieldOrTheFallback) {
    const Value value = json(R"({"speed": 2, "name": 5})");
    JsonReader r(value);
    // The fallback's type decides what is read: with 1.0 the integer 2 comes back as the real 2.0.
    EXPECT_EQ(r.get("speed", 1.0), 2.0);
    EXPECT_EQ(r.get("absent", 1.0), 1.0);
    // A value of the wrong kind gives the fallback too, but unlike an absent key it also records
    // an error. As only the first error is kept, the status below shows that asking for "absent"
    // recorded none.
    EXPECT_EQ(r.get("name", std::string("x")), "x");
    EXPECT_EQ(r.status().error(), "name: expected a text");
    EXPECT_TRUE(r.has("speed"));
    EXPECT_FALSE(r.has("absent"));
}

}  // namespace
