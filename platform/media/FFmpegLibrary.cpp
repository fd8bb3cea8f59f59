#include "platform/media/FFmpegLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace media::ff {

#define TESSALINE_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_FFMPEG_POINTER)
#undef TESSALINE_FFMPEG_POINTER

namespace {

#define TESSALINE_TEXT(x) #x
#define TESSALINE_SONAME(lib, major) "lib" lib ".so." TESSALINE_TEXT(major)

std::atomic<bool> gLoaded{false};

// The libraries' handles are kept for the life of the process: the pointers lead into them.
base::Status open() {
    void* format = dlopen(TESSALINE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
                          RTLD_NOW | RTLD_LOCAL);
    if (format == nullptr) return base::fail(std::string("cannot open FFmpeg: ") + dlerror());
    // libavformat brings libavcodec and libavutil; the scaler is a library of its own.
    void* scale =
        dlopen(TESSALINE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (scale == nullptr) return base::fail(std::string("cannot open FFmpeg: ") + dlerror());
    const auto find = [&](const char* name) -> void* {
        if (void* f = dlsym(format, name)) return f;
        return dlsym(scale, name);
    };
    std::string missing;
#define TESSALINE_FFMPEG_FIND(name)                                                    \
    name = reinterpret_cast<decltype(&::name)>(find(#name));                           \
    if (name == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(#name);
    TESSALINE_FFMPEG_FUNCTIONS(TESSALINE_FFMPEG_FIND)
#undef TESSALINE_FFMPEG_FIND
    if (!missing.empty()) return base::fail("FFmpeg lacks " + missing);
    return base::Status::success();
}

}  // namespace

base::Status load() {
    static std::once_flag once;
    static base::Status status = base::Status::success();
    std::call_once(once, [] {
        status = open();
        gLoaded = static_cast<bool>(status);
    });
    return status;
}

bool loaded() {
    return gLoaded.load();
}

}  // namespace media::ff
