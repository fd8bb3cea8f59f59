// The forms in which a custom theme leaves the application and comes back: the theme link
// ("tessaline://theme/" and the base64url text of the record's compact JSON) and the theme file
// (the record as pretty-printed JSON with sorted keys, extension "tessaline"). Both come from
// anyone, so every reader caps the input before decoding it and passes the record through the
// import rules of ThemeStore::preset. These join the ThemeStore namespace of the model (the
// record, the import rules and the stored list). Values only, any thread; the application
// calls them on the main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "main/model/CustomTheme.h"
#include "main/model/Preset.h"
#include "main/model/ThemeStore.h"
#include "platform/base/OutsideFiles.h"
#include "platform/base/Result.h"

namespace tessaline::ThemeStore {

// The exported file type of theme files, declared by the application bundle.
struct FileType {
    std::string_view identifier;
    std::string_view conformsTo;
    std::string_view extension;
};
inline constexpr FileType fileType{
    .identifier = "dev.quorvel.theme", .conformsTo = "public.json", .extension = "tessaline"};

inline constexpr std::string_view linkPrefix = "tessaline://theme/";
// Links of earlier versions; read, never written.
inline constexpr std::string_view legacyLinkPrefix = "quorvel://theme/";

// Input taken from outside before anything is decoded: a link's payload and a file's bytes.
inline constexpr std::size_t kMaxLinkPayload = 64 * 1024;
inline constexpr std::size_t kMaxFileBytes =
    base::files::sizeLimit(base::files::OutsideFile::themeFile);
// Nesting of a record's JSON (the record itself is two deep; unknown keys may nest a little).
inline constexpr int kMaxRecordDepth = 16;

// The record in a JSON text, after the depth check; an error naming the key path otherwise.
base::Result<ThemeFile> decodeRecord(std::string_view json);

// The theme link of a theme; empty when the record cannot be encoded (a speed that is not a
// finite number).
std::string link(const Preset& theme);
// The theme in any text holding a link (surrounding white space and words before the link are
// fine); none when nothing importable is found. A fresh identifier, the custom flag set.
std::optional<Preset> parse(std::string_view text);

// The theme file's text: pretty-printed, keys sorted, ending in a line break.
base::Result<std::string> fileText(const Preset& theme);
// The theme in a theme file's bytes (at most kMaxFileBytes); none when nothing importable.
std::optional<Preset> readData(std::string_view bytes);
// Reads a theme file; none when it cannot be read, is too big, or holds no importable theme.
std::optional<Preset> read(const std::filesystem::path& file);
// Writes the theme file, replacing any file there.
base::Status write(const Preset& theme, const std::filesystem::path& file);
// The proposed file name: the theme's name and ".tessaline".
std::string fileName(const Preset& theme);

}  // namespace tessaline::ThemeStore
