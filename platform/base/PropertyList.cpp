/*
 * Converts between Value trees and property lists in XML or binary form. Reading first tells the
 * two apart: binary input goes to this program's own parser, anything else has its nesting counted
 * and then goes through libplist, whose tree fromNode copies into a Value. Writing runs the other
 * way: toNode builds a libplist tree, and one shared function serialises it with the writer it is
 * given. Both directions stop at the same depth, but reading fails there while writing leaves the
 * deeper part out.
 */
#include "platform/base/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

#include "platform/base/BinaryPropertyList.h"
#include "platform/base/Clock.h"

namespace base::plist {
namespace {

// plist_free releases a whole tree, so only a root may be held this way; a child wrapped in a Node
// would be freed twice.
struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// For memory that libplist allocates with malloc and leaves to the caller, such as dictionary keys
// and iterators.
struct MallocDeleter {
    void operator()(void* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, MallocDeleter>;

constexpr int kMaxDepth = kMaxValueDepth;

// Null has no property-list form: inside an array or a dictionary it is left out, and a null
// root becomes an empty dictionary.
plist_t toNode(const Value& value, int depth) {
    // The root is at depth 0. A null result makes the container above leave the item out, so a
    // value that is too deep loses its innermost parts without an error.
    if (depth > kMaxDepth) return nullptr;
    switch (value.type()) {
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return plist_new_bool(*value.asBool() ? 1 : 0);
        case Value::Type::Integer:
            // libplist keeps every integer as 64 bits and writes them signed.
            return plist_new_uint(static_cast<std::uint64_t>(*value.asInteger()));
        case Value::Type::Real:
            return plist_new_real(*value.asReal());
        case Value::Type::String:
            return plist_new_string(value.string()->c_str());
        case Value::Type::Data: {
            const Bytes& bytes = *value.data();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        case Value::Type::Date: {
            // The file format counts from 2001 in a 32-bit second field.
            double t = value.asDate()->secondsSince1970 - kReferenceDateOffset;
            // This has to come before the clamp, which passes NaN through, and converting NaN to
            // an integer is undefined. Infinities become 0 as well, which is the reference date
            // and not the nearest limit.
            if (!std::isfinite(t)) t = 0;
            constexpr double lo = std::numeric_limits<std::int32_t>::min();
            constexpr double hi = std::numeric_limits<std::int32_t>::max();
            // Without the limit, the cast to 32 bits below would be undefined for dates far from
            // 2001: 3e9 seconds becomes 2147483647.
            t = std::clamp(t, lo, hi);
            // trunc rounds towards zero, so both parts carry the same sign: 1.25 splits into 1 and
            // 250000 microseconds, -1.25 into -1 and -250000.
            const double whole = std::trunc(t);
            const auto usec = static_cast<std::int32_t>(std::lround((t - whole) * 1e6));
            return plist_new_date(static_cast<std::int32_t>(whole), usec);
        }
        case Value::Type::Array: {
            plist_t node = plist_new_array();
            for (const Value& item : *value.array()) {
                // The array takes ownership of the child, so it must not be freed separately. The
                // same holds for dictionary items below.
                if (plist_t child = toNode(item, depth + 1)) plist_array_append_item(node, child);
            }
            return node;
        }
        case Value::Type::Dict: {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : *value.dict()) {
                if (plist_t child = toNode(item, depth + 1)) {
                    plist_dict_set_item(node, key.c_str(), child);
                }
            }
            return node;
        }
    }
    return nullptr;
}

// Takes ownership of the finished tree. At depth 0 only a null value yields no node, so the
// writers always get a root.
Node rootNode(const Value& value) {
    plist_t node = toNode(value, 0);
    return Node(node ? node : plist_new_dict());
}

// Copies the node and everything below it without taking ownership; the tree stays with the
// caller's Node. One child that cannot be read fails the whole conversion.
Result<Value> fromNode(plist_t node, int depth) {
    if (depth > kMaxDepth) return fail("property list nested too deeply");
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // The cast undoes the one in toNode: -1 is stored as the largest 64-bit unsigned
            // number and comes back as -1.
            return Value(static_cast<std::int64_t>(u));
        }
        // A UID turns into a plain integer, so writing the value again gives an integer node and
        // not a UID.
        case PLIST_UID: {
            std::uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Value(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            // The pointer leads into the node, hence the copy. A null pointer gives an empty
            // string whatever the length says.
            const char* text = plist_get_string_ptr(node, &length);
            return Value(validUtf8(std::string_view(text ? text : "", text ? length : 0)));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes);
            return Value(bytes ? Bytes(begin, begin + length) : Bytes{});
        }
        case PLIST_DATE: {
            std::int32_t sec = 0;
            std::int32_t usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // The reader splits a negative time into a negative second count and a positive
            // fraction that belongs to it.
            const double fraction = std::abs(usec) / 1e6;
            const double t = sec < 0 ? sec - fraction : sec + fraction;
            return Value(Date{t + kReferenceDateOffset});
        }
        case PLIST_ARRAY: {
            Array out;
            const std::uint32_t n = plist_array_get_size(node);
            out.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                auto item = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!item) return item;
                out.push_back(std::move(item).value());
            }
            return Value(std::move(out));
        }
        case PLIST_DICT: {
            Dict out;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            // The iterator and, below, each key have owners of their own, so the early return on a
            // bad item frees them too.
            const CString iterOwner(static_cast<char*>(iter));
            for (;;) {
                char* rawKey = nullptr;
                plist_t child = nullptr;
                plist_dict_next_item(node, iter, &rawKey, &child);
                // A null key marks the end of the dictionary.
                if (!rawKey) break;
                const CString key(rawKey);
                if (!child) continue;
                auto item = fromNode(child, depth + 1);
                if (!item) return item;
                out.set(validUtf8(key.get()), std::move(item).value());
            }
            return Value(std::move(out));
        }
        case PLIST_NONE:
            break;
    }
    return fail("unsupported property-list node");
}

// libplist reads XML without recursing but frees its tree recursively, so a deep enough
// document would overflow the stack: nesting is counted before libplist sees the text.
// Comments, CDATA sections and declarations are skipped; text cannot hold a bare '<'.
Status checkXmlNesting(std::string_view xml) {
    int depth = 0;
    // Each turn handles one piece of markup and goes on after its end, so a "<dict>" inside a
    // comment is not counted. For "<dict><array></array>" the depth goes 1, 2, 1.
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
        const std::string_view rest = xml.substr(at);
        std::string_view close = ">";
        if (rest.starts_with("<!--"))
            close = "-->";
        else if (rest.starts_with("<![CDATA["))
            close = "]]>";
        const std::size_t end = xml.find(close, at + 1);
        if (end == std::string_view::npos) return {};  // unterminated: libplist refuses it
        const std::string_view tag = xml.substr(at + 1, end - at - 1);
        at = end + close.size();
        // An element that closes itself, such as "<array/>", opens no level.
        if (close != ">" || tag.ends_with('/')) continue;
        const bool closing = tag.starts_with('/');
        std::string_view name = closing ? tag.substr(1) : tag;
        // Cuts off attributes, so that "<dict a='b'>" still counts as "dict".
        name = name.substr(0, name.find_first_of(" \t\r\n"));
        if (name != "array" && name != "dict") continue;
        depth += closing ? -1 : 1;
        // The count is 1 at the root container, where fromNode has depth 0; the extra 1 makes both
        // refuse at the same level.
        if (depth > kMaxDepth + 1) return fail("property list nested too deeply");
    }
    return {};
}

Result<Value> parseBytes(const char* data, std::size_t size) {
    if (size == 0) return fail("empty property list");
    // plist_from_memory takes a 32-bit length, so a larger size would be cut by the cast below.
    if (size > std::numeric_limits<std::uint32_t>::max()) return fail("property list too large");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(data), size);
    // Binary files never reach libplist, which trusts their offsets and nesting.
    if (looksBinary(bytes)) return parseBinary(bytes);
    if (Status nesting = checkXmlNesting(std::string_view(data, size)); !nesting)
        return fail(nesting.error());
    plist_t raw = nullptr;
    plist_from_memory(data, static_cast<std::uint32_t>(size), &raw);
    // Failure is recognised by the missing tree, whatever the cause, so the returned error code is
    // not needed.
    if (!raw) return fail("not a property list");
    const Node root(raw);
    return fromNode(root.get(), 0);
}

using Writer = void (*)(plist_t, char**, std::uint32_t*);
using WriterFree = void (*)(char*);

// Each writer comes with the release function for its own buffer. The bytes are copied out before
// `owner` frees it, and a writer that produced nothing gives an empty result, which is how a
// caller sees the failure.
Bytes write(const Value& value, Writer writer, WriterFree release) {
    const Node root = rootNode(value);
    char* out = nullptr;  // the writers do nothing unless handed an empty buffer
    std::uint32_t length = 0;
    writer(root.get(), &out, &length);
    const std::unique_ptr<char, WriterFree> owner(out, release);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(out);
    return out ? Bytes(begin, begin + length) : Bytes{};
}

}  // namespace

Result<Value> parse(const Bytes& bytes) {
    return parseBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The length is passed along with the pointer, so NUL bytes in binary input do not cut it short.
Result<Value> parse(const std::string& bytes) {
    return parseBytes(bytes.data(), bytes.size());
}

Bytes toXml(const Value& value) {
    return write(value, plist_to_xml, plist_to_xml_free);
}

Bytes toBinary(const Value& value) {
    return write(value, plist_to_bin, plist_to_bin_free);
}

}  // namespace base::plist
