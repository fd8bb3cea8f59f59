#include "platform/base/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using base::Array;
using base::Bytes;
using base::Date;
using base::Dict;
using base::Value;

Value sample() {
    return Dict{
        {"bool", Value(true)},
        {"int", Value(2)},
        {"text", Value("2")},
        {"real", Value(2.0)},
        {"negative", Value(std::int64_t{-9'000'000'000})},
        {"min", Value(std::numeric_limits<std::int64_t>::min())},
        {"max", Value(std::numeric_limits<std::int64_t>::max())},
        {"fraction", Value(-0.125)},
        {"russian", Value("Сцены и градиенты")},
        {"data", Value(Bytes{0, 1, 2, 0xff})},
        {"empty", Value(Bytes{})},
        {"date", Value(Date{1'750'000'000})},
        {"list", Value(Array{Value(1), Value("a"), Value(Array{}), Value(Dict{})})},
        {"nested", Value(Dict{{"z", Value(false)}, {"a", Value(3.5)}})},
    };
}

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    for (const auto& [key, item] : *value.dict()) keys.push_back(key);
    return keys;
}

TEST(PropertyList, BothFormatsRoundTripEveryTypeExactly) {
    const Value original = sample();
    for (const Bytes& bytes : {base::plist::toXml(original), base::plist::toBinary(original)}) {
        auto parsed = base::plist::parse(bytes);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(*parsed, original);
        // Types stay apart: the integer, the real and the text "2".
        const Dict& d = *parsed->dict();
        EXPECT_EQ(d.find("int")->type(), Value::Type::Integer);
        EXPECT_EQ(d.find("real")->type(), Value::Type::Real);
        EXPECT_EQ(d.find("text")->type(), Value::Type::String);
        EXPECT_EQ(d.find("bool")->type(), Value::Type::Bool);
    }
}

TEST(PropertyList, FormatIsDetectedFromTheBytes) {
    const Bytes xml = base::plist::toXml(sample());
    const Bytes binary = base::plist::toBinary(sample());
    EXPECT_EQ(std::string(xml.begin(), xml.begin() + 5), "<?xml");
    EXPECT_EQ(std::string(binary.begin(), binary.begin() + 8), "bplist00");
    auto fromText = base::plist::parse(std::string(xml.begin(), xml.end()));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(*fromText, sample());
}

TEST(PropertyList, DictionariesKeepInsertionOrderIncludingReplacedKeys) {
    Dict dict;
    std::vector<std::string> expected;
    // Enough keys that a hashed lookup inside the library would show in the order.
    for (int i = 0; i < 40; ++i) {
        std::string key = std::to_string((i * 17) % 41);
        key.insert(key.begin(), 'k');
        dict.set(key, Value(i));
        expected.push_back(key);
    }
    dict.set("k0", Value("replaced"));  // stays in its first place
    for (const Bytes& bytes : {base::plist::toXml(dict), base::plist::toBinary(dict)}) {
        auto parsed = base::plist::parse(bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(keysOf(*parsed), expected);
        EXPECT_EQ(parsed->dict()->find("k0")->asString(), "replaced");
    }
}

TEST(PropertyList, DatesKeepSubSecondsInBinaryAndWholeSecondsInXml) {
    // Dates either side of the format's 2001 epoch.
    for (double t : {1'750'000'000.25, 978'307'200.0, 978'307'195.75, 0.0, 1'000.5}) {
        SCOPED_TRACE(t);
        const Value value = Array{Value(Date{t})};
        auto binary = base::plist::parse(base::plist::toBinary(value));
        ASSERT_TRUE(binary);
        EXPECT_NEAR(binary->array()->at(0).asDate()->secondsSince1970, t, 1e-5);
        auto xml = base::plist::parse(base::plist::toXml(value));
        ASSERT_TRUE(xml);
        EXPECT_NEAR(xml->array()->at(0).asDate()->secondsSince1970, t, 1.0);
    }
}

TEST(PropertyList, NullsAreLeftOutBecauseTheFormatHasNone) {
    const Value value = Dict{{"a", Value()}, {"b", Value(Array{Value(), Value(1)})}};
    auto parsed = base::plist::parse(base::plist::toBinary(value));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Value(Dict{{"b", Value(Array{Value(1)})}}));
    auto root = base::plist::parse(base::plist::toXml(Value()));
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, Value(Dict{}));
}

TEST(PropertyList, DamagedInputIsAnErrorNeverACrash) {
    const Bytes binary = base::plist::toBinary(sample());
    for (std::size_t n = 0; n < binary.size(); ++n) {
        const Bytes cut(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(base::plist::parse(cut)) << "binary cut to " << n << " bytes";
    }
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Bytes noise(random() % 2000);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        if (round % 2 == 0 && noise.size() >= 8) std::copy_n("bplist00", 8, noise.begin());
        EXPECT_FALSE(base::plist::parse(noise)) << "noise round " << round;
    }
    EXPECT_FALSE(base::plist::parse(std::string("<plist><dict><key>a</key>")));
    EXPECT_FALSE(base::plist::parse(std::string()));
}

}  // namespace
