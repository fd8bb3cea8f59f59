// PanelTab: the editor's four sections (sets, bar, pet, decorations) with their titles and
// symbols, and the localised titles and hints of the bar effects and the time-of-day variants as
// the bar editor lists them. The control panel stores the bar section's raw value under
// "panelTab" when its welcome flow ends; the application window titles its edit page with them.
// Plain values; the lookups read immutable tables and work from any thread.
#pragma once

#include <string>
#include <string_view>

#include "main/model/Effect.h"
#include "main/model/EnumText.h"
#include "main/model/TodVariant.h"

namespace tessaline {

class PanelTab : public TextEnum<PanelTab, 4> {
  public:
    enum Case : std::uint8_t { looks, bar, pet, extras };

    constexpr PanelTab(Case value) : TextEnum(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Case() const { return static_cast<Case>(position()); }  // NOLINT

    static const std::array<std::string_view, kCount>& raws();

    // "tab." + raw value, translated, with the Russian title as default.
    std::string title() const;
    std::string_view titleRU() const;
    // Name of a system symbol image.
    std::string_view icon() const;
};

namespace PanelTexts {

// "effect.<raw>" and "effect.<raw>.hint", translated.
std::string effectTitle(Effect effect);
std::string effectHint(Effect effect);
std::string_view effectTitleRU(Effect effect);
std::string_view effectHintRU(Effect effect);

// "tod.<raw>.hint", translated.
std::string todHint(TodVariant variant);
std::string_view todHintRU(TodVariant variant);

}  // namespace PanelTexts

}  // namespace tessaline
