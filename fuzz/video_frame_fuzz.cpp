// Fuzzing target: any bytes as a video wallpaper, read as the wallpaper reader reads one: the
// still at 3 s within 480 × 480, and also the first still and an early one shrunk into a small
// box (short generated videos end before 3 s). A still that decodes is within its box and is
// written inside the room it asked for, which ends at a page without access: the sanitizers do
// not see the writes of the system's libraries, the page does. FFmpeg reads memory only through
// a reader of one's own, which the application has no use for, so the bytes go to a file in the
// scratch folder (in memory where /dev/shm exists).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/media/Video.h"
#include "tests/support/GuardedRoom.h"

namespace {

struct Ask {
    double seconds;
    media::MaxSize box;
};

constexpr Ask kAsks[] = {
    {3.0, {.width = 480, .height = 480}},  // what the wallpaper reader asks
    {0.0, {.width = 480, .height = 480}},
    {0.25, {.width = 24, .height = 16}},
};

std::string sizeText(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    put("wallpaper.mp4", text(data, size));
    static const std::filesystem::path file = scratch() / "wallpaper.mp4";
    for (const Ask& ask : kAsks) {
        std::optional<hostile::GuardedRoom> room;
        auto still = media::frameInto(file, ask.seconds, ask.box, [&room](int w, int h) {
            if (w <= 0 || h <= 0) broken("video frame", "room asked for " + sizeText(w, h));
            room.emplace(static_cast<std::size_t>(w) * h * 4);
            return room->bytes();
        });
        if (!still) continue;
        const int w = still->width, h = still->height;
        if (w <= 0 || h <= 0 || w > ask.box.width || h > ask.box.height) {
            broken("video frame", "a still of " + sizeText(w, h) + " for a box of " +
                                      sizeText(ask.box.width, ask.box.height));
        }
        if (!room || room->bytes().size() != static_cast<std::size_t>(w) * h * 4)
            broken("video frame", "a still of " + sizeText(w, h) + " in room of another size");
    }
    return 0;
}
