// Deeply nested inputs for the readers' depth limits, made on the spot: `levels` arrays, each
// holding the next, the innermost empty. Header-only for the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

namespace hostile {

inline base::Bytes deepJson(int levels) {
    base::Bytes out(static_cast<std::size_t>(levels), '[');
    out.insert(out.end(), static_cast<std::size_t>(levels), ']');
    return out;
}

inline base::Bytes deepXmlPlist(int levels) {
    const auto add = [](base::Bytes& out, std::string_view text) {
        out.insert(out.end(), text.begin(), text.end());
    };
    base::Bytes out;
    add(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">");
    for (int i = 0; i < levels; ++i) add(out, "<array>");
    for (int i = 0; i < levels; ++i) add(out, "</array>");
    add(out, "</plist>\n");
    return out;
}

// A binary property list written object by object: object i is `objects[i]`, its marker and
// inline bytes followed by its references; references and offsets take 4 bytes; the root is
// object 0.
struct PlistObject {
    std::vector<std::uint8_t> head;
    std::vector<std::uint32_t> refs;
};

inline base::Bytes binaryPlist(const std::vector<PlistObject>& objects) {
    const std::string signature = "bplist00";
    base::Bytes out(signature.begin(), signature.end());
    const auto put = [&](std::uint64_t v, int size) {
        for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::vector<std::uint64_t> offsets;
    for (const PlistObject& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.head.begin(), object.head.end());
        for (std::uint32_t ref : object.refs) put(ref, 4);
    }
    const std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) put(offset, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);  // offset size
    out.push_back(4);  // reference size
    put(offsets.size(), 8);
    put(0, 8);
    put(table, 8);
    return out;
}

inline base::Bytes deepBinaryPlist(int levels) {
    std::vector<PlistObject> objects;
    for (int i = 0; i + 1 < levels; ++i)
        objects.push_back({.head = {0xA1}, .refs = {static_cast<std::uint32_t>(i) + 1}});
    objects.push_back({.head = {0xA0}, .refs = {}});
    return binaryPlist(objects);
}

}  // namespace hostile
