// petgen: draws the pets' sprite atlases into a Pets folder and, when asked, a contact sheet per
// atlas (and per skin) for a person to look at. Every clip is drawn and written on its own task
// by a pool of workers, so the eleven atlases take about as long as the processors allow.
//   petgen <Pets folder> [--sheets <folder>]
//   petgen --look <atlas> <clip,clip,...> <picture.png> [zoom]   (a few clips, enlarged;
//                                                                  clip@k shows only frame k)
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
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
    for (petgen::Atlas atlas : petgen::allAtlases()) {
        if (atlas.name != name) continue;
        // "clip@k" entries: frame k of that clip; they are shown together, side by side.
        std::vector<petgen::PoseFn> picked;
        for (const std::string& entry : clips) {
            const auto at = entry.find('@');
            if (at == std::string::npos) continue;
            const std::string clipName = entry.substr(0, at);
            const int frame = std::atoi(entry.c_str() + at + 1);
            for (const petgen::Clip& clip : atlas.clips)
                if (clip.name == clipName)
                    picked.push_back([pose = clip.pose, frame, n = clip.n](const petgen::FrameTime&) {
                        return pose({.i = frame, .n = n, .phase = static_cast<double>(frame) / n,
                                     .progress = n > 1 ? static_cast<double>(frame) / (n - 1) : 1.0});
                    });
        }
        if (!picked.empty()) {
            atlas.clips.push_back(petgen::looping(
                "frames", static_cast<int>(picked.size()), 1,
                [picked](const petgen::FrameTime& f) { return picked[f.i](f); }));
            clips.push_back("frames");
        }
        if (auto written = gfx::writePNG(*petgen::contactSheet(atlas, zoom, clips), out); !written)
            return fail(out.string() + ": " + written.error());
        return 0;
    }
    return fail("no atlas " + name);
}

// The contact sheet of an atlas, or the short one of a skin (its first few clips).
base::Status writeSheet(const petgen::Atlas& atlas, const std::vector<petgen::Strips>& strips,
                        const std::vector<gfx::ImageRef>& labels, std::optional<std::size_t> skin,
                        const std::filesystem::path& folder) {
    constexpr std::size_t kSkinClips = 6;
    petgen::Atlas shown = atlas;
    std::vector<petgen::Strips> shownStrips = strips;
    std::vector<gfx::ImageRef> shownLabels = labels;
    if (skin) {
        const std::size_t n = std::min(kSkinClips, atlas.clips.size());
        shown.clips.resize(n);
        shownStrips.resize(std::min(n, strips.size()));
        shownLabels.resize(std::min(n, labels.size()));
    }
    const auto path = folder / ("pet-" + atlas.name + (skin ? "-" + atlas.skins[*skin].name : "") +
                                ".png");
    if (auto written = gfx::writePNG(
            *petgen::contactSheet(shown, shownStrips, shownLabels, 1, skin), path);
        !written)
        return base::fail(path.string() + ": " + written.error());
    return {};
}

// Runs job(0 … count − 1) on as many threads as there are processors (at most `count`).
void runPool(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    const std::size_t threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(count, 1));
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < threads; ++w)
        workers.push_back(base::startNamedThread("petgen " + std::to_string(w), [&] {
            for (std::size_t i = next++; i < count; i = next++) job(i);
        }));
    for (std::thread& worker : workers) worker.join();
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
    // The sheet labels' text is drawn here first: text drawing stays on this thread.
    const std::vector<petgen::Atlas> atlases = petgen::allAtlases();
    std::vector<std::vector<gfx::ImageRef>> labels;
    for (const petgen::Atlas& atlas : atlases)
        labels.push_back(sheets.empty() ? std::vector<gfx::ImageRef>{} : petgen::clipLabels(atlas));
    struct Task {
        std::size_t atlas, clip;
    };
    std::vector<Task> tasks;
    std::vector<std::vector<petgen::Strips>> strips(atlases.size());
    for (std::size_t a = 0; a < atlases.size(); ++a) {
        strips[a].resize(atlases[a].clips.size());
        for (std::size_t c = 0; c < atlases[a].clips.size(); ++c) tasks.push_back({a, c});
    }
    // The folders first, so the workers only write files.
    for (const petgen::Atlas& atlas : atlases) {
        std::vector<std::filesystem::path> roots{pets / atlas.name};
        for (const petgen::Atlas::Skin& skin : atlas.skins) roots.push_back(pets / atlas.name / skin.name);
        for (const auto& root : roots)
            for (const char* kind : {"plain", "hat"})
                if (auto made = base::files::makeDirectories(root / kind); !made)
                    return fail(made.error());
    }
    std::vector<base::Status> results(tasks.size() + atlases.size());
    runPool(tasks.size(), [&](std::size_t t) {
        const petgen::Atlas& atlas = atlases[tasks[t].atlas];
        const petgen::Clip& clip = atlas.clips[tasks[t].clip];
        petgen::Strips& out = strips[tasks[t].atlas][tasks[t].clip];
        out = petgen::renderClip(atlas, clip);
        results[t] = petgen::writeClip(atlas, clip, out, pets / atlas.name);
    });
    for (std::size_t a = 0; a < atlases.size(); ++a)
        results[tasks.size() + a] = petgen::writeManifest(atlases[a], pets / atlases[a].name);
    if (!sheets.empty()) {
        // A sheet per atlas with every clip, and per skin a short one: a skin only recolours.
        struct Sheet {
            std::size_t atlas;
            std::optional<std::size_t> skin;
        };
        std::vector<Sheet> todo;
        for (std::size_t a = 0; a < atlases.size(); ++a) {
            todo.push_back({a, std::nullopt});
            for (std::size_t k = 0; k < atlases[a].skins.size(); ++k) todo.push_back({a, k});
        }
        std::vector<base::Status> written(todo.size());
        runPool(todo.size(), [&](std::size_t t) {
            const Sheet& sheet = todo[t];
            written[t] = writeSheet(atlases[sheet.atlas], strips[sheet.atlas], labels[sheet.atlas],
                                    sheet.skin, sheets);
        });
        results.insert(results.end(), written.begin(), written.end());
    }
    for (const base::Status& result : results)
        if (!result) return fail(result.error());
    return 0;
}
