// toygen: draws the toys' art into a Pets folder ("toys/<kind>/": a manifest and the pictures
// it names) and, when asked, a contact sheet for a person to look at.
//   toygen <Pets folder> [--sheets <folder>]
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"
#include "tools/toygen/ToyArt.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--sheets")) {
        std::fprintf(stderr, "usage: toygen <Pets folder> [--sheets <folder>]\n");
        return 2;
    }
    const std::vector<toygen::ToyFolder> toys = toygen::allToys();
    for (const toygen::ToyFolder& toy : toys) {
        if (auto written = toygen::writeToy(toy, args[0]); !written) {
            std::fprintf(stderr, "toygen: %s\n", written.error().c_str());
            return 1;
        }
    }
    if (args.size() == 3) {
        const std::filesystem::path sheets = args[2];
        if (auto made = base::files::makeDirectories(sheets); !made) {
            std::fprintf(stderr, "toygen: %s\n", made.error().c_str());
            return 1;
        }
        for (const toygen::Sheet& sheet : toygen::contactSheets(toys)) {
            const auto path = sheets / (sheet.name + ".png");
            if (auto written = gfx::writePNG(*sheet.image, path); !written) {
                std::fprintf(stderr, "toygen: %s: %s\n", path.string().c_str(),
                             written.error().c_str());
                return 1;
            }
        }
    }
    return 0;
}
