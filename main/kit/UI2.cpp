#include "main/kit/UI2.h"

#include <cmath>

#include "main/infra/Localization.h"
#include "main/render/BarEngine.h"
#include "platform/base/UserDefaults.h"
#include "platform/desk/StatusItem.h"
#include "platform/text/TextLine.h"

namespace tessaline::UI2 {

bool weakGPU() {
    static const bool weak = !BarEngine::strongGPU;
    return weak;
}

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

std::optional<views::Animation> spring(bool, double, double) {
    if (weakGPU()) return std::nullopt;
    return views::Animation::easeOut(0.42);
}
std::optional<views::Animation> ease(double duration) {
    if (weakGPU()) return std::nullopt;
    return views::Animation::easeInOut(duration);
}
std::optional<views::Animation> smooth(bool reduce) {
    if (weakGPU() || reduce) return std::nullopt;
    return views::Animation::easeInOut(0.3);
}

std::string_view rawValue(Look look) {
    switch (look) {
        case Look::dark: return "dark";
        case Look::light: return "light";
        case Look::system: return "system";
    }
    return "dark";
}

std::optional<Look> lookFromRaw(std::string_view raw) {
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
    return std::ceil(text::textWidth(text, text::Font::system(size, weight)));
}

}  // namespace tessaline::UI2
