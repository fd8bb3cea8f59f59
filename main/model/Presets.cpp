/*
 * Holds the theme tables and resolves identifiers, shelves and display names against them. The
 * built-in and retired tables are built on first use and stay constant, while the user's list is
 * the one piece of state that changes, through setCustom. Lookups search the user's list, then the
 * built-in table, then the retired one, and hand back copies, so a returned theme outlives a later
 * replacement of the list. Titles go through the localisation functions, except for user themes,
 * whose name is shown as typed.
 */
#include "main/model/Presets.h"

#include <initializer_list>

#include "main/infra/Localization.h"

namespace tessaline {

namespace {

// Fills in what the table entries share: speed 1.0, the react effect and custom = false. Colours
// are 0xRRGGBB numbers and keep their order in the palette.
Preset theme(const char* id, const char* name, RenderStyle style, ThemeCategory category,
             std::initializer_list<std::uint32_t> colors) {
    std::vector<RGB> palette;
    palette.reserve(colors.size());
    for (std::uint32_t hex : colors) palette.push_back(RGB::fromHex(hex));
    return Preset{id, name, std::move(palette), style, 1.0, {Effect::react}, false, category};
}

// The single store behind custom and setCustom. Being a local static, it is created on first use
// and so does not depend on the initialisation order of other files. Access to it is not locked,
// which is why reads and replacements have to stay on one thread.
std::vector<Preset>& customThemes() {
    static std::vector<Preset> themes;
    return themes;
}

// A linear search where the first match wins, so a duplicate identifier later in the same list is
// unreachable. The pointer refers into the given vector and is good only until that vector
// changes; anyByID copies the theme at once for this reason.
const Preset* findIn(const std::vector<Preset>& themes, std::string_view id) {
    for (const Preset& preset : themes) {
        if (preset.id == id) return &preset;
    }
    return nullptr;
}

}  // namespace

// The order matters. The first entry is what byID returns for an unknown identifier, so it has to
// stay the theme named by defaultID, and list keeps this order within each shelf. Identifiers also
// serve as keys in dayNames and in the title keys, so renaming one here means changing it there,
// and an identifier already stored would no longer be found.
const std::vector<Preset>& Presets::all() {
    static const std::vector<Preset> themes{
        theme("aiglow", "Свечение ИИ", RenderStyle::aiGlow, ThemeCategory::abstract,
              {0x05060F, 0x4F8BFF, 0xC86BFF, 0xFF6F91, 0xFF9E80}),
        theme("absmesh", "Градиент", RenderStyle::absMesh, ThemeCategory::abstract,
              {0x1B0F3A, 0xFF6A3D, 0xFF3D9A, 0x5A4DFF}),
        theme("absflow", "Световые волны", RenderStyle::absFlow, ThemeCategory::abstract,
              {0x07040F, 0xFF5E7E, 0x7A5CFF, 0x37D5FF}),
        theme("absprism", "Спектр", RenderStyle::absPrism, ThemeCategory::abstract,
              {0x050509, 0xFFFFFF, 0xFF4D6D, 0x4DA6FF}),
        theme("holo", "Голография", RenderStyle::holo, ThemeCategory::abstract,
              {0x0E0C18, 0xFF9EDB, 0x9EE7FF, 0xFFF29E}),
        theme("retro", "Ретро", RenderStyle::retro, ThemeCategory::abstract,
              {0x1F1428, 0xE63946, 0xF4722B, 0xF8A21E, 0xF9D35C}),
        theme("topo", "Топография", RenderStyle::topo, ThemeCategory::abstract,
              {0x070A12, 0x5EF0D2, 0x7AA2FF, 0xFF7AC8}),
        theme("halftone", "Растр", RenderStyle::halftone, ThemeCategory::abstract,
              {0x0B0B14, 0xFF4D6D, 0xFFB347, 0x4DD8FF}),
        theme("paper", "Бумага", RenderStyle::paperWaves, ThemeCategory::abstract,
              {0x0D1428, 0x1E3A5F, 0x2F6F78, 0xE9A86B, 0xE0685A}),
        theme("fluted", "Рифлёное стекло", RenderStyle::flutedGlass, ThemeCategory::abstract,
              {0x0A0914, 0xFF7A59, 0x7B5CFF, 0x2EC5FF, 0xFFC46B}),
        theme("gr-orange", "Апельсин", RenderStyle::vivid, ThemeCategory::gradients,
              {0xFF8A1A, 0xFFA733, 0xFF6A00, 0xFFC266}),
        theme("gr-mango", "Манго", RenderStyle::vivid, ThemeCategory::gradients,
              {0x8FCB4F, 0xFFD23F, 0xFF9F1C, 0xFF5F45}),
        theme("gr-fire", "Огонь", RenderStyle::vivid, ThemeCategory::gradients,
              {0xFFE15A, 0xFF8C1A, 0xFF2A1A, 0x8A0F3D}),
        theme("gr-berry", "Ягоды", RenderStyle::vivid, ThemeCategory::gradients,
              {0xFF2E7E, 0xB52BFF, 0xFF8A3D}),
        theme("gr-neon", "Неон", RenderStyle::vivid, ThemeCategory::gradients,
              {0xFF2BD6, 0x8A2BFF, 0x00D9FF}),
        theme("gr-lagoon", "Лагуна", RenderStyle::vivid, ThemeCategory::gradients,
              {0x00F0D0, 0x00B8FF, 0x4B4BFF}),
        theme("gr-lime", "Лайм", RenderStyle::vivid, ThemeCategory::gradients,
              {0xC6FF3D, 0x2EE88F, 0x00B7FF}),
        theme("gr-peach", "Персик", RenderStyle::vivid, ThemeCategory::gradients,
              {0xFF8A70, 0xFFB86B, 0xFF6F9F, 0xB48CFF}),
        theme("nightcity", "Ночной город", RenderStyle::nightCity, ThemeCategory::calm,
              {0x060814, 0x1C2350, 0xFFB86B, 0x6FD3FF}),
        theme("moon", "Луна", RenderStyle::moon, ThemeCategory::calm,
              {0x070B1A, 0x23305A, 0xC9D6FF, 0xF4F1E1}),
        theme("comets", "Кометы", RenderStyle::comets, ThemeCategory::calm,
              {0x050716, 0x1B2A5C, 0x9FD8FF, 0xFFD6A5}),
        theme("jellyfish", "Медузы", RenderStyle::jellyfish, ThemeCategory::calm,
              {0x020611, 0xFF6FD8, 0x6F9BFF, 0x7CFFD9}),
        theme("fogforest", "Туманный лес", RenderStyle::fogForest, ThemeCategory::calm,
              {0x0E1A1C, 0x2F4F4F, 0x9FB8AD, 0xE3EDE6}),
        theme("livesky", "Живое небо", RenderStyle::liveSky, ThemeCategory::calm,
              {0x0A0F24, 0x24305E, 0xF2A07B, 0xFFD9A0, 0x7FB8F0}),
        theme("calmsea", "Штиль", RenderStyle::calmSea, ThemeCategory::calm,
              {0x060C1C, 0x1A2C52, 0xFFD7A3, 0x9FC3E8}),
        theme("leaves", "Тени листвы", RenderStyle::leafShadows, ThemeCategory::calm,
              {0x0C1220, 0x1D2A44, 0xFFD9A0, 0x8FBF9A}),
        theme("pond", "Пруд", RenderStyle::pond, ThemeCategory::calm,
              {0x061214, 0x0F3A3A, 0xF2B5C8, 0xFFB347}),
        theme("pxwinter", "Новогодняя ночь", RenderStyle::pxWinter, ThemeCategory::pixel,
              {0x0A0F2E, 0x2B2F6E, 0xFFD27A, 0x6FE3FF}),
        theme("pxcity", "Город", RenderStyle::pxCity, ThemeCategory::pixel,
              {0x0B0E24, 0x2B2F6B, 0xFFC857, 0x5EE6EB}),
        theme("pxsunset", "Закат", RenderStyle::pxSunset, ThemeCategory::pixel,
              {0x2B0F3A, 0xFF5E5B, 0xFFB86B, 0x2A9D8F}),
        theme("pxforest", "Лес", RenderStyle::pxForest, ThemeCategory::pixel,
              {0x070F14, 0x1F3B3A, 0xB8F2A0, 0xF7E9A8}),
        theme("pxharbor", "Гавань", RenderStyle::pxHarbor, ThemeCategory::pixel,
              {0x0D1033, 0x2B2259, 0x6B3F6E, 0x0A1A33, 0xFFE3A3}),
        theme("pxtrain", "Ночной поезд", RenderStyle::pxTrain, ThemeCategory::pixel,
              {0x0B1026, 0x1E2747, 0x2A3150, 0xFFD27A}),
        theme("pxneon", "Неоновый дождь", RenderStyle::pxNeonRain, ThemeCategory::pixel,
              {0x07061A, 0xA45CFF, 0x3FD4FF, 0x22E6C4, 0xFF2E9A, 0xFFE14D}),
        theme("eqwave", "Волна", RenderStyle::eqWave, ThemeCategory::music,
              {0x050B18, 0x2EE6A6, 0x3E8BFF, 0xFF5CA8}),
        theme("eqclassic", "Эквалайзер", RenderStyle::equalizer, ThemeCategory::music,
              {0x0B0B1A, 0x6C63FF, 0xFF6584, 0x3EDBF0}),
        theme("eqled", "LED-табло", RenderStyle::eqLED, ThemeCategory::music,
              {0x050505, 0x39FF88, 0xFFE14D, 0xFF3D3D}),
        theme("eqmirror", "Зеркало", RenderStyle::eqMirror, ThemeCategory::music,
              {0x07071A, 0x00E5FF, 0x7C4DFF, 0xFF4081}),
        theme("eqsilk", "Шёлк", RenderStyle::eqSilk, ThemeCategory::music,
              {0x07061A, 0x3FE0FF, 0xFF5FA2, 0xFFD84A}),
        theme("eqsparks", "Искры", RenderStyle::eqSparks, ThemeCategory::music,
              {0x060610, 0xFF5FA2, 0xFFD84A, 0x3FE0FF}),
        theme("eqpulse", "Пульс", RenderStyle::eqPulse, ThemeCategory::music,
              {0x0A0614, 0xFF4D8D, 0xFFB347, 0x7A5CFF}),
        theme("eqpeaks", "Неоновые горы", RenderStyle::eqPeaks, ThemeCategory::music,
              {0x070418, 0xFF2EA6, 0x8A5CFF, 0x2EE6FF}),
    };
    return themes;
}

// These themes are reached only through anyByID and byID; everything and list leave them out.
// Dropping an entry would make byID answer its identifier with the first built-in theme instead of
// the old look.
const std::vector<Preset>& Presets::retired() {
    static const std::vector<Preset> themes{
        theme("goldensunset", "Закат над морем", RenderStyle::goldenSunset, ThemeCategory::scenes,
              {0x1B1446, 0xFF7A59, 0xFFC36B, 0xFF5E8A}),
        theme("beach", "Пляж", RenderStyle::beach, ThemeCategory::scenes,
              {0x2B2A6B, 0xFF9E6B, 0xFFD8A0, 0x17A3A3}),
        theme("flight", "Горы на рассвете", RenderStyle::flight, ThemeCategory::scenes,
              {0x0D1B3D, 0x6A8FD8, 0xF7B267, 0xEDEFF7}),
        theme("oceanhigh", "Океан с высоты", RenderStyle::oceanHigh, ThemeCategory::scenes,
              {0x0B1E3F, 0x7DA7D9, 0xFFB36B, 0x0E4C6B}),
        theme("fjord", "Сияние над фьордом", RenderStyle::fjord, ThemeCategory::scenes,
              {0x02050F, 0x2EF5A0, 0x8A5CFF, 0x0A1630}),
        theme("aboveclouds", "Над облаками", RenderStyle::aboveClouds, ThemeCategory::scenes,
              {0x1E2A5A, 0xF29E7A, 0xFFD6A0, 0x8E7BC9}),
        theme("blinds", "Свет сквозь жалюзи", RenderStyle::blinds, ThemeCategory::scenes,
              {0x3B2A22, 0xC98B5E, 0xFFD9A6, 0x6B8F5A}),
        theme("absglass", "Жидкое стекло", RenderStyle::absGlass, ThemeCategory::abstract,
              {0x0A0F2C, 0x5B6CFF, 0xFF7AC6, 0xFFD27A}),
        theme("rainforest", "Дождь в лесу", RenderStyle::rainForest, ThemeCategory::calm,
              {0x0A1414, 0x24403C, 0x7FA39A, 0xCFE3DC}),
        theme("castles", "Замки", RenderStyle::castles, ThemeCategory::calm,
              {0x140C26, 0x4B2E6B, 0xFF9E6B, 0xFFE2A8}),
        theme("cosmos", "Космос", RenderStyle::cosmos, ThemeCategory::calm,
              {0x03030C, 0x3A1C71, 0xD76D77, 0x5EC8FF}),
        theme("fireflies", "Светлячки", RenderStyle::fireflies, ThemeCategory::calm,
              {0x050D0A, 0x173326, 0xC8FF6A, 0xFFE07A}),
        theme("pxcastle", "Пиксельный замок", RenderStyle::pxCastle, ThemeCategory::pixel,
              {0x1B1033, 0x5B3A8C, 0xFFB45E, 0xF2F0E6}),
        theme("pxspace", "Пиксельный космос", RenderStyle::pxSpace, ThemeCategory::pixel,
              {0x05040F, 0x3B2C85, 0xFF7EB6, 0x7EF0FF}),
        theme("cityeq", "Город в ритме", RenderStyle::cityEQ, ThemeCategory::music,
              {0x0A0E1F, 0x1B2140, 0xFFC46B, 0x8FD3FF}),
        theme("albumglow", "Сияние", RenderStyle::albumGlow, ThemeCategory::music,
              {0x120D24, 0x5B3CC4, 0xE0457B, 0xFF9F43, 0x2EC4B6}),
        theme("chrome", "Жидкий хром", RenderStyle::chrome, ThemeCategory::abstract,
              {0x0A0A12, 0xBFD4FF, 0xFF9D5C, 0x241A4D}),
        theme("caustics", "Каустика", RenderStyle::caustics, ThemeCategory::abstract,
              {0x03243A, 0x14708A, 0x9FEAF5, 0xFFF1C4}),
        theme("watercolor", "Акварель", RenderStyle::watercolor, ThemeCategory::calm,
              {0x15131D, 0x6FA8DC, 0xF4A6B8, 0xF6D28B, 0x9BD3C0}),
    };
    return themes;
}

// Both keys are still present in the retired table, and the lookups here do not consult this map:
// anyByID("chrome") gives the chrome theme itself. Code restoring a stored identifier has to apply
// the map first to arrive at "fluted". The values must name entries of the built-in table.
const std::map<std::string, std::string>& Presets::replaced() {
    static const std::map<std::string, std::string> map{{"chrome", "fluted"},
                                                        {"caustics", "paper"}};
    return map;
}

// Keys must match theme identifiers exactly, since title looks them up by preset.id. A theme
// without an entry keeps its ordinary name by day.
const std::map<std::string, std::string>& Presets::dayNames() {
    static const std::map<std::string, std::string> map{
        {"nightcity", "Дневной город"}, {"pxtrain", "Утренний поезд"}, {"pxwinter", "Зимний день"}};
    return map;
}

// Returns the live list, not a copy. References to its elements do not survive the next setCustom.
const std::vector<Preset>& Presets::custom() {
    return customThemes();
}

// The old list is discarded as a whole, so a caller who wants to add one theme must pass the
// existing ones along with it. The themes are taken as given, without checking for duplicate
// identifiers.
void Presets::setCustom(std::vector<Preset> themes) {
    customThemes() = std::move(themes);
}

// Starts from a copy of the user's list, so changing the result does not touch the store. A
// built-in theme shadowed by a user theme with the same identifier is still included, so that
// identifier appears twice.
std::vector<Preset> Presets::everything() {
    std::vector<Preset> themes = custom();
    themes.insert(themes.end(), all().begin(), all().end());
    return themes;
}

std::optional<Preset> Presets::anyByID(std::string_view id) {
    // Custom themes first, so a user theme that reuses a built-in identifier shadows it.
    if (const Preset* found = findIn(custom(), id)) return *found;
    // Retired themes come last, so an identifier found in both tables resolves to the current
    // theme.
    if (const Preset* found = findIn(all(), id)) return *found;
    if (const Preset* found = findIn(retired(), id)) return *found;
    return std::nullopt;
}

Preset Presets::byID(std::string_view id) {
    // The optional is a local that is about to go away, so its theme is moved out rather than
    // copied a second time.
    if (auto found = anyByID(id)) return *std::move(found);
    return all().front();
}

std::vector<Preset> Presets::list(ThemeCategory category) {
    // The user's shelf is the whole list, whatever category each theme carries. The other shelves
    // look only at the built-in table: scenes, for example, comes back empty because just retired
    // themes belong to it.
    if (category == ThemeCategory::custom) return custom();
    std::vector<Preset> shelf;
    for (const Preset& preset : all()) {
        if (preset.category == category) shelf.push_back(preset);
    }
    return shelf;
}

ThemeCategory Presets::category(const Preset& preset) {
    // The custom flag outranks the stored category, which agrees with list putting user themes on
    // their own shelf. The explicit ThemeCategory gives both branches of the conditional the same
    // type.
    return preset.custom ? ThemeCategory(ThemeCategory::custom) : preset.category;
}

// User themes return early with their own text, so it is not looked up as a translation. For
// "nightcity" by day the key is "theme.nightcity.day", passed with the Russian day name; otherwise
// it is "theme.nightcity", passed with the translated source name. Changing the key pattern would
// detach these names from their translations.
std::string Presets::title(const Preset& preset, bool day) {
    if (preset.custom) return preset.name;
    if (day) {
        const auto& names = dayNames();
        if (auto entry = names.find(preset.id); entry != names.end()) {
            return trk("theme." + preset.id + ".day", entry->second);
        }
    }
    // Also reached by day when the theme has no day name.
    return trk("theme." + preset.id, tr(preset.name));
}

}  // namespace tessaline
