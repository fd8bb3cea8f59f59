// The developer command "peekArt": one card described by the command's keys, drawn at a chosen
// backing scale once its theme stills are in (or the waiting is over).
#include <algorithm>
#include <cstdio>
#include <memory>

#include "main/infra/Log.h"
#include "main/model/Presets.h"
#include "main/notch/PeekChips.h"
#include "main/notch/PeekSheet.h"
#include "main/notch/PeekText.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

using Tab = PeekContent::Tab;

// With 0.4 seconds between passes, 24 waits come to about 9.6 seconds at most, plus any delay of
// the main queue.
constexpr int kMostWaits = 24;
// The backing scales a developer may ask for: beyond 8 the bitmap grows without showing more.
constexpr double kMinScale = 1;
constexpr double kMaxScale = 8;

// Only the three types below have a body. A key that is absent gives none, so readOrder can fall
// back to its default with value_or.
template <class T>
std::optional<T> read(const base::Dict& d, std::string_view key);
template <>
std::optional<std::string> read(const base::Dict& d, std::string_view key) {
    const auto* v = d.find(key);
    return v ? v->asString() : std::nullopt;
}
template <>
std::optional<bool> read(const base::Dict& d, std::string_view key) {
    const auto* v = d.find(key);
    return v ? v->asBool() : std::nullopt;
}
template <>
std::optional<double> read(const base::Dict& d, std::string_view key) {
    const auto* v = d.find(key);
    return v ? v->asNumber() : std::nullopt;
}

// What the command describes, read once.
struct ArtOrder {
    // The plain name is kept for the log line; `target` is the full path that devFile has already
    // accepted, and the only one written to.
    std::string file;
    std::filesystem::path target;
    std::string lang = "en";
    std::string theme = "aiglow";
    Tab tab = Tab::themes;
    PetKind pet = PetKind::cat;
    BarDecor decor = BarDecor::neon;
    bool playing = true;
    double pos = 83;
    double duration = 225;
    std::optional<PeekHit> hover;
    bool music = true;
    std::string title = "Glass Orchard";
    std::string artist = "Velmora";
    bool noArt = false;
    // Russian like the mood of a cell, since the text is the key by which it is translated into
    // `lang`.
    std::string mood = "хочет играть";
    std::string clip = "idle";
    double scale = 3;
};

// Starts from the defaults of ArtOrder and replaces what the command gives, so a command with
// nothing but a file name still describes a full card.
ArtOrder readOrder(const base::Dict& c, std::string file, std::filesystem::path target) {
    ArtOrder o{.file = std::move(file), .target = std::move(target)};
    o.lang = read<std::string>(c, "peekArtLang").value_or(o.lang);
    o.theme = read<std::string>(c, "peekArtTheme").value_or(o.theme);
    if (const auto tab = read<double>(c, "peekArtTab")) {
        // Numbers other than 1 and 2 mean themes, fractions such as 1.5 included.
        o.tab = *tab == 1 ? Tab::music : *tab == 2 ? Tab::decor : Tab::themes;
    }
    // A name that is no known pet leaves the default in place, and the decor below works the same
    // way.
    o.pet = PetKind::fromRaw(read<std::string>(c, "peekArtPet").value_or("")).value_or(o.pet);
    o.decor =
        BarDecor::fromRaw(read<std::string>(c, "peekArtDecor").value_or("")).value_or(o.decor);
    o.playing = read<bool>(c, "peekArtPlaying").value_or(o.playing);
    o.pos = read<double>(c, "peekArtPos").value_or(o.pos);
    o.duration = read<double>(c, "peekArtDur").value_or(o.duration);
    if (const auto hover = read<std::string>(c, "peekArtHover")) {
        o.hover = PeekSheet::hoverFrom(*hover);
    }
    o.music = read<bool>(c, "peekArtMusic").value_or(o.music);
    o.title = read<std::string>(c, "peekArtTitle").value_or(o.title);
    o.artist = read<std::string>(c, "peekArtArtist").value_or(o.artist);
    o.noArt = read<bool>(c, "peekArtNoArt").value_or(o.noArt);
    o.mood = read<std::string>(c, "peekArtMood").value_or(o.mood);
    o.clip = read<std::string>(c, "peekArtClip").value_or(o.clip);
    const double scale = read<double>(c, "peekArtScale").value_or(o.scale);
    // A scale of 20 becomes 8 and 0.2 becomes 1. The finite check comes first because clamp lets a
    // NaN through, and the bitmap's size is worked out from this number.
    o.scale = std::isfinite(scale) ? std::clamp(scale, kMinScale, kMaxScale) : 3;
    return o;
}

// The cell leaves `music` false, so sheetContent puts in no sample track and the order alone
// decides whether there is one.
PeekContent contentOf(const ArtOrder& o, double now) {
    PeekSheet::Cell cell{.lang = o.lang,
                         .theme = o.theme,
                         .pet = o.pet,
                         .clip = o.clip,
                         .mood = o.mood,
                         .tab = o.tab,
                         .decor = o.decor};
    PeekContent content = PeekSheet::sheetContent(cell);
    if (o.music) {
        // A playing track is described by its start: with `now` at 1000 and a position of 83 it
        // began at 917. Drawn with the same `now`, it stands at 83 again. A paused one has no
        // start and carries only its position.
        content.music =
            PeekContent::Music{.title = o.title,
                               .artist = o.artist,
                               .art = o.noArt ? nullptr : PeekSheet::fakeArt(),
                               .playing = o.playing,
                               .start = o.playing ? std::optional(now - o.pos) : std::nullopt,
                               .pos = o.pos,
                               .duration = o.duration};
    }
    return content;
}

std::string oneDecimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

void renderArt(const ArtOrder& o) {
    // Taken once for both the content and the drawing; two readings would move the track by the
    // time between them.
    const double now = base::wallTime();
    const PeekContent content = contentOf(o, now);
    const auto image = PeekArt::image(content, o.hover, o.scale, now);
    if (!image) {
        Log::write("peek art: failed");
        return;
    }
    // The line with the arrow is logged only after the file has been written, so a script can take
    // it as the sign that the picture is there. It gives the bitmap in pixels and the card in
    // points.
    if (!PeekSheet::writePNG(*image, o.target)) return;
    Log::write("peek art -> " + o.file + " " + std::to_string(image->width()) + "x" +
               std::to_string(image->height()) + " px, card " + oneDecimal(PeekArt::imageWidth) +
               "x" + oneDecimal(PeekArt::layout(content).h) + " pt, width " +
               oneDecimal(PeekArt::width) + " pt");
}

// One pass of the wait: draws when every chip has its thumb or the passes are used up, otherwise
// comes back later with a higher count. Passes 1 to 24 may wait; the 25th draws with whatever
// thumbs there are.
void waitThenRender(std::shared_ptr<const ArtOrder> order, int count) {
    // The content is built anew on each pass so that thumbs finished in the meantime are found.
    // Only its chips are looked at, so the time of 0 has no effect. The decor tab is drawn without
    // waiting.
    const bool waiting =
        order->tab != Tab::decor && count <= kMostWaits &&
        std::ranges::any_of(contentOf(*order, 0).chips, [](const auto& c) { return !c.thumb; });
    if (!waiting) {
        renderArt(*order);
        return;
    }
    // Waits through the queue and not by sleeping, so the main thread stays free between passes.
    // The captured pointer keeps the order alive until the last pass.
    base::DispatchQueue::main().asyncAfter(PeekSheet::stillWait,
                                           [order, count] { waitThenRender(order, count + 1); });
}

}  // namespace

std::optional<PeekHit> PeekSheet::hoverFrom(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    // The added colon closes the last piece, so no extra step is needed after the loop. Empty
    // pieces are dropped: "chip::3" reads the same as "chip:3".
    for (const char c : text + ":") {
        if (c != ':') {
            piece += c;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (pieces.empty()) return std::nullopt;
    int n = 0;
    if (pieces.size() > 1) {
        const auto& s = pieces[1];
        // At most eight digits, so stoi can neither throw nor overflow a 32-bit int. Anything else
        // counts as 0, for example "tab:-1" or "tab:x".
        const bool digits = !s.empty() && s.size() < 9 &&
                            std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
        n = digits ? std::stoi(s) : 0;
    }
    if (pieces[0] == "pet") return PeekHit::pet();
    if (pieces[0] == "button") return PeekHit::button(n);
    if (pieces[0] == "tab") return PeekHit::tab(n);
    if (pieces[0] == "chip") return PeekHit::chip(n);
    // An unknown word means no highlight, even with a valid number behind it. The number itself is
    // not checked against the chips or tabs that exist.
    return std::nullopt;
}

void PeekSheet::art(const base::Dict& command) {
    const auto file = read<std::string>(command, "peekArt");
    const auto target = file ? PeekSheet::devFile(*file) : std::nullopt;
    // Ends here without a file name or when devFile turns the name down, before anything is built
    // or drawn.
    if (!target) return;
    auto order = std::make_shared<const ArtOrder>(readOrder(command, *file, *target));
    // The first pass runs at once: if all thumbs are ready, the picture is written before this
    // returns, otherwise later on the main queue.
    waitThenRender(order, 1);
}

}  // namespace tessaline
