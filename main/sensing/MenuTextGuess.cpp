/*
 * Samples the wallpaper under the menu bar into 32 luminances and keeps the latest result in one
 * main-thread cache. wallpaperLuma() compares a key of what can change the picture with the cached
 * strip's key; on a difference it sends a Request to the serial queue, where measure() finds a
 * picture and topStrip() scales it. The strip returns through the main queue and is stored only
 * while its key is still the one awaited. Until then callers get averages of the previous strip,
 * even if it was made for another key.
 */
#include "main/sensing/MenuTextGuess.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/sensing/NumberText.h"
#include "main/sensing/WallpaperStore.h"
#include "platform/base/Clock.h"
#include "platform/base/Files.h"
#include "platform/desk/Workspace.h"
#include "platform/gfx/BitmapContext.h"

namespace tessaline {

namespace {

constexpr double kLegacyEvery = 30;
constexpr double kQuarterHour = 900;

struct Cache {
    std::optional<std::filesystem::path> legacyURL;
    // Far enough in the past that the first call reads the URL whatever the clock shows: at time 0
    // the difference is already 1000 s, over the 30 s limit.
    double legacyAt = -1000;
    std::optional<MenuTextGuess::Strip> strip;
    // Key of the measurement now awaited, empty when there is none. A newer request overwrites it,
    // which disowns the older one.
    std::optional<std::string> decoding;
};
Cache& cache() {
    static Cache c;
    return c;
}

// Carries its own copies of the inputs, so the queue never touches the cache.
struct Request {
    bool dark = false;
    std::optional<std::filesystem::path> legacyURL;
    double width = 0;
    double height = 0;
    double band = 0;
    std::string key;
    std::function<void()> ready;
};

// On the measurement queue: the picture shown now and its strip.
void measure(const Request& r) {
    const auto choice = WallpaperStore::choiceStyle();
    const std::string choiceText =
        choice ? " | chosen: " + choice->provider + ", style " + choice->style.value_or("-") : "";
    std::optional<WallpaperStore::Found> found = WallpaperStore::current(r.dark, true);
    if (!found && r.legacyURL && WallpaperStore::promptFree(*r.legacyURL)) {
        found = WallpaperStore::image(*r.legacyURL, r.dark, "system API", false);
    }
    std::optional<std::vector<double>> luma;
    if (found) luma = MenuTextGuess::topStrip(*found->image, r.width, r.height, r.band);
    // A failure is stored too, as a strip with no luminances. Its key still matches, so the same
    // picture is not tried again until the key changes.
    MenuTextGuess::Strip strip{.key = r.key,
                               .luma = luma.value_or(std::vector<double>{}),
                               .why = (found ? found->why : "no readable wallpaper") + choiceText,
                               .exact = found ? found->exact : false,
                               .style = choice ? choice->style : std::nullopt};
    base::onMain([strip = std::move(strip), ready = r.ready] {
        Cache& c = cache();
        // A newer measurement owns the slot: this one is dropped.
        if (!c.decoding || *c.decoding != strip.key) return;
        // Slot and strip are settled before `ready` runs, so a call to wallpaperLuma() from inside
        // it finds the new strip and does not start the same measurement again.
        c.decoding.reset();
        c.strip = strip;
        if (ready) ready();
    });
}

// Needs from < to, since an empty range would divide by zero; the callers' column limits ensure
// that.
double mean(const std::vector<double>& values, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += values[i];
    return sum / static_cast<double>(to - from);
}

std::string cacheKey(const desk::Screen& screen, bool dark,
                     const std::optional<std::filesystem::path>& legacyURL) {
    const double modified =
        base::files::modificationDate(WallpaperStore::indexURL()).value_or(0);
    // The last field numbers the quarter hour: 1799 s gives 1 and 1800 s gives 2, so a picture
    // that changes without a new URL or index date is still measured again.
    return decimalText(modified) + "|" + (legacyURL ? legacyURL->string() : "") + "|" +
           (dark ? "true" : "false") + "|" +
           std::to_string(static_cast<long long>(screen.frame.width())) + "x" +
           std::to_string(static_cast<long long>(screen.frame.height())) + "|" +
           std::to_string(static_cast<long long>(base::wallTime() / kQuarterHour));
}

}  // namespace

std::optional<WallpaperLuma> MenuTextGuess::wallpaperLuma(const desk::Screen& screen,
                                                          double menuEndFraction, double menuBar,
                                                          std::function<void()> ready) {
    Cache& c = cache();
    const bool dark = desk::effectiveAppearanceIsDark();
    const double now = base::mediaTime();
    if (now - c.legacyAt > kLegacyEvery) {
        c.legacyURL = desk::desktopImageURL(screen);
        c.legacyAt = now;
    }
    const double w = screen.frame.width();
    const double h = screen.frame.height();
    const double band = h > 1 ? menuBar / h : menuBar;
    const std::string key = cacheKey(screen, dark, c.legacyURL);
    // The test against `decoding` keeps repeated calls from queuing the same work twice. In that
    // case, or when the strip is current, the `ready` passed in is discarded.
    if ((!c.strip || c.strip->key != key) && c.decoding != key) {
        c.decoding = key;
        Request request{.dark = dark,
                        .legacyURL = c.legacyURL,
                        .width = w,
                        .height = h,
                        .band = std::clamp(band, 0.025, 0.06),
                        .key = key,
                        .ready = std::move(ready)};
        queue().async([request = std::move(request)] { measure(request); });
    }
    if (!c.strip || c.strip->luma.size() != kColumns) return std::nullopt;
    const auto& luma = c.strip->luma;
    // At least one column and at most 31 count as menus: a fraction of 0.4 gives 12.8, rounded to
    // columns 0 to 12.
    const auto n = static_cast<std::size_t>(
        std::clamp(std::round(menuEndFraction * kColumns), 1.0, static_cast<double>(kColumns - 1)));
    return WallpaperLuma{.left = mean(luma, 0, n),
                         .right = mean(luma, kColumns - 10, kColumns),
                         .why = c.strip->why,
                         .exact = c.strip->exact};
}

std::optional<std::vector<double>> MenuTextGuess::topStrip(const gfx::Image& image, double sw,
                                                           double sh, double band) {
    const double iw = image.width();
    const double ih = image.height();
    if (iw <= 0 || ih <= 0 || sw <= 0 || sh <= 0) return std::nullopt;
    // The larger ratio fills the screen and crops the rest. A 3000×2000 picture on a 1500×900
    // screen gives 0.5, so 1800 rows show, starting at row 100; a band of 0.04 is then 72 rows
    // high.
    const double scale = std::max(sw / iw, sh / ih);
    const double x = (iw - sw / scale) * 0.5;
    const double y = (ih - sh / scale) * 0.5;
    const double cw = sw / scale;
    const double ch = std::max(band * sh / scale, 1.0);
    // Expanded to whole pixels.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const gfx::PixelRect crop{x0, y0, static_cast<int>(std::ceil(x + cw)) - x0,
                              static_cast<int>(std::ceil(y + ch)) - y0};
    if (crop.width <= 0 || crop.height <= 0) return std::nullopt;
    // Drawing the crop into a 32×1 bitmap leaves the blending of pixels to the interpolation.
    auto bitmap = gfx::BitmapContext::makePixels(kColumns, 1);
    if (!bitmap) return std::nullopt;
    bitmap->setInterpolation(gfx::Interpolation::Medium);
    bitmap->drawImage(image, {0, 0, kColumns, 1}, crop);
    std::vector<double> luma;
    for (int i = 0; i < kColumns; ++i) {
        const gfx::PixelRGBA8 p = bitmap->pixel(i, 0);
        // The weights add up to 1, so the result stays within 0 to 1: white gives 1, pure green
        // 0.7152.
        luma.push_back(0.2126 * p.r / 255 + 0.7152 * p.g / 255 + 0.0722 * p.b / 255);
    }
    return luma;
}

const std::optional<MenuTextGuess::Strip>& MenuTextGuess::strip() {
    return cache().strip;
}

base::DispatchQueue& MenuTextGuess::queue() {
    static base::DispatchQueue q("tessaline.menutext");
    return q;
}

void MenuTextGuess::resetForTesting() {
    // Also disowns a measurement in flight: its result finds no key awaited and is dropped.
    cache() = Cache{};
}

}  // namespace tessaline
