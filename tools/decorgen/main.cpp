// decorgen: draws the decorations' sprite packs into a Decor folder and, when asked, a contact
// sheet per pack for a person to look at.
//   decorgen <Decor folder> [--sheets <folder>] [--only <id>]
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Thread.h"
#include "platform/gfx/ImageIO.h"
#include "tools/decorgen/Pack.h"

namespace {

// Failures during the work exit with 1, while a malformed command line exits with 2 through usage,
// so a calling script can tell them apart.
int fail(const std::string& message) {
    std::fprintf(stderr, "decorgen: %s\n", message.c_str());
    return 1;
}

int usage() {
    std::fprintf(stderr, "usage: decorgen <Decor folder> [--sheets <folder>] [--only <id>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::filesystem::path decor = args[0];
    std::filesystem::path sheets;
    std::string only;
    // Options are read as name and value pairs, hence the step of two; a name without a value gets
    // the usage text. A repeated option keeps its last value.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return usage();
        if (args[i] == "--sheets")
            sheets = args[i + 1];
        else if (args[i] == "--only")
            only = args[i + 1];
        else
            return usage();
    }
    // Made before any drawing, so an unusable sheet folder fails at once.
    if (!sheets.empty())
        if (auto made = base::files::makeDirectories(sheets); !made) return fail(made.error());
    std::vector<decorgen::Pack> packs = decorgen::allPacks();
    if (!only.empty()) {
        std::erase_if(packs, [&](const decorgen::Pack& p) { return p.id != only; });
        if (packs.empty()) return fail("no pack " + only);
    }
    // Each pack draws and writes on its own thread; text (the sheet labels) is drawn here first.
    std::vector<std::vector<gfx::ImageRef>> labels;
    // Without sheets a pack still gets an empty entry, because the workers index labels by the
    // pack's position.
    for (const decorgen::Pack& pack : packs)
        labels.push_back(sheets.empty() ? std::vector<gfx::ImageRef>{}
                                        : decorgen::spriteLabels(pack));
    // Sized before the threads start: each worker writes to its own element, so no lock is needed
    // and the vector never reallocates under them.
    std::vector<base::Status> results(packs.size());
    std::vector<std::thread> workers;
    // The lambda holds references to main's locals but its own copy of i, which the loop goes on
    // changing.
    for (std::size_t i = 0; i < packs.size(); ++i)
        workers.push_back(base::startNamedThread("decorgen " + packs[i].id, [&, i] {
            const decorgen::Pack& pack = packs[i];
            const std::vector<gfx::ImageRef> strips = decorgen::renderStrips(pack);
            results[i] = decorgen::writePack(pack, strips, decor / pack.id);
            if (!results[i] || sheets.empty()) return;
            const auto path = sheets / ("decor-" + pack.id + ".png");
            if (auto written =
                    gfx::writePNG(*decorgen::contactSheet(pack, strips, labels[i]), path);
                !written)
                results[i] = base::fail(path.string() + ": " + written.error());
        }));
    // Every worker must be joined before results are read or main returns, since they use its
    // locals and destroying a joinable thread ends the program.
    for (std::thread& worker : workers) worker.join();
    // Results are checked in pack order, so the message is about the first failing pack in the
    // list, not the first to fail in time. The other packs have still been processed.
    for (const base::Status& result : results)
        if (!result) return fail(result.error());
    return 0;
}
