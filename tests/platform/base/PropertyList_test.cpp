/*
 * Checks that property lists survive a trip through XML and binary bytes, and that malformed ones
 * are refused with a telling error. Some tests build a Value, write it with toXml or toBinary,
 * read it back with parse, which tells the format from the bytes, and compare the two. The others
 * hand parse cuts, noise, deep nesting, looping references and odd keys or texts, built by hand or
 * by the hostile helpers. The tests share the sample() value and keysOf(), but no state.
 */
#include "platform/base/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/base/BinaryPropertyList.h"
#include "tests/support/DeepInputs.h"

namespace {

using base::Array;
using base::Bytes;
using base::Date;
using base::Dict;
using base::Value;

// Covers the kinds of value other than null, chosen so that both formats can return them exactly:
// the date is a whole second, which XML can hold, and -0.125 is exact in binary floating point.
// Fifteen entries are just too many for the four-bit count in a binary marker, so the longer count
// form is used too.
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
        {"beyond the basic plane", Value("ёлка 🎄 𝄞")},
        {"data", Value(Bytes{0, 1, 2, 0xff})},
        {"empty", Value(Bytes{})},
        {"date", Value(Date{1'750'000'000})},
        {"list", Value(Array{Value(1), Value("a"), Value(Array{}), Value(Dict{})})},
        {"nested", Value(Dict{{"z", Value(false)}, {"a", Value(3.5)}})},
    };
}

std::vector<std::string> keysOf(const Value& value) {
    std::vector<std::string> keys;
    // The value must be a dictionary, since dict() is dereferenced unchecked. The keys come out in
    // the dictionary's own iteration order, not sorted.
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
        // 41 is prime, so the forty remainders all differ and come in a scattered order: i = 0, 1,
        // 2, 3 give k0, k17, k34, k10. No set() in this loop replaces an earlier key.
        std::string key = std::to_string((i * 17) % 41);
        key.insert(key.begin(), 'k');
        dict.set(key, Value(i));
        expected.push_back(key);
    }
    // expected gains no entry here: a second k0, or k0 moved to the end, would make the comparison
    // below fail.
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
        // Binary dates are doubles counted from 2001, so 978'307'195.75 is stored as -4.25 and
        // converted back. Doubles near 1.75e9 lie about 2.4e-7 apart, well inside the 1e-5
        // allowed.
        EXPECT_NEAR(binary->array()->at(0).asDate()->secondsSince1970, t, 1e-5);
        auto xml = base::plist::parse(base::plist::toXml(value));
        ASSERT_TRUE(xml);
        // XML loses the fraction; one second of tolerance accepts rounding down as well as to the
        // nearest.
        EXPECT_NEAR(xml->array()->at(0).asDate()->secondsSince1970, t, 1.0);
    }
}

TEST(PropertyList, NullsAreLeftOutBecauseTheFormatHasNone) {
    const Value value = Dict{{"a", Value()}, {"b", Value(Array{Value(), Value(1)})}};
    auto parsed = base::plist::parse(base::plist::toBinary(value));
    ASSERT_TRUE(parsed);
    // The null in the array is dropped, not kept as a gap, so 1 moves from index 1 to index 0.
    EXPECT_EQ(*parsed, Value(Dict{{"b", Value(Array{Value(1)})}}));
    auto root = base::plist::parse(base::plist::toXml(Value()));
    ASSERT_TRUE(root);
    EXPECT_EQ(*root, Value(Dict{}));
}

TEST(PropertyList, DamagedInputIsAnErrorNeverACrash) {
    const Bytes binary = base::plist::toBinary(sample());
    // Every proper prefix, from no bytes to all but the last. A binary list ends in a 32-byte
    // trailer that leads to everything else, and each cut removes at least part of it.
    for (std::size_t n = 0; n < binary.size(); ++n) {
        const Bytes cut(binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(base::plist::parse(cut)) << "binary cut to " << n << " bytes";
    }
    // The standard fixes the output of mt19937, so seed 7 gives the same noise everywhere; the
    // results of a distribution would depend on the library.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Bytes noise(random() % 2000);
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        // Even rounds get the binary signature, so the noise passes format detection and reaches
        // the binary reader. The size test keeps the copy inside the buffer, which can be empty.
        if (round % 2 == 0 && noise.size() >= 8) std::copy_n("bplist00", 8, noise.begin());
        EXPECT_FALSE(base::plist::parse(noise)) << "noise round " << round;
    }
    EXPECT_FALSE(base::plist::parse(std::string("<plist><dict><key>a</key>")));
    EXPECT_FALSE(base::plist::parse(std::string()));
}

TEST(PropertyList, NestingIsReadUpToTheLimitAndRefusedBeyondIt) {
    const int deepest = base::kMaxValueDepth + 1;  // the root and 512 levels below it
    const struct {
        const char* name;
        Bytes (*make)(int);
    } formats[] = {
        {"binary", hostile::deepBinaryPlist},
        {"XML", hostile::deepXmlPlist},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        auto within = base::plist::parse(format.make(deepest));
        ASSERT_TRUE(within) << within.error();
        int levels = 0;
        // Follows the first element of each array and counts the arrays, the empty innermost one
        // included: [[[]]] gives 3.
        for (const Value* v = &*within; v && v->array(); ++levels)
            v = v->array()->empty() ? nullptr : &v->array()->front();
        EXPECT_EQ(levels, deepest);
        auto beyond = base::plist::parse(format.make(deepest + 1));
        ASSERT_FALSE(beyond);
        EXPECT_NE(beyond.error().find("nested too deeply"), std::string::npos) << beyond.error();
    }
}

TEST(PropertyList, BinaryReferencesThatLoopOrMultiplyAreRefused) {
    using hostile::PlistObject;
    // An array holding itself never ends.
    auto loop = base::plist::parse(hostile::binaryPlist({{.head = {0xA1}, .refs = {0}}}));
    // 0xA1 marks an array of one element, and its reference 0 is the array itself. The depth limit
    // ends the descent, hence the same message as for plain deep nesting.
    ASSERT_FALSE(loop);
    EXPECT_NE(loop.error().find("nested too deeply"), std::string::npos) << loop.error();
    // Forty arrays, each holding the next one twice: a few hundred bytes that would read as
    // 2^40 values.
    std::vector<PlistObject> doubling;
    // Array i names object i + 1 twice, and object 40, a plain true, ends the chain. Some forty
    // levels are far below the depth limit, so a bound on the total size has to stop it.
    for (std::uint32_t i = 0; i < 40; ++i)
        doubling.push_back({.head = {0xA2}, .refs = {i + 1, i + 1}});
    doubling.push_back({.head = {0x09}, .refs = {}});
    auto expanded = base::plist::parse(hostile::binaryPlist(doubling));
    ASSERT_FALSE(expanded);
    EXPECT_NE(expanded.error().find("too large"), std::string::npos) << expanded.error();
    // 200 dictionaries, each announcing 65,535 entries over the same bytes (one-byte
    // references), the first key of each being the next one: each would reserve room for all
    // its entries before reading a key.
    const std::string signature = "bplist00";
    Bytes overlapping(signature.begin(), signature.end());
    std::vector<std::uint32_t> offsets;
    for (std::uint8_t k = 0; k < 200; ++k) {
        offsets.push_back(static_cast<std::uint32_t>(overlapping.size()));
        // 0xDF says that the count follows, and 0x11 FF FF is that count, 65,535, as a two-byte
        // integer. The fifth byte is the first key's reference. At five bytes each, the
        // dictionaries start at 8, 13, 18 and so on, and the true after them lies at 1008.
        overlapping.insert(overlapping.end(), {0xDF, 0x11, 0xFF, 0xFF, std::uint8_t(k + 1)});
    }
    offsets.push_back(static_cast<std::uint32_t>(overlapping.size()));
    overlapping.push_back(0x09);
    // Room for 65,535 key and 65,535 value references of one byte, so the announced counts fit
    // inside the data even for the last dictionary and a plain bounds check would not refuse them.
    overlapping.resize(overlapping.size() + 2 * 65'535, 0);
    const auto table = static_cast<std::uint32_t>(overlapping.size());
    for (std::uint32_t offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            overlapping.push_back(static_cast<std::uint8_t>(offset >> shift));
    // Big-endian fields: four-byte offsets and one-byte references, 201 objects (the 200
    // dictionaries and the true), root object 0, and in the last four bytes the position of the
    // offset table, 132,079.
    const std::uint8_t trailer[32] = {0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0, 201,
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      std::uint8_t(table >> 24), std::uint8_t(table >> 16),
                                      std::uint8_t(table >> 8), std::uint8_t(table)};
    overlapping.insert(overlapping.end(), std::begin(trailer), std::end(trailer));
    auto reserved = base::plist::parse(overlapping);
    ASSERT_FALSE(reserved);
    EXPECT_NE(reserved.error().find("too large"), std::string::npos) << reserved.error();
}

TEST(PropertyList, BinaryDictionaryKeysMustBeTextWithoutU0000) {
    using hostile::PlistObject;
    // {key: true}: the key is object 1, true is object 2.
    const auto withKey = [](std::vector<std::uint8_t> key) {
        // Object 0 is a one-entry dictionary; its references list the key first, then the value.
        return hostile::binaryPlist({{.head = {0xD1}, .refs = {1, 2}},
                                     {.head = std::move(key), .refs = {}},
                                     {.head = {0x09}, .refs = {}}});
    };
    // The low four bits of a text marker count characters, not bytes: 0x62 announces two UTF-16
    // units, 0451 and 043B, in four bytes. 0x10 7 is the integer 7. A null error means the key is
    // accepted.
    const struct {
        const char* name;
        std::vector<std::uint8_t> key;
        const char* error;
    } cases[] = {
        {"ASCII key", {0x52, 'o', 'k'}, nullptr},
        {"UTF-16 key", {0x62, 0x04, 0x51, 0x04, 0x3B}, nullptr},
        {"ASCII key holding U+0000", {0x53, 'a', 0, 'b'}, "U+0000"},
        {"UTF-16 key holding U+0000", {0x62, 0, 'a', 0, 0}, "U+0000"},
        {"integer key", {0x10, 7}, "not text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = base::plist::parse(withKey(c.key));
        if (!c.error) {
            ASSERT_TRUE(parsed) << parsed.error();
            EXPECT_EQ(parsed->dict()->size(), 1u);
            continue;
        }
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
    }
}

TEST(PropertyList, TextsThatAreNotUtf8ReadAsReplacementCharactersAndWriteBackTheSame) {
    const struct {
        const char* name;
        // Literals such as "a\x80" "b" are split because a hex escape takes in every hex digit
        // after it, and b is one.
        std::string bytes;
        // Each unreadable byte gives its own U+FFFD: the cut check mark E2 9C gives two, not one.
        std::string reads;
    } cases[] = {
        {"plain text stays", "Набор 1 ✓ 🐈", "Набор 1 ✓ 🐈"},
        {"a stray continuation byte", "a\x80" "b", "a\uFFFD" "b"},
        {"a cut sequence at the end", "ok\xE2\x9C", "ok\uFFFD\uFFFD"},
        {"an overlong slash", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"a surrogate written as UTF-8", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"Latin-1 in an ASCII-marked text", "caf\xE9", "caf\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base::plist::validUtf8(c.bytes), c.reads);
        // In a binary list: as an ASCII-marked text (one byte per character, as written by
        // older writers) and as a key.
        const auto size = static_cast<std::uint8_t>(c.bytes.size());
        // From fifteen bytes on, the count no longer fits the marker and follows as an integer;
        // the plain text case, at 21 bytes, takes this branch.
        std::vector<std::uint8_t> text = size < 15 ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x50 | size)}
                                                   : std::vector<std::uint8_t>{0x5F, 0x10, size};
        text.insert(text.end(), c.bytes.begin(), c.bytes.end());
        // One text object serves as both key and value, so both ways of reading it must give the
        // same repaired text.
        auto binary = base::plist::parse(hostile::binaryPlist(
            {{.head = {0xD1}, .refs = {1, 1}}, {.head = text, .refs = {}}}));
        ASSERT_TRUE(binary) << binary.error();
        ASSERT_EQ(binary->dict()->size(), 1u);
        EXPECT_EQ(binary->dict()->begin()->first, c.reads);
        EXPECT_EQ(binary->dict()->begin()->second, Value(c.reads));
        // In an XML list, whose reader takes any bytes.
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                                "<string>" + c.bytes + "</string></plist>";
        auto parsed = base::plist::parse(xml);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(*parsed, Value(c.reads));
        // What reads writes back and reads again the same.
        const Bytes written = base::plist::toBinary(*binary);
        // If parse failed, valueOr would give an empty Value, which cannot equal the one-entry
        // dictionary.
        EXPECT_EQ(base::plist::parse(written).valueOr({}), *binary);
    }
}

}  // namespace
