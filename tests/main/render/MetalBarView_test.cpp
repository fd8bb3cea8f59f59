// The live bar view on the simulated desktop: frames at the model's rate through the display
// link, presentation into the window's layer, skipped frames while two are in flight, render
// scale from GPU times, pausing, cross-fades and the failing initialiser.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "main/model/BarModel.h"
#include "main/render/MetalBarView.h"
#include "platform/desk/Application.h"
#include "platform/desk/Backend.h"
#include "platform/desk/Screen.h"
#include "platform/desk/Window.h"
#include "platform/desktop/Compositor.h"
#include "platform/desktop/Desktop.h"
#include "platform/gfx/ImageIO.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/layers/DisplayLink.h"
#include "platform/layers/Layer.h"
#include "tests/main/render/EngineFixture.h"

namespace tessaline::testing {
namespace {

class MetalBarViewTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        desktop_ = std::make_shared<desktop::Desktop>();
        desktop::Desktop::install(desktop_);
        writeSource(shaderSource());
        makeEngine();
        settle();
        ASSERT_TRUE(engine->hasLibrary());
        MetalBarView::skippedFrames = 0;
        MetalBarView::presented = 0;
    }
    void TearDown() override {
        others.clear();
        otherWindows.clear();
        // The process-wide switches go back to their defaults for the next case, even after a
        // failed assertion.
        MetalBarView::holdScale = false;
        MetalBarView::onBattery = false;
        MetalBarView::assumedGpuMilliseconds = -1;
        gpu::Device::setProcessorClockForTesting({});
        view.reset();
        window.reset();
        desk::installBackend(nullptr);
        desktop_.reset();
        desk::Application::shared().resetForTesting();
        EngineTest::TearDown();
    }

    // A view over the top strip of the first screen, in a window at the status level.
    MetalBarView& makeView(double width, double height, int fps) {
        const desk::Screen screen = desk::screens().front();
        const desk::Rect strip{0, screen.frame.maxY() - height, width, height};
        view = MetalBarView::make({0, 0, width, height}, fps, *engine);
        EXPECT_TRUE(view);
        window = std::make_unique<desk::Panel>(strip, desk::kStyleNonactivatingPanel);
        window->setLevel(desk::level::kStatus);
        window->setOpaque(false);
        window->setBackgroundColor(desk::Color::clear());
        window->setRootLayer(view->layer());
        window->orderFrontRegardless();
        view->moveToWindow(window.get(), screen.backingScaleFactor);
        return *view;
    }

    // Another bar, in a window of its own, as the overlay of another screen has; the fixture
    // keeps it until the end of the case.
    MetalBarView& makeOtherView(BarEngine& on, double width, double height, int fps) {
        const desk::Screen screen = desk::screens().front();
        const desk::Rect strip{0, screen.frame.maxY() - height, width, height};
        others.push_back(MetalBarView::make({0, 0, width, height}, fps, on));
        MetalBarView& v = *others.back();
        otherWindows.push_back(std::make_unique<desk::Panel>(strip, desk::kStyleNonactivatingPanel));
        desk::Panel& w = *otherWindows.back();
        w.setRootLayer(v.layer());
        w.orderFrontRegardless();
        v.moveToWindow(&w, screen.backingScaleFactor);
        return v;
    }

    // Runs the main queue until the frames queued through `on` are shown (a few seconds at
    // most: the render queue draws them on its own thread).
    void awaitFrames(const BarEngine& on) {
        for (int i = 0; i < 2000 && on.sharedFrames()->pending() > 0; ++i) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        settle();
    }

    // Ticks until every view shows a frame (its engine built the style meanwhile, on its own
    // thread); false when one still shows none after many.
    bool warmUp(std::initializer_list<MetalBarView*> views,
                std::initializer_list<const BarEngine*> engines) {
        for (int i = 0; i < 600; ++i) {
            advance(1.0 / 30);
            for (const BarEngine* e : engines) awaitFrames(*e);
            if (std::all_of(views.begin(), views.end(),
                            [](MetalBarView* v) { return v->layer()->contents() != nullptr; }))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static FrameParams visibleFrame(RenderStyle style, double width, double height) {
        FrameParams p = FrameParams::idle();
        p.opacity = 1;
        p.spec.style = style;
        p.spec.palette = {RGB::fromHex(0xe63946), RGB::fromHex(0x457b9d)};
        p.geometry = BarGeometry::make(width, height, 0.3 * width, 0.7 * width, std::nullopt);
        return p;
    }

    std::shared_ptr<desktop::Desktop> desktop_;
    std::unique_ptr<desk::Panel> window;
    std::unique_ptr<MetalBarView> view;
    std::vector<std::unique_ptr<MetalBarView>> others;
    std::vector<std::unique_ptr<desk::Panel>> otherWindows;
};

TEST_F(MetalBarViewTest, DrawsAtTheModelsFrameRateIntoTheWindow) {
    BarModel model;
    const double fps = model.frameRate();
    ASSERT_GT(fps, 0);
    MetalBarView& v = makeView(200, 24, static_cast<int>(fps));
    v.setParams([&] {
        FrameParams p = model.frameParams(BarGeometry::make(200, 24, 60, 140, std::nullopt), {});
        p.opacity = 1;
        return p;
    });
    ASSERT_NE(v.link(), nullptr);
    EXPECT_DOUBLE_EQ(v.link()->preferredFrameRateRange().preferred, fps);
    // The first ticks compile the style; then frames flow.
    advance(0.5);
    settle();
    const int before = MetalBarView::presented;
    advance(5);
    const int frames = MetalBarView::presented - before;
    EXPECT_NEAR(frames, 5 * fps, 2) << "fps " << fps;
    EXPECT_EQ(MetalBarView::skippedFrames, 0);

    auto shown = v.layer()->contents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), v.drawSize().width);
    EXPECT_EQ(shown->pixel(shown->width() / 2, shown->height() / 2).a, 255);
    // The desktop shows the frame over the menu bar.
    desktop::Compositor compositor(*desktop_);
    auto screen = compositor.renderScreen(0, base::mediaTime(), 1);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(gfx::writePNG(*screen, testing_support::shotsDir("render") / "bar-view.png"));
}

// A steady bar reads each frame back into one of a few buffers the layer has let go of: a
// hundred frames allocate no more than the first few did, and the layer never shows a buffer
// that a frame still in flight is being read into.
TEST_F(MetalBarViewTest, ASteadyBarReusesItsFrameBuffers) {
    MetalBarView& v = makeView(200, 24, 60);
    v.setParams([] { return visibleFrame(RenderStyle::aurora, 200, 24); });
    advance(0.5);
    settle();
    ASSERT_GT(MetalBarView::presented, 2);
    const std::size_t warm = v.frameAllocations();
    EXPECT_GE(warm, 1u);
    EXPECT_LE(warm, 3u);
    std::set<const std::uint8_t*> buffers;
    std::set<const gfx::Image*> images;
    const int before = MetalBarView::presented;
    for (int i = 0; i < 100; ++i) {
        advance(1.0 / 60);
        settle();
        const gfx::ImageRef shown = v.layer()->contents();
        ASSERT_TRUE(shown);
        buffers.insert(shown->data());
        images.insert(shown.get());
        EXPECT_EQ(shown->pixel(100, 12).a, 255) << "frame " << i;
    }
    ASSERT_GT(MetalBarView::presented - before, 50);
    EXPECT_EQ(v.frameAllocations(), warm);
    EXPECT_LE(buffers.size(), 3u);
    // Each frame is still an image of its own (caches keyed by image see a new one).
    EXPECT_GT(images.size(), 1u);
}

// The render scale rises in steps from the base, each step a larger frame: once it has settled
// the frames reuse buffers of the new size, whatever spares the smaller frames left behind.
TEST_F(MetalBarViewTest, ABarReusesItsFrameBuffersAgainOnceItsRenderScaleRose) {
    MetalBarView::assumedGpuMilliseconds = 0.2;
    MetalBarView& v = makeView(160, 24, 30);
    v.setParams([] { return visibleFrame(RenderStyle::aurora, 160, 24); });
    v.setRenderScale(1);
    advance(0.3);
    settle();
    ASSERT_EQ(v.drawSize().width, 160);
    for (int i = 0; i < 40 && v.dynScale() < 2; ++i) {
        advance(0.5);
        settle();
    }
    ASSERT_DOUBLE_EQ(v.dynScale(), 2);
    advance(0.5);
    settle();
    const std::size_t settled = v.frameAllocations();
    // A frame somebody still holds (a compositor's snapshot) keeps its bytes while the bar
    // draws on into the buffers the others gave back.
    const gfx::ImageRef held = v.layer()->contents();
    ASSERT_TRUE(held);
    const std::vector<std::uint8_t> heldBytes(held->data(), held->data() + held->byteCount());
    const int before = MetalBarView::presented;
    advance(3);
    settle();
    ASSERT_GT(MetalBarView::presented - before, 60);
    // At most one buffer more: the one the held frame keeps out of the round.
    EXPECT_LE(v.frameAllocations(), settled + 1) << "frames at the risen scale allocate anew";
    EXPECT_TRUE(std::equal(heldBytes.begin(), heldBytes.end(), held->data()))
        << "a held frame was drawn over";
    const gfx::ImageRef shown = v.layer()->contents();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 320);
    EXPECT_EQ(shown->pixel(160, 24).a, 255);
}

TEST_F(MetalBarViewTest, AThirdFrameWhileTwoAreInFlightIsSkipped) {
    MetalBarView& v = makeView(120, 24, 30);
    v.setBasePaused(true);
    settle();
    v.setParams([] { return visibleFrame(RenderStyle::aurora, 120, 24); });
    v.drawFrame();  // asks for the pipeline of what it draws, which is not compiled yet
    settle();
    const int presentedBefore = MetalBarView::presented;
    v.drawFrame();
    v.drawFrame();
    EXPECT_EQ(MetalBarView::skippedFrames, 0);
    v.setParams([] { return visibleFrame(RenderStyle::city, 120, 24); });
    v.drawFrame();  // not compiled yet: ends before taking a slot, drawn once compiled
    settle();
    const int presentedAfterTwo = MetalBarView::presented;
    EXPECT_EQ(presentedAfterTwo - presentedBefore, 3);
    v.drawFrame();
    v.drawFrame();
    v.drawFrame();
    EXPECT_EQ(MetalBarView::skippedFrames, 1);
    // The skipped frame was not drawn: the last frame drawn is still a city frame, and the
    // two in flight are presented once the queue runs.
    ASSERT_TRUE(v.crossFade().lastDrawn());
    EXPECT_EQ(v.crossFade().lastDrawn()->spec.style, RenderStyle::city);
    EXPECT_EQ(v.crossFade().lastDrawn()->spec.palette,
              visibleFrame(RenderStyle::city, 120, 24).spec.palette);
    settle();
    EXPECT_EQ(MetalBarView::presented - presentedAfterTwo, 2);
}

// Parameters that change between two reads (a setting changed mid-frame) must not give a frame
// whose colours come from one set and whose cross-fade bookkeeping from another.
TEST_F(MetalBarViewTest, OneFrameReadsItsParametersOnce) {
    MetalBarView& v = makeView(120, 24, 30);
    engine->pipeline(RenderStyle(RenderStyle::aurora).index());
    settle();
    const std::vector<RGB> first = {RGB::fromHex(0xe63946), RGB::fromHex(0x457b9d)};
    const std::vector<RGB> second = {RGB::fromHex(0x2a9d8f), RGB::fromHex(0xe9c46a)};
    int reads = 0;
    v.setParams([&] {
        FrameParams p = visibleFrame(RenderStyle::aurora, 120, 24);
        p.spec.palette = reads++ % 2 == 0 ? first : second;
        return p;
    });
    v.drawFrame();
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(v.crossFade().lastDrawn());
    const std::vector<RGB>& drawn = v.crossFade().lastDrawn()->spec.palette;
    ASSERT_EQ(v.frameState().shownColors().size(), 6u);
    // The first frame shows its palette at once: the colours and the frame recorded as drawn
    // are the same parameter set.
    EXPECT_EQ(v.frameState().shownColors()[0], drawn[0]);
    EXPECT_EQ(v.frameState().shownColors()[1], drawn[1]);
    settle();
}

TEST_F(MetalBarViewTest, RenderScaleRisesFromTheBaseWhileTheGpuHasRoom) {
    // Cheap frames, whatever else the machine is doing.
    MetalBarView::assumedGpuMilliseconds = 0.2;
    MetalBarView& v = makeView(160, 24, 30);
    v.setParams([] { return visibleFrame(RenderStyle::liquid, 160, 24); });
    v.setRenderScale(1);
    advance(0.3);
    settle();
    ASSERT_GT(MetalBarView::presented, 0);
    EXPECT_DOUBLE_EQ(v.dynScale(), 1);
    EXPECT_EQ(v.drawSize().width, 160);
    advance(5);
    EXPECT_GT(v.dynScale(), 1) << "cheap frames move the scale towards the native 2";
    EXPECT_GT(v.drawSize().width, 160);
    EXPECT_GE(logCount("render scale style 0: 1.00 -> 1.25 (gpu "), 1);
    MetalBarView::holdScale = true;
    advance(2);
    EXPECT_DOUBLE_EQ(v.dynScale(), 1) << "held at the base while the panel is open";
}

// On a software device a frame costs what the processors spent on it, however long a busy
// machine made it wait: the processor clock alone moves the scale here, up while frames are
// cheap, back to the base once they are dear (the bar's real wall time stays tiny throughout).
TEST_F(MetalBarViewTest, RenderScaleOnASoftwareDeviceFollowsProcessorTime) {
    ASSERT_TRUE(engine->device()->isSoftware());
    double processor = 0, step = 0.0001;
    // Read at a buffer's first encode and at the end of its commit: each frame costs one step.
    gpu::Device::setProcessorClockForTesting([&] { return processor += step; });
    MetalBarView& v = makeView(160, 24, 10);
    v.setParams([] { return visibleFrame(RenderStyle::liquid, 160, 24); });
    v.setRenderScale(1);
    advance(0.3);
    advance(5);
    const double raised = v.dynScale();
    step = 0.005;
    advance(10);
    gpu::Device::setProcessorClockForTesting({});
    EXPECT_GT(raised, 1) << "frames of 0.1 ms leave room to draw finer";
    EXPECT_DOUBLE_EQ(v.dynScale(), 1) << "frames of 5 ms fall back to the base scale";
    EXPECT_GE(logCount("render scale style 0: 1.25 -> 1.00 (gpu 5.00 ms/frame)"), 1);
}

TEST_F(MetalBarViewTest, APausedViewDrawsOneFrameOnRefresh) {
    MetalBarView& v = makeView(120, 24, 30);
    v.setParams([] { return visibleFrame(RenderStyle::waves, 120, 24); });
    engine->pipeline(RenderStyle(RenderStyle::waves).index());
    settle();
    v.setBasePaused(true);
    settle();
    EXPECT_TRUE(v.linkPaused());
    EXPECT_FALSE(v.isRunning());
    const int before = MetalBarView::presented;
    v.refresh();
    settle();
    EXPECT_EQ(MetalBarView::presented - before, 1);
    advance(2);
    EXPECT_EQ(MetalBarView::presented - before, 1);
    // A ripple wakes the link for 1.3 s, then it pauses again.
    v.addRipple(40);
    EXPECT_TRUE(v.isRunning());
    advance(1.5);
    EXPECT_FALSE(v.isRunning());
    EXPECT_GT(MetalBarView::presented - before, 20);
}

// The islands leave the pixels outside them as the frame texture held them, which is clear
// while the islands stay put: once they shrink, what they covered before is clear again in
// both frame textures, and what they still cover is drawn.
TEST_F(MetalBarViewTest, PixelsTheIslandsNoLongerCoverAreClear) {
    // Menus ending at 350 pt and status items from 400 pt give islands over 5…350 and
    // 398…595 pt; menus ending at 60 and status items from 560 give 5…110 and 558…595.
    MetalBarView& v = makeView(600, 24, 30);
    v.setBasePaused(true);
    double leftEnd = 350, rightStart = 400;
    v.setParams([&] {
        FrameParams p = visibleFrame(RenderStyle::liquid, 600, 24);
        p.shape = BarShape::islands;
        p.reduceMotion = true;
        p.geometry = BarGeometry::make(600, 24, leftEnd, rightStart, std::nullopt);
        return p;
    });
    engine->pipeline(RenderStyle(RenderStyle::liquid).index());
    settle();
    // Alpha at x (points) halfway down the latest frame shown; -1 with none shown.
    const auto alphaAt = [&](double x) -> int {
        auto shown = v.layer()->contents();
        if (!shown) return -1;
        return shown->pixel(static_cast<int>(x / 600 * shown->width()), shown->height() / 2).a;
    };
    struct Case {
        const char* what;
        double leftEnd, rightStart;
        int alphaAt300, alphaAt50;
    };
    const Case cases[] = {
        {"wide islands cover 300 pt", 350, 400, 255, 255},
        {"narrow ones leave it clear", 60, 560, 0, 255},
        {"wide ones again cover it", 350, 400, 255, 255},
    };
    for (const Case& c : cases) {
        leftEnd = c.leftEnd;
        rightStart = c.rightStart;
        // Both frame textures, twice over.
        for (int frame = 0; frame < 4; ++frame) {
            v.drawFrame();
            settle();
            EXPECT_EQ(alphaAt(300), c.alphaAt300) << c.what << ", frame " << frame;
            EXPECT_EQ(alphaAt(50), c.alphaAt50) << c.what << ", frame " << frame;
        }
    }
}

TEST_F(MetalBarViewTest, AStyleChangeCrossFadesWithTheOldLookDrawnLive) {
    MetalBarView& v = makeView(120, 24, 30);
    RenderStyle style = RenderStyle::liquid;
    v.setParams([&] { return visibleFrame(style, 120, 24); });
    for (RenderStyle s : {RenderStyle::liquid, RenderStyle::starfield}) engine->pipeline(s.index());
    settle();
    advance(0.2);
    style = RenderStyle::starfield;
    advance(0.5);
    ASSERT_TRUE(v.crossFade().running());
    ASSERT_TRUE(v.lastFadeFactor());
    EXPECT_GT(*v.lastFadeFactor(), 0.2);
    EXPECT_LT(*v.lastFadeFactor(), 0.9);
    advance(0.6);
    EXPECT_FALSE(v.crossFade().running());
    EXPECT_FALSE(v.lastFadeFactor());
}

// A compiler that holds the builds of one style on the render queue until the test lets them
// go, with the device in use as a real compilation has it (so that any drawing the main thread
// tried meanwhile would wait for it), and tells whether it ever ran on the main thread.
struct HeldStyleCompiler {
    std::mutex lock;
    std::condition_variable changed;
    int heldStyle = -1;
    bool released = false;
    int waiting = 0;
    bool timedOut = false;
    bool ranOnMain = false;

    static BarEngine::Compiler compiler(std::shared_ptr<HeldStyleCompiler> self) {
        return [self](const gpu::Library& library, int style, int layers) {
            std::unique_lock guard(self->lock);
            self->ranOnMain = self->ranOnMain || base::RunLoop::main().isMainThread();
            guard.unlock();
            if (style == self->heldStyle) {
                gpu::Device::systemDefault()->withContext([&] {
                    std::unique_lock held(self->lock);
                    ++self->waiting;
                    // Bounded, so that a main loop waiting for the build fails the test
                    // instead of hanging it.
                    if (!self->changed.wait_for(held, std::chrono::seconds(60),
                                                [&] { return self->released; }))
                        self->timedOut = true;
                    --self->waiting;
                });
            }
            return library.makePipeline("bar_vertex", "bar_fragment", style, layers);
        };
    }
    int waitingNow() {
        std::lock_guard guard(lock);
        return waiting;
    }
    void release() {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
};

// Serial queues on their own threads for one test, back to inline work after it.
struct QueuesOnTheirThreads {
    QueuesOnTheirThreads() { base::DispatchQueue::setInlineForTesting(false); }
    ~QueuesOnTheirThreads() { base::DispatchQueue::setInlineForTesting(true); }
    QueuesOnTheirThreads(const QueuesOnTheirThreads&) = delete;
    QueuesOnTheirThreads& operator=(const QueuesOnTheirThreads&) = delete;
};

// A style change never makes the main loop wait for the new style's build: while a slow
// compiler holds the device on the render queue, the display link keeps turning the main loop
// at its 30 frames a second of manual time and the bar keeps its last frame; once the build is
// let go, the bar shows the new style. No turn uses the device at all, so none can wait for a
// build or for the code a software device builds at a program's first drawing.
TEST_F(MetalBarViewTest, AStyleChangeLeavesTheBuildToTheRenderQueue) {
    auto slow = std::make_shared<HeldStyleCompiler>();
    slow->heldStyle = RenderStyle(RenderStyle::city).index();
    engine.reset();
    makeEngine(true, HeldStyleCompiler::compiler(slow));
    settle();
    ASSERT_TRUE(engine->hasLibrary());
    QueuesOnTheirThreads threads;
    // One frame period of manual time a turn, with a moment of real time for the render
    // queue's thread to post its results; false when `done` does not hold within `turns`.
    const auto turnUntil = [&](const std::function<bool()>& done, int turns) {
        for (int i = 0; i < turns && !done(); ++i) {
            advance(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    constexpr int kTurns = 15000;
    MetalBarView& v = makeView(120, 24, 30);
    RenderStyle style = RenderStyle::aurora;
    v.setParams([&] { return visibleFrame(style, 120, 24); });
    ASSERT_TRUE(turnUntil([] { return MetalBarView::presented >= 2; }, kTurns));

    // From here on the main thread has no business with the device.
    const long mainUses = engine->device()->mainThreadUses();
    style = RenderStyle::city;
    ASSERT_TRUE(turnUntil([&] { return slow->waitingNow() > 0; }, kTurns))
        << "the city's build never started";
    turnUntil([] { return false; }, 3);
    const gfx::ImageRef lastAurora = v.layer()->contents();
    const double ticksFrom = v.lastDrawCall();
    turnUntil([] { return false; }, 60);
    EXPECT_EQ(slow->waitingNow(), 1) << "the build is still held";
    EXPECT_NEAR(v.lastDrawCall() - ticksFrom, 2, 0.1)
        << "the display link ticked on through two seconds of turns";
    EXPECT_EQ(v.layer()->contents(), lastAurora) << "the bar keeps its last frame meanwhile";
    ASSERT_TRUE(v.crossFade().lastDrawn());
    EXPECT_EQ(v.crossFade().lastDrawn()->spec.style, RenderStyle::aurora);

    slow->release();
    int presentedThen = -1;
    EXPECT_TRUE(turnUntil(
        [&] {
            const auto& drawn = v.crossFade().lastDrawn();
            if (presentedThen < 0 && drawn && drawn->spec.style == RenderStyle::city)
                presentedThen = MetalBarView::presented;
            return presentedThen >= 0 && MetalBarView::presented > presentedThen;
        },
        kTurns))
        << "a city frame was presented once its build was let go";
    EXPECT_NE(v.layer()->contents(), lastAurora);
    EXPECT_EQ(engine->device()->mainThreadUses(), mainUses)
        << "the main thread neither built nor drew: the first city frames, which a software "
           "device builds the program's code for, were drawn on the render queue";
    EXPECT_FALSE(slow->ranOnMain) << "every build ran on the render queue";
    EXPECT_FALSE(slow->timedOut);
}

// Screens of one size showing one look: each tick draws one frame, which every screen shows,
// pixel for pixel what a bar drawing alone (through an engine of its own) shows at that moment.
// Where the screens lie and a cursor on neither of them change nothing.
TEST_F(MetalBarViewTest, ScreensOfOneSizeShowingOneLookShareEachFrame) {
    const auto onScreen = [](double x) {
        return [x] {
            FrameParams p = visibleFrame(RenderStyle::aurora, 200, 24);
            p.screenFrame = gfx::Rect{x, 876, 200, 24};
            return p;
        };
    };
    const auto farAway = [] { return std::optional<gfx::Point>(gfx::Point{-500, 0}); };
    BarEngine alone(BarEngine::Setup{.device = engine->device()->shared_from_this(),
                                     .sourceURL = source});
    MetalBarView& first = makeView(200, 24, 30);
    MetalBarView& second = makeOtherView(*engine, 200, 24, 30);
    MetalBarView& single = makeOtherView(alone, 200, 24, 30);
    first.setParams(onScreen(0));
    second.setParams(onScreen(1512));
    single.setParams(onScreen(0));
    for (MetalBarView* v : {&first, &second, &single}) v->setCursorSource(farAway);
    // Each engine drawing at the size it starts with, however busy the machine.
    MetalBarView::holdScale = true;
    ASSERT_TRUE(warmUp({&first, &second, &single}, {engine.get(), &alone}));

    const SharedBarFrames& frames = *engine->sharedFrames();
    const std::size_t drawn = frames.drawn(), joined = frames.joined();
    for (int tick = 0; tick < 30; ++tick) {
        advance(1.0 / 30);
        awaitFrames(*engine);
        awaitFrames(alone);
        const gfx::ImageRef a = first.layer()->contents(), b = second.layer()->contents();
        const gfx::ImageRef c = single.layer()->contents();
        ASSERT_TRUE(a && b && c) << "tick " << tick;
        EXPECT_EQ(a.get(), b.get()) << "both screens show the one frame drawn, tick " << tick;
        ASSERT_EQ(a->width(), c->width());
        EXPECT_EQ(0, std::memcmp(a->data(), c->data(), a->bytesPerRow() * a->height()))
            << "the shared frame is the one a bar alone draws, tick " << tick;
    }
    EXPECT_EQ(frames.drawn() - drawn, 30u) << "one frame drawn per tick for two screens";
    EXPECT_EQ(frames.joined() - joined, 30u) << "the other screen showed it each tick";
    EXPECT_EQ(alone.sharedFrames()->joined(), 0u);
}

// Paused bars asked for a frame at different moments of one display refresh (as a real clock
// has them, one after the other in a turn) draw the same moment, and so stay in step and share
// their frames once they run.
TEST_F(MetalBarViewTest, BarsAskedAtMomentsOfOneRefreshStayInStep) {
    MetalBarView& first = makeView(200, 24, 30);
    MetalBarView& second = makeOtherView(*engine, 200, 24, 30);
    for (MetalBarView* v : {&first, &second}) {
        v->setParams([] { return visibleFrame(RenderStyle::aurora, 200, 24); });
        v->setBasePaused(true);
    }
    MetalBarView::holdScale = true;
    engine->pipeline(RenderStyle(RenderStyle::aurora).index());
    for (int i = 0; i < 2000 && engine->isPending(RenderStyle(RenderStyle::aurora).index()); ++i) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    awaitFrames(*engine);
    // 4 ms and 9 ms into one refresh of a 60 Hz display.
    const double refresh = layers::DisplayLink::gridMoment(base::mediaTime(), 60) + 1.0 / 60;
    advance(refresh + 0.004 - base::mediaTime());
    first.drawFrame();
    advance(0.005);
    second.drawFrame();
    awaitFrames(*engine);
    EXPECT_EQ(first.frameState().animTime(), second.frameState().animTime());
    const SharedBarFrames& frames = *engine->sharedFrames();
    const std::size_t drawn = frames.drawn(), joined = frames.joined();
    for (MetalBarView* v : {&first, &second}) v->setBasePaused(false);
    for (int tick = 0; tick < 10; ++tick) {
        advance(1.0 / 30);
        awaitFrames(*engine);
        EXPECT_EQ(first.layer()->contents().get(), second.layer()->contents().get())
            << "tick " << tick;
    }
    EXPECT_EQ(frames.drawn() - drawn, 10u);
    EXPECT_EQ(frames.joined() - joined, 10u);
}

// A screen's bar paused on its own (its screen hidden) comes back in step with the bar that
// kept running, and the two share their frames again from its first frame back.
TEST_F(MetalBarViewTest, ABarBackFromAPauseOfItsOwnRunsInStepWithTheOthers) {
    MetalBarView& running = makeView(200, 24, 30);
    MetalBarView& hidden = makeOtherView(*engine, 200, 24, 30);
    for (MetalBarView* v : {&running, &hidden})
        v->setParams([] { return visibleFrame(RenderStyle::aurora, 200, 24); });
    MetalBarView::holdScale = true;
    ASSERT_TRUE(warmUp({&running, &hidden}, {engine.get()}));
    hidden.setBasePaused(true);
    for (int tick = 0; tick < 60; ++tick) {
        advance(1.0 / 30);
        awaitFrames(*engine);
    }
    ASSERT_GT(running.frameState().animTime() - hidden.frameState().animTime(), 1.5)
        << "the paused bar's clock stood still";
    const SharedBarFrames& frames = *engine->sharedFrames();
    const std::size_t drawn = frames.drawn(), joined = frames.joined();
    hidden.setBasePaused(false);
    for (int tick = 0; tick < 10; ++tick) {
        advance(1.0 / 30);
        awaitFrames(*engine);
        EXPECT_EQ(running.frameState().animTime(), hidden.frameState().animTime()) << tick;
        EXPECT_EQ(running.layer()->contents().get(), hidden.layer()->contents().get()) << tick;
    }
    EXPECT_EQ(frames.drawn() - drawn, 10u);
    EXPECT_EQ(frames.joined() - joined, 10u);
}

// At a slow rate each frame is a long step, yet no pause: bars in step keep easing their
// islands frame by frame, together.
TEST_F(MetalBarViewTest, BarsAtASlowRateEaseTheirIslandsTogether) {
    double leftEnd = 60;
    const auto params = [&] {
        FrameParams p = visibleFrame(RenderStyle::aurora, 600, 24);
        p.geometry = BarGeometry::make(600, 24, leftEnd, 560, std::nullopt);
        return p;
    };
    MetalBarView& first = makeView(600, 24, 5);
    MetalBarView& second = makeOtherView(*engine, 600, 24, 5);
    first.setParams(params);
    second.setParams(params);
    MetalBarView::holdScale = true;
    ASSERT_TRUE(warmUp({&first, &second}, {engine.get()}));
    const double before = (*first.frameState().islands().shown())[1];
    leftEnd = 300;
    for (int tick = 0; tick < 3; ++tick) {
        advance(1.0 / 5);
        awaitFrames(*engine);
        const auto& a = *first.frameState().islands().shown();
        const auto& b = *second.frameState().islands().shown();
        EXPECT_EQ(a, b) << "tick " << tick;
        EXPECT_GT(b[1], before) << "the left island grows on every screen, tick " << tick;
    }
}

// What makes one screen's picture its own keeps it drawn for that screen: another size, or a
// click's ripple (for as long as it lasts; then the screens share again).
TEST_F(MetalBarViewTest, ScreensWithPicturesOfTheirOwnDrawTheirOwnFrames) {
    MetalBarView& first = makeView(200, 24, 30);
    MetalBarView& wider = makeOtherView(*engine, 220, 24, 30);
    MetalBarView& same = makeOtherView(*engine, 200, 24, 30);
    // Bars that answer clicks with ripples.
    const auto reacting = [](double width) {
        return [width] {
            FrameParams p = visibleFrame(RenderStyle::aurora, width, 24);
            p.spec.effects = {Effect::react};
            return p;
        };
    };
    first.setParams(reacting(200));
    wider.setParams(reacting(220));
    same.setParams(reacting(200));
    MetalBarView::holdScale = true;
    ASSERT_TRUE(warmUp({&first, &wider, &same}, {engine.get()}));
    const SharedBarFrames& frames = *engine->sharedFrames();
    // Drawn and joined frames over `ticks` ticks.
    const auto over = [&](int ticks) {
        const std::size_t drawn = frames.drawn(), joined = frames.joined();
        for (int tick = 0; tick < ticks; ++tick) {
            advance(1.0 / 30);
            awaitFrames(*engine);
        }
        return std::pair{frames.drawn() - drawn, frames.joined() - joined};
    };
    EXPECT_EQ(over(10), std::pair(std::size_t{20}, std::size_t{10}))
        << "the wider screen draws its own; the two of one size share";
    ASSERT_NE(first.layer()->contents(), wider.layer()->contents());
    EXPECT_NE(first.layer()->contents()->width(), wider.layer()->contents()->width());

    first.addRipple(100);
    EXPECT_EQ(over(10), std::pair(std::size_t{30}, std::size_t{0}))
        << "while the ripple runs on the first screen, each screen draws its own";
    const gfx::ImageRef rippled = first.layer()->contents(), plain = same.layer()->contents();
    ASSERT_TRUE(rippled && plain);
    EXPECT_NE(0, std::memcmp(rippled->data(), plain->data(),
                             rippled->bytesPerRow() * rippled->height()))
        << "the ripple shows on its screen alone";
    advance(Ripples::kLifetime);
    awaitFrames(*engine);
    EXPECT_EQ(over(10), std::pair(std::size_t{20}, std::size_t{10}))
        << "once the ripple is over the two share again";
}

// At the launch the bar's first tick asks for its style before the engine's first library is
// built: the style is compiled once the library is, and the frame is drawn as soon as its
// pipeline is ready, with no further tick of the display link (here a tick a second, and no
// time passes at all).
TEST_F(MetalBarViewTest, TheFirstFrameComesAsSoonAsItsPipelineIsReady) {
    engine.reset();
    makeEngine();
    ASSERT_FALSE(engine->hasLibrary());
    MetalBarView& v = makeView(120, 24, 1);
    v.setParams([] { return visibleFrame(RenderStyle::aurora, 120, 24); });
    const double start = base::mediaTime();
    v.drawFrame();  // the first tick
    EXPECT_EQ(MetalBarView::presented, 0);
    settle();
    EXPECT_EQ(base::mediaTime(), start);
    ASSERT_EQ(MetalBarView::presented, 1);
    ASSERT_TRUE(v.layer()->contents());
    EXPECT_EQ(v.layer()->contents()->width(), v.drawSize().width);
    ASSERT_TRUE(v.crossFade().lastDrawn());
    EXPECT_EQ(v.crossFade().lastDrawn()->spec.style, RenderStyle::aurora);
    EXPECT_EQ(logCount("bar: first frame, engine=metal"), 1);
}

// A theme with the react effect draws without its code while nothing shows, and has its
// pipeline with the code built beside the plain one, so that a click's ripple shows at once.
TEST_F(MetalBarViewTest, TheReactEffectsCodeIsBuiltBesideAndDrawnOnlyWithARipple) {
    MetalBarView& v = makeView(200, 24, 30);
    v.setParams([&] {
        FrameParams p = visibleFrame(RenderStyle::liquid, 200, 24);
        p.spec.effects = {Effect::react};
        p.spec.speed = 0;  // a still picture, so that frames compare
        return p;
    });
    for (int i = 0; i < 4; ++i) {
        advance(0.5);
        settle();
    }
    // The bar draws no other layer here (no veil, no effect but react).
    const std::string name =
        "engine: style " + std::to_string(RenderStyle(RenderStyle::liquid).index());
    EXPECT_EQ(logCount(name + " ready in "), 1);
    EXPECT_EQ(logCount(name + "+" + std::to_string(BarLayer::react) + " ready in "), 1)
        << "built beside the plain one";
    const auto shown = [&] {
        const gfx::ImageRef now = v.layer()->contents();
        return now ? now->rgbaBytes() : std::vector<std::uint8_t>{};
    };
    const std::vector<std::uint8_t> idle = shown();
    ASSERT_FALSE(idle.empty());
    advance(0.5);
    ASSERT_EQ(shown(), idle) << "a still picture";

    v.addRipple(100);
    advance(0.2);
    EXPECT_NE(shown(), idle) << "the ripple shows";
    advance(1.5);
    EXPECT_EQ(shown(), idle) << "and is gone after 1.3 s";
}

TEST_F(MetalBarViewTest, FrameRateRangeFollowsFps) {
    MetalBarView& v = makeView(100, 24, 30);
    const std::pair<int, layers::FrameRateRange> cases[] = {
        {30, {10, 30, 30}}, {5, {5, 5, 5}}, {0, {1, 1, 1}}};
    for (const auto& [fps, range] : cases) {
        v.setFps(fps);
        EXPECT_EQ(v.link()->preferredFrameRateRange(), range) << fps;
    }
    v.moveToWindow(nullptr, std::nullopt);
    EXPECT_EQ(v.link(), nullptr);
    EXPECT_FALSE(v.isRunning());
}

TEST_F(MetalBarViewTest, NoViewWithoutAUsableEngine) {
    engine.reset();
    makeEngine(false);
    EXPECT_EQ(MetalBarView::make({0, 0, 100, 24}, 30, *engine), nullptr);
}

}  // namespace
}  // namespace tessaline::testing
