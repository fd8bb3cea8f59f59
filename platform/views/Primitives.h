// The views the framework provides: text, images and symbols, colours and gradients, spacers
// and dividers, stacks, grids, lists of items with ids, branches, scroll views, geometry
// readers, the view-that-fits container, periodic timelines, canvases and a small progress
// indicator. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/views/Node.h"

namespace views {

// ---- Leaves
// Text shown as given.
View Text(std::string verbatim);
// Text looked up through the environment's localiser; `**…**` marks bold runs.
View LocalizedText(std::string key);
// Text with `**…**` bold runs, not localised.
View MarkdownText(std::string text);
// One part of a composed text: words (bold or not) or a symbol image by name.
struct TextSegment {
    std::string words;
    std::string symbol;  // when set, the symbol image instead of words
    bool bold = false;

    static TextSegment text(std::string words, bool bold = false) {
        return {.words = std::move(words), .bold = bold};
    }
    static TextSegment image(std::string symbolName) { return {.symbol = std::move(symbolName)}; }
};
// A text whose symbol images sit on its baseline, measured with the words around them (they
// wrap and cut like a word, and a line grows to fit them); they take the text's colour.
View RichText(std::vector<TextSegment> segments);
// A symbol image by name from the system's symbols, at the point size and weight of the font
// (the `font` modifier), painted with the foreground style, gradients included, half
// transparent while disabled. It sits on the baseline of text beside it. An unknown name takes
// no room and shows nothing.
View SystemImage(std::string name);
// A colour, gradient or semantic colour filling its proposal.
View Fill(Paint paint);
// An image; resizable images fill their proposal, others take their size in points
// (pixels ÷ display scale).
View Image(gfx::ImageRef image, bool resizable = false);
// Flexible room along the enclosing stack's axis, at least `minLength` (8 by default). The stack
// offers it what the other children of its priority leave, not an equal share.
View Spacer(std::optional<double> minLength = std::nullopt);
// A 1 pt separator line across the enclosing stack.
View Divider();
// Draws with gfx into its proposal-filling rectangle (origin at its top-left).
View Canvas(std::function<void(gfx::BitmapContext&, Size)> draw);
// A spinning indicator (no value) or a bar filled to `value` (0…1).
View ProgressView(std::optional<double> value = std::nullopt);

// ---- Containers
View VStack(std::vector<View> children, HAlign alignment = HAlign::Center,
            std::optional<double> spacing = std::nullopt);
View HStack(std::vector<View> children, VAlign alignment = VAlign::Center,
            std::optional<double> spacing = std::nullopt);
View ZStack(std::vector<View> children, Alignment alignment = {});
// Children that join the enclosing container's list.
View Group(std::vector<View> children);
// One alternative of a conditional: branches with different names never share state.
View Branch(std::string name, View content);
inline View If(bool condition, View then, View otherwise = {}) {
    return condition ? Branch("then", std::move(then)) : Branch("else", std::move(otherwise));
}
// A view per item, identified by `id(item)` (converted to text); duplicates are logged.
View ForEachKeyed(std::vector<KeyedView> items);
template <class Items, class IdFn, class Make>
View ForEach(const Items& items, IdFn id, Make make) {
    std::vector<KeyedView> out;
    for (const auto& item : items) {
        auto key = id(item);
        std::string text;
        if constexpr (std::is_convertible_v<decltype(key), std::string>) {
            text = std::string(key);
        } else {
            text = std::to_string(key);
        }
        out.push_back({std::move(text), View(make(item))});
    }
    return ForEachKeyed(std::move(out));
}
// A vertical scroll view; its content gets an unspecified height. While the content is taller
// than the view a thin indicator along its right edge shows where the view is.
View ScrollView(View content);

struct GridItem {
    enum class Kind { Fixed, Flexible, Adaptive };
    Kind kind = Kind::Flexible;
    double minimum = 10;
    double maximum = kInfinity;
    std::optional<double> spacing;  // after this column (the grid's spacing by default)

    static GridItem fixed(double width) { return {Kind::Fixed, width, width}; }
    static GridItem flexible(double min = 10, double max = kInfinity) {
        return {Kind::Flexible, min, max};
    }
    static GridItem adaptive(double min, double max = kInfinity) {
        return {Kind::Adaptive, min, max};
    }
};
// A vertical grid; every cell is evaluated. Column widths come from `columns` and the width
// proposed; rows are as tall as their tallest cell, the shorter cells placed in the row by
// `cellAlignment`.
View LazyVGrid(std::vector<GridItem> columns, std::vector<View> cells,
               HAlign alignment = HAlign::Center, double spacing = 8,
               std::optional<double> rowSpacing = std::nullopt,
               VAlign cellAlignment = VAlign::Center);
// Column widths of a grid for a width (exposed for tests and custom grids).
std::vector<double> gridColumnWidths(const std::vector<GridItem>& columns, double width,
                                     double spacing);

// What a geometry reader knows about where it is.
struct GeometryProxy {
    Size size;
    Rect frame;  // host view space
    // An anchor in this reader's own space.
    Rect operator[](const Anchor& a) const {
        return a.bounds.offsetBy(-frame.origin.x, -frame.origin.y);
    }
};
// Fills its proposal and makes its content from where it is (during layout).
View GeometryReader(std::function<View(const GeometryProxy&)> content);

// The first child whose ideal size fits the proposal along `axis` (both when none); else
// the last one.
View ViewThatFits(std::vector<View> children, std::optional<Axis> axis = std::nullopt);

// Re-makes its content every `interval` seconds of media time while the host is visible.
View TimelineView(double interval, std::function<View(double mediaTime)> content);
// Re-makes its content whenever the wall clock passes a whole multiple of `interval` seconds
// (every minute on the minute for 60) while the host is visible; one timer to the next such
// moment, nothing in between.
View WallClockTimelineView(double interval, std::function<View(double wallTime)> content);

}  // namespace views
