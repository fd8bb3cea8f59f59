/*
 * Implements lookup, change and comparison of the typed values and their dictionary. A Dict keeps
 * its entries in a vector and, from kIndexedSize on, also a hash index of positions; set and erase
 * must keep the two in step, since lookups then go by the index alone. Values and dictionaries
 * compare each other recursively, down through nested arrays.
 */
#include "platform/base/Value.h"

#include <algorithm>

namespace base {

Dict::Dict(std::initializer_list<Entry> entries) {
    // A repeated key keeps its first place and takes the last value.
    for (const auto& [key, value] : entries) set(key, value);
}

std::optional<std::size_t> Dict::indexOf(std::string_view key) const {
    if (entries_.size() >= kIndexedSize) {
        const auto it = index_.find(key);
        if (it == index_.end()) return std::nullopt;
        return it->second;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return i;
    return std::nullopt;
}

void Dict::rebuildIndex() {
    index_.clear();
    // An erase from 16 entries to 15 ends here with the index empty, and lookups go back to the
    // linear search.
    if (entries_.size() < kIndexedSize) return;
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

// The pointer goes into entries_: an append or an erase can leave it dangling.
const Value* Dict::find(std::string_view key) const {
    const auto i = indexOf(key);
    return i ? &entries_[*i].second : nullptr;
}

Value* Dict::find(std::string_view key) {
    return const_cast<Value*>(std::as_const(*this).find(key));
}

void Dict::set(std::string key, Value value) {
    if (entries_.size() < kIndexedSize) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
        // The 16th entry switches to the index, which is built here for all entries at once.
        if (entries_.size() == kIndexedSize) rebuildIndex();
        return;
    }
    // One hash lookup both finds the key and, when it is new, records the next position for it.
    // The key is copied, as entries_ needs it too.
    const auto [it, added] = index_.try_emplace(key, entries_.size());
    if (!added) {
        entries_[it->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void Dict::reserve(std::size_t count) {
    entries_.reserve(count);
    if (count >= kIndexedSize) index_.reserve(count);
}

bool Dict::erase(std::string_view key) {
    const auto i = indexOf(key);
    if (!i) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*i));
    // Later entries moved up one place; renumbering is linear, as the erase itself is.
    rebuildIndex();
    return true;
}

// Two dictionaries are equal when they hold the same keys with equal values, whatever the order.
bool operator==(const Dict& a, const Dict& b) {
    // With equal sizes and unique keys, finding each key of a in b is enough.
    if (a.size() != b.size()) return false;
    return std::all_of(a.begin(), a.end(), [&](const auto& entry) {
        const Value* other = b.find(entry.first);
        return other && *other == entry.second;
    });
}

namespace {

// No conversion: asked for a double, the integer 2 gives nothing.
template <class T, class V>
std::optional<T> exact(const V& v) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    return std::nullopt;
}

}  // namespace

std::optional<bool> Value::asBool() const {
    return exact<bool>(v_);
}
std::optional<std::int64_t> Value::asInteger() const {
    return exact<std::int64_t>(v_);
}
std::optional<double> Value::asReal() const {
    return exact<double>(v_);
}
std::optional<std::string> Value::asString() const {
    return exact<std::string>(v_);
}
std::optional<Date> Value::asDate() const {
    return exact<Date>(v_);
}
const std::string* Value::string() const {
    return std::get_if<std::string>(&v_);
}
const Bytes* Value::data() const {
    return std::get_if<Bytes>(&v_);
}

const Array* Value::array() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v_);
    return p ? p->get() : nullptr;
}

const Dict* Value::dict() const {
    auto* p = std::get_if<std::shared_ptr<Dict>>(&v_);
    return p ? p->get() : nullptr;
}

std::optional<double> Value::asNumber() const {
    // Integers beyond 2^53 may be rounded.
    if (auto i = asInteger()) return static_cast<double>(*i);
    return asReal();
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::Array:
            // Compares the contents; the variant's own == would compare the shared pointers, and
            // equal arrays built apart would differ.
            return *a.array() == *b.array();
        case Value::Type::Dict:
            return *a.dict() == *b.dict();
        default:
            return a.v_ == b.v_;
    }
}

}  // namespace base
