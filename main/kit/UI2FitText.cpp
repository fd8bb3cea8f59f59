/*
 * Fits a short title into the width it is offered and divides a row's width among chips. For a
 * title, `body` gathers the splits once, turns them into views through `variants` and `rows`,
 * appends `fallback` and leaves the choice to `ViewThatFits`. For a row, sizing and placing both
 * go through `widthsOf` to the static `widths`, so at an equal row width a child is placed at the
 * width it was measured with. Nothing is cached; each pass starts from the members and the
 * children.
 */
#include "main/kit/UI2FitText.h"

#include <algorithm>
#include <numeric>

#include "main/kit/UI2.h"
#include "platform/text/Unicode.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

// The characters (grapheme clusters) of a text, each as UTF-8.
std::vector<std::string> fitCharacters(std::string_view text) {
    // The cluster ranges count UTF-16 units, so they must cut the wide string and not the UTF-8
    // input.
    const std::u16string wide = text::toUTF16(text);
    std::vector<std::string> out;
    for (const text::Range& r : text::graphemeClusters(wide)) {
        out.push_back(text::toUTF8(std::u16string_view(wide).substr(r.start, r.length)));
    }
    return out;
}

// Counts characters, not bytes or points: an accented letter made of two code points counts once.
std::size_t fitLength(std::string_view text) {
    return text::graphemeClusters(text::toUTF16(text)).size();
}

// A hyphen-minus, a slash or a katakana middle dot: a break that stays with the first row.
bool fitBreakMark(const std::string& c) { return c == "-" || c == "/" || c == "\u30FB"; }

// The space separators and the tab; line breaks are no blank here.
bool fitBlank(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims both ends by code point. For a text of blanks alone `from` reaches `to`, the second loop
// does not run and the result is empty, which `splits` relies on to reject a row.
std::string fitTrimmed(std::string_view text) {
    const std::u32string points = text::codePoints(text);
    std::size_t from = 0, to = points.size();
    while (from < to && fitBlank(points[from])) ++from;
    while (to > from && fitBlank(points[to - 1])) --to;
    return text::fromCodePoints(std::u32string_view(points).substr(from, to - from));
}

std::string fitJoin(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += chars[i];
    return out;
}

views::HAlign fitRowAlignment(views::TextAlignment align) {
    switch (align) {
        case views::TextAlignment::Center: return views::HAlign::Center;
        case views::TextAlignment::Trailing: return views::HAlign::Trailing;
        case views::TextAlignment::Leading: break;
    }
    return views::HAlign::Leading;
}

}  // namespace

// Walks from the end to the start, so later breaks come first. "Wi-Fi name" gives "Wi-Fi" / "name"
// from the space at 5, then "Wi-" / "Fi name" from the hyphen at 2.
std::vector<UI2FitText::Split> UI2FitText::splits(std::string_view text) {
    const std::vector<std::string> chars = fitCharacters(text);
    const std::size_t n = chars.size();
    std::vector<Split> out;
    // Keeps the unsigned `n - 2` from wrapping for 0 or 1 characters. The loop then stays within 1
    // to n - 2, so `l - 1` and `l + 1` are both valid.
    if (n < 3) return out;
    for (std::size_t l = n - 2; l >= 1; --l) {
        const std::string& c = chars[l];
        std::size_t firstEnd = 0;  // the first row is chars[0, firstEnd)
        if (c == " ") {
            const std::string& next = chars[l + 1];
            // Breaking here would start the second row with a dash or a dot.
            if (next == "\u2014" || next == "\u2013" || next == "\u00B7") continue;
            firstEnd = l;
        } else if (fitBreakMark(c)) {
            // Next to a space the mark stands alone, as in "A / B"; the spaces are judged as
            // breaks themselves.
            if (chars[l + 1] == " " || chars[l - 1] == " ") continue;
            firstEnd = l + 1;
        } else {
            continue;
        }
        std::string first = fitTrimmed(fitJoin(chars, 0, firstEnd));
        std::string second = fitTrimmed(fitJoin(chars, l + 1, n));
        // Blanks at either end of the title can leave a side empty after trimming; such a split
        // would show only one row.
        if (!first.empty() && !second.empty()) out.emplace_back(std::move(first), std::move(second));
    }
    return out;
}

std::optional<UI2FitText::Split> UI2FitText::balanced(const std::vector<Split>& splits) {
    std::optional<Split> best;
    std::size_t bestLonger = 0;
    for (const Split& s : splits) {
        const std::size_t longer = std::max(fitLength(s.first), fitLength(s.second));
        // The strict comparison keeps the earlier entry on a tie, which for the output of `splits`
        // is the later break. "ab c de" splits into 4 and 2 characters or 2 and 4; "ab c" / "de"
        // wins.
        if (!best || longer < bestLonger) {
            best = s;
            bestLonger = longer;
        }
    }
    return best;
}

bool UI2FitText::isCJK(std::string_view text) {
    for (const char32_t c : text::codePoints(text)) {
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
            (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)) {
            return true;
        }
    }
    return false;
}

// Cuts words much as `splits` cuts rows, but without its exceptions for dashes and neighbouring
// spaces: a mark ends its word and is measured with it. "Wi-Fi" is measured as "Wi-" and "Fi".
double UI2FitText::longestWordWidth(std::string_view text, double size, text::Weight weight) {
    std::vector<std::string> words;
    std::string word;
    for (const std::string& c : fitCharacters(text)) {
        if (c == " ") {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
            continue;
        }
        word += c;
        if (fitBreakMark(c)) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    double widest = 0;
    for (const std::string& w : words) widest = std::max(widest, UI2::textWidth(w, size, weight));
    return widest;
}

std::vector<UI2FitText::Split> UI2FitText::candidates() const {
    return lines >= 2 ? splits(text) : std::vector<Split>{};
}

std::vector<UI2FitText::Variant> UI2FitText::variants() const { return variants(candidates()); }

std::vector<UI2FitText::Variant> UI2FitText::variants(const std::vector<Split>& candidates) const {
    const std::optional<Split> best = balanced(candidates);
    // The order is the preference, since the first variant that fits is shown. All splits at full
    // size therefore come before any smaller size.
    std::vector<Variant> out{{{text}, size}};
    for (const Split& s : candidates) out.push_back({{s.first, s.second}, size});
    for (const double scale : {0.9, 0.8}) {
        // The small tolerance keeps a scale equal to `minScale` in the list despite rounding. A
        // `minScale` of 0.85 tries 0.9 and skips 0.8.
        if (scale < minScale - 0.001) continue;
        out.push_back({{text}, size * scale});
        if (best) out.push_back({{best->first, best->second}, size * scale});
    }
    return out;
}

// The rows may neither wrap nor shrink. A row that could would seem to fit at any width, and the
// later variants would not get their turn.
views::View UI2FitText::rows(const Variant& variant) const {
    std::vector<views::View> texts;
    for (const std::string& row : variant.rows) {
        texts.push_back(views::Text(row)
                            .font(views::FontSpec::system(variant.size, weight))
                            .lineLimit(1)
                            .minimumScaleFactor(1));
    }
    return views::VStack(std::move(texts), fitRowAlignment(align), 0);
}

views::View UI2FitText::fallback(const std::optional<Split>& best) const {
    const views::FontSpec font = views::FontSpec::system(size, weight);
    if (best) {
        std::vector<views::View> texts;
        for (const std::string& row : {best->first, best->second}) {
            texts.push_back(views::Text(row).font(font).lineLimit(1).minimumScaleFactor(minScale));
        }
        return views::VStack(std::move(texts), fitRowAlignment(align), 0);
    }
    // Without a split, a CJK title, which often has no spaces, is left to the text view to wrap
    // over up to `lines` rows, at 0.9 of the size and without further shrinking.
    if (lines >= 2 && isCJK(text)) {
        return views::Text(text)
            .font(views::FontSpec::system(size * 0.9, weight))
            .lineLimit(lines)
            .minimumScaleFactor(1)
            .multilineTextAlignment(align)
            .fixedSize(false, true);
    }
    return views::Text(text).font(font).lineLimit(1).minimumScaleFactor(minScale);
}

views::View UI2FitText::body(views::Ctx<UI2FitText>&) const {
    const std::vector<Split> breaks = candidates();
    std::vector<views::View> choices;
    for (const Variant& v : variants(breaks)) choices.push_back(rows(v));
    // The fallback must stay last: it can shrink, and it is what shows when nothing before it
    // fits.
    choices.push_back(fallback(balanced(breaks)));
    return views::ViewThatFits(std::move(choices), views::Axis::Horizontal)
        .accessibilityElement(views::AxChildren::Ignore)
        .accessibilityLabel(text);
}

views::View ui2WordWidths(const views::View& view, UI2WordWidths widths) {
    return view.layoutValue(ui2WordWidthsKey, widths);
}

// Example: a total of 147 with spacing 7 leaves 140 for two chips. Chip A has ideal 100, full 80,
// word 40 and so a least width of 63; chip B has 60, 40, 30 and so 53. That leaves 24 spare. B
// lacks 7 and gets its 60; A lacks 37, more than the remaining 17, and ends at 63 + 17 = 80.
std::vector<double> UI2ShareRow::widths(const std::vector<Child>& children, double total,
                                        double spacing) {
    const std::size_t n = children.size();
    if (n == 0) return {};
    // Gaps wider than the row leave no room rather than a negative one.
    const double room = std::max(total - spacing * static_cast<double>(n - 1), 0.0);
    double idealSum = 0;
    for (const Child& c : children) idealSum += c.ideal;
    std::vector<double> out(n);
    if (room >= idealSum) {
        for (std::size_t i = 0; i < n; ++i) out[i] = children[i].ideal + (room - idealSum) / n;
        return out;
    }
    std::vector<double> least(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Child& c = children[i];
        // `ideal - full` is what the chip has around its text; the longest word and 3 points of
        // slack are added. The upper bound keeps a one-word chip at its ideal. With both widths at
        // 0 the least is the ideal too, so such a child gives way only when even the least widths
        // do not fit.
        least[i] = std::clamp(c.ideal - c.widths.full + c.widths.word + 3, 0.0, std::max(c.ideal, 0.0));
    }
    const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
    if (room <= leastSum) {
        // Not even the longest words fit, so all chips shrink by the same factor. The floor of 1
        // avoids dividing by zero when all least widths are 0.
        for (std::size_t i = 0; i < n; ++i) out[i] = least[i] * room / std::max(leastSum, 1.0);
        return out;
    }
    out = least;
    double spare = room - leastSum;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Serving the smallest lacks first satisfies as many chips as possible. Once one lack exceeds
    // `spare`, the later ones do too. The stable sort keeps equal chips in row order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return children[a].ideal - least[a] < children[b].ideal - least[b];
    });
    for (const std::size_t i : order) {
        const double lack = children[i].ideal - least[i];
        if (lack <= spare) {
            out[i] = children[i].ideal;
            spare -= lack;
        }
    }
    std::vector<std::size_t> short_;
    for (std::size_t i = 0; i < n; ++i) {
        // Each chip passed over lacks more than all of `spare`, so an even share cannot lift it
        // above its ideal. Lacks up to half a point count as satisfied.
        if (children[i].ideal - out[i] > 0.5) short_.push_back(i);
    }
    // Only lacks of half a point or less remain, so the small rest goes to every chip and the row
    // is still filled.
    if (short_.empty()) {
        for (double& w : out) w += spare / n;
    } else {
        for (const std::size_t i : short_) out[i] += spare / short_.size();
    }
    return out;
}

std::vector<double> UI2ShareRow::widthsOf(const views::LayoutSubviews& subviews, double total) const {
    std::vector<Child> children;
    for (const views::LayoutSubview& s : subviews) {
        children.push_back({s.idealSize().width, s[ui2WordWidthsKey]});
    }
    return widths(children, total, spacing);
}

views::Size UI2ShareRow::sizeThatFits(const views::Proposal& p,
                                      const views::LayoutSubviews& subviews) const {
    double total = 0;
    if (p.width) {
        total = *p.width;
    } else {
        // With no width proposed the row asks for the ideal widths plus the gaps between them.
        for (const views::LayoutSubview& s : subviews) total += s.idealSize().width;
        if (!subviews.empty()) total += spacing * static_cast<double>(subviews.size() - 1);
    }
    const std::vector<double> w = widthsOf(subviews, total);
    double height = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        height = std::max(height, subviews[i].sizeThatFits({w[i], std::nullopt}).height);
    }
    return {total, height};
}

void UI2ShareRow::placeSubviews(const views::Rect& bounds, const views::Proposal&,
                                const views::LayoutSubviews& subviews) const {
    const std::vector<double> w = widthsOf(subviews, bounds.size.width);
    double x = bounds.minX();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // Each child is offered the full height of the row, so chips of unequal text can be
        // equally tall.
        subviews[i].place({x, bounds.minY()}, views::UnitPoint::topLeading(),
                          {w[i], bounds.size.height});
        x += w[i] + spacing;
    }
}

views::View UI2ShareRow::operator()(std::vector<views::View> children) const {
    return views::makeLayout(*this, std::move(children));
}

}  // namespace tessaline
