// The banner preview: the mock bar and the banner layer inside it.
#include "main/panel/BannerPreviewStrip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "platform/text/TextLine.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

constexpr double kCorner = 11;

// The theme's first colours, at most four, leading to trailing.
LinearGradient themeFill(const Preset& preset) {
    // The loop copies at most four colours and spreads them evenly from the left edge to the
    // right, so a preset with six colours shows its first four and one with two shows both.
    std::vector<gfx::Color> colors;
    for (const RGB& c : preset.colors) {
        if (colors.size() == 4) break;
        colors.push_back(c.color());
    }
    return LinearGradient{.gradient = gfx::Gradient::evenlySpaced(colors),
                          .start = UnitPoint::leading(),
                          .end = UnitPoint::trailing()};
}

// menuInset() measures these same three titles and counts this row's 9 pt margin and 7 pt gaps, so
// a change to a title, font or spacing here must be repeated there, or the banner may run over the
// menus.
View fakeMenuRow() {
    return HStack({LocalizedText("Finder").font(FontSpec::system(10, text::Weight::Bold)),
                   LocalizedText("Файл"), LocalizedText("Правка"), Spacer(), SystemImage("wifi"),
                   LocalizedText("14:20")},
                  VAlign::Center, 7)
        .font(FontSpec::system(10))
        .foregroundStyle(gfx::Color::white())
        .padding(EdgeInsets{.leading = 9, .trailing = 9});
}

}  // namespace

BannerLayerView::V::V() : banner(std::make_shared<BannerLayer>()) {
    layer()->addSublayer(banner);
}

void BannerLayerView::V::apply() {
    const double w = bounds().size.width;
    // With the smallest left inset of 116 and the strip's right inset of 60, a width of 216 or
    // less is skipped. This also covers a layout that comes before the view has a size.
    if (w <= leftInset + rightInset + 40) return;
    // A view that is not yet in a window has no backing scale to read, so 2 is assumed.
    const double scale = window() ? window()->backingScale : 2;
    banner->setContentsScale(scale);
    // The zone is in the view's own coordinates: a 300 pt wide strip with insets 116 and 60 gives
    // 116 to 240.
    banner->update(text, style, BarGeometry::Range{leftInset, w - rightInset}, 0,
                   bounds().size.height, scale, false, false);
}

std::shared_ptr<BannerLayerView::V> BannerLayerView::make() const {
    auto view = std::make_shared<V>();
    copy(*view);
    return view;
}

void BannerLayerView::update(V& view) const {
    // The copy has to come first, because apply() reads the view's own fields and would otherwise
    // pass on the previous values.
    copy(view);
    view.apply();
}

void BannerLayerView::copy(V& view) const {
    view.text = text;
    view.style = style;
    view.leftInset = leftInset;
    view.rightInset = rightInset;
}

std::string BannerPreviewStrip::text(const BarModel& model) {
    std::string trimmed = model.bannerTextTrimmed();
    return trimmed.empty() ? L("Ваш текст") : trimmed;
}

double BannerPreviewStrip::menuInset() {
    const text::Font bold = text::Font::system(10, text::Weight::Bold);
    const text::Font regular = text::Font::system(10);
    const double titles = text::textWidth("Finder", bold) + text::textWidth(L("Файл"), regular) +
                          text::textWidth(L("Правка"), regular);
    // The 31 is the 9 pt margin, two 7 pt gaps and 8 pt of room. Titles 90.2 pt wide give 121.2,
    // rounded up to 122; titles of 80 give 111, which the minimum lifts to 116.
    return std::max(116.0, std::ceil(titles + 31));
}

View BannerPreviewStrip::body(Ctx<BannerPreviewStrip>&) const {
    const Shape shape = RoundedRectangle(kCorner);
    // Later children lie on top: the gradient, the 30 % black that darkens it, the menu row, then
    // the banner. The banner view is given the whole strip, and its insets alone keep the text off
    // the titles and the status area.
    return ZStack({shape.fill(themeFill(model->preset())),
                   shape.fill(gfx::Color::rgba(0, 0, 0, 0.3)), fakeMenuRow(),
                   View(BannerLayerView{.text = text(*model),
                                        .style = model->bannerStyle(),
                                        .leftInset = menuInset(),
                                        .rightInset = statusInset})})
        .frame(std::nullopt, height)
        .overlay(shape.strokeBorder(gfx::Color::rgba(1, 1, 1, 0.14), 1))
        .opacity(model->bannerOn() ? 1 : 0.55)
        .accessibilityHidden()
        .id("bannerPreview");
}

}  // namespace tessaline
