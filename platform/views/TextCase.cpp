#include "platform/views/TextCase.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>

#include "platform/text/Unicode.h"

namespace views {

namespace {

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorClose>;

// The ICU id for `locale`: the process's own when empty, except that the POSIX locale (which
// ICU orders capitals before all small letters) becomes the root order.
std::string collationLocale(const std::string& locale) {
    if (!locale.empty()) return locale;
    const char* current = uloc_getDefault();
    if (current == nullptr || std::strncmp(current, "en_US_POSIX", 11) == 0) return "";
    return current;
}

// One case-insensitive collator per locale and thread, so that no collator is shared between
// threads; null when ICU cannot open one.
UCollator* collator(const std::string& locale) {
    thread_local std::map<std::string, Collator> opened;
    const std::string id = collationLocale(locale);
    if (const auto found = opened.find(id); found != opened.end()) return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    Collator made(ucol_open(id.c_str(), &status));
    if (U_FAILURE(status)) made.reset();
    // Secondary strength: base letters and accents count, letter case does not.
    if (made) ucol_setStrength(made.get(), UCOL_SECONDARY);
    return opened.emplace(id, std::move(made)).first->second.get();
}

int threeWay(int order) {
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

std::string uppercased(std::string_view utf8, const std::string& locale) {
    const std::u16string source = text::toUTF16(utf8);
    if (source.empty() || source.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 4))
        return std::string(utf8);
    const char* id = locale.empty() ? nullptr : locale.c_str();
    // Upper-casing can lengthen a text (ß → SS, ŉ → ʼN), at most threefold.
    std::u16string upper(source.size() * 3 + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strToUpper(reinterpret_cast<UChar*>(upper.data()), static_cast<int32_t>(upper.size()),
                     reinterpret_cast<const UChar*>(source.data()),
                     static_cast<int32_t>(source.size()), id, &status);
    if (U_FAILURE(status) || length < 0) return std::string(utf8);
    upper.resize(static_cast<std::size_t>(length));
    return text::toUTF8(upper);
}

int compareCaseInsensitive(std::string_view a, std::string_view b, const std::string& locale) {
    constexpr auto kLongest = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    if (UCollator* c = collator(locale);
        c != nullptr && a.size() <= kLongest && b.size() <= kLongest) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order =
            ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status)) return order == UCOL_LESS ? -1 : order == UCOL_EQUAL ? 0 : 1;
    }
    return threeWay(
        text::codePoints(text::lowercased(a)).compare(text::codePoints(text::lowercased(b))));
}

}  // namespace views
