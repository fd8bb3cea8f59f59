// petgen: draws the pets' sprite atlases into a Pets folder and, when asked, a contact sheet per
// atlas for a person to look at.
//   petgen <Pets folder> [--sheets <folder>]
//   petgen --look <atlas> <clip,clip,...> <picture.png> [zoom]   (a few clips, enlarged)
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Thread.h"
#include "platform/gfx/ImageIO.h"
#include "tools/petgen/Atlas.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "petgen: %s\n", message.c_str());
    return 1;
}

int look(const std::string& name, const std::string& list, const std::filesystem::path& out,
         int zoom) {
    std::vector<std::string> clips;
    std::stringstream in(list);
    for (std::string clip; std::getline(in, clip, ',');) clips.push_back(clip);
    for (const petgen::Atlas& atlas : petgen::baseAtlases()) {
        if (atlas.name != name) continue;
        if (auto written = gfx::writePNG(*petgen::contactSheet(atlas, zoom, clips), out); !written)
            return fail(out.string() + ": " + written.error());
        return 0;
    }
    return fail("no atlas " + name);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 4 || args.size() == 5) && args[0] == "--look") {
        int zoom = 4;
        if (args.size() == 5) {
            const std::string& text = args[4];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), zoom);
            if (error != std::errc{} || end != text.data() + text.size() || zoom < 1 || zoom > 16)
                return fail("zoom must be a whole number from 1 to 16, not " + text);
        }
        return look(args[1], args[2], args[3], zoom);
    }
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--sheets")) {
        std::fprintf(stderr, "usage: petgen <Pets folder> [--sheets <folder>]\n"
                             "       petgen --look <atlas> <clip,clip,...> <picture.png> [zoom]\n");
        return 2;
    }
    const std::filesystem::path pets = args[0];
    const std::filesystem::path sheets = args.size() == 3 ? args[2] : "";
    if (!sheets.empty())
        if (auto made = base::files::makeDirectories(sheets); !made) return fail(made.error());
    // Each atlas draws and writes on its own thread; they share nothing but the sheet labels,
    // whose text is drawn here first.
    const std::vector<petgen::Atlas> atlases = petgen::baseAtlases();
    std::vector<std::vector<gfx::ImageRef>> labels;
    for (const petgen::Atlas& atlas : atlases)
        labels.push_back(sheets.empty() ? std::vector<gfx::ImageRef>{} : petgen::clipLabels(atlas));
    std::vector<base::Status> results(atlases.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < atlases.size(); ++i)
        workers.push_back(base::startNamedThread("petgen " + atlases[i].name, [&, i] {
            const petgen::Atlas& atlas = atlases[i];
            const std::vector<petgen::Strips> strips = petgen::renderStrips(atlas);
            results[i] = petgen::writeAtlas(atlas, strips, pets / atlas.name);
            if (!results[i] || sheets.empty()) return;
            const auto path = sheets / ("pet-" + atlas.name + ".png");
            if (auto written = gfx::writePNG(*petgen::contactSheet(atlas, strips, labels[i], 1),
                                             path);
                !written)
                results[i] = base::fail(path.string() + ": " + written.error());
        }));
    for (std::thread& worker : workers) worker.join();
    for (const base::Status& result : results)
        if (!result) return fail(result.error());
    return 0;
}
