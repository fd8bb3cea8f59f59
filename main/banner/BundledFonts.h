// BundledFonts: the fonts shipped in the bundle's "Fonts" folder, registered for the process the
// first time a banner font is asked for, and never again (a failed registration is not retried).
// Every file whose extension is "ttf" in any letter case is handed to the registrar; other
// files, other font formats included, are left alone. A missing folder or a file that does not
// register is passed over without a message: the font lists then fall through to the system.
//
// Owned by the banner (one process-wide instance, `shared`); tests make their own with a
// registrar of their choosing. Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace tessaline {

class BundledFonts {
  public:
    // Registers one font file for the process; false when it could not.
    using Registrar = std::function<bool(const std::filesystem::path&)>;

    explicit BundledFonts(Registrar registrar);

    // The first call registers the font files of `resources`/Fonts (sorted by name) and returns
    // those that registered; every later call does nothing and returns an empty list. The flag
    // is set before any work, so a failure is never retried.
    std::vector<std::filesystem::path> registerOnce(const std::filesystem::path& resources);
    bool registered() const { return registered_; }

    // Whether a file name is one the registration takes: extension "ttf", letter case ignored.
    static bool isTrueTypeFile(const std::filesystem::path& file);

    // The process-wide instance, registering through text::Font.
    static BundledFonts& shared();

  private:
    Registrar registrar_;
    bool registered_ = false;
};

}  // namespace tessaline
