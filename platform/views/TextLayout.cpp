/*
 * Turns styled text into measured lines that respect a width and a line limit. layoutText() wraps
 * at full size first, then searches for a smaller scale if one is allowed, and cuts the text with
 * an ellipsis as the last resort. Wrapping, fitting and cutting all measure through styledWidth(),
 * so they agree on what fits. Offsets count UTF-16 units, and the runs must cover the text in
 * order, because widths are summed over runs and characters outside them would count for nothing.
 */
#include "platform/views/TextLayout.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cmath>

#include "platform/text/Unicode.h"

namespace views {

namespace {

// Slack for rounding in summed widths. Text laid out at exactly its own measured width must not
// wrap because of the last bits.
constexpr double kEpsilon = 1e-6;

RunStyle styleFor(const RunStyle& base, bool bold, double scale) {
    RunStyle s = base;
    s.font.size *= scale;
    // Bold only raises the weight, so a base style already heavier than bold keeps its own.
    // Tracking is not scaled, unlike the font size.
    if (bold) s.font.weight = std::max(s.font.weight, text::Weight::Bold);
    return s;
}

StyledText slice(const StyledText& t, int start, int end) {
    StyledText out;
    out.text = t.text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    for (const StyledRun& r : t.runs) {
        // Each run is clipped to the range and shifted to the slice's start: a run at 3 of length
        // 5, sliced from 4 to 6, becomes start 0, length 2. Runs outside the range drop out.
        int a = std::max(r.start, start), b = std::min(r.start + r.length, end);
        if (a < b) out.runs.push_back({a - start, b - a, r.bold, r.symbol});
    }
    return out;
}

// Line break opportunities of a paragraph (UTF-16 offsets, ending with its length).
// One line break iterator for the main thread, given each text in turn (opening one is costly).
UBreakIterator* lineBreaker() {
    struct Holder {
        UBreakIterator* it = nullptr;
        ~Holder() {
            if (it) ubrk_close(it);
        }
    };
    static Holder holder;
    if (!holder.it) {
        UErrorCode status = U_ZERO_ERROR;
        holder.it = ubrk_open(UBRK_LINE, "en", nullptr, 0, &status);
        // A failed open leaves null, so the next call tries again and this one falls back to a
        // single piece.
        if (U_FAILURE(status)) holder.it = nullptr;
    }
    return holder.it;
}

std::vector<int> breakOpportunities(std::u16string_view text) {
    std::vector<int> out;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it = lineBreaker();
    // ICU refers to the caller's characters without copying them, so they must stay alive until
    // the walk below ends. The next call sets its own text first.
    if (it) ubrk_setText(it, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (!it || U_FAILURE(status)) {
        // With the end as the sole opportunity, the paragraph is one piece, which breakWord()
        // splits at graphemes if it is too wide.
        out.push_back(static_cast<int>(text.size()));
        return out;
    }
    ubrk_first(it);
    for (int32_t p = ubrk_next(it); p != UBRK_DONE; p = ubrk_next(it)) out.push_back(p);
    // The paragraph loop relies on the last offset being the length; otherwise the tail would
    // never be checked against the width.
    if (out.empty() || out.back() != static_cast<int>(text.size())) {
        out.push_back(static_cast<int>(text.size()));
    }
    return out;
}

int trimmedEnd(const std::u16string& t, int start, int end) {
    while (end > start && (t[static_cast<std::size_t>(end - 1)] == u' ' ||
                           t[static_cast<std::size_t>(end - 1)] == u'\t')) {
        --end;
    }
    return end;
}

// Greedy line breaking: run() splits at newlines, paragraph() fills lines up to the last break
// that fits, breakWord() handles pieces wider than a line, and emit() stores the result. The text,
// engine and sizer are held by reference and must outlive it.
struct Wrapper {
    const StyledText& text;
    RunStyle style;
    const TextEngine& engine;
    const SymbolSizer& symbols;
    double maxWidth;
    std::vector<LaidLine> lines;

    double width(int a, int b) const {
        return styledWidth(slice(text, a, b), style, engine, symbols);
    }

    void emit(int a, int b) {
        // Blanks at the end of a line are dropped before measuring, so they neither widen the line
        // nor upset centred or trailing alignment.
        int e = trimmedEnd(text.text, a, b);
        LaidLine line{slice(text, a, e), 0};
        line.width = styledWidth(line.content, style, engine, symbols);
        lines.push_back(std::move(line));
    }

    // Breaks an over-long piece at graphemes; returns where the unfinished last line starts.
    int breakWord(int a, int b) {
        auto clusters = text::graphemeClusters(std::u16string_view(text.text).substr(
            static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
        int lineStart = a;
        for (auto c : clusters) {
            int end = a + c.start + c.length;
            // The first test lets a line's first grapheme through however wide it is, so every
            // line holds at least one and the loop moves on. With graphemes 6 wide and a width of
            // 20, the fourth would reach 24, so three are emitted.
            if (end > lineStart + c.length && width(lineStart, trimmedEnd(text.text, lineStart, end)) > maxWidth + kEpsilon) {
                emit(lineStart, a + c.start);
                lineStart = a + c.start;
            }
        }
        return lineStart;
    }

    void paragraph(int a, int b) {
        // An empty paragraph still yields a line, which keeps the height of a blank line between
        // two newlines.
        if (a == b) {
            emit(a, b);
            return;
        }
        if (!std::isfinite(maxWidth)) {
            emit(a, b);
            return;
        }
        auto breaks = breakOpportunities(std::u16string_view(text.text).substr(
            static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
        // lineStart is where the open line begins and prev is the last break known to fit on it.
        // With graphemes 6 wide and a width of 45, "aaa bbb ccc" has breaks at 4, 8 and 11: the
        // first two fit (18 and 42), the third needs 66, so "aaa bbb" is emitted and "ccc" opens
        // the next line.
        int lineStart = a, prev = a;
        for (int rel : breaks) {
            int p = a + rel;
            if (width(lineStart, trimmedEnd(text.text, lineStart, p)) <= maxWidth + kEpsilon) {
                prev = p;
                continue;
            }
            if (prev > lineStart) {
                emit(lineStart, prev);
                lineStart = prev;
            }
            // Even on a line of its own the piece may be too wide. breakWord() then emits the full
            // lines and its remainder stays open, so the following pieces can join it.
            if (width(lineStart, trimmedEnd(text.text, lineStart, p)) > maxWidth + kEpsilon) {
                lineStart = breakWord(lineStart, p);
            }
            prev = p;
        }
        // The loop emits a line only when something overflows it, so the last one is still open
        // here.
        emit(lineStart, b);
    }

    void run() {
        int start = 0, n = static_cast<int>(text.text.size());
        // Running up to and including n closes the last paragraph as well: "a\n" gives two lines,
        // and an empty text gives one empty line.
        for (int i = 0; i <= n; ++i) {
            if (i == n || text.text[static_cast<std::size_t>(i)] == u'\n') {
                paragraph(start, i);
                start = i + 1;
            }
        }
    }
};

std::vector<LaidLine> wrap(const StyledText& t, const RunStyle& style, double maxWidth,
                           const TextEngine& engine, const SymbolSizer& symbols) {
    Wrapper w{t, style, engine, symbols, maxWidth, {}};
    w.run();
    return w.lines;
}

bool fits(const std::vector<LaidLine>& lines, std::optional<int> limit, double maxWidth) {
    if (limit && static_cast<int>(lines.size()) > *limit) return false;
    // Wrapping alone does not ensure this, as a single grapheme wider than the limit still gets a
    // line.
    return std::all_of(lines.begin(), lines.end(),
                       [&](const LaidLine& l) { return l.width <= maxWidth + kEpsilon; });
}

// The first `limit` lines, the last one holding the rest of the text cut to fit with "…".
std::vector<LaidLine> truncate(const StyledText& t, std::vector<LaidLine> lines, int limit,
                               const RunStyle& style, double maxWidth, const TextEngine& engine,
                               const SymbolSizer& symbols) {
    int keep = std::max(limit, 1);
    StyledText rest;
    for (std::size_t i = static_cast<std::size_t>(keep - 1); i < lines.size(); ++i) {
        if (!rest.text.empty()) rest.append(StyledText::plain(" "));
        rest.append(lines[i].content);
    }
    (void)t;
    lines.resize(static_cast<std::size_t>(keep));
    auto clusters = text::graphemeClusters(rest.text);
    StyledText ellipsis{u"\u2026", {{0, 1, false, {}}}};
    // n is the number of graphemes kept, tried from all of them downwards, and the ellipsis is
    // added once any is dropped. With everything 6 wide and a width of 30, "abcdefgh" ends as
    // "abcd…", five graphemes long.
    for (std::size_t n = clusters.size() + 1; n-- > 0;) {
        int end = n == 0 ? 0 : clusters[n - 1].start + clusters[n - 1].length;
        // Trimming before the ellipsis is added makes a cut after "ab " read "ab…", without a gap.
        end = trimmedEnd(rest.text, 0, end);
        StyledText candidate = slice(rest, 0, end);
        if (n < clusters.size()) {
            // The ellipsis takes the weight of the text it follows.
            if (!candidate.runs.empty()) ellipsis.runs[0].bold = candidate.runs.back().bold;
            candidate.append(ellipsis);
        }
        double w = styledWidth(candidate, style, engine, symbols);
        // n == 0 is accepted at any width, so the search ends even where the ellipsis alone is too
        // wide.
        if (w <= maxWidth + kEpsilon || n == 0) {
            lines.back() = LaidLine{candidate, w};
            break;
        }
    }
    return lines;
}

// Each line as tall as its font, or as its inline images reach.
void measureLines(std::vector<LaidLine>& lines, const RunStyle& style, const LineMetrics& m,
                  const SymbolSizer& symbols) {
    for (LaidLine& line : lines) {
        line.ascent = m.ascent;
        line.descent = m.descent;
        if (!symbols) continue;
        for (const StyledRun& r : line.content.runs) {
            if (r.symbol.empty()) continue;
            // The scale is 1 because the style passed in has already been scaled.
            RunStyle rs = styleFor(style, r.bold, 1);
            auto size = symbols(r.symbol, rs.font);
            if (!size) continue;
            double top = symbolBaseline(size->height, rs.font.size);
            line.ascent = std::max(line.ascent, top);
            // The part of the image below the baseline may deepen the line: an image 20 high with
            // 15 above the baseline asks for a descent of at least 5.
            line.descent = std::max(line.descent, size->height - top);
        }
    }
}

}  // namespace

StyledText StyledText::plain(std::string_view utf8, bool bold) {
    StyledText t;
    t.text = text::toUTF16(utf8);
    if (!t.text.empty()) t.runs.push_back({0, static_cast<int>(t.text.size()), bold});
    return t;
}

StyledText StyledText::symbol(std::string name, bool bold) {
    // An image occupies one placeholder character, so slicing, breaking and grapheme steps treat
    // it like a letter; the run's symbol name is what marks it as an image.
    return StyledText{std::u16string(1, kObjectReplacement), {{0, 1, bold, std::move(name)}}};
}

void StyledText::append(const StyledText& more) {
    int base = static_cast<int>(text.size());
    text += more.text;
    for (const StyledRun& r : more.runs) {
        // Touching text runs of equal weight become one, so they are shaped and measured together.
        // An image keeps its own run, since a run carries a single symbol.
        if (!runs.empty() && runs.back().bold == r.bold && runs.back().symbol.empty() &&
            r.symbol.empty() && runs.back().start + runs.back().length == base + r.start) {
            runs.back().length += r.length;
        } else {
            runs.push_back({base + r.start, r.length, r.bold, r.symbol});
        }
    }
}

std::string StyledText::words() const {
    std::u16string out;
    bool afterImage = false;
    for (char16_t c : text) {
        if (c == kObjectReplacement) {
            afterImage = true;
            continue;
        }
        // The spaces on both sides of an image read as one.
        if (!(afterImage && c == u' ' && !out.empty() && out.back() == u' ')) out += c;
        afterImage = false;
    }
    // An image at either end leaves the space beside it behind, which is trimmed here. A text of
    // nothing but images and spaces gives an empty string.
    std::size_t a = out.find_first_not_of(u' ');
    std::size_t b = out.find_last_not_of(u' ');
    return a == std::u16string::npos ? std::string() : text::toUTF8(out.substr(a, b - a + 1));
}

StyledText StyledText::markdown(std::string_view utf8) {
    std::u16string src = text::toUTF16(utf8);
    StyledText t;
    bool bold = false;
    std::size_t i = 0;
    auto push = [&](std::u16string_view part, bool b) {
        if (part.empty()) return;
        t.append(StyledText{std::u16string(part), {{0, static_cast<int>(part.size()), b, {}}}});
    };
    while (i < src.size()) {
        std::size_t m = src.find(u"**", i);
        if (m == std::u16string::npos) break;
        // An opening marker counts only if a closing one follows, so "a **b** c ** d" makes b bold
        // and keeps the last two asterisks as text.
        if (!bold && src.find(u"**", m + 2) == std::u16string::npos) break;  // unmatched
        push(std::u16string_view(src).substr(i, m - i), bold);
        bold = !bold;
        i = m + 2;
    }
    push(std::u16string_view(src).substr(i), bold);
    return t;
}

double styledWidth(const StyledText& t, const RunStyle& style, const TextEngine& engine,
                   const SymbolSizer& symbols) {
    double w = 0;
    for (const StyledRun& r : t.runs) {
        if (!r.symbol.empty()) {
            auto size = symbols ? symbols(r.symbol, styleFor(style, r.bold, 1).font) : std::nullopt;
            // An image whose size is unknown takes no width, just as measureLines() lets it add no
            // height.
            if (size) w += size->width + style.tracking;
            continue;
        }
        w += engine.width(std::u16string_view(t.text).substr(static_cast<std::size_t>(r.start),
                                                             static_cast<std::size_t>(r.length)),
                          styleFor(style, r.bold, 1));
    }
    return w;
}

Size TextLayout::size() const {
    double w = 0, h = 0;
    for (auto& l : lines) {
        w = std::max(w, l.width);
        h += lineHeight(l);
    }
    return {w, h};
}

double TextLayout::baseline(bool first) const {
    if (lines.empty()) return 0;
    double y = 0;
    for (std::size_t i = 0; i + 1 < lines.size() && !first; ++i) y += lineHeight(lines[i]);
    return y + (first ? lines.front() : lines.back()).ascent;
}

TextLayout layoutText(const StyledText& t, const TextParams& params, std::optional<double> maxWidth,
                      const TextEngine& engine, const SymbolSizer& symbols) {
    double limitWidth = maxWidth.value_or(kInfinity);
    auto at = [&](double scale) {
        // Every scale is wrapped afresh, because the breaks move with the font size.
        return wrap(t, styleFor(params.style, false, scale), limitWidth, engine, symbols);
    };
    auto done = [&](std::vector<LaidLine> lines, double scale, bool truncated) {
        RunStyle s = styleFor(params.style, false, scale);
        LineMetrics m = engine.metrics(s.font);
        measureLines(lines, s, m, symbols);
        return TextLayout{std::move(lines), scale, m, truncated};
    };
    auto lines = at(1);
    if (fits(lines, params.lineLimit, limitWidth)) return done(std::move(lines), 1, false);
    double minScale = std::clamp(params.minimumScaleFactor, 0.01, 1.0);
    // Without a line limit the text is neither shrunk nor cut, even if a grapheme is wider than
    // the line.
    if (!params.lineLimit) return done(std::move(lines), 1, false);
    if (minScale < 1) {
        auto smallest = at(minScale);
        if (fits(smallest, params.lineLimit, limitWidth)) {
            // lo is a scale that fits and hi one that does not, full size having failed above.
            // Twelve halvings shrink the gap by 4096, from 0.5 to about 0.0001, and taking lo at
            // the end guarantees a layout that fits.
            double lo = minScale, hi = 1;
            for (int i = 0; i < 12; ++i) {
                double mid = (lo + hi) / 2;
                if (fits(at(mid), params.lineLimit, limitWidth)) lo = mid; else hi = mid;
            }
            return done(at(lo), lo, false);
        }
        lines = std::move(smallest);
    }
    // The cut uses the smallest permitted scale, the one the lines were last wrapped at; with no
    // shrinking allowed, that is 1.
    RunStyle s = styleFor(params.style, false, minScale);
    return done(truncate(t, std::move(lines), *params.lineLimit, s, limitWidth, engine, symbols),
                minScale, true);
}

}  // namespace views
