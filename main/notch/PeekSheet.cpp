/*
 * Paints mock desktop scenes of the notch card into a bitmap, from made-up content. drawCell works
 * from back to front: desktop gradient, menu bar, notch, then the card, each step painting over
 * the last. sheetContent turns a cell into the same PeekContent the live card takes, so PeekArt
 * draws both, and drawCard imitates the panel's slide with scaling and shifting. Coordinates are
 * in points from the lower left corner. The sample theme list and the placeholder cover are built
 * once and shared, and a missing bar still or card picture does not stop the rest of a scene.
 */
#include "main/notch/PeekSheet.h"

#include <cmath>

#include "main/model/Presets.h"
#include "main/notch/PeekChips.h"
#include "main/notch/PeekText.h"
#include "platform/base/Files.h"
#include "platform/desk/SymbolImage.h"
#include "platform/gfx/ImageIO.h"
#include "platform/text/TextDrawing.h"
#include "platform/text/TextLine.h"

namespace tessaline {

namespace {

gfx::Color hex(std::uint32_t value) {
    return PeekArt::cg(RGB::fromHex(value));
}

// Shared by the bar and the card so that the card hangs exactly from the bar's lower edge. With a
// notch that edge is at 262 - 37 = 225, the same height as the bottom of the path in drawNotch.
double barHeight(const PeekSheet::Cell& cell) {
    return cell.notch ? 37 : 30;
}

// The chips to show on a tab, and the id of the one marked as current.
struct Chosen {
    std::vector<std::string> ids;
    std::string current;
};

// Picks the chips for the open tab. Themes leave the switch and use the last return, with the
// fixed sample list standing for the user's recent themes so the picture does not depend on who
// draws it.
Chosen chosenChips(PeekContent::Tab tab, const std::string& theme, BarDecor decor) {
    switch (tab) {
        case PeekContent::Tab::music: {
            const std::string music(Presets::defaultMusic);
            return {PeekChips::equalizers(music), music};
        }
        case PeekContent::Tab::decor:
            return {PeekChips::decors(decor), std::string(decor.rawValue())};
        case PeekContent::Tab::themes:
            break;
    }
    return {PeekChips::themes(theme, PeekSheet::sampleRecent()), theme};
}

// The pet row of a developer picture: its name, mood and action in `lang`, the clip's still.
PeekContent::Pet samplePet(PetKind kind, const std::string& clip, const std::string& mood,
                           const std::string& lang) {
    // Only the capybara is offered play; the other pets get the stroking action. The Russian texts
    // serve as keys that PeekText::t looks up for `lang`.
    const bool play = kind == PetKind::capybara;
    return {.name = PeekText::petName(kind, lang),
            .mood = PeekText::t(mood, lang),
            .portrait = PeekPet::still(kind, clip),
            .action = PeekText::t(play ? "Поиграть" : "Погладить", lang),
            .play = play};
}

}  // namespace

const std::vector<std::string>& PeekSheet::sampleRecent() {
    static const std::vector<std::string> ids{"pxsunset", "livesky", "paper", "absflow"};
    return ids;
}

// Drawn on the first call and kept. If the bitmap could not be made then, the empty result is kept
// too, and later calls give a null image.
gfx::ImageRef PeekSheet::fakeArt() {
    static const gfx::ImageRef art = [] {
        auto ctx = gfx::BitmapContext::makePixels(120, 120);
        if (!ctx) return gfx::ImageRef();
        const gfx::Gradient sky =
            gfx::Gradient::evenlySpaced({hex(0x2B1B5A), hex(0xC4407A), hex(0xFF9A4D)});
        // Runs from the top at 120 down to 40, and the last colour goes on below that. The sea
        // painted later covers everything up to 44, so no edge shows.
        ctx->drawLinearGradient(sky, {0, 120}, {0, 40}, {.beforeStart = false, .afterEnd = true});
        ctx->setFillColor(hex(0xFFE3A3));
        ctx->fillEllipse({36, 30, 48, 48});
        ctx->setFillColor(hex(0x1A1438));
        // The sun spans 30 to 78 in height, so the sea hides its lowest 14 points and it seems to
        // be setting. The order of the two fills matters.
        ctx->fillRect({0, 0, 120, 44});
        ctx->setFillColor(PeekArt::cg(RGB::fromHex(0xFFB27A), 0.6));
        // Five reflections, each 7 lower and 6 narrower than the one before. Moving the left edge
        // by 3 keeps them centred under the sun: 40 + 40 / 2 = 60 and 52 + 16 / 2 = 60.
        for (const gfx::Rect& r :
             {gfx::Rect{40, 36, 40, 2}, gfx::Rect{43, 29, 34, 2}, gfx::Rect{46, 22, 28, 2},
              gfx::Rect{49, 15, 22, 2}, gfx::Rect{52, 8, 16, 2}}) {
            ctx->fillRect(r);
        }
        return ctx->makeImage();
    }();
    return art;
}

// A light cell of "paper" without a notch gives "paper|true|false". Language, pet and tab are left
// out because they do not change the still: drawMenuBar paints the titles over it, and cells that
// differ only there can share one.
std::string PeekSheet::stillKey(const Cell& cell) {
    return cell.theme + "|" + (cell.light ? "true" : "false") + "|" +
           (cell.notch ? "true" : "false");
}

PeekContent PeekSheet::sheetContent(const Cell& cell) {
    const Chosen chosen = chosenChips(cell.tab, cell.theme, cell.decor);
    PeekContent content;
    // Without music the field stays empty, which is the card's state with nothing playing. The
    // sample track stands at 83 of 243 seconds, that is 1:23 of 4:03.
    if (cell.music) {
        content.music = PeekContent::Music{.title = "Glass Orchard",
                                           .artist = "Velmora",
                                           .art = fakeArt(),
                                           .pos = 83,
                                           .duration = 243};
    }
    content.pet = samplePet(cell.pet, cell.clip, cell.mood, cell.lang);
    content.tab = cell.tab;
    content.tabTitles = PeekText::tabs(cell.lang);
    content.chips = PeekChips::build(cell.tab, chosen.ids, cell.light, cell.lang);
    content.currentID = chosen.current;
    content.palette = Presets::byID(cell.theme).colors;
    return content;
}

std::vector<std::string> PeekSheet::menuTitles(const std::string& lang) {
    if (lang == "ru") return {"Finder", "Файл", "Правка", "Вид", "Переход", "Окно", "Справка"};
    if (lang == "de") {
        return {"Finder", "Ablage", "Bearbeiten", "Darstellung", "Gehe zu", "Fenster", "Hilfe"};
    }
    return {"Finder", "File", "Edit", "View", "Go", "Window", "Help"};
}

// A fixed moment, so that sheets drawn on different days can be compared.
std::string PeekSheet::clockText(const std::string& lang) {
    if (lang == "ru") return "Пт 21 нояб.  9:41";
    if (lang == "de") return "Fr. 21. Nov.  9:41";
    return "Fri 21 Nov  9:41";
}

namespace {

// Text whose glyph box starts at `at` (its lower left), as the menu bar's titles sit.
void drawAt(gfx::BitmapContext& ctx, const std::string& s, const text::Font& font, gfx::Point at,
            const gfx::Color& color) {
    const auto line = text::TextLine::make(s, font);
    // Text is drawn from its baseline, which lies above the bottom of the glyph box by the
    // descent. With a descent of 3, a box at 10 needs its baseline at 13.
    text::drawText(ctx, s, font, {at.x, at.y + line.descent()}, color);
}

void drawMenuBar(gfx::BitmapContext& ctx, const PeekSheet::Cell& cell, const gfx::ImageRef& still) {
    using namespace PeekSheet;
    const double barH = barHeight(cell);
    const gfx::Rect bar{0, ch - barH, cw, barH};
    if (still) {
        ctx.drawImage(*still, bar);
    } else {
        // While the still is not there, the theme's own colours fill the bar, so the scene has no
        // hole.
        PeekArt::gradient(ctx, Presets::byID(cell.theme).colors, bar);
    }
    const gfx::Color ink =
        cell.light ? gfx::Color::rgba(0.06, 0.06, 0.06, 0.9) : gfx::Color::rgba(1, 1, 1, 0.95);
    const double textY = bar.midY() - 8;
    const auto titles = menuTitles(cell.lang);
    const text::Font bold = text::Font::system(13, text::Weight::Bold);
    const text::Font regular = text::Font::system(13);
    double total = 0;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Gaps come only between titles: seven titles have six gaps of 18.
        total += text::textWidth(titles[i], i == 0 ? bold : regular) + (i > 0 ? 18 : 0);
    }
    // The titles are set flush right by starting their whole width before a fixed end. With a
    // notch they end at 263, which leaves 16 points before its flare at 279. The loop below must
    // step by the same widths and gaps, or the end would drift.
    double x = (cell.notch ? 263 : 190) - total;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const text::Font& font = i == 0 ? bold : regular;
        drawAt(ctx, titles[i], font, {x, textY}, ink);
        x += text::textWidth(titles[i], font) + 18;
    }
    // The right-hand side begins 20 points after the notch's flare, which ends at 481.
    x = cell.notch ? 501 : 550;
    for (const char* name : {"magnifyingglass", "wifi", "battery.75percent", "switch.2"}) {
        const auto symbol = desk::symbolImage(name, {.pointSize = 13, .tint = ink, .scale = 3});
        if (!symbol || !symbol->image) {
            // A symbol that cannot be made leaves only its gap, and the others and the clock still
            // follow.
            x += 16;
            continue;
        }
        const gfx::Size s = symbol->size;
        ctx.drawImage(*symbol->image, {x, bar.midY() - s.height / 2, s.width, s.height});
        x += s.width + 16;
    }
    drawAt(ctx, clockText(cell.lang), regular, {x, textY}, ink);
}

void drawNotch(gfx::BitmapContext& ctx) {
    constexpr double pi = 3.14159265358979323846;
    gfx::Path p;
    // Traced from the top left flare down, along the bottom and up again. The body runs from 285
    // to 475, centred on 380, half the cell's width, with flares of 6 on both sides and bottom
    // corners of radius 8. The numbers hold only for a cell 262 high with a bar of 37, and must
    // change with them.
    p.moveTo({279, 262});
    p.quadTo({285, 262}, {285, 256});
    p.lineTo({285, 233});
    p.addArc({293, 233}, 8, pi, 1.5 * pi);
    p.lineTo({467, 225});
    p.addArc({467, 233}, 8, 1.5 * pi, 2 * pi);
    p.lineTo({475, 256});
    p.quadTo({475, 262}, {481, 262});
    p.close();
    ctx.setFillColor(gfx::Color::rgba(0, 0, 0, 1));
    ctx.fill(p);
    ctx.setFillColor(gfx::Color::rgba(0.07, 0.07, 0.11, 1));
    ctx.fillEllipse({377, 240.5, 6, 6});
    ctx.setFillColor(gfx::Color::rgba(0.25, 0.3, 0.5, 0.6));
    ctx.fillEllipse({379, 243.5, 1.6, 1.6});
}

void drawCard(gfx::BitmapContext& ctx, const PeekSheet::Cell& cell) {
    const PeekContent content = PeekSheet::sheetContent(cell);
    const auto picture = PeekArt::image(content, cell.hover, 3, 0);
    if (!picture) return;
    const double barH = barHeight(cell);
    const double h = PeekArt::layout(content).h;
    const double e = PeekArt::ease(cell.progress);
    // The width the card starts from, as a share of its body: 190 of 336, about 0.57, with a notch
    // and 140 of 336, about 0.42, without.
    const double s0 = (cell.notch ? 190.0 : 140.0) / 336;
    ctx.save();
    ctx.clip(gfx::Rect{0, 0, PeekSheet::cw, PeekSheet::ch - barH});
    const double sx = cell.reduce ? 1 : s0 + (1 - s0) * e;
    // At an eased value of 0.5 a card 180 high is still 91 points up, and with a notch it is about
    // 0.78 of its full width. At 1 it is at full width and hangs at its place. With `reduce` it
    // neither moves nor scales, and progress acts as opacity.
    const double offset = cell.reduce ? 0 : (h + 2) * (1 - e);
    if (cell.reduce) ctx.setAlpha(cell.progress);
    // The order counts: the origin goes to the middle of the bar's lower edge, the scale then
    // works about that point, and the last shift puts the top middle of the picture there. Scaling
    // first would also move the card sideways.
    ctx.translate(380, PeekSheet::ch - barH + offset);
    ctx.scaleBy(sx, 1);
    ctx.translate(-175, -h);
    ctx.setShadow({.offset = {0, -4}, .blur = 14, .color = gfx::Color::rgba(0, 0, 0, 0.55)});
    ctx.drawImage(*picture, {0, 0, PeekArt::imageWidth, h});
    ctx.restore();
}

}  // namespace

void PeekSheet::drawCell(const Cell& cell, gfx::BitmapContext& ctx, const gfx::ImageRef& still) {
    ctx.save();
    ctx.clip(gfx::Rect{0, 0, cw, ch});
    const auto desktop = cell.light ? std::vector{hex(0xD9E4F2), hex(0xEDEFF5), hex(0xF4EADF)}
                                    : std::vector{hex(0x1E2343), hex(0x372652), hex(0x0E1624)};
    // Runs from the upper left to the lower right corner, under everything that follows.
    ctx.drawLinearGradient(gfx::Gradient::evenlySpaced(desktop), {0, ch}, {cw, 0});
    drawMenuBar(ctx, cell, still);
    if (cell.notch) drawNotch(ctx);
    drawCard(ctx, cell);
    ctx.restore();
}

bool PeekSheet::writePNG(const gfx::Image& image, const std::filesystem::path& file) {
    (void)base::files::makeDirectories(file.parent_path());
    // A folder that could not be made is not reported by itself; the write then fails and the
    // result is false.
    return gfx::writePNG(image, file).ok();
}

}  // namespace tessaline
