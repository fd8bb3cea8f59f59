// Localised text lookup. User-visible texts are written in the code in Russian: `tr` takes the
// Russian text as its key, `trk` a dotted key ("style.aurora") with a Russian default, `L` a
// Russian format text whose placeholders take values formatted for the interface language.
//
// Tables live in the bundle under Localization/<language>/<owner>.json, one flat JSON object
// of key -> text per owning subsystem (infra.json, model.json, ...); all files of a language
// are merged when the table is first used. Every language, Russian included, has a table for
// every owner, and a test checks that every key the code looks up is in every table.
//
// The interface language is picked once per run, as the platform picks a localisation at
// launch: the first of the application's "AppleLanguages" (else the desktop's) that one of the
// bundle's table folders serves. Lookups read immutable tables and work from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tessaline {

// The translation of a Russian source text; "" gives "" without a lookup.
std::string tr(std::string_view russian);
// The translation of a dotted key, or `russianDefault` when the table lacks it.
std::string trk(std::string_view key, std::string_view russianDefault);

namespace L10n {

// The language of the running instance ("en" when nothing fits).
std::string language();

// The languages the bundle has tables for: the folders under Localization/, sorted.
std::vector<std::string> availableLocalizations();

// Which of `available` serves a list of preferred language tags best, by the usual tag
// matching: the first preference that one of them serves wins; "en-GB" is served by "en",
// "zh-Hans-CN" and "zh-CN" by "zh-Hans". Nothing when none serves any preference.
std::optional<std::string> bestLocalization(const std::vector<std::string>& available,
                                            const std::vector<std::string>& preferences);

// The preferred-language lists as stored under "AppleLanguages": the application's own and the
// desktop's. Nothing when the key is missing or does not hold a list of texts.
std::optional<std::vector<std::string>> ownLanguages();
std::optional<std::vector<std::string>> desktopLanguages();

// One language's merged table (key -> text), read afresh from its folder; none when the bundle
// has no folder for that language. For texts shown in a language other than the interface's.
using Table = std::unordered_map<std::string, std::string>;
std::shared_ptr<const Table> tableFor(const std::string& language);
// Tests: pick the language and load the tables again on next use.
void reloadForTesting();

}  // namespace L10n

// One value for a placeholder of `L`.
using LocalizedArgument = std::variant<std::string, std::int64_t, double>;

// Fills the placeholders of `format`: %@ (any value), %d %ld %lld %u (whole numbers), %f and
// %.Nf (reals), %% (a percent sign); %1$@ and the like pick an argument by position, so a
// translation may reorder them. Reals use the decimal separator of `language`. A placeholder
// without a matching argument stays as written.
std::string formatLocalized(std::string_view format, std::span<const LocalizedArgument> args,
                            std::string_view language);

// A Russian source text with placeholders, translated and filled in for the interface language.
template <class... Args>
std::string L(std::string_view russian, const Args&... args) {
    [[maybe_unused]] auto toArgument = [](const auto& value) -> LocalizedArgument {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_floating_point_v<T>) {
            return static_cast<double>(value);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<std::int64_t>(value);
        } else {
            return std::string(value);
        }
    };
    const std::array<LocalizedArgument, sizeof...(Args)> values{toArgument(args)...};
    return formatLocalized(tr(russian), values, L10n::language());
}

}  // namespace tessaline
