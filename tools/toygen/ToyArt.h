// The toy art generator: one folder per toy kind under "Pets/toys/", each a manifest
// and the pictures it names, drawn here (the yarn and its tangle art, the yuzu and its place on
// the capybara's head, the dandelion, the robot's nut and the alien's orb) or by the
// application's own toy drawings (the gift, mouse, gem, wheel and bell). Strips are drawn at 3
// pixels per point, frames side by side; manifest positions are pixels from a frame's top-left
// corner. Owned by the generator; single thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Result.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/Image.h"

namespace toygen {

struct ToyFile {
    std::string path;  // relative to the toy folder ("tangle/berry/plain/sit.png")
    gfx::ImageRef image;
};

struct ToyFolder {
    std::string kind;
    base::Json manifest;
    std::vector<ToyFile> files;
};

// The yarn's colourways and their palettes (base, dark, light), shared with the thread.
struct Yarn {
    std::string name;
    std::uint32_t base, dark, light;
};
const std::vector<Yarn>& yarnColourways();

// A rolling strip: 16 frames of w × h; per frame a floor shadow kept below the contact line
// (so the toy's air strip loses all of it) and the drawing, called with the context's origin
// at the toy's centre (y up), the frame's rolling angle (clockwise, radians) and its index.
using RollDraw = std::function<void(gfx::BitmapContext&, double angle, int frame)>;
gfx::ImageRef rollStrip(int w, int h, double contact, double centerUp, double shadowWidth,
                        const RollDraw& draw);
// The sprite record of such a strip.
base::Json rollRecord(const std::string& file, int w, int h, double contact, double centerUp);

ToyFolder yarnToy();
ToyFolder yuzuToy();
ToyFolder dandelionToy();
ToyFolder nutToy();
ToyFolder orbToy();
// The extra characters' toys the application draws in code, written as files.
std::vector<ToyFolder> drawnToys();
std::vector<ToyFolder> allToys();

// The tangle strips over the cat for one colourway: "tangle/<c>/{plain,hat}/<clip>.png" for
// the cat's sit_down, sit, look_up and shake, and the yarn pile "pile.png".
std::vector<ToyFile> tangleArt(const Yarn& yarn);
// The capybara clips that carry the yuzu on the head, with the yuzu's centre and tilt per
// frame, as the manifest's "on_head".
base::Json headTrack(double yuzuRadiusPt);

base::Status writeToy(const ToyFolder& toy, const std::filesystem::path& pets);
// Sheets for a person to look at: every toy's strips and pictures enlarged, and the tangle
// strips over the cat's own.
struct Sheet {
    std::string name;
    gfx::ImageRef image;
};
std::vector<Sheet> contactSheets(const std::vector<ToyFolder>& toys);

}  // namespace toygen
