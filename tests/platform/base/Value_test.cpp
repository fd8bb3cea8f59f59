/*
 * Checks that a Value keeps the type it was built with, so that 2, 2.0, "2" and true stay apart in
 * comparisons, accessors and nested containers, and that a Dict keeps insertion order while it
 * finds entries by key. A table of distinct values feeds a comparison of all pairs. The Dict tests
 * rely on Value equality to check entries, and the largest one keeps the expected order in a plain
 * vector as an independent record.
 */
#include "platform/base/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using base::Array;
using base::Bytes;
using base::Date;
using base::Dict;
using base::Value;

// The name labels a failure message, since several rows hold values that look alike when printed.
struct ValueCase {
    const char* name;
    Value value;
    Value::Type type;
};

// No two rows may be equal, because the test below compares each with all the others. The near
// misses matter most: null, false, 0 and the empty containers.
std::vector<ValueCase> distinctValues() {
    return {
        {"null", Value(), Value::Type::Null},
        {"true", Value(true), Value::Type::Bool},
        {"false", Value(false), Value::Type::Bool},
        {"integer 2", Value(2), Value::Type::Integer},
        {"integer 1", Value(1), Value::Type::Integer},
        {"integer 0", Value(0), Value::Type::Integer},
        {"real 2.0", Value(2.0), Value::Type::Real},
        {"text 2", Value("2"), Value::Type::String},
        {"empty text", Value(""), Value::Type::String},
        {"data 2", Value(Bytes{2}), Value::Type::Data},
        {"date 2", Value(Date{2}), Value::Type::Date},
        {"array [2]", Value(Array{2}), Value::Type::Array},
        {"empty array", Value(Array{}), Value::Type::Array},
        {"dict", Value(Dict{{"2", 2}}), Value::Type::Dict},
        {"empty dict", Value(Dict{}), Value::Type::Dict},
    };
}

TEST(Value, TypesStayDistinct) {
    auto cases = distinctValues();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value.type(), cases[i].type) << cases[i].name;
        // Runs over the full square, so each unequal pair is compared in both directions and each
        // row once with itself.
        for (std::size_t j = 0; j < cases.size(); ++j) {
            if (i == j)
                EXPECT_EQ(cases[i].value, cases[j].value) << cases[i].name;
            else
                EXPECT_NE(cases[i].value, cases[j].value)
                    << cases[i].name << " vs " << cases[j].name;
        }
    }
}

TEST(Value, AccessorsAnswerOnlyForTheirOwnType) {
    Value integer(2), real(2.0), text("2"), flag(true);
    EXPECT_EQ(integer.asInteger(), 2);
    EXPECT_FALSE(integer.asReal());
    EXPECT_FALSE(integer.asString());
    EXPECT_FALSE(integer.asBool());
    EXPECT_EQ(real.asReal(), 2.0);
    EXPECT_FALSE(real.asInteger());
    EXPECT_EQ(text.asString(), "2");
    EXPECT_FALSE(text.asInteger());
    EXPECT_FALSE(text.asNumber());
    EXPECT_EQ(flag.asBool(), true);
    EXPECT_FALSE(flag.asInteger());
    EXPECT_FALSE(flag.asNumber());
    // An integer widens to a number but does not answer asReal, and a bool or a text gives no
    // number at all.
    EXPECT_EQ(integer.asNumber(), 2.0);
    EXPECT_EQ(real.asNumber(), 2.0);
    // The operand must be 64 bits wide, as shifting a 32-bit int by 53 is undefined. The result
    // does not fit in 32 bits, so a narrower store would show.
    EXPECT_EQ(Value(std::int64_t{1} << 53).asInteger(), std::int64_t{1} << 53);
    EXPECT_EQ(Value(Date{12.5}).asDate(), Date{12.5});
    // The pointer leads into a temporary, which lives until the end of this full expression.
    EXPECT_EQ(*Value(Bytes{1, 2}).data(), (Bytes{1, 2}));
    EXPECT_EQ(Value(std::string_view("sv")).asString(), "sv");
    EXPECT_EQ(Value(1).array(), nullptr);
    EXPECT_EQ(Value(1).dict(), nullptr);
}

TEST(Value, NestedValuesCompareByContent) {
    // Built separately from `b`, so equality has to come from comparing content through all
    // levels.
    Value a(Array{1, "x", Dict{{"k", Array{2.5, true}}}});
    Value b(Array{1, "x", Dict{{"k", Array{2.5, true}}}});
    Value c(Array{1, "x", Dict{{"k", Array{2.5, 1}}}});  // 1 is not true
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    ASSERT_NE(a.array(), nullptr);
    EXPECT_EQ(a.array()->size(), 3u);
    EXPECT_EQ((*a.array())[2].dict()->find("k")->array()->at(1), Value(true));
}

TEST(Dict, KeepsInsertionOrderAndReplacesInPlace) {
    Dict d{{"zeta", 1}, {"alpha", 2}};
    d.set("mid", 3);
    d.set("zeta", "one");  // replaced where it stands
    std::vector<std::string> keys;
    for (const auto& [key, value] : d) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(*d.find("zeta"), Value("one"));
    EXPECT_EQ(d.size(), 3u);

    // The result tells whether the key was there, so the second erase of the same key gives false.
    EXPECT_TRUE(d.erase("alpha"));
    EXPECT_FALSE(d.erase("alpha"));
    EXPECT_FALSE(d.contains("alpha"));
    EXPECT_EQ(d.find("missing"), nullptr);
    keys.clear();
    for (const auto& [key, value] : d) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "mid"}));

    // A repeated key in the initial list keeps one entry, the last value.
    Dict twice{{"k", 1}, {"k", 2}};
    EXPECT_EQ(twice.size(), 1u);
    EXPECT_EQ(*twice.find("k"), Value(2));
}

TEST(Dict, EqualityIsByKeysAndValuesNotOrder) {
    Dict a{{"x", 1}, {"y", 2}};
    Dict b{{"y", 2}, {"x", 1}};
    Dict c{{"x", 1}, {"y", "2"}};
    // Compared from both sides below, so that a check walking the keys of one operand alone would
    // not pass.
    Dict d{{"x", 1}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_NE(d, a);
}

// Across the size where the hash index takes over, and after erasing in the middle (which
// renumbers the index), every key is found with its own value and the order stays as set.
TEST(Dict, LargeDictionariesFindEveryKeyAndKeepOrderThroughErasesAndCopies) {
    const int n = 3 * static_cast<int>(Dict::kIndexedSize);
    Dict d;
    std::vector<std::string> order;
    for (int i = 0; i < n; ++i) {
        // Steps of 7 give keys out of numeric order (k0, k7, k14, k21) and distinct as long as n
        // is not a multiple of 7. Each value is its insertion number.
        const std::string key = "k" + std::to_string((i * 7) % n);
        d.set(key, i);
        order.push_back(key);
    }
    d.set(order[3], "replaced");
    // Positions run from high to low, so an erase does not shift those still to come. Erasing 5
    // and 0 drops k0 and leaves k21, once at position 3, at position 2.
    for (int erased : {n - 1, 20, 5, 0}) {
        ASSERT_TRUE(d.erase(order[static_cast<std::size_t>(erased)]));
        order.erase(order.begin() + erased);
    }
    d.set("k-new", -1);
    order.push_back("k-new");
    // Both elements are copies, the second a copy of a copy, so each must find keys in its own
    // entries.
    for (const Dict& copy : {d, Dict(d)}) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : copy) {
            keys.push_back(key);
            ASSERT_NE(copy.find(key), nullptr) << key;
            EXPECT_EQ(*copy.find(key), value) << key;
        }
        EXPECT_EQ(keys, order);
        // Compares addresses: find must return the entry stored in this copy, not one in the
        // dictionary it came from.
        EXPECT_EQ(copy.find(order[2]), &(copy.begin() + 2)->second);
        EXPECT_FALSE(copy.contains("k0"));
        EXPECT_EQ(*copy.find("k21"), Value("replaced"));
    }
    // Shrinking below the index size keeps lookups right.
    while (d.size() > 2) d.erase(d.begin()->first);
    // Erasing from the front leaves the last two entries, while `order` still lists all keys; its
    // second to last is therefore the first one left.
    EXPECT_EQ(d.find(order[order.size() - 2])->asInteger(), d.begin()->second.asInteger());
    EXPECT_EQ(d.find("k-new")->asInteger(), -1);
}

TEST(Dict, FindGivesWritableEntries) {
    Dict d{{"n", 1}};
    *d.find("n") = Value(5);
    // A second lookup shows that the assignment reached the stored entry and not a copy of it.
    EXPECT_EQ(*d.find("n"), Value(5));
}

}  // namespace
