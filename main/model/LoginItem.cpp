#include "main/model/LoginItem.h"

#include <string>

#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/Paths.h"
#include "platform/base/Process.h"

namespace tessaline::LoginItem {

namespace {

// The executable as an Exec value: quoted, with the characters that the desktop-entry format
// reserves inside quotes escaped, and "%" doubled so a path cannot smuggle in a field code.
std::string quotedExec(const std::filesystem::path& executable) {
    std::string out = "\"";
    for (char c : executable.string()) {
        if (c == '\\') {
            out += "\\\\\\\\";  // a literal backslash takes four in a quoted argument
            continue;
        }
        if (c == '"' || c == '`' || c == '$') out += "\\\\";
        if (c == '%') out += '%';
        if (c == '\n' || c == '\r') continue;  // an entry value is one line
        out += c;
    }
    out += '"';
    return out;
}

// A plain string value: one line, the backslash escaped as the desktop-entry format asks.
std::string entryString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') continue;
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The application icon the build draws into the bundle; the icon name "tessaline" (for an icon
// theme that has one) when the bundle has none.
std::string iconValue() {
    const auto file = base::Bundle::main().iconFile();
    return file ? entryString(file->string()) : std::string("tessaline");
}

// The executable the user starts: after a hand-over to an installed update, the one that
// handed over (an update's own folder goes when the next update is installed).
std::filesystem::path runningExecutable() {
    if (!base::Bundle::main().launcher.empty()) return base::Bundle::main().launcher;
    const std::string path = base::executablePath();
    return path.empty() ? std::filesystem::path("tessaline") : std::filesystem::path(path);
}

}  // namespace

std::filesystem::path entryPath() {
    return base::configDirectory() / "autostart" / "tessaline.desktop";
}

Status status() {
    const auto path = entryPath();
    return base::files::exists(path) && !base::files::isDirectory(path) ? Status::enabled
                                                                        : Status::notRegistered;
}

base::Status registerItem() {
    const auto path = entryPath();
    if (auto made = base::files::makeDirectories(path.parent_path()); !made) return made;
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Tessaline\nExec=" +
                              quotedExec(runningExecutable()) + "\nIcon=" + iconValue() +
                              "\nX-GNOME-Autostart-enabled=true\nNoDisplay=true\n";
    return base::files::writeAtomically(path, entry);
}

base::Status unregisterItem() {
    const auto path = entryPath();
    if (!base::files::exists(path)) return base::Status::success();
    return base::files::remove(path);
}

}  // namespace tessaline::LoginItem
