// Symbol artwork is SVG rendered by librsvg, which draws through Cairo; the few Cairo calls here
// only wrap the bitmap librsvg draws into.
#include "platform/desk/SymbolImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/SystemLog.h"
#include "platform/desk/RsvgLibrary.h"

namespace desk {

namespace {

namespace fs = std::filesystem;

// Names are dotted lower-case words and digits; anything else could reach outside the folder.
bool validName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
    });
}

fs::path symbolFolder() { return base::Bundle::main().resourcePath / "Symbols"; }

// The SVG text of a symbol, read once per file; none when there is no such file.
std::optional<std::string> artwork(const std::string& name) {
    static std::mutex mutex;
    static std::map<fs::path, std::optional<std::string>> cache;
    if (!validName(name)) return std::nullopt;
    fs::path path = symbolFolder() / (name + ".svg");
    // The lock is held across the file read, so two threads asking for the same new symbol read it
    // once.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::optional<std::string> text;
    if (auto read = base::files::readText(path)) text = std::move(read.value());
    // A failed read is stored too, so a file added later is not seen until the process restarts.
    cache.emplace(path, text);
    return text;
}

// Stroke width in the artwork's 24-unit grid for each weight; filled shapes grow by the
// difference to the regular stroke.
double strokeWidth(SymbolWeight weight) {
    switch (weight) {
        case SymbolWeight::Regular: return 1.9;
        case SymbolWeight::Medium: return 2.15;
        case SymbolWeight::Semibold: return 2.4;
        case SymbolWeight::Bold: return 2.7;
        case SymbolWeight::Heavy: return 3.0;
        case SymbolWeight::Black: return 3.3;
    }
    return 1.9;
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

int channel(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Classes the artwork uses: s stroked lines, f filled shapes, x / xf / xw cut-outs (drawn in
// black inside masks): lines, filled shapes and wide gaps.
std::string styleSheet(SymbolWeight weight, const gfx::Color& ink) {
    // Bold gives w = 2.7 and grow = 2.7 - 1.9 = 0.8, and the wide gap becomes 2.7 * 2.6 = 7.02.
    // Regular gives grow = 0, so filled shapes keep their drawn outline.
    double w = strokeWidth(weight);
    double grow = w - strokeWidth(SymbolWeight::Regular);
    char colour[48];
    std::snprintf(colour, sizeof colour, "rgb(%d,%d,%d)", channel(ink.r), channel(ink.g),
                  channel(ink.b));
    std::string round = "stroke-linecap:round;stroke-linejoin:round;";
    // The ink is set once as color on the root and reaches the shapes through currentColor; its
    // alpha is left out here and applied to the finished pixels.
    return std::string("svg{color:") + colour + "}" +
           ".s{fill:none;stroke:currentColor;" + round + "stroke-width:" + number(w) + "}" +
           ".f{fill:currentColor;stroke:currentColor;stroke-linejoin:round;stroke-width:" +
           number(grow) + "}" + ".x{fill:none;stroke:#000;" + round + "stroke-width:" +
           number(w) + "}" + ".xf{fill:#000;stroke:none}" + ".xw{fill:none;stroke:#000;" + round +
           "stroke-width:" + number(w * 2.6) + "}";
}

// The release goes through a pointer that load() fills, which holds because loadHandle() makes a
// handle only after load() succeeded.
struct HandleDeleter {
    void operator()(RsvgHandle* h) const { librsvg::g_object_unref(h); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Reports a symbol's first problem only: a later, different failure of the same name stays silent,
// which keeps a redrawn symbol from filling the log.
void logOnce(const std::string& name, const std::string& what) {
    static std::mutex mutex;
    static std::map<std::string, bool> logged;
    std::lock_guard lock(mutex);
    if (logged[name]) return;
    logged[name] = true;
    base::systemLog("symbol " + name + ": " + what);
}

HandlePtr loadHandle(const std::string& name, const std::string& svg, const std::string& css) {
    // Must come before any other librsvg or GLib call here, since their pointers are unusable
    // until the library is loaded.
    if (auto loaded = librsvg::load(); !loaded) {
        logOnce(name, loaded.error());
        return nullptr;
    }
    GError* error = nullptr;
    HandlePtr handle(librsvg::rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                               svg.size(), &error));
    if (!handle) {
        // The message belongs to the GError, so it is logged before the error is freed.
        logOnce(name, error ? error->message : "unreadable SVG");
        if (error) librsvg::g_error_free(error);
        return nullptr;
    }
    if (!librsvg::rsvg_handle_set_stylesheet(handle.get(), reinterpret_cast<const guint8*>(css.data()),
                                    css.size(), &error)) {
        if (error) librsvg::g_error_free(error);
        logOnce(name, "style sheet refused");
        return nullptr;
    }
    return handle;
}

// The artwork's own box (its view box), in artwork units.
gfx::Size viewBoxSize(RsvgHandle* handle) {
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width, height;
    RsvgRectangle box;
    librsvg::rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &box);
    if (hasViewBox && box.width > 0 && box.height > 0) return {box.width, box.height};
    // Without a usable view box the artwork's 24-unit grid is assumed, which also keeps the later
    // division by box.height from dividing by zero.
    return {24, 24};
}

// Draws the document over the whole bitmap; false when librsvg fails.
bool render(RsvgHandle* handle, int width, int height, std::vector<std::uint8_t>& pixels,
            int stride) {
    // The surface draws straight into pixels without copying, so the vector must keep its size and
    // storage until the surface is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* error = nullptr;
    bool ok = librsvg::rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) librsvg::g_error_free(error);
    cairo_destroy(cr);
    // Flushing completes pending drawing before the caller reads the bytes directly.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return ok;
}

// Applies the tint's alpha afterwards, so overlapping parts do not show through each other.
void applyAlpha(std::vector<std::uint8_t>& pixels, double alpha) {
    if (alpha >= 1) return;
    double a = std::clamp(alpha, 0.0, 1.0);
    // Cairo's ARGB32 stores colour multiplied by alpha, so all four bytes are scaled alike: at
    // alpha 0.5 an opaque white pixel goes from 255 to 128 in each byte.
    for (auto& byte : pixels) byte = static_cast<std::uint8_t>(std::lround(byte * a));
}

}  // namespace

double symbolImageHeight(double pointSize) { return pointSize * 1.2; }

bool symbolExists(const std::string& name) { return artwork(name).has_value(); }

// The artwork is styled with weight and ink, measured, drawn at pixel size and then given its
// alpha. Failures give none; those from loading or drawing the SVG are also logged.
std::optional<SymbolImage> symbolImage(const std::string& name, const SymbolConfiguration& config) {
    // Written as negated comparisons so that NaN, which fails each comparison, is rejected along
    // with zero and negative values.
    if (!(config.pointSize > 0) || !(config.scale > 0) || config.pointSize > 4096) {
        return std::nullopt;
    }
    auto svg = artwork(name);
    if (!svg) return std::nullopt;
    gfx::Color ink = config.tint.value_or(gfx::Color::black());
    auto handle = loadHandle(name, *svg, styleSheet(config.weight, ink));
    if (!handle) return std::nullopt;
    gfx::Size box = viewBoxSize(handle.get());
    double height = symbolImageHeight(config.pointSize);
    gfx::Size size{height * box.width / box.height, height};
    // At 13 points and scale 2 a square symbol is 15.6 points high, 31.2 pixels, rounded up to 32.
    // Subtracting 1e-9 keeps a floating-point excess over a whole number from adding a pixel.
    int pw = std::max(1, static_cast<int>(std::ceil(size.width * config.scale - 1e-9)));
    int ph = std::max(1, static_cast<int>(std::ceil(size.height * config.scale - 1e-9)));
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pw);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * ph, 0);
    if (!render(handle.get(), pw, ph, pixels, stride)) {
        logOnce(name, "does not draw");
        return std::nullopt;
    }
    applyAlpha(pixels, ink.a);
    auto image = gfx::Image::make(pw, ph, std::move(pixels), stride);
    if (!image) return std::nullopt;
    // The size is taken back from the whole pixels, so 32 pixels at scale 2 report 16 points
    // rather than 15.6, and the bitmap is not stretched when drawn at that size.
    return SymbolImage{.image = std::move(image),
                       .size = {pw / config.scale, ph / config.scale},
                       .scale = config.scale,
                       .isTemplate = !config.tint.has_value()};
}

std::vector<std::string> symbolNames() {
    std::vector<std::string> names;
    // A missing folder sets ec and yields an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(symbolFolder(), ec)) {
        if (entry.path().extension() != ".svg") continue;
        std::string name = entry.path().stem().string();
        if (validName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace desk
