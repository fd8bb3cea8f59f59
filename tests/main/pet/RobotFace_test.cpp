// The robot's face and equaliser and the alien's beam, on brains of in-memory atlases: where the
// face sits and when it hides, which face a clip shows, the colours a palette gives, the pixels
// of the faces, the equaliser's levels and noise, the beam's lift, length and icon; and a sheet
// of every face and of the beam frames to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/pet/AlienBeam.h"
#include "main/pet/RobotFace.h"
#include "platform/gfx/BitmapContext.h"
#include "platform/gfx/ImageIO.h"
#include "tests/main/pet/BrainFixture.h"
#include "tests/support/TestSupport.h"

namespace tessaline::testing {
namespace {

// A screen quad centred on (cx, cy), 20 × 10 pixels, upright.
std::string quad(double cx, double cy) {
    // Eight numbers, x before y, from the top right corner over the top left and bottom left to
    // the bottom right. For (50, 30) that is 60,25, 40,25, 40,35, 60,35.
    const auto n = [](double v) { return std::to_string(v); };
    return "[" + n(cx + 10) + "," + n(cy - 5) + "," + n(cx - 10) + "," + n(cy - 5) + "," +
           n(cx - 10) + "," + n(cy + 5) + "," + n(cx + 10) + "," + n(cy + 5) + "]";
}

std::string robotClips() {
    // The three centres differ, so a test can tell from the face's place which entry was used. The
    // idle and walk clips have four frames, which leaves their last one without an entry of its
    // own.
    const std::string screens = "[" + quad(50, 30) + "," + quad(52, 31) + "," + quad(54, 32) +
                                "]";
    return R"("idle": {"n": 4, "fps": 10, "loop": true, "screen": )" + screens + R"(},
        "walk": {"n": 4, "fps": 10, "loop": true, "speed": 20, "screen": )" + screens + R"(},
        "blank": {"n": 3, "fps": 10, "loop": true, "screen": [)" + quad(50, 30) +
           R"(, [1, 2, 3, 4, 5, 6, 7], )" + quad(50, 30) + R"(]},
        "sleep": {"n": 2, "fps": 10, "loop": true, "screen": [)" + quad(50, 30) + R"(]},
        "beep": {"n": 6, "fps": 10, "loop": false, "screen": )" + screens + R"(},
        "dance": {"n": 2, "fps": 10, "loop": true, "screen": )" + screens + R"(},
        "charge": {"n": 2, "fps": 10, "loop": true, "screen": )" + screens + R"(},
        "startle": {"n": 2, "fps": 10, "loop": false, "screen": )" + screens + R"(},
        "pant": {"n": 2, "fps": 10, "loop": false, "screen": )" + screens + R"(},
        "exhausted": {"n": 2, "fps": 10, "loop": false, "screen": )" + screens + R"(},
        "noscreen": {"n": 2, "fps": 10, "loop": false})";
}

class RobotFaceTest : public BrainTest {
  protected:
    std::unique_ptr<PetBrain> robot(PetEnv env = bar({{0, 1000}})) {
        return make(PetKind::robot, atlas(robotClips()), std::move(env));
    }
    // Plays `clip` and moves its clock to `frame` (at 10 frames a second).
    static void show(PetBrain& brain, const std::string& clip, int frame) {
        // Playing comes first because the clip's clock is then advanced from its start. The extra
        // 0.01 s keeps it clear of the frame border: frame 3 is asked for at 0.31 s, where 0.3
        // could round down to frame 2.
        ASSERT_TRUE(brain.body->play(clip));
        brain.body->advance(frame / 10.0 + 0.01);
    }
};

TEST_F(RobotFaceTest, TheFaceSitsOnTheFramesQuadAndHidesWhereThereIsNone) {
    auto brain = robot();
    RobotFace& face = *brain->robotFace;
    struct Case {
        const char* what;
        std::string clip;
        int frame;
        bool shown;
        double cx;  // the quad's centre, sprite pixels
    };
    // All rows run on one face in this order, which matters for the fourth: it shows that the bad
    // entry before it hid the face for its own frame and left nothing behind. `cx` is unused where
    // the face is hidden.
    const Case cases[] = {
        {"frame 1 uses its own entry", "idle", 1, true, 52},
        {"a frame past the end of the list uses the last entry", "idle", 3, true, 54},
        {"an entry of seven numbers hides the face for that frame", "blank", 1, false, 0},
        {"the next frame shows it again", "blank", 2, true, 50},
        {"a clip without screens hides it", "noscreen", 0, false, 0},
    };
    for (const Case& c : cases) {
        show(*brain, c.clip, c.frame);
        face.render(1);
        EXPECT_EQ(!face.clipLayer()->isHidden(), c.shown) << c.what;
        if (c.shown) {
            // The centre is in sprite pixels and the layer in points, hence the body's scale: at
            // frame 1 the face is at 52 · s.
            EXPECT_NEAR(face.faceLayer()->position().x, brain->body->s * c.cx, 1e-9) << c.what;
        }
    }
    // Frame 0 of idle has a good quad, so being hidden is the one reason left for showing no face.
    brain->hidden = true;
    show(*brain, "idle", 0);
    face.render(2);
    EXPECT_TRUE(face.clipLayer()->isHidden()) << "a hidden pet shows no face";
}

TEST_F(RobotFaceTest, EachClipShowsItsFace) {
    struct Case {
        const char* what;
        std::string clip;
        int frame;
        bool music;
        std::string keyStart;
    };
    // The rows with music give the order of precedence: sleep and beep keep their faces, while
    // idle gives way to the bars. Beep has 6 frames, so its middle is frame 3; frame 2 still shows
    // the bang.
    const Case cases[] = {
        {"sleep shows the sleeping face even with music", "sleep", 0, true, "sleep"},
        {"beep shows bang in its first half", "beep", 2, true, "bang|"},
        {"and a heart from the middle frame on", "beep", 3, true, "heart|"},
        {"dance shows the equaliser", "dance", 0, false, "eq"},
        {"any clip with music shows the equaliser", "idle", 0, true, "eq"},
        {"charge shows the battery", "charge", 0, false, "charge"},
        {"startle opens the eyes wide", "startle", 0, false, "wide|"},
        {"pant looks hot", "pant", 0, false, "hot|"},
        {"exhausted looks tired", "exhausted", 0, false, "tired|"},
        {"idle shows the eyes", "idle", 0, false, "eyes"},
    };
    for (const Case& c : cases) {
        // A new brain for each row, so a key left by the face before can't satisfy the check.
        auto brain = robot();
        brain->env.music = c.music;
        brain->env.audible = c.music;
        show(*brain, c.clip, c.frame);
        brain->robotFace->render(1);
        // The beginning names the face; what follows in the key is not part of this test, so the
        // prefix is compared.
        EXPECT_TRUE(brain->robotFace->key().starts_with(c.keyStart))
            << c.what << ": " << brain->robotFace->key();
    }
}

TEST_F(RobotFaceTest, TheEyesFollowTheCursorOrLookWhereTheRobotWalks) {
    struct Case {
        const char* what;
        std::optional<double> cursor;
        std::string clip;
        std::string eyes;  // the key's gaze part
    };
    const double x = 500;
    // 400 pt is far enough for the gaze to reach its limit of 3 pixels on either side. The two
    // numbers are the gaze sideways and its height, so looking left gives -3|0.
    const Case cases[] = {
        {"a cursor far to the right: 3 pixels right", x + 400, "idle", "false|3|0"},
        {"a cursor far to the left: 3 pixels left", x - 400, "idle", "false|-3|0"},
        {"no cursor, standing: straight ahead", std::nullopt, "idle", "false|0|0"},
        {"no cursor, walking right: 2 pixels ahead", std::nullopt, "walk", "false|2|0"},
    };
    for (const Case& c : cases) {
        auto brain = robot();
        brain->body->place(x);
        brain->env.cursorX = c.cursor;
        show(*brain, c.clip, 0);
        brain->robotFace->render(1);
        EXPECT_TRUE(brain->robotFace->key().starts_with("eyes" + c.eyes))
            << c.what << ": " << brain->robotFace->key();
    }
}

TEST(RobotFaceColors, GreysGiveMintAndLemonAndAVividColourGivesItselfLit) {
    const std::vector<RGB> greys{{0.2, 0.2, 0.2}, {0.8, 0.8, 0.8}};
    // Greys have no saturation and therefore no hue to offer. They are treated like an empty
    // palette, and the default pair comes back.
    EXPECT_EQ(RobotFace::colors(greys), std::pair(RobotFace::mint, RobotFace::lemon));
    EXPECT_EQ(RobotFace::colors({}), std::pair(RobotFace::mint, RobotFace::lemon));

    // (0.5, 0.1, 0.1) has hue 0, saturation 0.8 and value 0.5. The value is raised to 0.82 and the
    // saturation to 0.84, which gives a red of 0.82 and a green of 0.82 · 0.16 = 0.1312. The grey
    // beside it is passed over.
    const auto [a, b] = RobotFace::colors({{0.2, 0.2, 0.2}, {0.5, 0.1, 0.1}});
    EXPECT_NEAR(a.hsv().h, 0, 1e-9) << "the red stays red";
    EXPECT_NEAR(a.hsv().v, 0.82, 1e-9) << "lit to at least 0.82";
    EXPECT_NEAR(a.hsv().s, std::min(1.0, 0.8 * 1.05), 1e-9);
    // The accent adds 0.35 to each channel: red would reach 1.17 and is cut to 1, while green
    // becomes about 0.48.
    EXPECT_NEAR(b.r, std::min(1.0, a.r + 0.35), 1e-9) << "no second hue: the first, lighter";
    EXPECT_NEAR(b.g, a.g + 0.35, 1e-9);

    // The hues are 0 and about 233 degrees, far enough apart for the second to be used as it is
    // instead of a lighter red.
    const auto [c, d] = RobotFace::colors({{0.9, 0.1, 0.1}, {0.1, 0.2, 0.9}});
    EXPECT_GT(d.b, d.r) << "a second vivid hue becomes the accent";
    EXPECT_GT(c.r, c.b);
}

gfx::PixelRGBA8 facePixel(const std::function<void(gfx::BitmapContext&)>& draw, int x, int y) {
    gfx::ImageRef image = RobotFace::image(draw);
    // The image is drawn again, at its own size, into a buffer with a known pixel format and a top
    // left origin. So x and y are the face's own coordinates, and alpha can be read as opacity
    // times 255.
    auto g = gfx::BitmapContext::makePixels(RobotFace::W, RobotFace::H, 1,
                                            gfx::PixelFormat::RGBA8Premultiplied,
                                            gfx::Origin::TopLeft);
    g->drawImage(*image, {{0, 0}, {RobotFace::W, RobotFace::H}});
    return g->pixel(x, y);
}

TEST(RobotFaceDrawing, TheSleepingZClimbsAndFadesInItsLastPhase) {
    const RGB a = RobotFace::mint, b = RobotFace::lemon;
    // The drawing that is returned copies the phase and the colours, because it runs after this
    // lambda has ended and its `phase` is gone.
    const auto sleep = [&](int phase) {
        return [=](gfx::BitmapContext& g) { RobotFace::drawSleep(g, phase, a, b); };
    };
    // Phase 0: the Z's top-left pixel at (26, 9); phase 5: 5 higher and 2 to the right.
    EXPECT_NEAR(facePixel(sleep(0), 26, 9).a, 0.9 * 255, 1.5);
    // From (26, 9) the Z has moved to (28, 4) and its opacity has halved from 0.9 to 0.45, about
    // 115 of 255. The tolerance of 1.5 allows for rounding to whole steps.
    EXPECT_NEAR(facePixel(sleep(5), 28, 4).a, 0.45 * 255, 1.5);
    EXPECT_EQ(facePixel(sleep(5), 26, 9).a, 0) << "nothing left where it started";
    EXPECT_NEAR(facePixel(sleep(3), 9, 9).a, 0.5 * 255, 1.5) << "the closed eyes";
}

TEST(RobotFaceDrawing, EyesBlinkToALineAndTheBatteryFillsCellByCell) {
    const RGB a = RobotFace::mint, b = RobotFace::lemon;
    const auto eyes = [&](bool blink) {
        return [=](gfx::BitmapContext& g) { RobotFace::drawEyes(g, 0, 0, blink, a, b); };
    };
    EXPECT_EQ(facePixel(eyes(false), 11, 5).a, 255) << "an open eye's top row";
    // The background itself is faintly opaque, so a pixel without an eye is checked as below 40
    // and not as 0. Row 5 loses the eye while row 8, where the lid closes, keeps it at full
    // strength.
    EXPECT_LT(facePixel(eyes(true), 11, 5).a, 40) << "shut: only the background";
    EXPECT_EQ(facePixel(eyes(true), 11, 8).a, 255) << "the blink's line";
    const auto charge = [&](int phase) {
        return [=](gfx::BitmapContext& g) { RobotFace::drawCharge(g, phase, a, b); };
    };
    // The phase is the number of filled cells. The pixel (20, 8) lies in the fourth cell, so it is
    // background at 3 and filled at 4.
    EXPECT_LT(facePixel(charge(3), 20, 8).a, 40) << "three cells: the fourth is empty";
    const auto fourth = facePixel(charge(4), 20, 8);
    EXPECT_EQ(fourth.a, 255);
    EXPECT_GT(fourth.r, fourth.b) << "the fourth cell in the accent (lemon)";
}

TEST(RobotEQ, TheLatticeHashMatchesHandWorkedValues) {
    struct Case {
        const char* what;
        double x, y, expected;
    };
    // Worked through the 32-bit steps by hand (h = X·0x8DA6B343 + Y·0xD8163841 + 0x9E3779B9, …).
    const Case cases[] = {
        {"the origin", 0, 0, 0.0077651143074035645},
        {"one step right", 1, 0, 0.9643998742103577},
        {"a negative y wraps modulo 2^32", 3, -2, 0.5415619611740112},
        {"fractions are cut towards zero", 3.9, -2.7, 0.5415619611740112},
        {"another cell", 7, 5, 0.5019469261169434},
        {"a non-finite x counts as 0", std::nan(""), 0, 0.0077651143074035645},
        {"an x beyond 64 bits counts as 0", 1e30, 0, 0.0077651143074035645},
    };
    // Cutting towards zero takes (3.9, -2.7) to (3, -2), so it must hash like the row above it;
    // rounding down would give -3 and another value. The two bad values of x must hash like the
    // origin.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RobotEQ::hcell(c.x, c.y), c.expected) << c.what;
    EXPECT_DOUBLE_EQ(RobotEQ::vnoise(7, 5), RobotEQ::hcell(7, 5)) << "on a lattice point";
    // Half way between two lattice points both weigh the same: (0.00777 + 0.96440) / 2, about
    // 0.486.
    const double between = RobotEQ::vnoise(0.5, 0);
    EXPECT_DOUBLE_EQ(between, (RobotEQ::hcell(0, 0) + RobotEQ::hcell(1, 0)) / 2);
}

TEST(RobotEQ, TheFirstBeatOfFourKicksHardestAndTheThirdNearlyAsHard) {
    // At 112 beats a minute one beat lasts about 0.536 s, so the 40 ms used below are about 0.075
    // of a beat.
    const double per = 60.0 / 112;
    // Just after each beat's attack (ph = 40 ms), at the left bar, with the same noise seed.
    const auto at = [&](double beat) {
        // Everything but the beat is fixed, so a difference between two results comes from the
        // beat's place in its group of four.
        return RobotEQ::level(0.0625, 3, beat + 0.04 / per, per, 1, 17);
    };
    EXPECT_GT(at(0), at(1));
    EXPECT_GT(at(2), at(3));
    // The level must be exactly 0 here, with no noise left over from the seed.
    EXPECT_EQ(RobotEQ::level(0.5, 3, 0.2, per, 0, 17), 0) << "no energy, no level";
    // These are the centre of the first of eight bars (1/16), the middle, and the centre of the
    // last (15/16). An energy of 5 just after a beat pushes the level far up, so the upper limit
    // is what holds it.
    for (double x : {0.0625, 0.5, 0.9375})
        EXPECT_LE(RobotEQ::level(x, 1, 4.01, per, 5, 3), 1) << "clamped to 1";
}

TEST_F(RobotFaceTest, TheTempoIsHeldBetween60And140AndBarsNeverEmpty) {
    // 200 is held to 140 and 50 to 60 before the division, so the periods lie between about 0.43 s
    // and 1 s. 120 is inside the range and passes unchanged.
    EXPECT_DOUBLE_EQ(RobotEQ::period(200), 60.0 / 140);
    EXPECT_DOUBLE_EQ(RobotEQ::period(50), 1.0);
    EXPECT_DOUBLE_EQ(RobotEQ::period(120), 0.5);

    auto brain = robot();
    brain->env.music = true;
    brain->env.audible = true;
    brain->env.beat = {0.0005, 120, 4};  // playing, but silent
    show(*brain, "idle", 0);
    // Three seconds at 30 frames a second, since the energy moves over time and one render would
    // not show where it settles.
    for (int i = 0; i <= 90; ++i) brain->robotFace->render(i / 30.0);
    EXPECT_EQ(brain->robotFace->energy(), 0);
    // The two lists have eight entries each. With an energy of 0 they still hold 1 throughout, so
    // a silent track shows a flat line instead of an empty screen.
    EXPECT_TRUE(brain->robotFace->key().starts_with("eq1,1,1,1,1,1,1,1|1,1,1,1,1,1,1,1|"))
        << brain->robotFace->key();
}

TEST_F(RobotFaceTest, DancingWithoutMusicRaisesTheEnergyToAGoodPulse) {
    auto brain = robot();
    show(*brain, "dance", 0);
    // Seven renders, 0 to 0.2 s. The clip alone turns the bars on here, as the environment has no
    // music, and that is enough to bring the energy close to 0.85.
    for (int i = 0; i <= 6; ++i) brain->robotFace->render(i / 30.0);
    EXPECT_NEAR(brain->robotFace->energy(), 0.85, 0.01) << "a fast rise";
    show(*brain, "idle", 0);
    // The times go on from the loop before, because `render` takes a point in time and not a step.
    // The idle clip shows eyes, so the energy keeps its value instead of falling.
    for (int i = 7; i <= 12; ++i) brain->robotFace->render(i / 30.0);
    EXPECT_NEAR(brain->robotFace->energy(), 0.85, 1e-9) << "it changes only while the bars show";
}

// --- the alien's beam ---

std::string alienClips() {
    // A beam entry holds x, the beam's top y and its strength, with null for a frame without a
    // beam. An icon entry is x and y. In the first clip the icon spans frames 1 to 3; `lonely` has
    // a span of a single frame, and `hover` has no icon.
    return R"("ufo_beam": {"n": 5, "fps": 10, "loop": false, "beam": [[40, 20, 0.5], [40, 90, 1.0], null,
                  [40, 20, 1.0], [40, 20, 1.0]],
                  "icon": [null, [40, 30], [40, 30], [40, 30], null]},
        "hover": {"n": 2, "fps": 10, "loop": false, "beam": [[40, 20, 0.5], [40, 20, 0.5]]},
        "lonely": {"n": 3, "fps": 10, "loop": false, "beam": [[40, 20, 0.5], [40, 20, 0.5], [40, 20, 0.5]],
                   "icon": [null, [40, 30], null]})";
}

class AlienBeamTest : public BrainTest {
  protected:
    std::unique_ptr<PetBrain> alien() {
        return make(PetKind::alien, atlas(alienClips()), bar({{0, 1000}}));
    }
    // Renders the body then the beam at `frame` of `clip`; the body's lift in sprite pixels.
    static double frame(PetBrain& brain, const std::string& clip, int n) {
        // This helper returns a value, which gtest's ASSERT macros don't allow, so a clip that
        // can't be played is reported and the function goes on.
        EXPECT_TRUE(brain.body->play(clip));
        brain.body->advance(n / 10.0 + 0.01);
        brain.body->render(0, [](double v) { return v; });
        // Read between the two renders: the body sets the layer's place and the beam then moves
        // it. Taken in another order, the difference would not be the lift alone.
        const double before = brain.body->layer->position().y;
        brain.alienBeam->render(2);
        // Divided by the scale, so the tests can compare in sprite pixels whatever size the pet
        // has.
        return (brain.body->layer->position().y - before) / brain.body->s;
    }
};

TEST_F(AlienBeamTest, TheBeamLiftsTheSaucerOnlyInUfoBeam) {
    auto brain = alien();
    // The lift is 5 · min(1, 1.4 · strength): 0.5 gives 0.7 and so 3.5 pixels, while 1.0 gives
    // 1.4, which is cut to 1 and lifts the full 5.
    EXPECT_NEAR(frame(*brain, "ufo_beam", 0), 3.5, 1e-9) << "strength 0.5 lifts 5 × 0.7";
    EXPECT_NEAR(frame(*brain, "ufo_beam", 1), 5, 1e-9) << "any strength from 1/1.4 lifts 5";
    EXPECT_NEAR(frame(*brain, "ufo_beam", 2), 0, 1e-9) << "a frame without beam: no lift";
    EXPECT_TRUE(brain->alienBeam->beamLayer()->isHidden());
    // The strength is the same 0.5 as in the first frame above, so the clip is what makes the
    // difference. The beam is visible again after the frame that hid it.
    EXPECT_NEAR(frame(*brain, "hover", 0), 0, 1e-9) << "another clip beams without lifting";
    EXPECT_FALSE(brain->alienBeam->beamLayer()->isHidden());
}

TEST_F(AlienBeamTest, ABeamTopBelowTheGroundIsOnePixelTall) {
    auto brain = alien();
    frame(*brain, "ufo_beam", 1);  // top at y 90, below the ground line (anchor y 60 + 5)
    // From the top to the ground would be 65 − 90 = −25 pixels. A layer can't have a useful
    // negative height, so one sprite pixel is the least; the width stays at 44.
    EXPECT_NEAR(brain->alienBeam->beamLayer()->bounds().size.height, brain->body->s, 1e-9);
    EXPECT_NEAR(brain->alienBeam->beamLayer()->bounds().size.width, 44 * brain->body->s, 1e-9);
}

TEST_F(AlienBeamTest, TheIconRisesFadesAndComesBack) {
    auto brain = alien();
    frame(*brain, "ufo_beam", 1);
    const auto& icon = brain->alienBeam->iconLayer();
    EXPECT_EQ(icon->opacity(), 1) << "at the start of its span, on the ground";
    frame(*brain, "ufo_beam", 2);
    // Frame 2 is half way through the span of frames 1 to 3. The opacity falls from 1 at the start
    // to 0 here, and the layer stays in place with an opacity of 0 instead of being hidden.
    EXPECT_EQ(icon->opacity(), 0) << "in the middle of the span it is gone";
    frame(*brain, "ufo_beam", 4);
    EXPECT_TRUE(icon->isHidden()) << "a frame without icon data";

    // First and last frame of the span are the same, so there is no length to divide by; the icon
    // takes the values of the start.
    frame(*brain, "lonely", 1);
    EXPECT_EQ(icon->opacity(), 1) << "a one-frame span: S = 0, opaque";
    const auto t = icon->transform();
    // The icon is first mirrored with the pet's direction and then tilted. The tilt swings with
    // time, and this value belongs to the time 2 that `frame` passes to the beam.
    const auto expected = layers::Transform3D::scale(brain->body->dir(), 1)
                              .concat(layers::Transform3D::rotationZ(std::sin(10) * 0.2));
    EXPECT_EQ(t, expected) << "full size";
}

TEST_F(AlienBeamTest, ANewPaletteRecoloursTheCone) {
    auto brain = alien();
    frame(*brain, "hover", 0);
    const std::string first = brain->alienBeam->colorKey();
    // The clip and the frame stay the same, so a changed key can come from the palette alone. It
    // shows that the cone is not kept from the render before.
    brain->env.palette = {{0.9, 0.1, 0.1}};
    frame(*brain, "hover", 0);
    EXPECT_NE(brain->alienBeam->colorKey(), first);
}

// --- the sheet ---

TEST(RobotFaceSheet, EveryFaceAndTheBeamToLookAt) {
    const RGB a = RobotFace::mint, b = RobotFace::lemon;
    // These three may refer to `a` and `b`, which live until the end of the test. The ones added
    // in loops copy instead, as their phase or name is gone after its pass.
    std::vector<std::function<void(gfx::BitmapContext&)>> faces{
        [&](gfx::BitmapContext& g) { RobotFace::drawEyes(g, 0, 0, false, a, b); },
        [&](gfx::BitmapContext& g) { RobotFace::drawEyes(g, 3, -2, false, a, b); },
        [&](gfx::BitmapContext& g) { RobotFace::drawEyes(g, 0, 0, true, a, b); },
    };
    for (int p = 0; p < 6; p += 2)
        faces.push_back([=](gfx::BitmapContext& g) { RobotFace::drawSleep(g, p, a, b); });
    for (int p = 0; p < 5; p += 2)
        faces.push_back([=](gfx::BitmapContext& g) { RobotFace::drawCharge(g, p, a, b); });
    for (const char* s : {"bang", "heart", "wide", "hot", "tired"})
        faces.push_back([=](gfx::BitmapContext& g) { RobotFace::drawSymbol(g, s, a, b); });
    // With this one there are 15 faces: three with eyes, three asleep, three charging, five
    // symbols and the equaliser. In rows of six they fill two rows and half of the third, which is
    // why the sheet is three rows high.
    faces.push_back([=](gfx::BitmapContext& g) {
        RobotFace::drawEqualizer(g, {3, 8, 14, 10, 6, 9, 4, 2}, {5, 12, 16, 12, 8, 9, 6, 4}, a, b);
    });
    constexpr double kZoom = 6;
    const double cell = RobotFace::W * kZoom + 12;
    // The 300 pixels to the right of the six columns hold the two cones and the icon; the last
    // ends at 200 + 96 = 296. A further picture needs a wider sheet.
    auto sheet = gfx::BitmapContext::make({cell * 6 + 300, (RobotFace::H * kZoom + 12) * 3}, 1,
                                          gfx::PixelFormat::RGBA8Premultiplied,
                                          gfx::Origin::TopLeft);
    sheet->paint(gfx::Color::rgba(0.06, 0.07, 0.1, 1));
    // Without smoothing each face pixel stays a sharp square of 6 by 6, so single pixels can be
    // judged by eye. The cones and the icon further down are drawn with smoothing.
    sheet->setInterpolation(gfx::Interpolation::None);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        gfx::ImageRef face = RobotFace::image(faces[i]);
        ASSERT_TRUE(face);
        const double x = 6 + static_cast<double>(i % 6) * cell;
        const double y = 6 + static_cast<double>(i / 6) * (RobotFace::H * kZoom + 12);
        sheet->drawImage(*face, {{x, y}, {RobotFace::W * kZoom, RobotFace::H * kZoom}});
    }
    sheet->setInterpolation(gfx::Interpolation::High);
    gfx::ImageRef cone = AlienBeam::cone(RobotFace::mint, RobotFace::lemon);
    gfx::ImageRef red = AlienBeam::cone(RGB{1, 0.3, 0.4}, RGB{1, 0.8, 0.3});
    ASSERT_TRUE(cone && red);
    sheet->drawImage(*cone, {{cell * 6 + 10, 10}, {80, 240}});
    sheet->drawImage(*red, {{cell * 6 + 100, 10}, {80, 240}});
    gfx::ImageRef icon = AlienBeam::iconImage();
    ASSERT_TRUE(icon);
    sheet->drawImage(*icon, {{cell * 6 + 200, 100}, {96, 96}});
    // The test itself checks that the pictures exist and the file is written; how they look is
    // left to whoever opens the sheet.
    EXPECT_TRUE(gfx::writePNG(*sheet->makeImage(), testing_support::shotsDir("pet") / "robot_faces.png").ok());
}

}  // namespace
}  // namespace tessaline::testing
