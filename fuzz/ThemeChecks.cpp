/*
 * Feeds input to the theme decoders and judges whatever they accept. Both entry points decode and
 * pass the optional theme to checkResult, which first tests the limits of an imported theme and
 * then writes it out and reads it back. The first broken promise comes back as text, and nullopt
 * means that all held.
 */
#include "fuzz/ThemeChecks.h"

#include <cmath>

#include "main/model/UnicodeText.h"
#include "main/themes/ThemeLink.h"

namespace tessaline::fuzzing {

namespace {

// A theme that came in through the import rules.
std::optional<std::string> checkImported(const Preset& theme) {
    if (!theme.custom) return "custom flag not set";
    // The prefix takes 7 of the 43 characters, leaving 36 for the unique part.
    if (theme.id.rfind("custom-", 0) != 0 || theme.id.size() != 43) return "identifier " + theme.id;
    if (theme.name.empty()) return "empty name";
    // Cutting to 40 characters must change nothing; a name of 41 would come back shorter and
    // differ.
    if (prefixCharacters(theme.name, 40) != theme.name) return "name longer than 40: " + theme.name;
    if (theme.colors.empty() || theme.colors.size() > 6) return "colour count";
    for (const RGB& c : theme.colors) {
        if (c.clamped() != c) return "colour outside 0...1";
    }
    // Written as a negated range so that NaN, which fails both comparisons, is reported too.
    if (!(theme.speed >= 0.2 && theme.speed <= 3)) return "speed outside 0.2...3";
    return std::nullopt;
}

// Everything but the identifier, which every import makes anew.
bool sameTheme(const Preset& a, const Preset& b) {
    return a.name == b.name && a.colors == b.colors && a.style == b.style && a.speed == b.speed &&
           a.effects == b.effects && a.custom == b.custom && a.category == b.category;
}

// Written as a link and as a file, the theme reads back the same, and writing it again gives
// the same text.
std::optional<std::string> checkRoundTrips(const Preset& theme) {
    const std::string text = ThemeStore::link(theme);
    if (text.empty()) return "an imported theme has no link";
    const auto again = ThemeStore::parse(text);
    if (!again || !sameTheme(*again, theme)) return "link does not read back: " + text;
    // Compares text, not fields, so it also catches a link whose spelling drifts although the
    // theme reads back equal.
    if (ThemeStore::link(*again) != text) return "link changes on a second round: " + text;
    const auto file = ThemeStore::fileText(theme);
    if (!file) return "an imported theme has no file text: " + file.error();
    const auto fromFile = ThemeStore::readData(*file);
    if (!fromFile || !sameTheme(*fromFile, theme)) return "file does not read back: " + *file;
    return std::nullopt;
}

std::optional<std::string> checkResult(const std::optional<Preset>& theme) {
    // Refusing the input is a valid answer, so there is nothing to check.
    if (!theme) return std::nullopt;
    // The limits come first, so an unsound theme is reported as such and not as a failed round
    // trip.
    if (auto broken = checkImported(*theme)) return broken;
    return checkRoundTrips(*theme);
}

}  // namespace

std::optional<std::string> checkThemeLink(std::string_view input) {
    return checkResult(ThemeStore::parse(input));
}

std::optional<std::string> checkThemeFile(std::string_view input) {
    return checkResult(ThemeStore::readData(input));
}

}  // namespace tessaline::fuzzing
