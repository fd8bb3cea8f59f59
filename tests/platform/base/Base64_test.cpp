/*
 * Checks Base64 in its standard and URL alphabets, from text to code and back. A shared table
 * drives both directions, and separate tests cover lenient padding, refused input and binary round
 * trips. Decoders return an optional, so bad input shows up as an empty result, not as partial
 * bytes.
 */
#include "platform/base/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::Bytes;

// Copies the characters as raw bytes, so '\xfb' becomes 0xFB even where char is signed.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

struct Vector {
    const char* plain;
    const char* padded;
    const char* url;
};

// RFC 4648 test vectors, plus bytes that differ between the two alphabets.
const Vector kVectors[] = {
    {"", "", ""},
    {"f", "Zg==", "Zg"},
    {"fo", "Zm8=", "Zm8"},
    {"foo", "Zm9v", "Zm9v"},
    {"foob", "Zm9vYg==", "Zm9vYg"},
    {"fooba", "Zm9vYmE=", "Zm9vYmE"},
    {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    {"\xfb\xff\xbf", "+/+/", "-_-_"},
    {"\xff\xfe", "//4=", "__4"},
};

TEST(Base64, EncodesAndDecodesTheStandardVectorsInBothAlphabets) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.padded);
        // The explicit view selects the text overload, as base64Encode also accepts Bytes.
        EXPECT_EQ(base::base64Encode(std::string_view(v.plain)), v.padded);
        EXPECT_EQ(base::base64UrlEncode(v.plain), v.url);
        EXPECT_EQ(base::base64Decode(v.padded), bytesOf(v.plain));
        EXPECT_EQ(base::base64UrlDecode(v.url), bytesOf(v.plain));
    }
}

TEST(Base64, DecodeAcceptsMissingPaddingAndPaddedUrlText) {
    // The last group, "Yg", has two characters: 12 bits, enough for the one byte 'b'.
    EXPECT_EQ(base::base64Decode("Zm9vYg"), bytesOf("foob"));
    EXPECT_EQ(base::base64Decode("Zm9vYmE"), bytesOf("fooba"));
    EXPECT_EQ(base::base64UrlDecode("Zm9vYg=="), bytesOf("foob"));
}

TEST(Base64, RejectsCharactersOutsideTheAlphabetAndMalformedPadding) {
    // "Z" and "Zm9vY" end in a single character, whose 6 bits cannot fill a byte; the others have
    // a foreign character or padding of the wrong length or in the wrong place.
    const char* bad[] = {"Zm9v!", "Zm 9v", "Zm9v\n", "Z",    "Zm9vY",
                         "Zm=v",  "Zg=",   "Zg===",  "=Zg=", "Zm9vYg==Zg"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base::base64Decode(text).has_value());
    }
    // Each alphabet refuses the other's two special characters.
    EXPECT_FALSE(base::base64Decode("-_-_").has_value());
    EXPECT_FALSE(base::base64UrlDecode("+/+/").has_value());
}

TEST(Base64, RoundTripsEveryByteValue) {
    Bytes all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    // Lengths 0, 37, 74 and so on leave remainders 0, 1 and 2 in turn when divided by 3, so each
    // padding form occurs.
    for (std::size_t len = 0; len <= all.size(); len += 37) {
        const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(len));
        EXPECT_EQ(base::base64Decode(base::base64Encode(part)), part);
        // The size is passed explicitly because the data starts with a zero byte, which would end
        // a C string.
        const std::string_view chars(reinterpret_cast<const char*>(part.data()), part.size());
        const std::string url = base::base64UrlEncode(chars);
        EXPECT_EQ(url.find('='), std::string::npos);
        EXPECT_EQ(base::base64UrlDecode(url), part);
    }
}

}  // namespace
