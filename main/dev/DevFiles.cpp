/*
 * Decides which file names in a control object may be used. screen() passes the string under each
 * declared key to resolve() and erases a refused key, so the command behind it finds nothing.
 * resolve() tests the spelling first, then the parts for links, and last the real location of the
 * nearest existing folder; the target itself need not exist.
 */
#include "main/dev/DevFiles.h"

#include <algorithm>

#include "main/infra/Log.h"
#include "platform/base/Files.h"
#include "platform/gfx/ImageIO.h"

namespace tessaline::DevFiles {

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kBuiltIn = {
    "petShot",   "petFilm",       "panelShot",        "appWindowShot", "settingsShot",
    "bannerSheet", "bannerSheetFonts", "renderFile", "decorFilmFile",
};

std::vector<std::string>& keys() {
    static std::vector<std::string> k = kBuiltIn;
    return k;
}

bool isLink(const fs::path& path) {
    // symlink_status looks at the entry itself without following it. A path that does not exist is
    // no link, so the name of a file still to be written passes.
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Compares part by part, not as text: "/a/dev2" is not inside "/a/dev", although the string begins
// with it. A folder counts as inside itself.
bool inside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The name's own form: a relative path of plain parts.
base::Status checkForm(std::string_view name) {
    // Comes first because front() and back() below need at least one character.
    if (name.empty()) return base::fail("an empty name");
    if (name.size() > kMaxName) return base::fail("a name longer than 255 bytes");
    if (name.find('\0') != std::string_view::npos) return base::fail("a NUL in the name");
    if (name.find('\\') != std::string_view::npos) return base::fail("a backslash in the name");
    if (name.front() == '/') return base::fail("an absolute path");
    for (const fs::path& part : fs::path(name)) {
        // Whole parts are compared, so "a..b.png" passes while "a/../b.png" is refused.
        if (part == "..") return base::fail("\"..\" in the name");
        if (part == ".") return base::fail("\".\" in the name");
    }
    if (name.back() == '/') return base::fail("a folder, not a file");
    return {};
}

// Every existing part below `dir` is a real folder or file, never a link.
base::Status checkLinks(const fs::path& dir, std::string_view name) {
    // The directory itself is not tested and may be a link. For "shots/a.png" the loop tests
    // "shots" and then "shots/a.png" below it.
    fs::path at = dir;
    for (const fs::path& part : fs::path(name)) {
        if (part.empty()) continue;
        at /= part;
        if (isLink(at)) return base::fail("\"" + at.filename().string() + "\" is a link");
    }
    return {};
}

}  // namespace

base::Result<fs::path> resolve(const fs::path& dir, std::string_view name) {
    if (auto form = checkForm(name); !form) return base::fail(form.error());
    if (auto links = checkLinks(dir, name); !links) return base::fail(links.error());
    const fs::path joined = (dir / fs::path(name)).lexically_normal();
    // Both sides of the later comparison are real paths, so a directory reached through a link
    // still matches.
    const auto root = base::files::realPath(dir);
    if (!root) return base::fail("the developer directory does not exist");
    // The deepest existing folder on the way must resolve inside the directory.
    fs::path folder = joined.parent_path();
    // For "a/b/c.png" with only "a" present, this climbs from "a/b" to "a". The last condition
    // ends the climb at the root, which is its own parent.
    while (!folder.empty() && !base::files::exists(folder) && folder != folder.parent_path())
        folder = folder.parent_path();
    const auto real = base::files::realPath(folder);
    if (!real || !inside(*real, *root)) return base::fail("outside the developer directory");
    return joined;
}

base::Status writePNG(const fs::path& path, const gfx::Image& image) {
    (void)base::files::makeDirectories(path.parent_path());
    return gfx::writePNG(image, path);
}

const std::vector<std::string>& fileKeys() {
    return keys();
}

void declare(std::string key) {
    auto& k = keys();
    if (std::find(k.begin(), k.end(), key) == k.end()) k.push_back(std::move(key));
}

void screen(base::Dict& control, const std::optional<fs::path>& dir) {
    for (const std::string& key : keys()) {
        const base::Value* value = control.find(key);
        const std::string* name = value ? value->string() : nullptr;
        // An absent key or a value that is not a string holds no name to check and stays as it is.
        if (name == nullptr) continue;
        const base::Result<fs::path> path =
            dir ? resolve(*dir, *name) : base::Result<fs::path>(base::fail("no developer directory"));
        if (path) continue;
        Log::write("control: " + key + " refused: \"" + Log::oneLine(*name) + "\": " +
                   path.error());
        // Erased last, because `name` points into the value that goes away here.
        control.erase(key);
    }
}

void resetForTesting() {
    keys() = kBuiltIn;
}

}  // namespace tessaline::DevFiles
