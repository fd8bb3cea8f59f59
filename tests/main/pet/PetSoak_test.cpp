// An hour of the cat's life on both screens of the two-screens desktop, on the manual clock,
// while the bar's free zones, the music, the power, the processor, typing, idleness and
// notification banners churn and the user drags, drops, clicks and asks for the toy. The pet
// must never stall: whenever it has room and is not held, its steps move on within 30 s; its
// numbers stay sane; and memory stays flat. The peak resident memory is printed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "main/infra/Log.h"
#include "main/pet/PetBrain.h"
#include "main/stage/PetManifest.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "tests/platform/desktop/DesktopFixture.h"

// Live heap bytes, present when the address sanitizer runs.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace tessaline::testing {
namespace {

using Range = BarGeometry::Range;

constexpr double kHour = 3600;
constexpr double kFrame = 1.0 / 30;

// The heap in use now, in kilobytes: the sanitizer's count of live allocations when it runs
// (its quarantine of freed blocks would swell the resident size), else the resident size.
long heapKB() {
    if (__sanitizer_get_current_allocated_bytes)
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

struct Screen {
    double width = 0;
    double height = 0;
    std::optional<Range> notch;
};

// A scheduled change of the test's own world: zones of a screen, the music, a user action.
struct Change {
    double at = 0;
    std::function<void()> apply;
};

class PetSoakTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        auto scenario = desktop::loadScenario(testing_support::sourceDir() / "desktops" /
                                              "two-screens.json");
        ASSERT_TRUE(scenario.ok()) << scenario.error();
        scenario_ = *scenario;
        appendChurn(scenario_);
        install(scenario_);
        startTimeline();
        Log::reloadForTesting();
    }

    // Power, low-power mode, the processor, typing, idleness, tracks and banners, every 20 to
    // 90 s; the tracks' playing state is remembered for the pet's environment.
    void appendChurn(desktop::Scenario& scenario) {
        std::mt19937 rng(31);
        std::uniform_real_distribution<double> u(0, 1);
        std::ostringstream events;
        events << "[";
        bool first = true;
        for (double t = 5; t < kHour; t += 20 + 70 * u(rng)) {
            const int kind = static_cast<int>(u(rng) * 7);
            std::string change;
            switch (kind) {
                case 0:
                    change = "\"power\": {\"onBattery\": " +
                             std::string(u(rng) < 0.6 ? "true" : "false") +
                             ", \"capacity\": " + std::to_string(2 + static_cast<int>(u(rng) * 98)) +
                             ", \"charging\": false}";
                    break;
                case 1: change = "\"lowPower\": " + std::string(u(rng) < 0.5 ? "true" : "false"); break;
                case 2: {
                    const bool playing = u(rng) < 0.6;
                    music_.push_back({t, playing});
                    change = playing ? R"("nowPlaying": {"title": "Song", "artist": "Band", "playing": true})"
                                     : R"("nowPlaying": null)";
                    break;
                }
                case 3: change = "\"cpu\": " + std::to_string(0.1 + 0.85 * u(rng)); break;
                case 4: change = "\"key\": 0"; break;
                case 5: change = "\"idle\": " + std::string(u(rng) < 0.4 ? "true" : "false"); break;
                default:
                    change = R"("banner": {"app": "Mail", "title": "Hi", "body": "x", "duration": 4})";
                    break;
            }
            events << (first ? "" : ",") << "{\"at\": " << t << ", " << change << "}";
            first = false;
        }
        events << "]";
        const auto json = base::parseJson(events.str());
        ASSERT_TRUE(json);
        const auto value = base::fromJson(*json);
        ASSERT_TRUE(value.ok());
        for (const auto& event : *value->array()) {
            const auto* at = event.dict()->find("at");
            scenario.timeline.push_back({.at = at->asNumber().value_or(0), .change = event});
        }
    }

    std::vector<std::pair<double, bool>> music_;
};

// The free zones of a bar: whole, split by the notch, fragments, too narrow, or none.
std::vector<Range> zonesFor(const Screen& screen, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double w = screen.width;
    const double menus = 200 + 300 * u(rng);
    const double status = w - 250 - 200 * u(rng);
    switch (static_cast<int>(u(rng) * 6)) {
        case 0: return {};
        case 1: return {{menus, menus + 25}};
        case 2: {
            const double a = menus + (status - menus) * u(rng) * 0.5;
            return {{menus, a}, {a + 60, status}};
        }
        case 3:
            if (screen.notch) return {{menus, screen.notch->lower}, {screen.notch->upper, status}};
            return {{menus, status}};
        case 4: return {{menus + 300 * u(rng), status - 200 * u(rng)}};
        default: return {{menus, status}};
    }
}

TEST_F(PetSoakTest, AnHourOfChurnOnTwoScreensNeverFreezesTheCatAndKeepsMemoryFlat) {
    const auto manifestFile =
        testing_support::buildDir() / "Resources" / "Pets" / "cat" / "manifest.json";
    const auto text = base::files::readText(manifestFile);
    ASSERT_TRUE(text) << "the build draws the atlases first";
    auto manifest = PetManifest::decode(*text);
    ASSERT_TRUE(manifest.ok()) << manifest.error();
    const auto atlas = std::make_shared<PetAtlas>(std::move(*manifest), manifestFile.parent_path());

    std::vector<Screen> screens;
    for (const auto& spec : scenario_.screens) {
        Screen screen{.width = spec.frame.size.width, .height = spec.menuBarHeight};
        if (spec.hasNotch())
            screen.notch = Range{(screen.width - spec.notchWidth) / 2,
                                 (screen.width + spec.notchWidth) / 2};
        screens.push_back(screen);
    }
    ASSERT_EQ(screens.size(), 2u);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0, 1);
    struct Pet {
        std::unique_ptr<PetBrain> brain;
        PetEnv env;
        std::string signature;
        double sameSince = 0;
        double longestStill = 0;
        std::optional<double> heldUntil;
        int emotes = 0;
    };
    std::vector<Pet> pets;
    for (const auto& screen : screens) {
        Pet pet;
        pet.env.width = screen.width;
        pet.env.height = screen.height;
        pet.env.notch = screen.notch;
        pet.env.zones = {{300, screen.width - 300}};
        auto body = std::make_shared<PetBody>(atlas);
        body->s = screen.height / atlas->manifest().pxPerBar * 0.9;
        pet.brain = std::make_unique<PetBrain>(body, PetKind::cat, pet.env,
                                               [&rng, &u] { return u(rng); });
        pets.push_back(std::move(pet));
    }
    for (auto& pet : pets)
        pet.brain->onEmote = [&pet](const std::string&, gfx::Point) { ++pet.emotes; };

    std::vector<Change> changes;
    for (std::size_t i = 0; i < pets.size(); ++i)
        for (double t = 0; t < kHour; t += 5 + 55 * u(rng))
            changes.push_back({t, [&, i] { pets[i].env.zones = zonesFor(screens[i], rng); }});
    for (const auto& [t, playing] : music_)
        changes.push_back({t, [&, playing = playing] {
                               for (auto& pet : pets) pet.env.music = playing;
                           }});
    for (double t = 10; t < kHour; t += 20 + 100 * u(rng)) {
        changes.push_back({t, [&] {
            Pet& pet = pets[static_cast<std::size_t>(u(rng) * pets.size())];
            PetBrain& b = *pet.brain;
            switch (static_cast<int>(u(rng) * 6)) {
                case 0: b.startToy(true); break;
                case 1: b.click(); break;
                case 2: b.startle(); break;
                case 3: b.build("dance"); break;
                case 4: b.bannerChanged(u(rng) < 0.5 ? "привет" : "", Range{600, 700}); break;
                default:
                    b.beginDrag();
                    if (b.mode == PetBrain::Mode::drag) pet.heldUntil = b.now() + 1 + 2 * u(rng);
                    break;
            }
        }});
    }
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.at < b.at; });

    std::size_t next = 0;
    long earlyKB = 0;
    const int frames = static_cast<int>(kHour / kFrame);
    for (int f = 1; f <= frames; ++f) {
        const double now = f * kFrame;
        while (next < changes.size() && changes[next].at <= now) changes[next++].apply();
        for (auto& pet : pets) {
            PetBrain& b = *pet.brain;
            // A cursor wanders over the bar now and then.
            const double phase = std::fmod(now, 97);
            pet.env.cursorX = phase < 12 ? std::optional(b.body->x() + 80 * std::sin(now))
                                         : std::nullopt;
            pet.env.idle = desk::secondsSinceLastInput(desk::InputKind::Any) > 120;
            if (pet.heldUntil) {
                b.dragTo({b.body->x() + 0.5, 30}, 0, 0);
                if (now >= *pet.heldUntil) {
                    b.drop();
                    pet.heldUntil.reset();
                }
            }
            b.update(kFrame, pet.env);

            ASSERT_TRUE(std::isfinite(b.body->x())) << "at " << now;
            ASSERT_TRUE(b.body->fade >= 0 && b.body->fade <= 1) << "at " << now;
            ASSERT_LT(b.queue.size(), 60u) << "at " << now;
            // A pet that moves is not frozen: a run across a wide stretch may take longer than
            // the limit below.
            const std::string signature = std::to_string(b.stepSerial()) + "|" +
                                          PetBrain::modeName(b.mode) + "|" +
                                          std::to_string(std::lround(b.body->x()));
            const bool exempt = !b.hasRoom() || b.mode == PetBrain::Mode::drag;
            if (signature != pet.signature || exempt) {
                pet.signature = signature;
                pet.sameSince = now;
            }
            pet.longestStill = std::max(pet.longestStill, now - pet.sameSince);
            // A step may last long on purpose (an absent user's pet sleeps 40 s at a time).
            const auto* loop = b.cur ? b.cur->as<PetStep::Loop>() : nullptr;
            const double allowed = std::max(30.0, loop ? loop->seconds + 1 : 0.0);
            ASSERT_LE(now - pet.sameSince, allowed)
                << "stalled at " << now << ": " << b.debugState();
        }
        if (f % 30 == 0) advance(1);  // the desktop's clock and timeline move on by the second
        if (f == static_cast<int>(600 / kFrame)) earlyKB = heapKB();
    }
    const long lateKB = heapKB();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "soak: heap " << earlyKB << " kB at 10 min, " << lateKB
              << " kB at 60 min, peak resident " << usage.ru_maxrss / 1024 << " MB; longest still "
              << pets[0].longestStill << " s and " << pets[1].longestStill << " s\n";
    EXPECT_LT(lateKB - earlyKB, 512) << "memory stays flat";
    EXPECT_GT(timeline_->applied(), 40);
    for (const auto& pet : pets) EXPECT_GT(pet.emotes, 0) << "the cat lived, not just stood";
    const auto lines = testing_support::logMessages(*Log::url());
    const auto count = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const auto& l) { return l.starts_with(prefix); });
    };
    EXPECT_GT(count("pet: no room"), 0) << "the churn took the room away at times";
    EXPECT_LE(count("pet: no room") - count("pet: room again"), 2);
}

}  // namespace
}  // namespace tessaline::testing
