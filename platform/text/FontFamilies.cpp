// The family list: Fontconfig's fonts, one name per font, merged with the registered files'.
#include "platform/text/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <set>

namespace text {

namespace {

// The first family name of every font Fontconfig lists; none when it cannot list them.
std::set<std::string> fontconfigFamilies() {
    std::set<std::string> out;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = all && objects ? FcFontList(nullptr, all, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    if (all) FcPatternDestroy(all);
    if (set == nullptr) return out;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name &&
            *name)
            out.emplace(reinterpret_cast<const char*>(name));
    }
    FcFontSetDestroy(set);
    return out;
}

}  // namespace

std::vector<std::string> installedFontFamilies() {
    std::set<std::string> names = fontconfigFamilies();
    for (std::string& family : registeredFontFamilies())
        if (!family.empty()) names.insert(std::move(family));
    return {names.begin(), names.end()};
}

}  // namespace text
