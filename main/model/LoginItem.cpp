#include "main/model/LoginItem.h"

#include <string>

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

std::filesystem::path runningExecutable() {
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
                              quotedExec(runningExecutable()) +
                              "\nX-GNOME-Autostart-enabled=true\nNoDisplay=true\n";
    return base::files::writeAtomically(path, entry);
}

base::Status unregisterItem() {
    const auto path = entryPath();
    if (!base::files::exists(path)) return base::Status::success();
    return base::files::remove(path);
}

}  // namespace tessaline::LoginItem
