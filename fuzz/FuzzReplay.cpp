// The stored-corpus run of one fuzzing target, for the normal (gcc, sanitized) test build: every
// file under the folders and files named on the command line goes once through the target's
// LLVMFuzzerTestOneInput, as libFuzzer would feed it. A folder that does not exist is passed
// over (a target may have no kept crash inputs yet); finding no input at all is a failure, so a
// moved corpus cannot pass unnoticed. A broken promise aborts inside the target.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/base/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (base::files::isDirectory(path)) {
            auto files = base::files::enumerate(
                path, {.maxDepth = 0, .maxEntries = 100000, .skipHidden = false});
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (base::files::exists(path)) {
            inputs.push_back(path);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no input found\n");
        return 1;
    }
    for (const auto& file : inputs) {
        auto bytes = base::files::readBytes(file);
        if (!bytes) {
            std::fprintf(stderr, "replay: %s\n", bytes.error().c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());  // shown by CTest when the run fails
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
