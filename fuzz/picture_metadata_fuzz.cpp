// Fuzzing target: any bytes as the XMP packet of a dynamic desktop picture. Its desktop tags
// hold Base64 property lists ("apr", "h24", "solar") that choose the frame shown by appearance,
// time of day or the sun; whatever they say, the choice is one of the picture's frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "main/sensing/FrameChoice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    namespace store = tessaline::WallpaperStore;
    const auto metadata = store::decodeFrameMetadata(store::xmpDesktopTags(text(data, size)));
    if (metadata.empty()) return 0;
    const store::SunPosition suns[] = {{.alt = 35, .az = 140}, {.alt = -20, .az = 300}};
    for (int count : {2, 16}) {
        for (bool dark : {false, true}) {
            for (const store::SunPosition& sun : suns) {
                auto choice = store::dynamicFrame(metadata, count, dark, dark ? 0.9 : 0.3, sun);
                if (choice && (choice->index < 0 || choice->index >= count)) {
                    broken("picture metadata", "chose frame " + std::to_string(choice->index) +
                                                   " of " + std::to_string(count));
                }
            }
        }
    }
    return 0;
}
