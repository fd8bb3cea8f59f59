// The banner contact sheet: the job read from the control keys (defaults, rows, sizes), names
// and sizes that are refused before anything is written, rows rendered four to a main-queue
// turn with one layout for rows that differ only in time, the neon ignition frozen at a time
// or left out, and a PNG that cannot be written logged as such.
// Sheets to look at: build/<preset>/shots/banner/contact-sheet.png (the default job) and
// contact-film.png (the neon ignition frozen at six moments).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "main/banner/BannerDev.h"
#include "main/banner/BannerStyles.h"
#include "main/infra/Log.h"
#include "main/sensing/DevSim.h"
#include "main/sensing/NumberText.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/banner/BannerFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

using BannerDev::Job;

// Feeds dictionaries of control keys to the contact sheet and checks the parsed job, the picture
// in a temporary directory and the log. BannerDev::readJob turns the keys into rows and pixel
// sizes; BannerDev::sheet starts a job, or returns null when it refuses one, and the main run loop
// carries it to its end. Rendering shares process-wide switches with the normal banner, so they
// have to be back at their defaults between turns and afterwards.
class BannerDevTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        Log::reloadForTesting();
        DevSim::resetForTesting();
    }
    void TearDown() override {
        DevSim::resetForTesting();
        ManualTimeTest::TearDown();
        Log::reloadForTesting();
    }
    std::vector<std::string> sheetLines() const {
        std::vector<std::string> out;
        // Success, refusal and failure lines share the prefix and are all picked up, in log order;
        // without a log file the list is empty.
        if (auto url = Log::url())
            for (const std::string& line : testing_support::logMessages(*url))
                if (line.rfind("banner sheet:", 0) == 0) out.push_back(line);
        return out;
    }
    // Runs a sheet to its end; none when it was refused.
    std::shared_ptr<BannerDev::SheetJob> run(const base::Dict& control, const std::string& file) {
        auto job = BannerDev::sheet(control, file, dir.path());
        // Rows beyond the first turn wait on the main queue; draining runs them, so an accepted
        // job comes back finished.
        base::RunLoop::main().drain();
        return job;
    }
    bool dirEmpty() const { return std::filesystem::is_empty(dir.path()); }

    testing_support::TempDir dir;
};

// A row is positional: style, font, label, time, light, grid, text. Values left off the end take
// their defaults.
base::Value sheetRow(std::vector<base::Value> values) { return base::Value(base::Array(values)); }

TEST_F(BannerDevTest, TheDefaultsGiveFourteenTitledRowsAndAtScaleTwoA1580PixelCanvas) {
    const auto job = BannerDev::readJob({});
    ASSERT_TRUE(job) << job.error();
    ASSERT_EQ(job->rows.size(), 14u);
    for (std::size_t k = 0; k < 14; ++k) {
        // Seven styles on dark, then the same seven on light: row 9 is style 9 % 7 = 2 on light.
        const BannerStyle style = BannerStyle::allCases()[k % 7];
        EXPECT_EQ(job->rows[k].style, style);
        EXPECT_EQ(job->rows[k].label, BannerStyles::title(style));
        EXPECT_EQ(job->rows[k].light, k >= 7);
        EXPECT_DOUBLE_EQ(job->rows[k].t, 0);
        EXPECT_TRUE(job->rows[k].font.empty());
        EXPECT_FALSE(job->rows[k].grid || job->rows[k].text);
    }
    EXPECT_EQ(job->text, "Привет, утята! Hi");
    // readJob gives sizes in pixels, already scaled: 1120 for the zone and 460 for the labels make
    // the 1580 checked below, and 14 rows of 60 + 4 make the height of 896.
    EXPECT_EQ(job->Wpx, 1120);
    EXPECT_EQ(job->Lpx, 460);
    EXPECT_EQ(job->Hpx, 60);
    EXPECT_EQ(job->gap, 4);
    EXPECT_FALSE(job->ignite);

    const auto sheet = run({{"bannerSheet", "contact-sheet.png"}}, "contact-sheet.png");
    ASSERT_TRUE(sheet && sheet->finished());
    EXPECT_EQ(sheet->layouts(), 14);
    const auto png = gfx::readPNG(dir.path() / "contact-sheet.png");
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ((*png)->width(), 1580);
    EXPECT_EQ((*png)->height(), 14 * 64);
    const auto lines = sheetLines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 is a starts-with test. The whole report is one log line, its line
    // breaks written as a backslash and an n.
    EXPECT_EQ(lines[0].rfind("banner sheet: 14 rows → contact-sheet.png\\n  neon ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("\\n  hand "), std::string::npos);
    // The text has 17 characters, two of them spaces, which leaves 15; the comma and the
    // exclamation mark count as letters.
    EXPECT_NE(lines[0].find(" light t=0.0 letters=15"), std::string::npos) << lines[0];
    std::filesystem::copy_file(dir.path() / "contact-sheet.png",
                               testing_support::shotsDir("banner") / "contact-sheet.png",
                               std::filesystem::copy_options::overwrite_existing);
    // A switch left set would carry over to the banner in the menu bar and to later tests in this
    // process.
    EXPECT_FALSE(BannerLayer::devQuiet());
    EXPECT_TRUE(BannerLayer::devIgnite());
    EXPECT_TRUE(BannerStyles::devFont().empty());
}

struct NameRow {
    const char* sentence;
    std::string file;
    std::string fonts;
};

TEST_F(BannerDevTest, ANameThatIsNotOnePlainNameInTheDeveloperDirectoryIsRefused) {
    const NameRow rows[] = {
        {"a file in a sub-folder", "sub/sheet.png", ""},
        {"a file above the directory", "../sheet.png", ""},
        {"an absolute path", "/tmp/sheet.png", ""},
        {"two dots alone", "..", ""},
        {"no name", "", ""},
        {"a font folder above the directory", "sheet.png", "../fonts"},
        {"a font folder by absolute path", "sheet.png", "/usr/share/fonts"},
    };
    for (const NameRow& row : rows) {
        // The one row is valid, so a refusal must come from a name.
        base::Dict control{{"bannerSheet", row.file},
                           {"bannerSheetRows", base::Array{sheetRow({"retro"})}}};
        if (!row.fonts.empty()) control.set("bannerSheetFonts", row.fonts);
        EXPECT_FALSE(run(control, row.file)) << row.sentence;
        EXPECT_TRUE(dirEmpty()) << row.sentence << ": nothing written";
        // "../sheet.png" would land here, where dirEmpty does not look.
        EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "sheet.png"));
    }
    const auto lines = sheetLines();
    // One refusal per row, in the order of the rows, lets the first and last lines be matched to
    // their reasons.
    ASSERT_EQ(lines.size(), std::size(rows));
    EXPECT_EQ(lines[0], "banner sheet: refused: bannerSheet must be one plain name in the "
                        "developer directory");
    EXPECT_EQ(lines.back(), "banner sheet: refused: bannerSheetFonts must be one plain name in "
                            "the developer directory");
}

struct SizeRow {
    const char* sentence;
    std::string key;
    base::Value value;
};

TEST_F(BannerDevTest, SizesThatAreNotFinitePositiveOrFitNoPictureAreRefused) {
    // At the default size 300 rows of 60 + 4 px would make a sheet 19,200 px tall.
    std::vector<base::Value> many(300, sheetRow({"retro"}));
    // Each row changes one key and leaves the others at their defaults. 9000 points at scale 2 are
    // 18,000 px, over the limit. 1e300 is finite and positive, so a check for that alone would let
    // it through to a height no int can hold.
    const SizeRow rows[] = {
        {"a zone width that is no number", "bannerSheetW", std::nan("")},
        {"an infinite bar", "bannerSheetH", std::numeric_limits<double>::infinity()},
        {"a negative scale", "bannerSheetScale", -2.0},
        {"no label column", "bannerSheetLabelW", 0},
        {"a zone wider than 16,384 pixels", "bannerSheetW", 9000},
        {"a bar height beyond any picture", "bannerSheetScale", 1e300},
        {"so many rows the sheet is too tall", "bannerSheetRows", base::Array(many)},
    };
    for (const SizeRow& r : rows) {
        base::Dict control{{"bannerSheet", "sheet.png"}};
        control.set(r.key, r.value);
        EXPECT_FALSE(BannerDev::readJob(control)) << r.sentence;
        EXPECT_FALSE(run(control, "sheet.png")) << r.sentence;
        EXPECT_TRUE(dirEmpty()) << r.sentence;
    }
    // Each row went through readJob and then run, yet left one line: the refusal is logged when a
    // sheet is started, not when its keys are read.
    EXPECT_EQ(sheetLines().size(), std::size(rows));
}

TEST_F(BannerDevTest, ARowWithAnUnknownStyleIsLeftOutAndWronglyTypedValuesTakeTheirDefaults) {
    const base::Dict control{
        {"bannerSheetRows",
         base::Array{sheetRow({"neon", 3, "Hello", "soon", "yes", -4, 7}), sheetRow({"sparkle"}), 5}}};
    // By position, 3 is no font, "soon" no time, "yes" no boolean, -4 no usable grid and 7 no
    // text, so the style and the label survive. The bare 5 is no row at all and drops out like the
    // unknown style, without refusing the job.
    const auto job = BannerDev::readJob(control);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->rows.size(), 1u);
    const BannerDev::Row& only = job->rows[0];
    EXPECT_EQ(only.style, BannerStyle::neon);
    EXPECT_EQ(only.label, "Hello");
    EXPECT_EQ(only.font, "");
    EXPECT_DOUBLE_EQ(only.t, 0);
    EXPECT_FALSE(only.light);
    EXPECT_FALSE(only.grid);
    EXPECT_FALSE(only.text);
}

// Mean brightness of row k of a sheet with n rows of the given height and gap.
double rowBrightness(const gfx::Image& sheet, int k, int rowH, int Lpx) {
    double sum = 0;
    int count = 0;
    // rowH includes the gap, and 2 px are left out at either end: row 5 at 64 px covers y 322 to
    // 381. The columns start after the labels, whose wording differs from row to row and would
    // blur the comparison.
    for (int y = k * rowH + 2; y < (k + 1) * rowH - 2; ++y)
        for (int x = Lpx; x < sheet.width(); ++x) {
            const gfx::Color c = sheet.color(x, y);
            sum += (c.r + c.g + c.b) / 3;
            ++count;
        }
    return sum / count;
}

TEST_F(BannerDevTest, RowsDifferingOnlyInTimeShareOneLayoutAndFreezeTheIgnitionAtTheirTime) {
    base::Array film;
    for (const double t : {0.0, 0.2, 0.3, 0.45, 0.7, 2.0})
        film.push_back(sheetRow({"neon", "", "t " + decimalText(t), t, false, base::Value(), "Hello"}));
    base::Dict control{{"bannerSheetRows", film}, {"bannerSheetIgnite", true},
                       {"bannerSheetW", 160}, {"bannerSheetLabelW", 80}};
    // Called directly, not through run, to see the job between its turns: four of the six rows are
    // done when sheet returns, the other two once the loop is drained.
    auto sheet = BannerDev::sheet(control, "film.png", dir.path());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->finished()) << "four rows a turn";
    EXPECT_EQ(sheet->lines().size(), 4u);
    EXPECT_FALSE(BannerLayer::devQuiet()) << "switches reset between turns";
    base::RunLoop::main().drain();
    ASSERT_TRUE(sheet->finished());
    EXPECT_EQ(sheet->layouts(), 1) << "one layout for every moment";
    ASSERT_EQ(sheet->lines().size(), 6u);
    EXPECT_EQ(sheet->lines()[1].substr(sheet->lines()[1].find(" t=")), " t=0.2 letters=5");

    // The same rows without the ignition: lit from the first moment.
    control.set("bannerSheetIgnite", false);
    ASSERT_TRUE(run(control, "lit.png"));
    EXPECT_TRUE(BannerLayer::devIgnite()) << "back on for the normal banner";
    const auto ignited = gfx::readPNG(dir.path() / "film.png");
    const auto lit = gfx::readPNG(dir.path() / "lit.png");
    ASSERT_TRUE(ignited && lit);
    const int rowH = 60 + 4;
    // Row 0 is the moment 0 s and row 5 is 2 s. The 160 is the label column, 80 points at scale 2.
    const double dark = rowBrightness(**ignited, 0, rowH, 160);
    const double full = rowBrightness(**ignited, 5, rowH, 160);
    EXPECT_GT(full, dark + 0.01) << "at 0 s every letter is still dark, at 2 s lit";
    // The first row of the sheet without ignition is held against the fully lit last row of the
    // film, although its time is 0.
    EXPECT_NEAR(rowBrightness(**lit, 0, rowH, 160), full, 0.01) << "without ignition lit at once";
    std::filesystem::copy_file(dir.path() / "film.png",
                               testing_support::shotsDir("banner") / "contact-film.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(BannerDevTest, APictureThatCannotBeWrittenIsLoggedAsSuchNeverAsDone) {
    // The name itself is a valid plain one, so the job is accepted, renders and fails at the
    // write; it still counts as finished.
    std::filesystem::create_directory(dir.path() / "taken.png");  // a folder in the way
    const base::Dict control{{"bannerSheetRows", base::Array{sheetRow({"retro"})}}};
    const auto sheet = run(control, "taken.png");
    ASSERT_TRUE(sheet && sheet->finished());
    const auto lines = sheetLines();
    // A single line also shows that no success line went out beside the failure.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("banner sheet: could not write taken.png: ", 0), 0u) << lines[0];
}

}  // namespace
}  // namespace tessaline::testing
