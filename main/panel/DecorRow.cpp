// The decoration row: its still (or the placeholder while the art is missing), its label and
// the hover that shifts it.
#include "main/panel/DecorRow.h"

#include "main/decor/BarDecorText.h"
#include "main/decor/Decor.h"
#include "main/infra/Localization.h"
#include "main/kit/LayerImage.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2FitText.h"
#include "main/kit/UI2Ring.h"
#include "main/kit/UI2Sound.h"
#include "main/panel/PlainButton.h"
#include "main/panel/ThumbCache.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

constexpr double kCorner = 10;

View darkTile(double opacity) {
    return RoundedRectangle(kCorner).fill(gfx::Color::rgba(0, 0, 0, opacity));
}

}  // namespace

std::string DecorRow::title(BarDecor decor) {
    // The qualified name is needed: inside the class a plain `title` finds this member and would
    // call itself without end. `hint` below does the same.
    return decor == BarDecor::none ? L("Без украшения") : tessaline::title(decor);
}

std::string DecorRow::hint(BarDecor decor) {
    return decor == BarDecor::none ? L("Без украшения") : tessaline::hint(decor);
}

// Asks the thumbnail engine first and returns its picture only if that engine has cached it.
// Otherwise it queues the decoration in `stills` and returns none. The picture made there is not
// read here; its announcement only causes another evaluation, which asks the thumbnail engine
// again.
gfx::ImageRef DecorRow::still(BarDecor decor, DecorOverlayCache& stills) {
    gfx::ImageRef image = Decor::thumbnail(decor, previewSize, previewScale);
    // Only a finished build is cached; what a failed one gives is the mock bar alone.
    if (image &&
        Decor::thumbCache().contains(Decor::thumbnailKey(decor, previewSize, previewScale)))
        return image;
    // The art is not ready: the stills cache retries the same decoration until it is and then
    // announces it; reading the announcements makes the asking body run again.
    ThumbCache::shared().notices();
    // The line lies 0.36 × 38 = 13.68 points below the top, which leaves a hang of 24.32 and a top
    // of 24.82.
    const double hang =
        previewSize.height - 0.36 * previewSize.height;  // as the thumbnail hangs it
    // Runs at each evaluation while the art is missing; `request` ignores a key that is queued or
    // stored, so repeats add no jobs.
    stills.request(decor,
                   DecorOverlayCache::key(decor, previewSize, hang + 0.5, hang, previewScale),
                   previewSize, hang + 0.5, hang, previewScale);
    return nullptr;
}

View DecorRow::preview() const {
    // Handled before `still` is reached, which must not be asked for none.
    if (decor == BarDecor::none) {
        return ZStack({darkTile(0.25), SystemImage("nosign")
                                           .font(FontSpec::system(15, text::Weight::Medium))
                                           .foregroundStyle(gfx::Color::rgba(1, 1, 1, 0.6))});
    }
    // `stills` is a plain pointer that the row does not own; whoever sets it must keep that cache
    // alive while the row is evaluated.
    if (gfx::ImageRef image = still(decor, stills ? *stills : DecorOverlayCache::shared()))
        return View(LayerImage{.image = image, .fill = true, .radius = kCorner});
    return darkTile(0.3).id("decorRow.placeholder");
}

// Lays out preview, name and badge, then wraps them in a button. Hover is the row's only state;
// selection and action come from the host, so a click changes the badge only once the host passes
// a new `selected`.
View DecorRow::body(Ctx<DecorRow>& ctx) const {
    const UI2Colors colors = UI2Colors::of(ctx.environment());
    const bool weak = UI2::weakGPU();
    // On a weak GPU hover is ignored here and not recorded by the handler below, so moving the
    // pointer over the row causes no state change or animation.
    const bool hover = ctx.state().hover && !weak;
    const bool reduce = ui2Reduce(ctx.environment());
    const std::string name = title(decor);
    View label =
        HStack({preview()
                    .frame(previewSize.width, previewSize.height)
                    .overlay(
                        RoundedRectangle(kCorner).strokeBorder(gfx::Color::rgba(1, 1, 1, 0.1), 0.5))
                    .padding(EdgeInsets{.trailing = 11}),
                VStack({View(UI2FitText{.text = name,
                                        .size = 13,
                                        .weight = text::Weight::Semibold,
                                        .lines = 2,
                                        .minScale = 0.75})
                            .foregroundStyle(colors.tx())},
                       HAlign::Leading, 3),
                Spacer(6), View(UI2CheckBadge{.on = selected}).padding(EdgeInsets{.trailing = 4})},
               VAlign::Center, 0)
            .padding(6);
    // Copied so that the button's closure carries its own action and does not refer back to this
    // view value.
    auto run = action;
    auto handle = ctx.handle();
    // With reduced motion the row still receives the hover flag, but the 3-point shift is left
    // out.
    return plainButton(ui2Row(std::move(label), selected, hover)
                           .offset(hover && !reduce ? 3 : 0, 0)
                           .contentShape(RoundedRectangle(UI2::rTile)),
                       [run] {
                           UI2Sound::play(UI2Sound::Kind::select);
                           // Calling an empty std::function throws, so a row without an action
                           // plays the sound and does nothing more.
                           if (run) run();
                       })
        .onHover([handle, weak](bool inside) {
            if (weak) return;
            withAnimation(UI2::ease(0.18),
                          [&] { handle.update([&](State& s) { s.hover = inside; }); });
        })
        .help(hint(decor))
        .accessibilityElement(AxChildren::Ignore)
        .accessibilityLabel(name)
        .accessibilityAddTraits(selected ? kAxButton | kAxSelected : kAxButton)
        .accessibilityIdentifier("decorRow." + std::string(decor.rawValue()));
}

}  // namespace tessaline
