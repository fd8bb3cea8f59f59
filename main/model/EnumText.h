// TextEnum: the common shape of the enumerations whose cases carry a text raw value (settings,
// render styles, effects, theme categories). A type derives from it, declares its plain `Case`
// enumeration in declaration order and supplies `raws()`, the raw values indexed by case.
// Raw values are matched exactly: letter case counts and nothing is trimmed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline {

template <class Derived, std::size_t N>
class TextEnum {
  public:
    static constexpr std::size_t kCount = N;

    // The case whose raw value is exactly `text`; none for any other text.
    static std::optional<Derived> fromRaw(std::string_view text) {
        const auto& raws = Derived::raws();
        for (std::size_t i = 0; i < N; ++i) {
            if (raws[i] == text) return Derived(static_cast<typename Derived::Case>(i));
        }
        return std::nullopt;
    }

    // Every case, in declaration order.
    static const std::array<Derived, N>& allCases() {
        static const std::array<Derived, N> all = casesOf(std::make_index_sequence<N>{});
        return all;
    }

    std::string_view rawValue() const { return Derived::raws()[index_]; }
    std::string_view id() const { return rawValue(); }

  protected:
    constexpr explicit TextEnum(std::size_t index) : index_(static_cast<std::uint8_t>(index)) {}

    constexpr std::size_t position() const { return index_; }

  private:
    template <std::size_t... I>
    static std::array<Derived, N> casesOf(std::index_sequence<I...>) {
        return {Derived(static_cast<typename Derived::Case>(I))...};
    }

    std::uint8_t index_;
};

// Stored settings read a text that names no case as the first case of the enumeration.
template <class E>
E fromRawOrFirst(std::string_view text) {
    return E::fromRaw(text).value_or(E::allCases().front());
}

// A catalog title: the translation of `prefix` + raw value, with the Russian text as default.
std::string keyedTitle(std::string_view prefix, std::string_view raw, std::string_view russian);

}  // namespace tessaline
