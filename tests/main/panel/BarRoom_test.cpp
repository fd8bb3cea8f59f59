// The bar's free room and the editor's warnings: the free spans beside the menus, the status
// icons and the notch, the room a pet needs, the pet and banner warnings as the model changes,
// the banner's natural size, the tab identifiers and the wrapping row layout.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/panel/BarRoom.h"
#include "main/panel/FlowLayout.h"
#include "main/panel/PanelTab.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "tests/platform/views/ViewHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tessaline;
using Range = BarGeometry::Range;

// Builds bars from bare numbers and checks what BarRoom and FlowLayout compute from them, with
// exact points as the expected values. The zone table calls BarRoom with nothing but a geometry.
// The warning tests go through a BarModel and usually replace the measured room by writing to
// BarRoom::simWidest(), a shared override that outlives the call and so has to be reset after each
// test. The last tests mount small boxes in a view host and read back their frames.
BarGeometry roomBar(double leftEnd, double rightStart, std::optional<Range> notch = {},
                    double height = 24) {
    BarGeometry g;
    g.width = 1512;
    g.height = height;
    g.leftEnd = leftEnd;
    g.rightStart = rightStart;
    g.notch = notch;
    return g;
}

// One row of the zone table: the expected spans run from left to right, and an empty list means
// that the bar has no usable room.
struct ZonesCase {
    const char* sentence;
    BarGeometry geometry;
    std::vector<Range> spans;
};

// GoogleTest finds this overload by its name and prints the sentence for a failing row, not the
// raw bytes of the struct.
void PrintTo(const ZonesCase& c, std::ostream* os) { *os << c.sentence; }

class BarRoomZones : public ::testing::TestWithParam<ZonesCase> {};

TEST_P(BarRoomZones, FreeSpansAreAsMeasured) {
    const ZonesCase& c = GetParam();
    EXPECT_EQ(BarRoom::zones(c.geometry), c.spans) << c.sentence;
    // The widest span is worked out from the expected list, so each row checks both functions. It
    // starts at 0, which makes 0 the required answer for a bar without spans.
    double widest = 0;
    for (const auto& s : c.spans) widest = std::max(widest, s.width());
    EXPECT_DOUBLE_EQ(BarRoom::widest(c.geometry), widest) << c.sentence;
}

// The rows sit on both sides of each limit. From 480 to 538 the margins leave 494 to 524, exactly
// 30 pt, which is dropped, while one more point gives 31 and is kept. Beside a notch the limit is
// lower: a notch at 526 ends the left side at 518, 24 pt wide and dropped, and one at 527 leaves
// 25, which is kept. A notch at 1100 would end the span at 1092, so the icons' margin at 1026 has
// to win.
INSTANTIATE_TEST_SUITE_P(
    Table, BarRoomZones,
    ::testing::Values(
        ZonesCase{"a bar without a notch has one span 14 pt inside the menus and icons",
                  roomBar(480, 1040), {{494, 1026}}},
        ZonesCase{"a notch splits the span, keeping 8 pt clear of each side",
                  roomBar(480, 1040, Range{660, 840}), {{494, 652}, {848, 1026}}},
        ZonesCase{"a stretch of exactly 30 pt between the margins gives none",
                  roomBar(480, 538), {}},
        ZonesCase{"a stretch of 31 pt gives one span", roomBar(480, 539), {{494, 525}}},
        ZonesCase{"a notch side of exactly 24 pt is dropped, the other side kept",
                  roomBar(480, 1040, Range{526, 840}), {{848, 1026}}},
        ZonesCase{"a notch side of 25 pt is kept",
                  roomBar(480, 1040, Range{527, 840}), {{494, 519}, {848, 1026}}},
        ZonesCase{"menus that reach past the status icons leave no span",
                  roomBar(1100, 1040), {}},
        ZonesCase{"a notch beyond the icons leaves the left span ending at the icons",
                  roomBar(480, 1040, Range{1100, 1200}), {{494, 1026}}}));

// Holds an enabled bar with a pet and 532 pt of free room, so a test has to change just the one
// condition it is about. The model is held by pointer so that it can be created after the texts
// are loaded and destroyed before the resource path is put back.
class BarRoomWarnings : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        savedResources_ = base::Bundle::main().resourcePath;
        // The resource path and the language must both be in place before the reload below,
        // because the expected warnings are compared letter by letter with the Russian texts.
        base::Bundle::main().resourcePath = testing_support::sourceDir() / "Resources";
        // The warnings are read in Russian, the texts' own language.
        base::UserDefaults::standard().set("AppleLanguages", base::Array{base::Value("ru")});
        L10n::reloadForTesting();
        owned_ = std::make_unique<BarModel>();
        model().setGeometry(roomBar(480, 1040));
        model().setPet(PetKind::allCases()[1]);
    }
    void TearDown() override {
        // The override does not belong to the model, so destroying the model would leave it set
        // and the next test would read this test's room.
        BarRoom::simWidest().reset();
        owned_.reset();
        base::Bundle::main().resourcePath = savedResources_;
        ManualTimeTest::TearDown();
        L10n::reloadForTesting();
    }
    std::unique_ptr<BarModel> owned_;
    std::filesystem::path savedResources_;

    BarModel& model() { return *owned_; }
};

// At scale 1 the need is ((24 / 75.758) * 134 * 0.3 + 4) * 2 + 2, about 35.47. The pet's scale
// multiplies only the inner product, not the added 4 and 2, so a pet of double size needs about
// 60.94 and not twice 35.47.
TEST_F(BarRoomWarnings, APetOfNormalSizeNeedsAboutThirtyFivePointsOnA24PointBar) {
    EXPECT_NEAR(BarRoom::petNeed(roomBar(480, 1040), 1.0), 35.47, 0.01);
    EXPECT_NEAR(BarRoom::petNeed(roomBar(480, 1040), 2.0),
                ((24 / 75.758) * 2 * 134 * 0.3 + 4) * 2 + 2, 1e-9);
}

// One row of the pet warning table, where an empty text means that no warning is due.
struct PetCase {
    const char* sentence;
    double widest;
    std::optional<std::string> text;
};

// Two limits split the range: below 35.47 the pet cannot stand, and below 2.6 times that, about
// 92.22, it is cramped. The 90.9 row also shows that the number in the text is cut down to 90, not
// rounded up to 91.
TEST_F(BarRoomWarnings, ThePetWarningFollowsTheWidestSpan) {
    const std::vector<PetCase> cases{
        {"35 pt is less than the pet needs", 35,
         "Питомцу негде встать: на баре свободно всего 35 pt. Он вернётся, как только место "
         "появится."},
        {"90 pt is under 2.6 times the need (about 92.22): cramped", 90.9,
         "Питомцу тесно: свободно 90 pt — гулять почти негде."},
        {"93 pt is enough", 93, std::nullopt},
    };
    for (const auto& c : cases) {
        BarRoom::simWidest() = c.widest;
        EXPECT_EQ(BarRoom::petNotice(model()), c.text) << c.sentence;
    }
}

TEST_F(BarRoomWarnings, NoPetWarningWhenTheBarIsOffOrThereIsNoPet) {
    BarRoom::simWidest() = 10;
    // Proves that 10 pt does give a warning, so the empty results below come from the switch and
    // from the missing pet.
    ASSERT_TRUE(BarRoom::petNotice(model()));
    model().setEnabled(false);
    EXPECT_EQ(BarRoom::petNotice(model()), std::nullopt);
    // The bar goes back on first; otherwise the disabled bar alone would explain the second empty
    // result.
    model().setEnabled(true);
    model().setPet(PetKind::off);
    EXPECT_EQ(BarRoom::petNotice(model()), std::nullopt);
}

TEST_F(BarRoomWarnings, TheIconHintIsAppendedOnlyWhileIconsAreHiddenBeforeMacOS27) {
    BarRoom::simWidest() = 35;
    model().setHideIcons(true);
    EXPECT_EQ(BarRoom::petNotice(model()),
              "Питомцу негде встать: на баре свободно всего 35 pt. Он вернётся, как только "
              "место появится. Перетащите с ⌘ лишние значки левее черты │ — место освободится.");
    model().setHideIcons(false);
    // The room is still 35 pt, so the warning itself stays and only the sentence with the ⌘ sign
    // goes.
    EXPECT_EQ(BarRoom::petNotice(model())->find("⌘"), std::string::npos);
}

// 24 * 0.6 is 14.4 and gives 14, while 25 * 0.6 is exactly 15.
TEST_F(BarRoomWarnings, TheBannersNaturalSizeIsSixTenthsOfTheBarRounded) {
    EXPECT_EQ(BarRoom::bannerNaturalSize(24), 14);
    EXPECT_EQ(BarRoom::bannerNaturalSize(25), 15);
}

// Walks one text through the outcomes as the room changes: nothing to show, no room at all, a full
// fit, a smaller size and a cut text. The 532 pt of the full fit equals the free span of the bar
// from SetUp, 1026 - 494.
TEST_F(BarRoomWarnings, TheBannerWarningFollowsTheRoomAndTheText) {
    model().setBannerOn(true);
    model().setBannerText("   ");
    BarRoom::simWidest() = 5;
    EXPECT_EQ(BarRoom::bannerNotice(model()), std::nullopt) << "a text of only spaces";
    model().setBannerText("С новым годом, друзья!");
    BarRoom::simWidest() = 30;
    EXPECT_EQ(BarRoom::bannerNotice(model()), "Надписи негде встать: на баре свободно всего 30 pt.");
    BarRoom::simWidest() = 532;
    EXPECT_EQ(BarRoom::bannerNotice(model()), std::nullopt) << "the text fits at 14 pt";

    const std::string text = model().bannerTextTrimmed();
    const double natural = BarRoom::bannerTextWidth(model().bannerStyle(), text, 14);
    const double small = BarRoom::bannerTextWidth(model().bannerStyle(), text, 9);
    // A gap of more than 2 pt keeps the rounded-down midpoint below strictly between the two
    // widths, so that case is sure to need shrinking without cutting.
    ASSERT_LT(small + 2, natural);
    // The text gets 16 pt less than the span, so 16 is added back to the text width wanted here.
    BarRoom::simWidest() = std::floor((small + natural) / 2) + 16;
    EXPECT_EQ(BarRoom::bannerNotice(model()),
              L("Мало места: свободно %lld pt — надпись уменьшена.",
                static_cast<long long>(*BarRoom::simWidest())));
    // Now the text's share is at least 2 pt less than its width at size 9, so shrinking no longer
    // helps and the text is cut.
    BarRoom::simWidest() = std::floor(small) - 2 + 16;
    EXPECT_EQ(BarRoom::bannerNotice(model()),
              L("Мало места: свободно %lld pt — надпись обрезана многоточием.",
                static_cast<long long>(*BarRoom::simWidest())));
    model().setEnabled(false);
    EXPECT_EQ(BarRoom::bannerNotice(model()), std::nullopt);
}

TEST_F(BarRoomWarnings, TheMemeStyleMeasuresTheUpperCasedText) {
    model().setBannerOn(true);
    model().setBannerStyle(BannerStyle::meme);
    model().setBannerText("мышка");
    const double lower = BarRoom::bannerTextWidth(BannerStyle::meme, "мышка", 14);
    const double upper = BarRoom::bannerTextWidth(BannerStyle::meme, "МЫШКА", 14);
    ASSERT_LT(lower + 1, upper);
    // The share left for the text is at least half a point wider than the lower-case width, so a
    // warning can only come from measuring the capitals.
    BarRoom::simWidest() = std::ceil(lower + 0.5) + 16;  // the lower case would fit
    EXPECT_NE(BarRoom::bannerNotice(model()), std::nullopt);
}

// Asking for 14 or 30 gives the pixel style the same width, so the requested size has no effect on
// it. The neon pair shows that other styles do grow.
TEST_F(BarRoomWarnings, ThePixelStyleIsMeasuredAtItsNativeSizeOneAndAHalfTimes) {
    EXPECT_DOUBLE_EQ(BarRoom::bannerTextWidth(BannerStyle::pixel, "PIXEL", 14),
                     BarRoom::bannerTextWidth(BannerStyle::pixel, "PIXEL", 30));
    EXPECT_GT(BarRoom::bannerTextWidth(BannerStyle::neon, "NEON", 30),
              BarRoom::bannerTextWidth(BannerStyle::neon, "NEON", 14));
}

TEST(PanelTabs, RawValuesTitlesAndSymbolsAreTheEditorsSections) {
    ASSERT_EQ(PanelTab::allCases().size(), 4u);
    EXPECT_EQ(PanelTab::allCases()[1].rawValue(), "bar");
    EXPECT_EQ(PanelTab(PanelTab::extras).titleRU(), "Украшения");
    EXPECT_EQ(PanelTab(PanelTab::pet).icon(), "pawprint.fill");
    EXPECT_EQ(PanelTab::fromRaw("looks"), PanelTab(PanelTab::looks));
    // An unknown raw value gives an empty optional rather than some default tab.
    EXPECT_EQ(PanelTab::fromRaw("settings"), std::nullopt);
    EXPECT_EQ(PanelTexts::effectHintRU(Effect::glow), "За курсором: бар светлеет там, где мышь");
    EXPECT_EQ(PanelTexts::todHintRU(TodVariant::dial), "Часы: дуга солнца — видно, сколько дня прошло");
}

class PanelFlowLayout : public views_test::ViewTest {
  protected:
    static views::View box(const std::string& id, double w, double h) {
        return views::Fill(gfx::Color::black()).frame(w, h).id(id);
    }
    // The spacers push the view into the top left corner, so the expected frames can be counted
    // from 0, 0.
    static views::View topLeading(views::View v) {
        return views::VStack({views::HStack({std::move(v), views::Spacer()}), views::Spacer()});
    }
};

TEST_F(PanelFlowLayout, AnUnspecifiedWidthPutsEveryChildOnOneLine) {
    // The first number is the gap within a line: 30 + 4 + 50 + 4 + 40 = 128, with the third box at
    // 88. The tallest box sets the height of 20, and the 9 between lines never comes into play.
    FlowLayout flow(4, 9);
    mount(topLeading(views::makeLayout(flow, {box("a", 30, 10), box("b", 50, 20), box("c", 40, 5)})
                         .fixedSize()
                         .id("flow")),
          views::Size{400, 300});
    EXPECT_EQ(frame("flow"), (views::Rect{0, 0, 128, 20}));
    EXPECT_EQ(frame("c"), (views::Rect{88, 0, 40, 5}));
}

// With 120 pt to fill, the 200 pt box fits beside neither neighbour and keeps its full width. The
// default gap between lines is 6, so the lines start at 0, 10 + 6 = 16 and 36 + 6 = 42, and the
// total height is 42 + 12 = 54.
TEST_F(PanelFlowLayout, AChildWiderThanTheLineTakesALineOfItsOwnUnshrunk) {
    mount(topLeading(views::makeLayout(FlowLayout{},
                                       {box("a", 60, 10), box("wide", 200, 20), box("c", 40, 12)})
                         .frame(120, std::nullopt, views::Alignment::topLeading())
                         .id("flow")),
          views::Size{400, 300});
    EXPECT_EQ(frame("a"), (views::Rect{0, 0, 60, 10}));
    EXPECT_EQ(frame("wide"), (views::Rect{0, 16, 200, 20}));
    EXPECT_EQ(frame("c"), (views::Rect{0, 42, 40, 12}));
    EXPECT_EQ(frame("flow").size.height, 54);
}

}  // namespace
