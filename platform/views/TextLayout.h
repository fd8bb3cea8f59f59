// Laying out a text: paragraphs split at line feeds, line breaks where ICU allows them, greedy
// wrapping (a word longer than the line breaks at a grapheme), and with a line limit: shrinking
// down to the minimum scale factor (found by bisection), then cutting the last line with "…".
// Bold runs come from `**…**` in keyed and markdown texts. A symbol image can sit in a text as a
// run of its own: measured like a word, it sits on the baseline and a line that holds one grows
// to fit it. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/TextEngine.h"

namespace views {

struct StyledRun {
    int start = 0;  // UTF-16
    int length = 0;
    bool bold = false;
    std::string symbol;  // a symbol image (its one character is U+FFFC); empty for text
    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

// The character that stands for an inline image in a styled text.
inline constexpr char16_t kObjectReplacement = u'\uFFFC';

struct StyledText {
    std::u16string text;
    std::vector<StyledRun> runs;  // cover the text in order
    friend bool operator==(const StyledText&, const StyledText&) = default;

    static StyledText plain(std::string_view utf8, bool bold = false);
    // `**bold**` marks bold runs; the markers are dropped. An unmatched marker stays as text.
    static StyledText markdown(std::string_view utf8);
    static StyledText symbol(std::string name, bool bold = false);
    // Appends `more` after this text (runs of the same look join).
    void append(const StyledText& more);
    // The text without inline images, for accessibility.
    std::string words() const;
};

// Sizes of inline symbol images (points) for the font of their run; none for an unknown one.
using SymbolSizer =
    std::function<std::optional<Size>(const std::string& name, const FontSpec& font)>;

// Where a symbol image of `height` points sits for text of `fontSize`: the distance from its top
// to the baseline (its middle is 0.35 em above the baseline, as the symbols meet the text).
inline double symbolBaseline(double height, double fontSize) {
    return height / 2 + 0.35 * fontSize;
}

struct TextParams {
    RunStyle style;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    friend bool operator==(const TextParams&, const TextParams&) = default;
};

struct LaidLine {
    StyledText content;
    double width = 0;
    double ascent = 0;  // the font's, or more where an inline image reaches higher
    double descent = 0;
};

struct TextLayout {
    std::vector<LaidLine> lines;
    double scale = 1;  // the font size factor used
    LineMetrics metrics;  // of the font at that scale
    bool truncated = false;
    Size size() const;
    double lineHeight(const LaidLine& line) const {
        return line.ascent + line.descent + metrics.leading;
    }
    // From the top of the text to the first or last baseline.
    double baseline(bool first) const;
};

TextLayout layoutText(const StyledText& text, const TextParams& params,
                      std::optional<double> maxWidth, const TextEngine& engine,
                      const SymbolSizer& symbols = {});
// Width of a styled line.
double styledWidth(const StyledText& text, const RunStyle& style, const TextEngine& engine,
                   const SymbolSizer& symbols = {});

}  // namespace views
