// A host on the manual clock at scale 2 with the fixed test font (every grapheme 0.6 em wide,
// ascent 0.8 em, descent 0.2 em), driven as a user would: by accessibility label, pointer and
// keys. Pictures use the system font (renderWithSystemFont). Symbol images are the bundle's
// artwork, drawn through desk as the application draws them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/base/Bundle.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/views/DeskHosting.h"
#include "platform/views/Views.h"
#include "tests/support/TestSupport.h"

namespace views_test {

using namespace views;

// Body runs per component name; components call counted() from their body.
inline std::map<std::string, int>& bodies() {
    static std::map<std::string, int> counts;
    return counts;
}
inline void counted(const std::string& name) { ++bodies()[name]; }

class ViewTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
    }
    void TearDown() override {
        host_.reset();
        bodies().clear();
        base::Bundle::main().resourcePath = savedResources_;
        ManualTimeTest::TearDown();
    }

    static int bodyCount(const std::string& name) { return bodies()[name]; }

    Host& mount(View root, std::optional<Size> size = Size{360, 640}, Environment env = {},
                std::shared_ptr<const TextEngine> engine = TextEngine::fixed()) {
        HostOptions options{.environment = env.with(env::displayScale, 2.0),
                            .textEngine = std::move(engine)};
        options.services.pasteboardString = [this] { return pasteboard; };
        options.services.popUpMenu = [this](std::vector<MenuEntry> items, Point at) {
            menus.push_back({std::move(items), at});
        };
        options.services.symbolImage = deskServices().symbolImage;
        host_ = std::make_unique<Host>(std::move(root), std::move(options));
        if (size) host_->setSize(*size);
        host_->update();
        return *host_;
    }
    Host& host() { return *host_; }
    // Lets the main loop run what is due now (coalesced passes).
    void settle() { base::RunLoop::main().drain(); }
    void update() { host_->update(); }

    Rect frame(const std::string& id) {
        update();
        auto f = host_->frameOf(id);
        EXPECT_TRUE(f.has_value()) << "no view with id " << id << "\n" << host_->dump();
        return f.value_or(Rect{});
    }
    AxElement ax() { return host_->accessibility(); }
    const AxElement* element(const std::string& label) {
        tree_ = ax();
        return tree_.find(label);
    }
    // Clicks the middle of the element labelled `label`.
    void click(const std::string& label) {
        const AxElement* e = element(label);
        ASSERT_NE(e, nullptr) << "no element \"" << label << "\" in\n" << tree_.dump();
        clickAt(e->frame.center());
    }
    void clickAt(Point p) {
        host_->mouseDown(p);
        host_->mouseUp(p);
        settle();
    }
    // A right click, or a Control-click, in the middle of the element labelled `label`.
    void rightClick(const std::string& label, bool control = false) {
        const AxElement* e = element(label);
        ASSERT_NE(e, nullptr) << "no element \"" << label << "\" in\n" << tree_.dump();
        Point p = e->frame.center();
        if (control) {
            host_->mouseDown(p, kControlKey);
            host_->mouseUp(p);
        } else {
            host_->rightMouseDown(p);
        }
        settle();
    }
    void hover(Point p) {
        host_->mouseMoved(p);
        settle();
    }
    void drag(Point from, Point to, int steps = 4) {
        host_->mouseDown(from);
        for (int i = 1; i <= steps; ++i) {
            host_->mouseDragged(from + (to - from) * (static_cast<double>(i) / steps));
        }
        host_->mouseUp(to);
        settle();
    }
    void scroll(Point at, double dy) {
        host_->scrollWheel(at, dy);
        settle();
    }
    void type(const std::string& text) {
        host_->keyDown(KeyPress::character(text));
        settle();
    }
    void key(Key k, Modifiers m = 0) {
        host_->keyDown(KeyPress::special(k, m));
        settle();
    }
    void command(const std::string& c) {
        host_->keyDown(KeyPress::character(c, kCommandKey));
        settle();
    }
    gfx::ImageRef render() { return host_->render(2); }
    // Writes a picture under build/<preset>/shots/views/ for a person to look at.
    void savePNG(const gfx::ImageRef& image, const std::string& name) {
        ASSERT_TRUE(image);
        auto dir = testing_support::shotsDir("views");
        auto status = gfx::writePNG(*image, dir / (name + ".png"));
        ASSERT_TRUE(status.ok()) << status.error();
    }
    // The pixel at a point of view space in a picture made at scale 2.
    static gfx::PixelRGBA8 pixel(const gfx::ImageRef& image, double x, double y) {
        return image->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
    }

    std::optional<std::string> pasteboard;
    struct PoppedMenu {
        std::vector<MenuEntry> items;
        Point at;
    };
    std::vector<PoppedMenu> menus;

  private:
    std::unique_ptr<Host> host_;
    AxElement tree_;
    std::filesystem::path savedResources_;
};

// A gradient stroke from red at the leading edge to blue at the trailing edge.
inline LinearGradient redToBlue() {
    return {gfx::Gradient::evenlySpaced({gfx::Color::rgba(1, 0, 0), gfx::Color::rgba(0, 0, 1)}),
            UnitPoint::leading(), UnitPoint::trailing()};
}

// Compares rectangles to within 0.01 pt.
inline ::testing::AssertionResult rectNear(const Rect& got, const Rect& want) {
    auto off = [](double a, double b) { return std::fabs(a - b) > 0.01; };
    if (off(got.origin.x, want.origin.x) || off(got.origin.y, want.origin.y) ||
        off(got.size.width, want.size.width) || off(got.size.height, want.size.height)) {
        return ::testing::AssertionFailure()
               << "(" << got.origin.x << ", " << got.origin.y << ", " << got.size.width << ", "
               << got.size.height << ") expected (" << want.origin.x << ", " << want.origin.y
               << ", " << want.size.width << ", " << want.size.height << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace views_test
