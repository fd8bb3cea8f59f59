// Short titles in narrow, fixed-width places (chips, tiles, cards). `UI2FitText` shows a title
// on one line when it fits, else broken into two rows at a space, hyphen, slash or katakana
// middle dot (every break tried, latest first), then a little smaller (0.9, 0.8 of its size)
// whole or in its best-balanced two rows, and only then lets the text shrink and cut itself.
// `UI2ShareRow` lays chips side by side and shares the row's width among them: each first gets
// room for its longest word, chips that can be satisfied cheaply get their full width, and the
// rest is spread evenly; a chip tells the row its word and full widths through
// `UI2WordWidths`. Views and a layout of the kit; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/Font.h"
#include "platform/views/Component.h"
#include "platform/views/Layout.h"
#include "platform/views/View.h"

namespace tessaline {

struct UI2FitText {
    // Two rows of a title: the first, then the second.
    using Split = std::pair<std::string, std::string>;
    // One way of showing a title: its rows (one or two) at a font size in points.
    struct Variant {
        std::vector<std::string> rows;
        double size = 13;
        friend bool operator==(const Variant&, const Variant&) = default;
    };

    std::string text;
    double size = 13;
    text::Weight weight = text::Weight::Regular;
    int lines = 2;            // below 2 the title never splits
    double minScale = 0.75;   // the smallest scale tried, and the fallback's shrink limit
    views::TextAlignment align = views::TextAlignment::Leading;

    // The two-row splits of a title, from the break nearest its end to the one nearest its
    // start; the break space is dropped, a hyphen, slash or katakana middle dot stays at the
    // end of the first row. A space before a dash or middle dot, and a mark next to a space,
    // is no break.
    static std::vector<Split> splits(std::string_view text);
    // The split whose longer row has the fewest characters; the first of equals. None for none.
    static std::optional<Split> balanced(const std::vector<Split>& splits);
    // Whether the text holds kana, CJK ideographs or Hangul syllables.
    static bool isCJK(std::string_view text);
    // The width of the widest word in the system font, a word ending at a space or after a
    // hyphen, slash or katakana middle dot; 0 for a text without words.
    static double longestWordWidth(std::string_view text, double size,
                                   text::Weight weight = text::Weight::Regular);
    // The variants in the order they are tried: whole, every split, then at 0.9 and 0.8 of the
    // size (those not below `minScale`) whole and balanced.
    std::vector<Variant> variants() const;

    views::View body(views::Ctx<UI2FitText>& ctx) const;

  private:
    // The splits this title may take: none below two lines.
    std::vector<Split> candidates() const;
    std::vector<Variant> variants(const std::vector<Split>& candidates) const;
    views::View rows(const Variant& variant) const;
    // What shows when no variant fits: the balanced rows shrunk, a CJK title wrapped, or the
    // title shrunk and cut.
    views::View fallback(const std::optional<Split>& best) const;
};

// The widths a chip tells its `UI2ShareRow`: of its longest word and of its whole text.
struct UI2WordWidths {
    double word = 0;
    double full = 0;
    friend bool operator==(const UI2WordWidths&, const UI2WordWidths&) = default;
};
inline const views::LayoutValueKey<UI2WordWidths> ui2WordWidthsKey{};

// `view` telling its share row these widths.
views::View ui2WordWidths(const views::View& view, UI2WordWidths widths);

class UI2ShareRow final : public views::Layout {
  public:
    // What the row knows of one child.
    struct Child {
        double ideal = 0;
        UI2WordWidths widths;
    };

    double spacing = 7;  // between neighbours

    UI2ShareRow() = default;
    explicit UI2ShareRow(double spacing) : spacing(spacing) {}

    // The width of each child in a row `total` wide.
    static std::vector<double> widths(const std::vector<Child>& children, double total,
                                      double spacing);

    views::Size sizeThatFits(const views::Proposal& p,
                             const views::LayoutSubviews& subviews) const override;
    void placeSubviews(const views::Rect& bounds, const views::Proposal& p,
                       const views::LayoutSubviews& subviews) const override;

    // The row of these children.
    views::View operator()(std::vector<views::View> children) const;

  private:
    std::vector<double> widthsOf(const views::LayoutSubviews& subviews, double total) const;
};

}  // namespace tessaline
