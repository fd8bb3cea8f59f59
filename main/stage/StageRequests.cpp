// The stage's request channels and the developer captures: stills and films of the stage, the
// door-art and badge sheets and the toy-art sheet, all written into the developer directory.
// Capture names come from the developer control file and are taken only as one plain file name
// inside that directory; anything else is refused with a log line and nothing is written.
#include <cstdio>
#include <filesystem>

#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "main/stage/PetEmote.h"
#include "main/stage/PetStage.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "platform/layers/Renderer.h"

namespace tessaline {

namespace {

std::string sizeText(gfx::Size s) {
    char t[64];
    std::snprintf(t, sizeof t, "%gx%g", s.width, s.height);
    return t;
}

// A null image counts as a failed write, so callers can hand over whatever the maker of the image
// returned.
bool writeImage(const gfx::ImageRef& image, const std::filesystem::path& url) {
    return image && gfx::writePNG(*image, url).ok();
}

}  // namespace

// Refuses an empty name, a lone dot, both kinds of slash, a NUL and two dots in a row anywhere, so
// "shot.png" passes while "a..b" does not.
bool PetStage::plainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return name.find('\0') == std::string::npos;
}

// Needs a pet to be present. Each request is copied and cleared before it is served, so a new one
// set while the old is being handled is not wiped out afterwards.
void PetStage::serveEarlyRequests() {
    if (peekPetAsk) {
        const bool play = *peekPetAsk == "play";
        peekPetAsk.reset();
        brain_->peekPet(play);
    }
    if (devCommand) {
        const std::string command = *devCommand;
        devCommand.reset();
        serveDevCommand(command);
    }
}

// Without a developer directory "toyart" and "doorart" fall through to the pet, like a command the
// stage does not know.
void PetStage::serveDevCommand(const std::string& command) {
    const auto dir = Log::devDir();
    if (command == "drag") {
        devDrag();
    } else if (command == "toyart" && dir) {
        std::error_code ec;
        // The error code keeps a failure from throwing; if the directory is missing, the write
        // below fails and no log line appears.
        std::filesystem::create_directories(*dir / "film" / "petscode", ec);
        const auto& sheet = StageArt::shared().toyArtSheet;
        if (sheet && writeImage(sheet(), *dir / "film" / "petscode" / "toy_art.png"))
            Log::write("toy art \u2192 film/petscode/toy_art.png");
    } else if (command == "doorart" && dir) {
        writeDoorArt(*dir / "door_art.png");
        writeEmoteSheet(*dir / "bell_art.png");
    } else {
        brain_->dev(command);
    }
}

// Lifts the pet 40 points right of its body and drops it 1.5 s later, without a mouse.
void PetStage::devDrag() {
    // Same order as a drag in mouseDragged: begin, clear the mask, then move with the same base
    // line and lowest lift. dragging_ is not set here, so the timed drop below ends this drag, not
    // the drag branch of mouseUp.
    brain_->beginDrag();
    petRoot_->setMask(nullptr);
    brain_->dragTo({brain_->body().x() + 40, barH_ * 0.95 + hang_ + 0.5}, hang_ + 0.5,
                   -(hang_ - 4));
    // The mode is checked again because the pet may have left the drag within the 1.5 s; the shown
    // zones are cleared either way.
    base::DispatchQueue::main().asyncAfter(1.5, weak_.bind([](PetStage& s) {
        if (s.brain_ && s.brain_->mode() == StagePet::Mode::drag) s.brain_->drop();
        s.zonesShown_.clear();
    }));
}

void PetStage::devCapture(double now) {
    const auto dir = Log::devDir();
    // A still request is used up even when it is refused, while a film request waits until there
    // is a developer directory.
    if (devShot) {
        const std::string name = *devShot;
        devShot.reset();
        if (!dir)
            Log::write("pet shot refused: no developer directory");
        else if (!plainFileName(name))
            Log::write("pet shot refused: \"" + name + "\" is not a plain file name");
        else
            snapshot(*dir / name);
    }
    if (devFilm && dir) {
        const FilmRequest request = *devFilm;
        devFilm.reset();
        if (!plainFileName(request.name)) {
            Log::write("pet film refused: \"" + request.name + "\" is not a plain file name");
        } else if (request.n > 0) {
            // Replaces a film that is still running. As next is set to now, the first frame is
            // taken in this same call.
            film_ = Film{.dir = *dir,
                         .name = request.name,
                         .left = request.n,
                         .every = request.every,
                         .next = now,
                         .i = 0};
        }
    }
    // A microsecond of slack: a frame due on the clock's grid is not lost to rounding.
    if (!film_ || now + 1e-6 < film_->next) return;
    // With n = 3 the files end in _0, _1 and _2, and one state line is logged beside each.
    Film& f = *film_;
    snapshot(f.dir / (f.name + "_" + std::to_string(f.i) + ".png"));
    Log::write("pet state " + std::to_string(f.i) + ": " + brain_->debugState() + " root " +
               (petRoot_->isHidden() ? "hidden" : "shown"));
    ++f.i;
    --f.left;
    // Counted from the time of this frame, so a late frame pushes the following ones back instead
    // of bunching them up.
    f.next = now + f.every;
    // f refers into film_, so the reset has to come last.
    if (f.left <= 0) film_.reset();
}

void PetStage::snapshot(const std::filesystem::path& url) const {
    const double scale = screen_.backingScaleFactor;
    const gfx::Rect b = root_->bounds();
    // Points become whole pixels by truncation: 100.3 points at scale 2 give 200 pixels.
    auto context = gfx::BitmapContext::makePixels(static_cast<int>(b.width() * scale),
                                                  static_cast<int>(b.height() * scale), scale);
    if (!context) return;
    const std::string bg = DevSim::shotBg();
    // "clear" leaves the context unpainted, and a word other than "light" gives the dark
    // background.
    if (bg != "clear") {
        context->setFillColor(bg == "light" ? gfx::Color::rgba(0.93, 0.93, 0.95)
                                            : gfx::Color::rgba(0.11, 0.12, 0.17));
        context->fillRect(context->bounds());
    }
    layers::Renderer::render(*root_, *context, {.mediaTime = base::mediaTime()});
    if (writeImage(context->makeImage(), url)) Log::write("pet shot \u2192 " + url.filename().string());
}

void PetStage::writeDoorArt(const std::filesystem::path& url) const {
    if (!brain_ || !StageArt::shared().doorSheet) return;
    using S = StagePet::DoorStyle;
    // The pet supplies the sizes in the order of the styles below, and the log line repeats that
    // order. The saucer is not on the list.
    std::vector<gfx::Size> sizes;
    for (S style : {S::portal, S::door, S::garage, S::sack, S::burrow, S::egg, S::crack,
                    S::chimney, S::hatch})
        sizes.push_back(brain_->doorSize(style));
    const auto image = StageArt::shared().doorSheet(sizes, screen_.backingScaleFactor);
    if (!writeImage(image, url)) return;
    std::string list = "[";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        list += (i > 0 ? ", \"" : "\"") + sizeText(sizes[i]) + "\"";
    Log::write("door art \u2192 " + url.filename().string() + " sizes " + list + "]");
}

void PetStage::writeEmoteSheet(const std::filesystem::path& url) const {
    const double scale = screen_.backingScaleFactor;
    // Same size rule as in showEmote, so the sheet shows the badges as large as the stage does.
    const double pt = std::max(7.0, 0.3 * barH_);
    std::vector<gfx::ImageRef> images;
    for (const char* name : {"bell", "bell:2", "bell:3", "bell:12", "shh", "angry", "tongue"}) {
        if (auto image = PetEmote::image(name, pt, scale)) images.push_back(image);
    }
    int width = 0;
    int height = 0;
    for (const auto& image : images) {
        // Image sizes are in pixels, so the context below has scale 1. Each image adds 20 pixels,
        // 10 for either side: widths 18 and 20 make a sheet 78 wide, with the images drawn at x 10
        // and 48.
        width += image->width() + 20;
        height = std::max(height, image->height());
    }
    // With no images a blank sheet of 1 by 30 pixels is still made.
    height = images.empty() ? 30 : height + 20;
    auto context = gfx::BitmapContext::makePixels(std::max(width, 1), height, 1);
    if (!context) return;
    context->setFillColor(gfx::Color::rgba(0.11, 0.12, 0.17));
    context->fillRect(context->bounds());
    double x = 10;
    for (const auto& image : images) {
        context->drawImage(*image, {x, 10, static_cast<double>(image->width()),
                                    static_cast<double>(image->height())});
        x += image->width() + 20;
    }
    (void)writeImage(context->makeImage(), url);
}

}  // namespace tessaline
