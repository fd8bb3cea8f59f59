/*
 * Supplies the card's translated words, the pet's mood line and the pet's trimmed picture. Text
 * lookups go through a cache of language tables and fall back to the interface's own translation
 * when the requested language has no table. The mood is worked out in two steps: the brain is
 * first copied into a plain state, then an ordered list of conditions picks a Russian line, which
 * the caller still has to translate. Pictures are cropped from a sprite strip, either at the frame
 * a layer shows or at a clip's middle frame, and then cut to their visible pixels.
 */
#include "main/notch/PeekText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "main/model/Presets.h"
#include "main/pet/PetBrain.h"
#include "main/stage/PetAtlas.h"
#include "main/stage/PetKindInfo.h"

namespace tessaline {

namespace {

std::map<std::string, std::shared_ptr<const L10n::Table>>& tables() {
    static std::map<std::string, std::shared_ptr<const L10n::Table>> cache;
    return cache;
}

// Empty for a missing language, table or key alike. Callers that must tell these apart check
// hasTable first.
std::optional<std::string> lookupIn(std::string_view key, const PeekLanguage& language) {
    if (!language) return std::nullopt;
    const auto table = PeekText::bundle(*language);
    if (!table) return std::nullopt;
    const auto hit = table->find(std::string(key));
    return hit == table->end() ? std::optional<std::string>() : hit->second;
}

bool hasTable(const PeekLanguage& language) {
    return language && PeekText::bundle(*language) != nullptr;
}

}  // namespace

std::shared_ptr<const L10n::Table> PeekText::bundle(const std::string& language) {
    auto& cache = tables();
    // A failed load is not stored, so a language without a table is looked for again on each call.
    // Tables are shared, so a caller's pointer outlives a clearing of the cache.
    if (const auto hit = cache.find(language); hit != cache.end()) return hit->second;
    auto table = L10n::tableFor(language);
    if (table) cache.emplace(language, table);
    return table;
}

std::string PeekText::t(std::string_view text, const PeekLanguage& language) {
    if (!hasTable(language)) return tr(text);
    // A text missing from an existing table comes back in Russian rather than through tr, which
    // would mix the interface language into a sheet of another language.
    return lookupIn(text, language).value_or(std::string(text));
}

std::string PeekText::k(std::string_view key, std::string_view fallback,
                        const PeekLanguage& language) {
    if (!hasTable(language)) return trk(key, fallback);
    return lookupIn(key, language).value_or(std::string(fallback));
}

std::string PeekText::themeTitle(const Preset& preset, bool day, const PeekLanguage& language) {
    // The title serves two ends: it is the final answer for a custom theme and the fallback for a
    // built-in one whose key has no translation.
    const std::string title = Presets::title(preset, day);
    if (preset.custom) return title;
    // Asking for the day name of a theme without one uses the plain key, so its ordinary
    // translation is still found.
    const bool dayName = day && Presets::dayNames().contains(preset.id);
    return k("theme." + preset.id + (dayName ? ".day" : ""), title, language);
}

std::string PeekText::petName(PetKind kind, const PeekLanguage& language) {
    return k("pet." + std::string(kind.rawValue()), PetKindInfo::title(kind), language);
}

std::vector<std::string> PeekText::tabs(const PeekLanguage& language) {
    return {t("Темы", language), t("Музыка", language), t("Украшения", language)};
}

void PeekText::resetForTesting() {
    tables().clear();
}

// Copies the values out, so the mood can be chosen, and tested, without a live brain. A brain
// without a body gives an empty clip, which matches none of the clip names. Held and car come from
// the same mode and cannot both be true here.
PeekMood::State PeekMood::of(const PetBrain& brain) {
    return {.held = brain.mode == PetBrain::Mode::drag,
            .car = brain.mode == PetBrain::Mode::car,
            .hidden = brain.hidden,
            .inDoor = brain.inDoor,
            .sleeping = brain.sleeping(),
            .toyPlay = brain.toyPlay.has_value(),
            .clip = brain.body ? brain.body->clip() : std::string(),
            .batteryLow = brain.sensors.batteryLow,
            .cpuBusy = brain.sensors.cpuBusy,
            .idle = brain.env.idle,
            .night = brain.env.night};
}

namespace {

struct MoodLine {
    const char* one;
    const char* ducks;  // the plural, or the same text
};

// Compares whole names, unlike the prefix tests for "car" and "dance", so a new variant of a
// listed clip has to be added by name.
bool clipIn(const std::string& clip, std::initializer_list<std::string_view> names) {
    return std::ranges::find(names, clip) != names.end();
}

// The first line whose condition holds, in the order the moods are weighed.
MoodLine moodLine(const PeekMood::State& s) {
    const std::string& c = s.clip;
    // Being held outranks all else: a sleeping pet picked up reads as in your hands, not asleep.
    if (s.held) return {"у вас в руках", "у вас в руках"};
    if (s.car || c.starts_with("car")) return {"катается на машинке", "катается на машинке"};
    if (s.hidden || s.inDoor) return {"прячется", "прячутся"};
    if (s.sleeping || c == "sleep") return {"спит", "спят"};
    if (s.toyPlay || clipIn(c, {"chase_tail", "hunt", "pounce", "swat", "hop", "tumble"})) {
        return {"играет", "играют"};
    }
    if (c.starts_with("dance")) return {"танцует под музыку", "танцуют под музыку"};
    if (c == "bath") return {"парится в бане", "парится в бане"};
    if (c == "watch_typing") return {"смотрит, как вы печатаете", "смотрят, как вы печатаете"};
    if (c == "groom") return {"умывается", "умывается"};
    if (c == "preen") return {"чистят пёрышки", "чистят пёрышки"};
    if (c == "chew") return {"жуёт", "жуёт"};
    if (c == "peck") return {"клюют", "клюют"};
    // Low battery ranks below the activities above and above those below: a grooming pet still
    // "умывается", but a walking one "еле держится на лапах".
    if (clipIn(c, {"exhausted", "pant"}) || s.batteryLow) {
        return {"еле держится на лапах", "еле держатся на лапах"};
    }
    if (clipIn(c, {"stretch_yawn", "yawn"})) return {"хочет спать", "хотят спать"};
    // The busy processor, the user's absence and the night come before the walking and resting
    // clips, so a pet walking at night "хочет спать".
    if (s.cpuBusy) return {"волнуется: Мак занят", "волнуются: Мак занят"};
    if (s.idle) return {"скучает без вас", "скучают без вас"};
    if (s.night) return {"хочет спать", "хотят спать"};
    if (clipIn(c, {"walk", "run"})) return {"гуляет по бару", "гуляют по бару"};
    if (clipIn(c, {"loaf", "lie_down", "sit", "sit_down"})) return {"отдыхает", "отдыхают"};
    return {"хочет играть", "хотят играть"};
}

}  // namespace

std::string PeekMood::key(const std::optional<State>& brain, PetKind kind) {
    const MoodLine line = brain ? moodLine(*brain) : MoodLine{"хочет играть", "хотят играть"};
    return kind == PetKind::ducks ? line.ducks : line.one;
}

gfx::ImageRef PeekPet::trimmed(const gfx::ImageRef& image) {
    if (!image || image->width() <= 0 || image->height() <= 0) return image;
    // The box starts inside out, so the first visible pixel sets all four edges, and maxX still at
    // -1 means that none was found.
    int minX = image->width(), minY = image->height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            if (image->pixel(x, y).a <= kVisibleAlpha) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return nullptr;
    // The edges are inclusive, hence the + 1: visible columns 3 to 7 make a width of 5.
    return gfx::crop(*image, {minX, minY, maxX - minX + 1, maxY - minY + 1});
}

gfx::ImageRef PeekPet::live(const layers::Layer& body) {
    const auto& image = body.contents();
    if (!image) return nullptr;
    const double w = image->width();
    const double h = image->height();
    // A mirrored layer may have a rectangle of negative width; standardizing turns x 0.5, width
    // -0.25 into the span 0.25 to 0.5.
    const gfx::Rect r = body.contentsRect().standardized();
    // Edges are rounded outwards so that no partly covered pixel is lost. In a strip 256 pixels
    // wide, the span 0.25 to 0.5 gives columns 64 to 128. The vertical edges are flipped, because
    // the rectangle counts from the bottom and the image rows from the top.
    const double x0 = std::floor(r.minX() * w);
    const double y0 = std::floor((1 - r.maxY()) * h);
    const double x1 = std::ceil(r.maxX() * w);
    const double y1 = std::ceil((1 - r.minY()) * h);
    auto frame = gfx::crop(*image, {static_cast<int>(x0), static_cast<int>(y0),
                                    static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
    return frame ? trimmed(frame) : nullptr;
}

// Eight frames give index 4 and seven give 3. The lower limits of 1 avoid division by zero and
// give frame 0 for a strip narrower than one frame.
int PeekPet::middleFrame(int stripWidth, int frameWidth) {
    const int f = std::max(1, frameWidth);
    return std::max(1, stripWidth / f) / 2;
}

gfx::ImageRef PeekPet::still(PetKind kind, const std::string& clip) {
    const auto name = PetKindInfo::atlasName(kind);
    if (!name) return nullptr;
    const auto atlas = PetAtlas::named(*name);
    if (!atlas) return nullptr;
    auto strip = atlas->has(clip) ? atlas->strip(clip) : nullptr;
    // Also reached when the atlas lists the clip but returns no strip for it.
    if (!strip) strip = atlas->strip("idle");
    if (!strip) return nullptr;
    const int f = std::max(1, static_cast<int>(atlas->frameSize().width));
    const int i = middleFrame(strip->width(), f);
    // With frames 64 pixels wide and middle frame 4, the cut starts at column 256 and takes the
    // strip's full height.
    auto frame = gfx::crop(*strip, {f * i, 0, f, strip->height()});
    return frame ? trimmed(frame) : nullptr;
}

}  // namespace tessaline
