#include "platform/media/FFmpegLibrary.h"

namespace media::ff {

TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_LATE_DEFINE)

#define TESSALINE_TEXT(x) #x
#define TESSALINE_SONAME(lib, major) "lib" lib ".so." TESSALINE_TEXT(major)

base::Status load() {
    static base::LateLibrary::Once once;
    return once([] {
        // libavformat brings libavcodec and libavutil; the scaler is a library of its own.
        return base::LateLibrary::load(
            {TESSALINE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
             TESSALINE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR)},
            "FFmpeg",
            [](base::LateLibrary::Finder& find) { TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_LATE_FIND) });
    });
}

}  // namespace media::ff
