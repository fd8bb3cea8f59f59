// Fuzzing target: any bytes as an HEIC desktop picture, read as the wallpaper reader reads one:
// every frame's size, the primary image and a still of it, each frame's metadata, and the frame
// the picture's own metadata chooses now.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/ImageChecks.h"
#include "main/sensing/FrameChoice.h"
#include "platform/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    auto file = gfx::HeifFile::fromBytes(bytes(data, size));
    if (!file) return 0;
    const int count = file->frameCount();
    if (count <= 0) broken("heic", "a file that opens has no frame");
    if (file->primaryFrame() < 0 || file->primaryFrame() >= count) {
        broken("heic", "primary frame " + std::to_string(file->primaryFrame()) + " of " +
                           std::to_string(count));
    }
    for (int i = 0; i < count && i < 8; ++i) {
        (void)file->frameSize(i);
        (void)file->metadata(i);
    }
    if (auto still = file->readPrimary(360)) checkDecoded("heic", **still, 360);
    if (count >= 2) {
        for (bool dark : {false, true}) {
            auto choice = tessaline::WallpaperStore::metadataFrame(*file, dark);
            if (choice && (choice->index < 0 || choice->index >= count)) {
                broken("heic", "metadata chose frame " + std::to_string(choice->index) + " of " +
                                   std::to_string(count));
            }
        }
    }
    return 0;
}
