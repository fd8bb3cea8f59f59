// The bar editor's music section: the equaliser's style preview, the track playing with its
// player buttons, the equaliser switch, the style drop-down and the sensitivity slider.
#include <algorithm>

#include "main/infra/Localization.h"
#include "main/kit/LayerImage.h"
#include "main/kit/PaletteArt.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Button.h"
#include "main/kit/UI2Colors.h"
#include "main/kit/UI2Icon.h"
#include "main/kit/UI2Section.h"
#include "main/kit/UI2Slider.h"
#include "main/kit/UI2Switch.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/panel/BarTab.h"
#include "main/panel/EQStylePreview.h"
#include "platform/views/Views.h"

namespace tessaline {

namespace {

constexpr double kPreviewHeight = 44;
constexpr double kPreviewCorner = 12;
constexpr double kArtwork = 38;
constexpr double kArtworkCorner = 9;
constexpr double kSensitivityLabelMax = 130;

// Falls back to art drawn from the palette in two cases: the track has no artwork, or its artwork
// gives no bitmap.
views::View artwork(const MusicInfo& info, const std::vector<RGB>& palette) {
    views::View art;
    // The artwork is tested first, so LayerImage::bitmap is not called for a track without one.
    if (const gfx::ImageRef bitmap = info.artwork ? LayerImage::bitmap(info.artwork) : nullptr) {
        art = views::View(LayerImage{.image = bitmap, .fill = true, .radius = kArtworkCorner});
    } else {
        art = views::View(PaletteArt{.colors = palette, .symbol = "music.note"});
    }
    // Size and clipping are applied after the choice, so both kinds of art take up the same space
    // and the row does not shift between tracks.
    return art.frame(kArtwork, kArtwork)
        .clipShape(views::RoundedRectangle(kArtworkCorner))
        .accessibilityHidden();
}

// Joins artist and app, skipping empty parts so that no stray separator appears: "A" and "B" give
// "A · B", an empty artist gives just "B", and two empty parts give an empty line.
std::string artistLine(const MusicInfo& info) {
    std::string line;
    for (const std::string* part : {&info.artist, &info.app}) {
        if (part->empty()) continue;
        if (!line.empty()) line += " · ";
        line += *part;
    }
    return line;
}

}  // namespace

// Builds the row from a snapshot of the track. The button actions capture the model and a command,
// not the info reference, so they do not depend on how long that reference lives.
views::View BarTab::nowPlaying(const MusicInfo& info, bool dark) const {
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    BarModel* m = model;
    // Turns a command into a button action. The model's musicCommand is tested at the press, not
    // at build time, so a handler installed later still works and an empty one makes the press do
    // nothing.
    const auto send = [m](MusicCommand command) {
        return [m, command] {
            if (m->musicCommand) m->musicCommand(command);
        };
    };
    // Both lines are limited to one row of text, so a long title cannot make the row taller.
    views::View names = views::VStack(
        {views::Text(info.title)
             .font(views::FontSpec::system(12.5, text::Weight::Semibold))
             .foregroundStyle(colors.tx())
             .lineLimit(1),
         views::Text(artistLine(info)).font(UI2::small()).foregroundStyle(colors.tx2()).lineLimit(1)},
        views::HAlign::Leading, 1);
    // The middle button sends the same toggle command in either state; only its symbol and help
    // depend on info.playing, and they name what the press will do. It is also larger, 30 against
    // 26, and drawn as on.
    views::View buttons = views::HStack(
        {views::View(UI2RoundButton{.symbol = "backward.fill",
                                    .help = tr("Предыдущий трек"),
                                    .size = 26,
                                    .action = send(MusicCommand::previous)}),
         views::View(UI2RoundButton{.symbol = info.playing ? "pause.fill" : "play.fill",
                                    .help = info.playing ? tr("Пауза") : tr("Играть"),
                                    .on = true,
                                    .size = 30,
                                    .action = send(MusicCommand::togglePlayPause)}),
         views::View(UI2RoundButton{.symbol = "forward.fill",
                                    .help = tr("Следующий трек"),
                                    .size = 26,
                                    .action = send(MusicCommand::next)})},
        views::VAlign::Center, 3);
    // The spacer pushes the buttons to the far end and keeps at least 4 between them and the
    // names. The scene's palette is used only when the artwork falls back to drawn art.
    return views::HStack({artwork(info, m->scene().palette), std::move(names), views::Spacer(4),
                          std::move(buttons)},
                         views::VAlign::Center, 10);
}

// Runs whenever the drop-down asks for its items, so the check mark follows the model's style at
// that moment and not the one from when the section was built.
std::vector<UI2MenuItem> BarTab::eqItems() const {
    BarModel* m = model;
    std::vector<UI2MenuItem> rows;
    for (const Preset& p : Presets::list(ThemeCategory::music)) {
        // The action outlives this loop, so it captures its own copy of the id and not a reference
        // into the list.
        const std::string id = p.id;
        rows.push_back(UI2MenuItem{
            .id = id,
            .title = Presets::title(p, false),
            .checked = id == m->musicPresetID(),
            .action = [m, id] {
                // The inner lambda captures by reference, which relies on withAnimation running it
                // before returning.
                views::withAnimation(UI2::ease(0.2), [&] { m->setMusicPresetID(id); });
            }});
    }
    return rows;
}

views::View BarTab::musicSection(views::Ctx<BarTab>& ctx) const {
    const bool dark = ctx.env(views::env::colorScheme) == views::ColorScheme::Dark;
    const UI2Colors colors(dark ? views::ColorScheme::Dark : views::ColorScheme::Light);
    // Decides the preview's opacity and whether the playing track can appear. The switch binding
    // below reads the mode again for itself.
    const bool isMusic = model->mode() == Mode::music;
    BarModel* m = model;
    // The chosen style is read whatever the mode, so the preview, the drop-down and the section
    // header show it even while the equaliser is off.
    const Preset style = m->musicPreset();
    const std::string styleTitle = Presets::title(style, false);

    std::vector<views::View> content;
    // The preview stands still when ui2Calm reports a calm environment. Its backdrop is black in
    // both colour schemes, at 0.28 in dark and 0.72 in light, and the whole preview fades to 0.6
    // outside music mode. The frame comes before the background so that the backdrop fills the
    // full width.
    content.push_back(
        views::View(EQStylePreview{.preset = style,
                                   .animate = !ui2Calm(ctx.environment()),
                                   .radius = kPreviewCorner})
            .frame(views::FrameSpec{.height = kPreviewHeight, .maxWidth = views::kInfinity})
            .background(views::RoundedRectangle(kPreviewCorner)
                            .fill(gfx::Color::rgba(0, 0, 0, dark ? 0.28 : 0.72)))
            .opacity(isMusic ? 1.0 : 0.6)
            .accessibilityHidden());
    // The track row needs both music mode and a known track. The second test also guards the
    // dereference, so it has to stay in front of it.
    if (isMusic && m->music()) content.push_back(nowPlaying(*m->music(), dark));

    // The switch keeps no flag of its own: it is on exactly when the mode is music.
    // musicSwitchMode picks the mode for either direction, and it is asked at the flip, so it sees
    // the model as it is then.
    const views::Binding<bool> musicBinding(
        [m] { return m->mode() == Mode::music; },
        [m](bool on) {
            views::withAnimation(UI2::ease(0.2), [&] { m->setMode(musicSwitchMode(*m, on)); });
        });
    // Used twice, as the visible text and as the switch's own label, so the two cannot drift
    // apart.
    const std::string switchTitle = tr("Под музыку — эквалайзер");
    content.push_back(
        views::HStack(
            {views::VStack({views::Text(switchTitle).font(UI2::body()).foregroundStyle(colors.tx()),
                            views::Text(musicStatus(*m))
                                .font(UI2::small())
                                .foregroundStyle(colors.tx2())
                                .lineLimit(1)},
                           views::HAlign::Leading, 2),
             views::Spacer(6), ui2Switch(views::Text(switchTitle), musicBinding)},
            views::VAlign::Center, 10)
            .help(tr("Бар — эквалайзер и танцует под то, что играет в любом плеере, даже в "
                     "браузере. Ритм — по треку, без записи звука")));

    // The item callback may run after this view value is gone, so it captures a copy of the tab
    // and not `this`.
    const BarTab self = *this;
    content.push_back(views::HStack(
        {views::Text(tr("Эквалайзер")).font(UI2::body()).foregroundStyle(colors.tx()),
         views::Spacer(6),
         views::View(UI2Dropdown{.id = "eq",
                                 .title = styleTitle,
                                 .items = [self] { return self.eqItems(); }})
             .accessibilityLabel(L("Эквалайзер: %@", styleTitle))},
        views::VAlign::Center, 10));

    const std::string sensitivity = tr("Чувствительность");
    // The value passes through unchanged between 0 and 1. The label takes its text width plus 4,
    // up to 130: a title of 90 gets 94, one of 140 gets 130.
    content.push_back(views::View(UI2SliderRow{
        .title = sensitivity,
        .value = views::Binding<double>([m] { return m->musicSensitivity(); },
                                        [m](double v) { m->setMusicSensitivity(v); }),
        .range = {0, 1},
        .labelWidth = std::min(kSensitivityLabelMax, UI2::textWidth(sensitivity, 13) + 4),
        .text = percent}));

    return views::View(UI2Section{.id = "music",
                                  .icon = "music.note",
                                  .tint = UI2Icon::music(),
                                  .title = tr("Музыка"),
                                  .defaultOpen = true,
                                  .value = views::Text(styleTitle),
                                  .content = views::VStack(std::move(content),
                                                           views::HAlign::Leading, 12)});
}

}  // namespace tessaline
