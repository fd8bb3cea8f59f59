/*
 * Checks the path from text to Json to Value and back. parseJson turns text into a Json or an
 * empty optional, fromJson builds a Value from it and can fail on deep nesting, and toJson leads
 * back. The tests follow what has to survive these steps, such as key order and the difference
 * between integers and reals, and what does not, such as bytes and dates, which return as text and
 * numbers.
 */
#include "platform/base/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/base/Base64.h"
#include "tests/support/DeepInputs.h"

namespace {

using base::Array;
using base::Dict;
using base::Json;
using base::Value;

TEST(Json, ParseReturnsNothingOnBrokenTextInsteadOfThrowing) {
    // Not only cut-off text: one row has a brace too many after a complete object, one a byte that
    // is not UTF-8, and one a number with a leading zero, which JSON forbids.
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\"\xff\"", "01"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base::parseJson(text).has_value());
    }
    auto ok = base::parseJson(R"({"b": 1, "a": [true, null, 2.5, "x"]})");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)["a"][2].get<double>(), 2.5);
}

TEST(Json, ObjectsKeepTheirKeyOrder) {
    auto json = base::parseJson(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->dump(), R"({"zeta":1,"alpha":2,"mid":3})");
    const Value value = base::fromJson(*json).value();
    // The keys are neither in alphabetical order nor in its reverse, so a sorting container on
    // either side would show up here.
    std::vector<std::string> keys;
    for (const auto& [key, item] : *value.dict()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(base::toJson(value).dump(), json->dump());
}

TEST(Json, NumbersKeepIntegerAndRealApart) {
    // 2 and 2.0 are equal as numbers but must keep different types, since a reader may accept only
    // the first for an integer field.
    auto json = base::parseJson(R"([2, 2.0, "2", true, -7, 18446744073709551615])");
    ASSERT_TRUE(json);
    const Value value = base::fromJson(*json).value();
    const Array& a = *value.array();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].type(), Value::Type::Integer);
    EXPECT_EQ(a[1].type(), Value::Type::Real);
    EXPECT_EQ(a[2].type(), Value::Type::String);
    EXPECT_EQ(a[3].type(), Value::Type::Bool);
    EXPECT_EQ(a[4].asInteger(), -7);
    // Too large for a signed integer: kept as a double rather than wrapped.
    EXPECT_EQ(a[5].type(), Value::Type::Real);
    // Tells the outcomes apart: wrapped into a signed integer the number would be -1, clamped it
    // would be about 9.2e18, and only the double, about 1.8e19, is above the bound.
    EXPECT_GT(*a[5].asReal(), 1e19);
}

TEST(Json, ValuesWithoutAJsonTypeGoOutAsTextAndNumbers) {
    // The bytes fb ff 00 split into the six-bit groups 62, 63, 60 and 0, which gives "+/8A". They
    // are chosen to produce both + and /, the two characters in which the standard and URL-safe
    // alphabets differ.
    const Value value = Dict{{"data", Value(base::Bytes{0xfb, 0xff, 0x00})},
                             {"date", Value(base::Date{1'700'000'000.5})},
                             {"nested", Value(Array{Value(1), Value("x")})},
                             {"none", Value()}};
    const Json json = base::toJson(value);
    EXPECT_EQ(json["data"], "+/8A");
    EXPECT_EQ(json["date"].get<double>(), 1'700'000'000.5);
    EXPECT_EQ(json["nested"].dump(), R"([1,"x"])");
    EXPECT_TRUE(json["none"].is_null());

    // The way back is not symmetric: JSON carries no mark for bytes or dates, so they return as a
    // string and a real, and whoever reads them has to know the field's meaning.
    const Value back = base::fromJson(json).value();
    EXPECT_EQ(back.dict()->find("data")->asString(), "+/8A");
    EXPECT_EQ(back.dict()->find("date")->asReal(), 1'700'000'000.5);
    EXPECT_EQ(*back.dict()->find("nested"), Value(Array{Value(1), Value("x")}));
    EXPECT_TRUE(back.dict()->find("none")->isNull());
}

TEST(Json, NestingIsReadUpToTheLimitAndRefusedBeyondIt) {
    const int deepest = base::kMaxValueDepth + 1;  // the root and 512 levels below it
    for (int levels : {deepest, deepest + 1, 20'000}) {
        SCOPED_TRACE(levels);
        const base::Bytes text = hostile::deepJson(levels);
        auto json = base::parseJson(
            std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        // Parsing succeeds even at 20,000 levels. The limit belongs to fromJson, which reports it
        // as an error instead of recursing on.
        ASSERT_TRUE(json);
        auto value = base::fromJson(*json);
        if (levels == deepest) {
            ASSERT_TRUE(value) << value.error();
            continue;
        }
        ASSERT_FALSE(value);
        EXPECT_EQ(value.error(), "JSON nested too deeply");
    }
}

}  // namespace
