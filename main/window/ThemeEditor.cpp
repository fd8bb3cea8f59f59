/*
 * Draws the theme editor's page from one draft and runs what most of its buttons do. On each
 * build, `body` works out the current draft from the editor's state and wraps that same state in a
 * binding; the blocks draw from the first and write through the second, so an edit comes back as
 * the next build's draft. The model supplies the bar geometry and is changed only by `save` and
 * `confirmDelete`. Each action reads the draft through the binding when it runs.
 */
#include "main/window/ThemeEditor.h"

#include <cmath>

#include "main/infra/Localization.h"
#include "main/kit/CC.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Glow.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2LivePreview.h"
#include "main/kit/UI2Slider.h"
#include "main/kit/UI2Sound.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/TimeOfDay.h"
#include "main/themes/ThemeImport.h"
#include "main/themes/ThemeLink.h"
#include "main/window/ThemeEditorParts.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/Services.h"
#include "platform/views/Animation.h"
#include "platform/views/Controls.h"
#include "platform/views/Primitives.h"

namespace tessaline {

namespace {

using namespace views;

// The draft as the editor holds it: the starting draft until the first change. A host that
// hands the same editor another theme starts afresh from that one.
ThemeDraft currentDraft(const std::optional<ThemeDraft>& edited, const ThemeDraft& start) {
    // The id decides whose edits these are. Edits of another theme stay in the state but are
    // passed over until the next change overwrites them. While the ids match, the edits win even
    // if the host hands in a `start` with other contents.
    return edited && edited->id == start.id ? *edited : start;
}

Binding<ThemeDraft> draftBinding(Ctx<ThemeEditor>& ctx, const ThemeDraft& start) {
    // Both closures work on the state at the moment they are called, so a button built earlier
    // still reads the latest edits. The first `set` fills the empty state with a whole draft, and
    // from then on `start` only supplies the id to compare.
    const Binding<std::optional<ThemeDraft>> edited = ctx.binding(&ThemeEditor::State::edited);
    return Binding<ThemeDraft>([edited, start] { return currentDraft(edited.get(), start); },
                               [edited](ThemeDraft next) { edited.set(std::move(next)); });
}

View header(bool isNew, const UI2Colors& c, const std::function<void()>& onClose) {
    View back = buttonStyle(Button(HStack({SystemImage("chevron.left")
                                               .font(FontSpec::system(10, text::Weight::Bold))
                                               .accessibilityHidden(),
                                           Text(tr("Назад"))},
                                          VAlign::Center, 4),
                                   [onClose] {
                                       UI2Sound::play(UI2Sound::Kind::close);
                                       // A host may leave `onClose` empty; calling an empty
                                       // std::function would throw, hence the test here and in the
                                       // actions.
                                       if (onClose) onClose();
                                   }),
                            UI2SecondaryButtonStyle{.height = 28})
                    .id("themeEditor.back");
    View title = HStack({View(UI2IconSquare{.symbol = "paintpalette.fill",
                                            .colors = UI2Icon::theme(),
                                            .size = 26}),
                         Text(tr(isNew ? "Новая тема" : "Моя тема"))
                             .font(UI2::header())
                             .foregroundStyle(c.tx())
                             .lineLimit(1)
                             .id("themeEditor.title")},
                        VAlign::Center, 8);
    // The clear 64 pt block stands opposite the back button, so the two equal spacers leave the
    // title near the middle instead of pushed to the right.
    return HStack({back, Spacer(0), title, Spacer(0), Fill(gfx::Color::clear()).frame(64, 1)},
                  VAlign::Center, 0);
}

View editorCard(View content, double spacing) {
    return ui2Card(VStack({std::move(content)}, HAlign::Leading, spacing)
                       .padding(12)
                       .frame(FrameSpec{.maxWidth = kInfinity, .alignment = Alignment::leading()}));
}

View previewAndName(BarModel* model, const ThemeDraft& draft, const Binding<ThemeDraft>& bound,
                    const UI2Colors& c) {
    const Shape shape = RoundedRectangle(12);
    // The draft is copied in when the view is built, while the geometry and the clock are read
    // whenever the closure runs. A change of the bar's size or of the time of day therefore needs
    // no edit to reach the preview.
    View preview = View(UI2LivePreview{.params =
                                           [model, draft] {
                                               return ThemeEditor::previewParams(
                                                   draft, model->geometry(), base::wallTime());
                                           },
                                       .radius = 12,
                                       .fps = 30})
                       .frame(FrameSpec{.height = 40, .maxWidth = kInfinity})
                       .clipShape(shape)
                       .overlay(shape.strokeBorder(gfx::Color::white().multipliedAlpha(0.14), 1))
                       .id("themeEditor.preview");
    const Shape field = RoundedRectangle(UI2::rSmall);
    View name = TextField(tr("Название темы"), bound.member(&ThemeDraft::name))
                    .environment(env::plainTextField, true)
                    .font(FontSpec::system(13, text::Weight::Semibold))
                    .foregroundStyle(c.tx())
                    .padding(EdgeInsets{.leading = 10, .trailing = 10})
                    .frame(FrameSpec{.height = 32, .maxWidth = kInfinity})
                    .background(field.fill(c.fill()))
                    .overlay(field.strokeBorder(c.line(), 1))
                    .id("themeEditor.name");
    return VStack({preview, name}, HAlign::Leading, 10);
}

}  // namespace

FrameParams ThemeEditor::previewParams(const ThemeDraft& draft, const BarGeometry& geometry,
                                       double wallDate) {
    // Works on a copy, because the draft keeps its "react" choice for saving; only the preview
    // goes without it.
    EffectSet effects = draft.effects;
    effects.erase(Effect::react);  // nothing in the preview reacts to anything
    FrameParams p;
    p.spec = SceneSpec{.palette = draft.colors,
                       .style = draft.style,
                       .speed = draft.speed,
                       .effects = std::move(effects)};
    p.shape = BarShape::full;
    p.glass = GlassMode::off;
    p.opacity = 1;
    p.veil = std::nullopt;
    p.lightText = false;
    p.geometry = geometry;
    // Night is found by comparing the label's text, so this depends on `TimeOfDay::label`
    // returning exactly this Russian word, not a translated one.
    p.isNight = TimeOfDay::label(wallDate) == "ночь";
    p.beat = {0.8, 112, 7};
    return p;
}

View ThemeEditor::body(Ctx<ThemeEditor>& ctx) const {
    const State& state = ctx.state();
    // Resolved once, so the blocks of one build are all drawn from the same draft.
    const ThemeDraft current = currentDraft(state.edited, draft);
    const Binding<ThemeDraft> bound = draftBinding(ctx, draft);
    const UI2Colors c = UI2Colors::of(ctx.environment());
    // The buttons copy this bundle into their closures, so it holds handles and bindings rather
    // than references to anything local to this call.
    const EditorActions actions{.model = model, .draft = bound, .state = ctx.handle(),
                                .onClose = onClose};
    View colours = VStack({themeEditorColours(current, state.picking, actions, c),
                           themeEditorSpeed(bound)},
                          HAlign::Leading, 14);
    return VStack({header(current.isNew, c, onClose),
                   editorCard(previewAndName(model, current, bound, c), 10),
                   editorCard(themeEditorStyles(current, bound, c), 9),
                   editorCard(colours, 14),
                   themeEditorActions(current, state.copied, actions)},
                  HAlign::Leading, UI2::gap)
        .padding(CC::pad)
        .frame(CC::panelWidth, std::nullopt);
}

// ---- Actions

void EditorActions::save() const {
    UI2Sound::play(UI2Sound::Kind::on);
    // The model takes the theme before `onClose` runs, since closing makes the host remove the
    // editor whose state holds the draft.
    model->saveCustom(draft.get().preset());
    if (onClose) onClose();
}

void EditorActions::share() const {
    UI2Sound::play(UI2Sound::Kind::tap);
    // Clearing has to come before the write; the other way round it would wipe the link just
    // placed.
    desk::pasteboardClear();
    desk::pasteboardSetString(ThemeStore::link(draft.get().preset()));
    // The state change rebuilds the page, which swaps the share button's title.
    state.update([](ThemeEditor::State& s) { s.copied = true; });
    // Every share schedules its own reset: after two shares the title comes back 2 s after the
    // first.
    base::DispatchQueue::main().asyncAfter(ThemeEditor::kCopiedFor, [handle = state] {
        // The handle is captured by value because this runs two seconds after `share` has
        // returned, when the bundle it was called on may be gone.
        handle.update([](ThemeEditor::State& s) { s.copied = false; });
    });
}

void EditorActions::exportFile() const {
    UI2Sound::play(UI2Sound::Kind::tap);
    ThemeStore::exportInteractively(draft.get().preset());
}

void EditorActions::confirmDelete() const {
    // Read once before the alert, so the theme named in the question is the one deleted after the
    // answer.
    const ThemeDraft current = draft.get();
    const int answer = desk::runAlert(
        {.messageText = L("Удалить тему «%@»?", current.name),
         .informativeText = tr("Её нельзя будет вернуть. Если вы делились ссылкой, у друзей "
                               "тема останется."),
         .buttons = {tr("Удалить"), tr("Отмена")}});
    // The answer is the button's position in the list above: 0 is "Удалить". Anything else leaves
    // both the theme and the open editor as they were.
    if (answer != 0) return;
    model->deleteCustom(current.id);
    if (onClose) onClose();
}

}  // namespace tessaline
