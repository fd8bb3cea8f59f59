#include "platform/views/TextCase.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <limits>

#include "platform/text/Unicode.h"

namespace views {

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

}  // namespace views
