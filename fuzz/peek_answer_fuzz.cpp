// Fuzzing target: any bytes as the script runner's answer to the notch card's read of the
// current track, read as the card reads it. Every "@@" of the input stands for the private
// folder, so that answers can name files there: a proper artwork file (a 1×1 PNG), a file of
// another name, one in a folder below, a link to a file outside and a file outside. The
// promises: only the proper artwork file is ever taken (and removed), every other file stays;
// a track always has a title; the answer text is trimmed.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "main/notch/NowPlayingScripts.h"
#include "main/notch/PeekNowPlaying.h"

namespace {

namespace fs = std::filesystem;
using tessaline::fuzzing::broken;

constexpr std::string_view kPicture(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
    "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\xdf\xc0\xf0\x1f\x00\x06\x80\x02\x7f\x10\x4c\x1b\xe1\x00\x00\x00\x00\x49\x45\x4e\x44"
    "\xae\x42\x60\x82",
    70);
constexpr const char* kProper = "tessaline-peek-art-7.img";
// Files no answer may take: another name, a folder below, a link out, outside the folder.
constexpr const char* kKept[] = {"tessaline-art-7.img", "sub/tessaline-peek-art-8.img",
                                 "tessaline-peek-art-9.img", "../tessaline-peek-art-6.img"};

const fs::path& privateFolder() {
    static const fs::path folder = [] {
        (void)tessaline::fuzzing::scratch();  // points the private folder into the scratch one
        auto made = tessaline::NowPlayingScripts::folder();
        if (!made) broken("peek_answer", made.error());
        return *made;
    }();
    return folder;
}

// The files as each input finds them.
void layFiles(const fs::path& folder) {
    const auto put = [&](const fs::path& name) {
        tessaline::fuzzing::put(fs::relative(folder / name, tessaline::fuzzing::scratch()),
                                kPicture);
    };
    put(kProper);
    put(kKept[0]);
    put(kKept[1]);
    put(kKept[3]);
    std::error_code ec;
    if (!fs::is_symlink(folder / kKept[2], ec))
        fs::create_symlink(folder / kKept[3], folder / kKept[2], ec);
}

std::string withFolder(std::string_view text, const fs::path& folder) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "@@") {
            out += folder.string();
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    const fs::path& folder = privateFolder();
    layFiles(folder);
    const auto answer =
        PeekNowPlaying::answerText(withFolder(fuzzing::text(data, size), folder));
    if (answer && !answer->empty() &&
        (std::string_view(" \t\r\n").find(answer->front()) != std::string_view::npos ||
         std::string_view(" \t\r\n").find(answer->back()) != std::string_view::npos)) {
        broken("peek_answer", "an answer kept white space at an end");
    }
    const auto music = PeekNowPlaying::readAnswer(answer);
    for (const char* kept : kKept) {
        std::error_code ec;
        if (!fs::exists(folder / kept, ec))
            broken("peek_answer", "an answer removed a file not its own");
    }
    if (music && music->title.empty()) broken("peek_answer", "a track without a title was read");
    if (music && music->art && fs::exists(folder / kProper))
        broken("peek_answer", "a picture was read from a file other than the artwork file");
    return 0;
}
