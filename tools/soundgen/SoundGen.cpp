// Writes the interface sounds into a bundle's Sounds/ folder: the seven clicks ui_<kind>.wav from
// the kit's own synthesis, and the system chime "Glass" (a short bell-like tone of our own).
//
//   soundgen <Sounds folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "main/kit/UI2Sound.h"
#include "platform/base/Files.h"
#include "platform/desk/Wav.h"

namespace {

namespace fs = std::filesystem;
using namespace tessaline;

// A struck glass: a few inharmonic partials, each dying away at its own rate, higher ones
// faster, after a 3 ms attack.
std::vector<double> glassChime() {
    struct Partial {
        double ratio, gain, decay;  // decay: seconds to fall by 1/e
    };
    const Partial partials[] = {
        {1.0, 1.0, 0.3}, {2.32, 0.42, 0.18}, {4.25, 0.2, 0.1}, {6.63, 0.09, 0.06}};
    const double f0 = 1480, length = 1.1;
    const int rate = UI2Sound::kRate;
    std::vector<double> out(static_cast<std::size_t>(length * rate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double attack = std::min(1.0, t / 0.003);
        double s = 0;
        for (const auto& p : partials) {
            s += p.gain * std::exp(-t / p.decay) * std::sin(2 * M_PI * f0 * p.ratio * t);
        }
        // The last 50 ms fade to silence so the file ends without a click.
        double tail = std::min(1.0, (length - t) / 0.05);
        out[i] = 0.38 * attack * tail * s;
    }
    return out;
}

bool write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    auto status = base::files::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!status) std::fprintf(stderr, "soundgen: %s\n", status.error().c_str());
    return status.ok();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: soundgen <Sounds folder>\n", stderr);
        return 2;
    }
    fs::path folder = argv[1];
    if (auto made = base::files::makeDirectories(folder); !made) {
        std::fprintf(stderr, "soundgen: %s\n", made.error().c_str());
        return 1;
    }
    bool ok = true;
    for (auto kind : UI2Sound::kAllKinds) {
        std::string name = "ui_" + std::string(UI2Sound::rawValue(kind)) + ".wav";
        ok = write(folder / name, UI2Sound::wav(kind)) && ok;
    }
    auto glass = glassChime();
    ok = write(folder / "Glass.wav", desk::encodeWav(desk::pcmFromSamples(glass, UI2Sound::kRate))) && ok;
    return ok ? 0 : 1;
}
