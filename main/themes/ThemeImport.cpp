/*
 * Connects the user's ways of bringing a theme in or out with the parsing and writing declared in
 * ThemeLink.h. Import tries the pasteboard first and falls back to an open panel; an opened URL is
 * resolved to a file path or else parsed as a link. Neither route stores anything: the caller
 * passes the resulting theme to saveImported, which settles its identifier before the model sees
 * it.
 */
#include "main/themes/ThemeImport.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/model/UnicodeText.h"
#include "main/themes/ThemeLink.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Application.h"
#include "platform/desk/Services.h"

namespace tessaline::ThemeStore {

namespace {

constexpr std::string_view kFileScheme = "file://";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%20" and the like decoded; none for a broken escape.
std::optional<std::string> percentDecoded(std::string_view text) {
    // Works on bytes, so a UTF-8 letter written as several escapes comes together from consecutive
    // ones. "%41" gives 4 * 16 + 1 = 65, the letter A.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist before they are read: in "a%4" the sign is at 1 and 1 + 2 reaches
        // the size 3, so the text is refused.
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Together with the loop's own step this passes the whole escape, so a decoded percent
        // sign is not decoded again: "%2541" becomes "%41".
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::filesystem::path> openedFilePath(std::string_view url) {
    if (url.find('\0') != std::string_view::npos) return std::nullopt;  // no file has one
    // A plain path is taken literally, so a "%20" in it stays part of the file name.
    if (url.starts_with("/")) return std::filesystem::path(url);
    if (!url.starts_with(kFileScheme)) return std::nullopt;
    std::string_view rest = url.substr(kFileScheme.size());
    // The slash is part of the test but not of what is removed: "localhost/tmp/a" becomes
    // "/tmp/a". Another host leaves a text without a leading slash and is refused below.
    if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    if (!rest.starts_with("/")) return std::nullopt;
    auto decoded = percentDecoded(rest);
    // The check at the top cannot see "%00", which turns into a NUL only through decoding.
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(*decoded);
}

void importInteractively(ImportCompletion completion) {
    if (auto text = desk::pasteboardString()) {
        // Pasteboard text that is no theme link is not an error; control goes on to the panel. On
        // success the completion runs before this function returns.
        if (auto theme = parse(*text)) {
            completion(std::move(theme), false);
            return;
        }
    }
    desk::Application::shared().activate();
    // The panel answers later, from the main queue, like a sheet's completion handler.
    base::onMain([completion = std::move(completion)] {
        const std::vector<std::filesystem::path> chosen = desk::runOpenPanel({
            .message = L("Выберите файл темы .tessaline (или скопируйте ссылку tessaline://… и "
                         "нажмите «Импорт» ещё раз)"),
            .allowedExtensions = {std::string(fileType.extension), "json"},
            .canChooseFiles = true,
            .canChooseDirectories = false,
            .allowsMultipleSelection = false,
        });
        if (chosen.empty()) {
            completion(std::nullopt, true);
            return;
        }
        // An unreadable file passes none with `false`, which lets the caller tell it from a
        // dismissed panel.
        completion(read(chosen.front()), false);
    });
}

void exportInteractively(const Preset& theme) {
    desk::Application::shared().activate();
    // The theme is copied into the closure, because the caller's reference may be gone by the time
    // the panel opens.
    base::onMain([theme] {
        const auto target = desk::runSavePanel({
            .message = {},
            .nameFieldValue = fileName(theme),
            .allowedExtensions = {std::string(fileType.extension)},
        });
        if (!target) return;
        if (auto written = write(theme, *target); !written)
            Log::write("export failed: " + written.error());
    });
}

// New identifiers are drawn until one is free in `existing`; a theme without a clash comes back
// unchanged.
Preset withFreeID(Preset theme, const std::vector<Preset>& existing) {
    const auto taken = [&](const std::string& id) {
        return std::any_of(existing.begin(), existing.end(),
                           [&](const Preset& p) { return p.id == id; });
    };
    while (taken(theme.id)) theme.id = newID();
    return theme;
}

// Callers should go on with the returned theme, as its identifier may differ from the one passed
// in.
Preset saveImported(BarModel& model, Preset theme) {
    Preset adopted = withFreeID(std::move(theme), model.customThemes());
    model.saveCustom(adopted);
    return adopted;
}

// Once a path is found the file alone decides: a failed read is not retried as a link.
std::optional<Preset> readOpened(std::string_view url) {
    const auto path = openedFilePath(url);
    return path ? read(*path) : parse(url);
}

}  // namespace tessaline::ThemeStore
