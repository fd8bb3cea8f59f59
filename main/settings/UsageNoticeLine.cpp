/*
 * Builds a small glass card with an icon, a text and two buttons from the shared statistics'
 * switch and notice values. body() reads both on each call and returns an empty view when shown()
 * says no. The buttons write back through setNoticeDone and setEnabled, and since switching off
 * also marks the notice done, either answer makes the next body() empty.
 */
#include "main/settings/UsageNoticeLine.h"

#include <functional>
#include <utility>

#include "main/infra/Localization.h"
#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/settings/UsageStatistics.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

constexpr double kNoticeFont = 11;

// A plain button in the accent colour that runs `change` inside a short ease-out.
views::View noticeButton(const std::string& title, const gfx::Color& accent,
                         std::function<void()> change) {
    // The style hands back the label unchanged, so the button adds no frame or background of its
    // own.
    return views::buttonStyle(
        views::Button(views::Text(title)
                          .font(views::FontSpec::system(kNoticeFont, text::Weight::Semibold))
                          .foregroundStyle(accent),
                      [change = std::move(change)] {
                          views::withAnimation(UI2::ease(0.2), [&] { change(); });
                      }),
        [](const views::ButtonConfiguration& c) { return c.label; });
}

}  // namespace

views::View UsageNoticeLine::body(views::Ctx<UsageNoticeLine>& ctx) const {
    Usage::Statistics& usage = Usage::shared();
    // Leaving here also skips onAppear, so a line that is not drawn reports no showing.
    if (!shown(usage.enabled(), usage.noticeDone())) return {};
    const gfx::Color accent = views::resolve(views::SemanticColor::Accent, ctx.environment());
    const gfx::Color secondary = views::resolve(views::SemanticColor::Secondary, ctx.environment());
    views::View text =
        views::MarkdownText(tr("**Помогите улучшить Tessaline:** анонимно, без личных данных. Раз в "
                               "сутки — какие темы и украшения были включены."))
            .font(views::FontSpec::system(kNoticeFont))
            .foregroundStyle(secondary)
            .fixedSize(false, true);
    // The actions fetch the shared statistics when pressed instead of keeping the reference above,
    // so they still reach the right object if setShared replaced it after drawing.
    views::View buttons = views::HStack(
        {noticeButton(tr("OK"), accent, [] { Usage::shared().setNoticeDone(true); }),
         noticeButton(tr("Выключить"), accent, [] { Usage::shared().setEnabled(false); })
             .help(tr("Настройки → «Отправлять анонимную статистику»"))},
        views::VAlign::Center, 14);
    views::View row = views::HStack(
        {views::SystemImage("chart.bar.fill")
             .font(views::FontSpec::system(kNoticeFont, text::Weight::Semibold))
             .foregroundStyle(accent)
             .padding(views::EdgeInsets{.top = 1})
             .accessibilityHidden(),
         views::VStack({std::move(text), std::move(buttons)}, views::HAlign::Leading, 5),
         views::Spacer(0)},
        views::VAlign::Top, 8);
    // "line" only names the place in the log; noticeShown itself decides whether this appearance
    // counts.
    return ccGlass(row.padding(views::EdgeInsets{.top = 8, .leading = 12, .bottom = 8, .trailing = 12}),
                   views::RoundedRectangle(14), false)
        .onAppear([] { Usage::shared().noticeShown("line"); });
}

}  // namespace tessaline
