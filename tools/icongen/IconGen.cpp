// Draws the 3D icons (light and dark, 1× and 2×) and the application icon into a bundle's
// Icons/ folder, embossing the symbols of the source tree's Symbols/ artwork.
//
//   icongen <source Resources folder> <Icons folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tools/icongen/IconArt.h"

namespace {

namespace fs = std::filesystem;

bool save(const gfx::ImageRef& image, const fs::path& path) {
    if (!image) {
        std::fprintf(stderr, "icongen: nothing drawn for %s\n", path.filename().c_str());
        return false;
    }
    auto status = gfx::writePNG(*image, path);
    if (!status) std::fprintf(stderr, "icongen: %s\n", status.error().c_str());
    return status.ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: icongen <source Resources folder> <Icons folder>\n", stderr);
        return 2;
    }
    base::Bundle::main().resourcePath = argv[1];
    fs::path out = argv[2];
    if (auto made = base::files::makeDirectories(out); !made) {
        std::fprintf(stderr, "icongen: %s\n", made.error().c_str());
        return 1;
    }
    bool ok = true;
    for (const auto& spec : icongen::iconSpecs()) {
        for (bool dark : {false, true}) {
            std::string stem = spec.name + (dark ? "-dark" : "-light");
            ok = save(icongen::drawIcon(spec, dark, 1), out / (stem + ".png")) && ok;
            ok = save(icongen::drawIcon(spec, dark, 2), out / (stem + "@2x.png")) && ok;
        }
    }
    for (int size : {16, 32, 64, 128, 256, 512}) {
        ok = save(icongen::drawAppIcon(size), out / ("AppIcon-" + std::to_string(size) + ".png")) && ok;
    }
    return ok ? 0 : 1;
}
