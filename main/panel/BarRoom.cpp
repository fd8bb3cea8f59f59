/*
 * Turns the bar's measured edges into free spans and the spans into the texts of the two warnings.
 * zones() cuts the bar into usable spans, widest() reduces them to one number, and each notice
 * compares that number with what the pet or the text needs. A simulated width replaces the number
 * inside widest(), so both notices follow it while zones() still reports the real geometry.
 * Nothing is cached between calls.
 */
#include "main/panel/BarRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/banner/BannerStyles.h"
#include "main/infra/Localization.h"
#include "main/sensing/MenuBarZones.h"
#include "main/model/BarModel.h"
#include "platform/text/TextLine.h"
#include "platform/views/TextCase.h"

namespace tessaline::BarRoom {

namespace {

constexpr double kMargin = 14;     // kept clear beside the menus and the status icons
constexpr double kMinStretch = 30; // a usable stretch must be wider than this
constexpr double kNotchGap = 8;    // kept clear beside the notch
constexpr double kMinSide = 24;    // a notch side must be wider than this

// The fraction is dropped, not rounded: 57.9 is reported as 57, so a warning does not promise more
// room than there is.
std::int64_t wholePoints(double width) { return static_cast<std::int64_t>(std::trunc(width)); }

std::string iconHint(const BarModel& model) {
    if (!model.hideIcons() || MenuBarZones::macOS27()) return {};
    // The text begins with a space because petNotice() appends it directly to a finished sentence.
    return L(" Перетащите с ⌘ лишние значки левее черты │ — место освободится.");
}

}  // namespace

std::optional<double>& simWidest() {
    static std::optional<double> value;
    return value;
}

std::vector<BarGeometry::Range> zones(const BarGeometry& geometry) {
    const double l = geometry.leftEnd + kMargin;
    const double r = geometry.rightStart - kMargin;
    // With menus ending at 300 and icons starting at 340, the margins leave 314 to 326; these 12
    // pt are too few, so there is no span.
    if (r - l <= kMinStretch) return {};
    if (!geometry.notch) return {{l, r}};
    std::vector<BarGeometry::Range> spans;
    // Both sides are clamped to the usable stretch. For 314 to 900 with a notch at 600 to 800 they
    // are 314 to 592 and 808 to 900. A notch close to one end can give a negative width, which the
    // checks below drop.
    const BarGeometry::Range left{l, std::min(geometry.notch->lower - kNotchGap, r)};
    const BarGeometry::Range right{std::max(l, geometry.notch->upper + kNotchGap), r};
    if (left.width() > kMinSide) spans.push_back(left);
    if (right.width() > kMinSide) spans.push_back(right);
    return spans;
}

double widest(const BarGeometry& geometry) {
    if (simWidest()) return *simWidest();
    double best = 0;
    for (const auto& span : zones(geometry)) best = std::max(best, span.width());
    return best;
}

double petNeed(const BarGeometry& geometry, double size) {
    // At height 24 and size 1 this is (12.74 + 4) × 2 + 2, about 35.5 pt. Only the first term
    // grows with height and size; the other 10 pt are fixed.
    return ((geometry.height / 75.758) * size * 134 * 0.3 + 4) * 2 + 2;
}

std::optional<std::string> petNotice(const BarModel& model) {
    if (!model.enabled() || model.pet() == PetKind::off) return std::nullopt;
    const double room = widest(model.geometry());
    const double need = petNeed(model.geometry(), model.petPrefs().size);
    if (room < need) {
        return L("Питомцу негде встать: на баре свободно всего %lld pt. Он вернётся, как только "
                 "место появится.",
                 wholePoints(room)) +
               iconHint(model);
    }
    // Between one and 2.6 times the need the pet fits but is cramped: for a need of 35.5 pt that
    // is up to about 92 pt.
    if (room < need * 2.6) {
        return L("Питомцу тесно: свободно %lld pt — гулять почти негде.", wholePoints(room)) +
               iconHint(model);
    }
    return std::nullopt;
}

double bannerNaturalSize(double barHeight) { return std::round(barHeight * 0.6); }

double bannerTextWidth(BannerStyle style, std::string_view text, double size) {
    const bool pixel = style == BannerStyle::pixel;
    const text::Font font =
        BannerStyles::font(style, pixel ? BannerStyles::pixelNative : size, text);
    // The pixel style ignores `size`, so its width is the same for every size asked.
    return text::TextLine::make(text, font).width() * (pixel ? 1.5 : 1.0);
}

std::optional<std::string> bannerNotice(const BarModel& model) {
    std::string text = model.bannerTextTrimmed();
    if (!model.enabled() || !model.bannerOn() || text.empty()) return std::nullopt;
    const double room = widest(model.geometry());
    const std::int64_t shown = wholePoints(room);
    // A notch side needs only 24 pt to count as a span, so a width such as 28 can arrive here and
    // is still too small for a banner.
    if (room <= kMinStretch) return L("Надписи негде встать: на баре свободно всего %lld pt.", shown);
    const BannerStyle style = model.bannerStyle();
    // The capitals are applied before measuring, since they usually take more width than the text
    // as typed.
    if (style == BannerStyle::meme) text = views::uppercased(text);
    const double fits = room - 16;
    const double natural = bannerNaturalSize(model.geometry().height);
    if (bannerTextWidth(style, text, natural) <= fits) return std::nullopt;
    // The same text is measured again at 9 pt: if even that is too wide it is reported as cut,
    // otherwise as made smaller. A pixel banner measures the same both times, so one that does not
    // fit is always reported as cut.
    if (bannerTextWidth(style, text, 9) > fits) {
        return L("Мало места: свободно %lld pt — надпись обрезана многоточием.", shown);
    }
    return L("Мало места: свободно %lld pt — надпись уменьшена.", shown);
}

}  // namespace tessaline::BarRoom
