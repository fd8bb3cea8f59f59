// `UI2Segmented`, the kit's segmented control: a rounded, filled strip of segments of which the
// one whose value equals the binding sits on a pill (the accent gradient with a glow in the
// control panel, near-white in the application window). Clicking another segment plays
// "select" and writes its value once; clicking the chosen one does nothing. The control owns
// no selection: it shows and writes the binding. Generic over the value type; the drawing is
// shared by all of them (`UI2SegmentStrip`, which knows segments by position). Views of the
// kit; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2Accent.h"
#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

// What a segment shows, whatever its value.
struct UI2SegmentLook {
    std::string title;  // already localised
    views::View glyph;  // may be empty
    std::optional<std::string> help;
    std::optional<std::string> icon3D;
};

struct UI2SegmentStrip {
    std::vector<UI2SegmentLook> segments;
    std::optional<std::size_t> selected;  // none: no pill, every segment reacts
    std::function<void(std::size_t)> choose;
    double height = 36;
    bool stacked = false;

    // The least width of an inline segment: its title, 6 points, and 24 when a picture is
    // expected (3D icons on and a 3D icon named, or a glyph).
    static double inlineWidth(const UI2SegmentLook& look, bool soft3D);
    views::View body(views::Ctx<UI2SegmentStrip>& ctx) const;

  private:
    // What every segment reads from the environment.
    struct Look {
        UI2Accent accent;
        bool inWindow;
        bool dark;
        bool soft3D;
        bool reduce;
    };
    views::View segment(std::size_t index, const Look& env) const;
};

template <class Value>
struct UI2Segmented {
    struct Item {
        Value id;
        std::string title;  // localised at construction
        views::View glyph;
        std::optional<std::string> help;
        std::optional<std::string> icon3D;

        // The title is a Russian text, translated here once.
        Item(Value id, std::string_view title, views::View glyph = {},
             std::optional<std::string> help = std::nullopt,
             std::optional<std::string> icon3D = std::nullopt)
            : id(std::move(id)),
              title(tr(title)),
              glyph(std::move(glyph)),
              help(std::move(help)),
              icon3D(std::move(icon3D)) {}
    };

    std::vector<Item> items;
    views::Binding<Value> selection;
    double height = 36;
    bool stacked = false;

    views::View body(views::Ctx<UI2Segmented>& ctx) const {
        (void)ctx;
        UI2SegmentStrip strip{.height = height, .stacked = stacked};
        const Value current = selection.get();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            strip.segments.push_back({item.title, item.glyph, item.help, item.icon3D});
            if (!strip.selected && item.id == current) strip.selected = i;
        }
        std::vector<Value> ids;
        for (const Item& item : items) ids.push_back(item.id);
        const views::Binding<Value> binding = selection;
        strip.choose = [binding, ids](std::size_t index) { binding.set(ids[index]); };
        return views::View(std::move(strip));
    }
};

}  // namespace tessaline
