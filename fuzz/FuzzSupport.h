// What every fuzzing target shares: its bytes as text, a scratch folder of the process's own for
// decoders that read from files, and the stop on a broken promise. The targets run under
// libFuzzer (preset "fuzz") and, in the normal test build, under FuzzReplay.cpp, which feeds
// them the stored corpus. Single-threaded, like the harnesses that call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/base/Value.h"

namespace tessaline::fuzzing {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline base::Bytes bytes(const std::uint8_t* data, std::size_t size) {
    return base::Bytes(data, data + size);
}

// An empty folder of this process's own (under $TMPDIR, else /dev/shm where it exists, else
// /tmp), removed at exit. The first call also points TESSALINE_HOME and XDG_CONFIG_HOME into
// it, and XDG_RUNTIME_DIR too, so the run log, the Library, the autostart folder and the
// private folder of whatever the decoders touch stay there.
const std::filesystem::path& scratch();

// Writes `bytes` to `file` inside the scratch folder (folders made as needed); aborts when it
// cannot, since the target would then test nothing.
void put(const std::filesystem::path& file, std::string_view bytes);

// Reports the broken promise of `target` on standard error and aborts, which libFuzzer and the
// replay both count as a failure.
[[noreturn]] void broken(std::string_view target, std::string_view what);

}  // namespace tessaline::fuzzing
