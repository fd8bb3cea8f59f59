// The theme editor's gallery: the editor on the panel's backdrop, a new theme in the dark look
// and a saved theme with a well's picker open in the light look, for a look at the layout, the
// style tiles (the chosen one on the accent), the wells and the buttons. The sheets go to the
// build's shots folder; a few probes check that the backdrop and the chosen tile are drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "main/kit/UI2PanelBackground.h"
#include "main/kit/UI2Root.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/window/ThemeEditor.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/Primitives.h"
#include "tests/main/kit/KitGalleryFixture.h"

namespace {

using namespace tessaline;

class ThemeEditorGalleryTest : public KitGalleryTest {};

TEST_F(ThemeEditorGalleryTest, EditorInBothLooks) {
    BarModel model;
    model.saveCustom(Preset{.id = "custom-GALLERY",
                            .name = "Морской бриз",
                            .colors = {RGB::fromHex(0x0B3D91), RGB::fromHex(0x2CB1FF), RGB::fromHex(0xFFD166)},
                            .style = RenderStyle::creative()[4],
                            .speed = 1.2,
                            .effects = {},
                            .custom = true,
                            .category = ThemeCategory::scenes});
    struct Sheet {
        const char* file;
        ThemeDraft draft;
        bool dark;
        bool picker;
    };
    const Sheet sheets[] = {
        {"theme-editor-dark.png", ThemeDraft::from(Presets::byID("aiglow"), true), true, false},
        {"theme-editor-light.png", ThemeDraft::from(model.customThemes().front(), false), false, true}};
    for (const Sheet& sheet : sheets) {
        views::View editor = views::View(ThemeEditor{.model = &model, .draft = sheet.draft, .onClose = [] {}});
        views::Host& host = galleryHost(
            ui2Root(views::ZStack({views::View(UI2PanelBackground{}), editor}), model), sheet.dark);
        host.setSize({364, 1180});
        host.setVisible(true);
        host.update();
        if (sheet.picker) {
            const auto well = host.frameOf("themeEditor.well.1");
            ASSERT_TRUE(well.has_value());
            host.mouseDown({well->midX(), well->midY()});
            host.mouseUp({well->midX(), well->midY()});
            base::RunLoop::main().drain();
            host.update();
            ASSERT_TRUE(host.frameOf("themeEditor.picker").has_value());
        }
        advance(0.5);  // the live preview draws its first frames
        host.update();
        const gfx::ImageRef image = host.render(2);
        ASSERT_TRUE(image) << sheet.file;
        EXPECT_EQ(image->width(), 728) << sheet.file;
        // The chosen style's tile sits on the accent: saturated, unlike the grey tiles.
        const auto tile = host.frameOf("themeEditor.style." + std::string(sheet.draft.style.rawValue()));
        ASSERT_TRUE(tile.has_value()) << sheet.file;
        const gfx::Color on = image->color(static_cast<int>(tile->minX() * 2 + 6),
                                           static_cast<int>(tile->midY() * 2));
        const double spread = std::max({on.r, on.g, on.b}) - std::min({on.r, on.g, on.b});
        EXPECT_GT(spread, 0.25) << sheet.file << " the chosen tile is not on the accent";
        const auto file = testing_support::shotsDir("window") / sheet.file;
        EXPECT_TRUE(gfx::writePNG(*image, file).ok()) << file;
    }
}

}  // namespace
