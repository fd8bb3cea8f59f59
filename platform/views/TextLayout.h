// Laying out a text: paragraphs split at line feeds, line breaks where ICU allows them, greedy
// wrapping (a word longer than the line breaks at a grapheme), and with a line limit: shrinking
// down to the minimum scale factor (found by bisection), then cutting the last line with "…".
// Bold runs come from `**…**` in keyed and markdown texts. Main thread only.
#pragma once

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
    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

struct StyledText {
    std::u16string text;
    std::vector<StyledRun> runs;  // cover the text in order
    friend bool operator==(const StyledText&, const StyledText&) = default;

    static StyledText plain(std::string_view utf8);
    // `**bold**` marks bold runs; the markers are dropped. An unmatched marker stays as text.
    static StyledText markdown(std::string_view utf8);
};

struct TextParams {
    RunStyle style;
    std::optional<int> lineLimit;
    double minimumScaleFactor = 1;
    friend bool operator==(const TextParams&, const TextParams&) = default;
};

struct LaidLine {
    StyledText content;
    double width = 0;
};

struct TextLayout {
    std::vector<LaidLine> lines;
    double scale = 1;  // the font size factor used
    LineMetrics metrics;  // at that scale
    bool truncated = false;
    Size size() const;
};

TextLayout layoutText(const StyledText& text, const TextParams& params,
                      std::optional<double> maxWidth, const TextEngine& engine);
// Width of a styled line.
double styledWidth(const StyledText& text, const RunStyle& style, const TextEngine& engine);

}  // namespace views
