// The environment: typed values handed down the view tree, each with a default, overridden per
// subtree by modifiers (`environment(key, value)` and the named shorthands). A value type:
// copies share their storage; `with` makes a changed copy. Built-in keys cover appearance,
// accessibility options, the display scale, the localiser, fonts and the control styles.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/text/Font.h"
#include "platform/views/Geometry.h"

namespace views {

// A key: its address identifies it; declare keys as `inline const EnvKey<T> name{default};`.
template <class T>
struct EnvKey {
    T defaultValue;
};

class Environment {
  public:
    template <class T>
    const T& get(const EnvKey<T>& key) const {
        if (values_) {
            auto it = values_->find(&key);
            if (it != values_->end()) return *static_cast<const T*>(it->second.value.get());
        }
        return key.defaultValue;
    }
    template <class T>
    Environment with(const EnvKey<T>& key, T value) const {
        Environment copy;
        copy.values_ = values_ ? std::make_shared<Map>(*values_) : std::make_shared<Map>();
        (*copy.values_)[&key] = Entry{.value = std::make_shared<T>(std::move(value)),
                                      .equals = &equalValues<T>};
        return copy;
    }
    // Equal when every value is (values without == compare by identity).
    friend bool operator==(const Environment& a, const Environment& b);

  private:
    template <class T>
    static bool equalValues(const void* a, const void* b) {
        if constexpr (std::equality_comparable<T>) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        } else {
            return a == b;
        }
    }
  public:
    struct Entry {
        std::shared_ptr<const void> value;
        bool (*equals)(const void*, const void*) = nullptr;
    };
  public:
    using Map = std::map<const void*, Entry>;

  private:
    std::shared_ptr<Map> values_;
};

enum class ColorScheme { Light, Dark };
enum class Contrast { Standard, Increased };
enum class TextAlignment { Leading, Center, Trailing };

// A font as views ask for it; the text engine turns it into faces.
struct FontSpec {
    double size = 13;
    text::Weight weight = text::Weight::Regular;
    text::Design design = text::Design::Default;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;

    static FontSpec system(double size, text::Weight weight = text::Weight::Regular,
                           text::Design design = text::Design::Default) {
        return {size, weight, design};
    }
    static FontSpec body() { return {13}; }
    static FontSpec headline() { return {13, text::Weight::Semibold}; }
    static FontSpec caption() { return {10}; }
    FontSpec bold() const { return {size, text::Weight::Bold, design}; }
};

// Turns a localisation key into the user's text; the default shows the key.
using Localizer = std::function<std::string(const std::string& key)>;

namespace env {
inline const EnvKey<ColorScheme> colorScheme{ColorScheme::Light};
inline const EnvKey<Contrast> contrast{Contrast::Standard};
inline const EnvKey<bool> isEnabled{true};
inline const EnvKey<bool> reduceMotion{false};
inline const EnvKey<bool> reduceTransparency{false};
inline const EnvKey<double> displayScale{2.0};
inline const EnvKey<bool> fullKeyboardAccess{false};
inline const EnvKey<std::shared_ptr<const Localizer>> localizer{nullptr};
inline const EnvKey<FontSpec> font{FontSpec{}};
inline const EnvKey<bool> monospacedDigits{false};
inline const EnvKey<double> tracking{0};
inline const EnvKey<std::optional<int>> lineLimit{std::nullopt};
inline const EnvKey<double> minimumScaleFactor{1};
inline const EnvKey<TextAlignment> textAlignment{TextAlignment::Leading};
}  // namespace env

}  // namespace views
