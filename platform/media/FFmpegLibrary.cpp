#include "platform/media/FFmpegLibrary.h"

#include <string>

#include "platform/base/LateLibrary.h"

namespace media::ff {

#define TESSALINE_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_FFMPEG_POINTER)
#undef TESSALINE_FFMPEG_POINTER

namespace {

#define TESSALINE_TEXT(x) #x
#define TESSALINE_SONAME(lib, major) "lib" lib ".so." TESSALINE_TEXT(major)

base::Status open() {
    // libavformat brings libavcodec and libavutil; the scaler is a library of its own.
    auto format = base::LateLibrary::open(TESSALINE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR));
    if (!format) return base::fail("cannot open FFmpeg: " + format.error());
    auto scale = base::LateLibrary::open(TESSALINE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR));
    if (!scale) return base::fail("cannot open FFmpeg: " + scale.error());
    std::string missing;
#define TESSALINE_FFMPEG_FIND(name) base::LateLibrary::find({&*format, &*scale}, #name, name, missing);
    TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_FFMPEG_FIND)
#undef TESSALINE_FFMPEG_FIND
    if (!missing.empty()) return base::fail("FFmpeg lacks " + missing);
    return base::Status::success();
}

}  // namespace

base::Status load() {
    static base::LateLibrary::Once once;
    return once(open);
}

}  // namespace media::ff
