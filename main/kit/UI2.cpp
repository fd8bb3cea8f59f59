/*
 * Supplies the style values the kit's views share. The fonts are function-local statics, each
 * built at its first use and then handed out by reference. The animation functions ask weakGPU()
 * first, so one flag turns them all off, and smooth() goes through spring() and so inherits both
 * of its early exits. The look is read from the user defaults at each look() call, so nothing here
 * has to be told when the setting changes.
 */
#include "main/kit/UI2.h"

#include <cmath>

#include "main/infra/Localization.h"
#include "main/render/BarEngine.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"
#include "platform/text/TextLine.h"

namespace tessaline::UI2 {

namespace {
// Wrapped in a function so that it exists before its first use, whatever the order of static
// initialisation. Empty means no override.
std::optional<bool>& weakGPUOverride() {
    static std::optional<bool> weak;
    return weak;
}
}  // namespace

bool weakGPU() {
    // The engine's flag is read once, at the first call. The override is looked up on every call,
    // so a test can set and clear it at any time.
    static const bool weak = !BarEngine::strongGPU;
    return weakGPUOverride().value_or(weak);
}

void setWeakGPUForTesting(std::optional<bool> weak) { weakGPUOverride() = weak; }

const views::FontSpec& title() {
    static const views::FontSpec f = views::FontSpec::system(15.5, text::Weight::Heavy);
    return f;
}
const views::FontSpec& header() {
    static const views::FontSpec f = views::FontSpec::system(13.5, text::Weight::Semibold);
    return f;
}
const views::FontSpec& body() {
    static const views::FontSpec f = views::FontSpec::system(13);
    return f;
}
const views::FontSpec& caption() {
    static const views::FontSpec f = views::FontSpec::system(11.5);
    return f;
}
const views::FontSpec& small() {
    static const views::FontSpec f = views::FontSpec::system(11);
    return f;
}

std::optional<views::Animation> spring(bool reduce, double response, double damping) {
    // Asked before reduce motion: when both hold, the result is no animation, not the 0.18 s
    // ease-out.
    if (weakGPU()) return std::nullopt;
    if (reduce) return views::Animation::easeOut(0.18);
    return views::Animation::spring(response, damping);
}
std::optional<views::Animation> ease(double duration) {
    if (weakGPU()) return std::nullopt;
    return views::Animation::easeOut(duration);
}
std::optional<views::Animation> smooth(bool reduce) { return spring(reduce, 0.42, 0.88); }

std::string_view rawValue(Look look) {
    switch (look) {
        case Look::dark: return "dark";
        case Look::light: return "light";
        case Look::system: return "system";
    }
    return "dark";
}

std::optional<Look> lookFromRaw(std::string_view raw) {
    // Searching through rawValue() keeps the two directions in step, so a spelling is written in
    // one place.
    for (Look l : allLooks) {
        if (rawValue(l) == raw) return l;
    }
    return std::nullopt;
}

std::string title(Look look) {
    switch (look) {
        case Look::dark: return L("Тёмное");
        case Look::light: return L("Светлое");
        case Look::system: return L("Как в системе");
    }
    return {};
}

std::optional<std::string> appearance(Look look) {
    switch (look) {
        case Look::dark: return desk::kAppearanceDarkAqua;
        case Look::light: return desk::kAppearanceAqua;
        case Look::system: return std::nullopt;
    }
    return std::nullopt;
}

Look look() {
    const auto stored = base::UserDefaults::standard().stringValue(lookKey);
    if (stored == "light") return Look::light;
    if (stored == "system") return Look::system;
    return Look::dark;
}

double textWidth(std::string_view text, double size, text::Weight weight) {
    if (text.empty()) return 0;
    // Rounded up so that a frame of this width is not narrower than the measured text: 41.2 gives
    // 42.
    return std::ceil(text::textWidth(text, text::Font::system(size, weight)));
}

}  // namespace tessaline::UI2
