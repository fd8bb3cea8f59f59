// The decorations drawn in code as the builders the application ships, and the sprite info
// reader they share.
#include "main/decor/Procedural.h"

#include "platform/base/JsonReader.h"

namespace tessaline::DecorFX {

std::vector<std::pair<BarDecor, Builder>> shippedBuilders() {
    return {{BarDecor::neon, neon},
            {BarDecor::cables, cables},
            {BarDecor::plasma, plasma},
            {BarDecor::scanner, scanner},
            {BarDecor::pixels, pixels}};
}

std::optional<std::vector<double>> infoPair(const DecorSprite& sprite, std::string_view key) {
    const base::Value info(sprite.info);
    base::JsonReader reader(info, base::JsonRules::lenient());
    std::vector<double> out;
    if (!reader.read(key, out) || out.size() < 2) return std::nullopt;
    return out;
}

}  // namespace tessaline::DecorFX
