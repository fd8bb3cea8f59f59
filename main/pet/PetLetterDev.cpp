// Developer builds: the "glyph…" commands of the developer control, handed to the brain by the
// pet's developer commands. They start any letters game on the spot (with a chosen swat
// variant), put the pet before the text, switch the banner's reduced motion and clock
// coupling, reset the letters, make every letter hop and log the geometry the planner sees.
// A command is only ever compared with the names below and written to the log with its line
// breaks taken out.
#include <array>
#include <cstdio>
#include <optional>

#include "main/banner/BannerLayer.h"
#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/pet/PetNumbers.h"
#include "platform/base/DispatchQueue.h"

namespace tessaline {

namespace {

struct GameCommand {
    const char* command;
    const char* game;
    std::optional<int> variant;
};

const std::array<GameCommand, 12> kGameCommands{{
    {.command = "glyphswat", .game = "textSwat", .variant = std::nullopt},
    {.command = "glyphswing", .game = "textSwat", .variant = 0},
    {.command = "glyphknock", .game = "textSwat", .variant = 1},
    {.command = "glyphknock2", .game = "textSwat", .variant = 2},
    {.command = "glyphpeek", .game = "textPeek", .variant = std::nullopt},
    {.command = "glyphlean", .game = "textLean", .variant = std::nullopt},
    {.command = "glyphbonk", .game = "textBonk", .variant = std::nullopt},
    {.command = "glyphbutt", .game = "textBonk", .variant = std::nullopt},
    {.command = "glyphtap", .game = "textTap", .variant = std::nullopt},
    {.command = "glyphsneeze", .game = "textSneeze", .variant = std::nullopt},
    {.command = "glyphtiptoe", .game = "textTiptoe", .variant = std::nullopt},
    {.command = "glyphwhip", .game = "textWhip", .variant = std::nullopt},
}};

// The command as the log shows it: one line, whatever it held.
std::string loggable(const std::string& command) {
    std::string out;
    for (const char c : command)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// "12–340", or "-" for none.
std::string endsText(const std::optional<BarGeometry::Range>& range) {
    return range ? petWhole(range->lower) + "–" + petWhole(range->upper) : "-";
}

std::string yes(bool on) { return on ? "true" : "false"; }

}  // namespace

void PetBrain::lettersDev(const std::string& command) {
    if (command == "glyphsheet") {
        Log::write("letters dev: the glyph sheet is switched off in this build");
    } else if (command == "glyphsync" || command == "glyphsync1" || command == "glyphsync0") {
        bool& sync = PetLetters::devSync();
        sync = command == "glyphsync" ? !sync : command == "glyphsync1";
        Log::write("letters dev: banner clock follows the pet: " + yes(sync));
    } else if (command == "glyphnear") {
        lettersNear();
    } else if (command == "glyphrm") {
        bool& reduce = BannerLayer::devReduceMotion();
        reduce = !reduce;
        Log::write(std::string("letters dev: reduce motion ") + (reduce ? "ON" : "off"));
    } else if (command == "glyphreset") {
        lettersStop("dev reset");
        if (const auto banner = letters.banner.lock()) banner->settleAll(false);
    } else if (command == "glyphlog") {
        lettersLog();
    } else if (command == "glyphwave") {
        lettersWave();
    } else {
        for (const auto& row : kGameCommands) {
            if (command != row.command) continue;
            lettersGameCommand(row.command, row.game, row.variant);
            return;
        }
        Log::write("letters dev: unknown " + loggable(command));
    }
}

void PetBrain::lettersGameCommand(const std::string& command, const std::string& game,
                                  std::optional<int> variant) {
    if (mode == Mode::drag || mode == Mode::fall || mode == Mode::car || hidden || inDoor) {
        Log::write("letters dev: " + command + " — pet busy (mode " + modeName(mode) + ")");
        return;
    }
    lettersStop("dev restart");
    clearChain();
    planned = posture;
    mode = Mode::busy;
    letters.devVariant = variant;
    if (lettersBuild(game)) {
        letters.devForced = true;
    } else {
        mode = Mode::ambient;
    }
}

// The pet stands 16 pt before the text, inside the usable part of the text's zone.
void PetBrain::lettersNear() {
    const auto banner = letters.banner.lock();
    const auto ink = banner ? banner->inkRange() : std::nullopt;
    if (!ink) return;
    auto zone = zoneOf(ink->lower);
    if (!zone) zone = currentZone();
    const auto stretch = zone ? usable(*zone) : std::nullopt;
    if (!stretch) return;
    const double x = std::min(stretch->upper, std::max(stretch->lower, ink->lower - 16));
    clearChain();
    body->place(x);
    body->setFacing(true);
    Log::write("letters dev: pet placed at " + petWhole(x));
}

void PetBrain::lettersLog() {
    const auto banner = letters.banner.lock();
    Log::write("letters dev: pet x " + petWhole(body->x()) + " k " + petFixed(tk(), 2) +
               " halfW " + petFixed(halfW(), 1) + " zone " + endsText(zoneOf(body->x())) +
               " ink " + endsText(banner ? banner->inkRange() : std::nullopt));
    if (!banner) return;
    for (const auto& glyph : banner->glyphs()) {
        const gfx::Rect& r = glyph.ink;
        char line[512];
        std::snprintf(line, sizeof line, "letters dev: #%d «%s» x %.1f…%.1f y %.1f…%.1f",
                      glyph.index, glyph.character.c_str(), r.minX(), r.maxX(), r.minY(),
                      r.maxY());
        Log::write(line);
    }
}

// Every letter hops in turn, 0.12 s apart.
void PetBrain::lettersWave() {
    const auto banner = letters.banner.lock();
    if (!banner || banner->glyphs().empty()) return;
    const double k = tk();
    const std::weak_ptr<BannerLayer> weak = banner;
    const int n = static_cast<int>(banner->glyphs().size());
    for (int p = 0; p < n; ++p)
        base::DispatchQueue::main().asyncAfter(0.12 * p, [weak, p, k] {
            if (const auto b = weak.lock()) b->bump(p, 16.1 * k, k, false);
        });
}

}  // namespace tessaline
