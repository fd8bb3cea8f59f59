/*
 * Looks up a page or an edit tab by its raw name in the same tables that rawValue reads.
 */
#include "main/window/AppPage.h"

namespace tessaline {

namespace {

// The index found becomes the enumerator, so a table must keep its enum's order: "newYear" at 2
// gives AppPage::newYear.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<std::string_view, N>& raws, std::string_view raw) {
    for (std::size_t i = 0; i < N; ++i)
        if (raws[i] == raw) return static_cast<Enum>(i);
    return std::nullopt;
}

}  // namespace

std::optional<AppPage> appPageFromRaw(std::string_view raw) {
    return fromRaw<AppPage>(kAppPageRaws, raw);
}

std::optional<AppEditTab> appEditTabFromRaw(std::string_view raw) {
    return fromRaw<AppEditTab>(kAppEditTabRaws, raw);
}

}  // namespace tessaline
