// BannerPreviewStrip: a small mock menu bar under the banner's style chips. Over the current
// theme's colours (darkened) it shows fake menu titles on the left, a fake status area on the
// right and, between them, the user's banner text in the chosen style, drawn by the same
// BannerLayer the stage lays over the real menu bar. The strip reads the model and writes
// nothing; it is dimmed while the banner is off and shows a placeholder for a blank text.
//
// `BannerLayerView` wraps the layer-backed view `V`, which owns one BannerLayer for its whole
// life and hands it the text, style and zone (between the two insets) on every layout and
// update; the banner layer rebuilds only when those change. Views; main thread only.
#pragma once

#include <memory>
#include <string>

#include "main/banner/BannerLayer.h"
#include "main/model/BannerStyle.h"
#include "platform/views/Component.h"
#include "platform/views/Hosted.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct BannerLayerView {
    std::string text;
    BannerStyle style = BannerStyle::neon;
    double leftInset = 0;
    double rightInset = 0;

    class V : public views::LayerView {
      public:
        V();
        void layout() override { apply(); }
        // Hands the values to the banner layer; does nothing while the view is not wider than
        // both insets and 40 pt, so the layer keeps what it showed.
        void apply();

        std::shared_ptr<BannerLayer> banner;
        std::string text;
        BannerStyle style = BannerStyle::neon;
        double leftInset = 0;
        double rightInset = 0;
    };
    using HostedView = V;

    // Copies the values; the first layout applies them.
    std::shared_ptr<V> make() const;
    // Copies the values and applies them at once.
    void update(V& view) const;

  private:
    void copy(V& view) const;
};

struct BannerPreviewStrip {
    static constexpr double height = 34;
    static constexpr double statusInset = 60;

    BarModel* model = nullptr;  // the shared model, which outlives every view

    // The banner's text: the trimmed text, or the localised placeholder "Ваш текст".
    static std::string text(const BarModel& model);
    // Where the banner zone begins: the fake menu titles' widths, their margin and gaps and
    // 8 pt of room, rounded up to a whole point and never below 116.
    static double menuInset();

    views::View body(views::Ctx<BannerPreviewStrip>& ctx) const;
};

}  // namespace tessaline
