/*
 * Registers the bundled TrueType fonts through a replaceable function, with a flag that lets only
 * the first call do any work.
 */
#include "main/banner/BundledFonts.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "platform/base/Files.h"
#include "platform/text/Font.h"

namespace tessaline {

BundledFonts::BundledFonts(Registrar registrar) : registrar_(std::move(registrar)) {}

bool BundledFonts::isTrueTypeFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // non-ASCII bytes can be in a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf";
}

std::vector<std::filesystem::path> BundledFonts::registerOnce(
    const std::filesystem::path& resources) {
    std::vector<std::filesystem::path> done;
    if (registered_) return done;
    registered_ = true;
    // The flag is already set, so a call with an empty path uses up the single attempt.
    if (resources.empty()) return done;
    const std::filesystem::path folder = resources / "Fonts";
    for (const std::string& name : base::files::list(folder)) {
        const std::filesystem::path file = folder / name;
        if (!isTrueTypeFile(file)) continue;
        // Testing registrar_ first matters, since calling an empty std::function throws.
        if (registrar_ && registrar_(file)) done.push_back(file);
    }
    return done;
}

BundledFonts& BundledFonts::shared() {
    static BundledFonts fonts(
        [](const std::filesystem::path& file) { return text::Font::registerFontFile(file); });
    return fonts;
}

}  // namespace tessaline
