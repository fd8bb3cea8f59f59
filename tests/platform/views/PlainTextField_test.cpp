// A plain text field: no bezel and no focus ring over the surface its host draws, and the text
// in the foreground colour; a field without the flag keeps both.
#include "tests/platform/views/ViewHarness.h"

namespace views_test {
namespace {

View plainFieldOnRed(bool plain) {
    return ZStack({Fill(gfx::Color::rgba(1, 0, 0)),
                   TextField("Prompt", Binding<std::string>::constant("MMMM"))
                       .environment(env::plainTextField, plain)
                       .foregroundStyle(gfx::Color::rgba(0, 1, 0))
                       .font(FontSpec::system(20))
                       .frame(160, 32)
                       .id("field")},
                  Alignment::topLeading());
}

bool greenInRow(const gfx::ImageRef& image, double y, double x0, double x1) {
    for (double x = x0; x < x1; x += 0.5) {
        const auto p = image->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
        if (p.g > 200 && p.r < 60) return true;
    }
    return false;
}

TEST_F(ViewTest, APlainFieldDrawsNoBezelAndItsTextInTheForegroundColour) {
    struct Case {
        const char* what;
        bool plain;
        bool redCorner;  // the surface shows at the field's inner corner
        bool greenText;
    };
    const Case cases[] = {
        {"plain: the host's surface and green text", true, true, true},
        {"default: the bezel and the primary text colour", false, false, false},
    };
    for (const Case& c : cases) {
        mount(plainFieldOnRed(c.plain), Size{200, 60});
        const Rect field = frame("field");
        const auto image = render();
        const auto corner = pixel(image, field.minX() + 3, field.midY());
        EXPECT_EQ(corner.r > 200 && corner.g < 60, c.redCorner) << c.what;
        EXPECT_EQ(greenInRow(image, field.midY(), field.minX(), field.maxX()), c.greenText)
            << c.what;
    }
}

}  // namespace
}  // namespace views_test
