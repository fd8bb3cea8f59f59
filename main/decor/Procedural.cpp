// The registration of the decorations drawn in code, and the sprite info reader they share.
#include "main/decor/Procedural.h"

#include "platform/base/JsonReader.h"

namespace tessaline::DecorFX {

void registerProcedural() {
    registerBuilder(BarDecor::neon, neon);
    registerBuilder(BarDecor::cables, cables);
    registerBuilder(BarDecor::plasma, plasma);
    registerBuilder(BarDecor::scanner, scanner);
    registerBuilder(BarDecor::pixels, pixels);
}

std::optional<std::vector<double>> infoPair(const DecorSprite& sprite, std::string_view key) {
    const base::Value info(sprite.info);
    base::JsonReader reader(info, base::JsonRules::lenient());
    std::vector<double> out;
    if (!reader.read(key, out) || out.size() < 2) return std::nullopt;
    return out;
}

}  // namespace tessaline::DecorFX
