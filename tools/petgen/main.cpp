// petgen: draws the pets' sprite atlases into a Pets folder and, when asked, a contact sheet per
// atlas for a person to look at.
//   petgen <Pets folder> [--sheets <folder>]
//   petgen --look <atlas> <clip,clip,...> <picture.png>   (a few clips, enlarged four times)
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tools/petgen/Atlas.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "petgen: %s\n", message.c_str());
    return 1;
}

int look(const std::string& name, const std::string& list, const std::filesystem::path& out) {
    std::vector<std::string> clips;
    std::stringstream in(list);
    for (std::string clip; std::getline(in, clip, ',');) clips.push_back(clip);
    for (const petgen::Atlas& atlas : petgen::baseAtlases()) {
        if (atlas.name != name) continue;
        if (auto written = gfx::writePNG(*petgen::contactSheet(atlas, 4, clips), out); !written)
            return fail(out.string() + ": " + written.error());
        return 0;
    }
    return fail("no atlas " + name);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "--look") return look(args[1], args[2], args[3]);
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--sheets")) {
        std::fprintf(stderr, "usage: petgen <Pets folder> [--sheets <folder>]\n"
                             "       petgen --look <atlas> <clip,clip,...> <picture.png>\n");
        return 2;
    }
    const std::filesystem::path pets = args[0];
    const std::filesystem::path sheets = args.size() == 3 ? args[2] : "";
    for (const petgen::Atlas& atlas : petgen::baseAtlases()) {
        if (atlas.clips.empty()) continue;
        if (auto written = petgen::writeAtlas(atlas, pets / atlas.name); !written)
            return fail(written.error());
        if (sheets.empty()) continue;
        if (auto made = base::files::makeDirectories(sheets); !made) return fail(made.error());
        const auto path = sheets / ("pet-" + atlas.name + ".png");
        if (auto written = gfx::writePNG(*petgen::contactSheet(atlas, 2), path); !written)
            return fail(path.string() + ": " + written.error());
    }
    return 0;
}
