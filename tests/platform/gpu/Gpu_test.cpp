// The GPU layer on Mesa: device, shader library from one source, pipelines by style constant,
// offscreen passes, read-back orientation and byte order, completion on the main queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/PixelPool.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"
#include "tests/support/TestSupport.h"

using namespace gpu;

namespace {

// The stages' shared part: the block, a vertex stage covering the target with one triangle,
// the fragment stage's output and texture 0. A fragment stage follows it.
constexpr const char* kStages = R"(precision highp float;
layout(std140) uniform BarUniforms { vec4 f[26]; };
#pragma stage bar_vertex
void bar_vertex() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
#pragma stage bar_fragment
out vec4 fragColor;
uniform sampler2D prevTex;
)";

// Draws the top half of the target (lane 1 y holds its height) in the colour of lane 10 and
// the bottom half in lane 11, and lane 12 when STYLE is 7; lane 13 x asks for a copy of
// texture 0. Lane 11 is given a colour above its alpha, which read-back must hold to
// premultiplied form.
const std::string kProbeSource = std::string(kStages) + R"(void bar_fragment() {
    bool top = gl_FragCoord.y > f[1].y * 0.5;
    fragColor = STYLE == 7 ? f[12] : (top ? f[10] : f[11]);
    if (f[13].x > 0.5) fragColor = texture(prevTex, vec2(0.5));
}
)";

struct Block {
    std::array<float, 4 * 26> lanes{};
    void set(int lane, float x, float y, float z, float w) {
        lanes[lane * 4 + 0] = x;
        lanes[lane * 4 + 1] = y;
        lanes[lane * 4 + 2] = z;
        lanes[lane * 4 + 3] = w;
    }
};

class GpuTest : public testing_support::ManualTimeTest {
  protected:
    void SetUp() override {
        ManualTimeTest::SetUp();
        device = Device::systemDefault();
        ASSERT_TRUE(device) << "no EGL / GLES 3 device";
    }
    void TearDown() override {
        Device::setProcessorClockForTesting({});
        ManualTimeTest::TearDown();
    }
    // A target of w x h drawn by the fragment stage `body` (after kStages), read back (into
    // `pool`'s buffers when one is given); none (and a failure) when it cannot be drawn.
    gfx::ImageRef drawnAndReadBack(const char* body, int w, int h,
                                   gfx::PixelPool* pool = nullptr) {
        auto lib = Library::fromSource(*device, std::string(kStages) + body);
        if (!lib) {
            ADD_FAILURE() << lib.error();
            return nullptr;
        }
        auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
        auto target = device->makeTexture(w, h);
        auto dummy = device->makeTexture(1, 1);
        if (!pipeline || !target || !dummy) {
            ADD_FAILURE() << "no pipeline or texture";
            return nullptr;
        }
        dummy->clear();
        Block b;
        auto cb = device->makeCommandQueue()->makeCommandBuffer();
        if (!cb->encode({target.get(), true, pipeline->get(), b.lanes.data(), sizeof b.lanes,
                         dummy.get(), 3})) {
            ADD_FAILURE() << "pass not encoded";
            return nullptr;
        }
        cb->commit();
        return pool ? target->readBack(*pool) : target->readBack();
    }
    std::shared_ptr<Device> device;
};

TEST_F(GpuTest, DeviceIsTheSoftwareRasteriserAndLowPower) {
    EXPECT_NE(device->name().find("llvmpipe"), std::string::npos) << device->name();
    EXPECT_TRUE(device->isLowPower());
    EXPECT_GE(device->maxTextureSize(), 2048);
    // The application keeps llvmpipe to one thread unless the user chose otherwise.
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
}

TEST_F(GpuTest, SwitchedOffDeviceIsAbsent) {
    Device::setDisabledForTesting(true);
    EXPECT_EQ(Device::systemDefault(), nullptr);
    Device::setDisabledForTesting(false);
    EXPECT_NE(Device::systemDefault(), nullptr);
}

TEST_F(GpuTest, TexturesOutsideTheDeviceLimitsAreNotMade) {
    for (auto [w, h] : std::array<std::pair<int, int>, 5>{
             {{0, 1}, {1, 0}, {-4, 4}, {device->maxTextureSize() + 1, 1}, {1, 1 << 30}}})
        EXPECT_EQ(device->makeTexture(w, h), nullptr) << w << "x" << h;
    auto t = device->makeTexture(1, 1);
    ASSERT_TRUE(t);
    t->clear();
    auto img = t->readBack();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(0, 0).a, 0);
}

TEST_F(GpuTest, LibraryErrorsComeBackAsText) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"#pragma stage bar_vertex\nvoid bar_vertex() { gl_Position = vec4(0); }\n",
         "function bar_fragment not found"},
        {"#pragma stage bar_vertex\nvoid bar_vertex() {}\n#pragma stage bar_vertex\n",
         "repeated stage"},
        {"precision highp float;\n#pragma stage bar_vertex\nvoid bar_vertex() { nonsense; }\n"
         "#pragma stage bar_fragment\nout vec4 c;\nvoid bar_fragment() { c = vec4(1); }\n",
         "nonsense"},
    };
    for (const auto& c : cases) {
        auto lib = Library::fromSource(*device, c.source);
        ASSERT_FALSE(lib) << c.source;
        EXPECT_NE(lib.error().find(c.expected), std::string::npos) << lib.error();
    }
}

TEST_F(GpuTest, StyleConstantSelectsPerPipelineAndErrorsNameTheLine) {
    const std::string src =
        kProbeSource + "#if STYLE == 9\n#error style nine is broken\n#endif\n";
    auto lib = Library::fromSource(*device, src);
    ASSERT_TRUE(lib) << lib.error();
    EXPECT_NE((*lib)->stageSource("bar_fragment", 42).find("#define STYLE 42"), std::string::npos);
    EXPECT_NE((*lib)->stageSource("bar_fragment", 42).find("#define LAYERS 0"), std::string::npos);
    EXPECT_NE((*lib)->stageSource("bar_vertex", 42, 4100).find("#define LAYERS 4100"),
              std::string::npos);
    auto broken = (*lib)->makePipeline("bar_vertex", "bar_fragment", 9);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("style nine is broken"), std::string::npos) << broken.error();
    auto missing = (*lib)->makePipeline("bar_vertex", "other", 0);
    EXPECT_FALSE(missing);
}

TEST_F(GpuTest, ReadBackIsTopRowFirstInPremultipliedBgra) {
    auto lib = Library::fromSource(*device, kProbeSource);
    ASSERT_TRUE(lib) << lib.error();
    auto plain = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    auto seven = (*lib)->makePipeline("bar_vertex", "bar_fragment", 7);
    ASSERT_TRUE(plain && seven);
    auto queue = device->makeCommandQueue();
    auto target = device->makeTexture(8, 6);
    auto other = device->makeTexture(8, 6);
    auto dummy = device->makeTexture(1, 1);
    ASSERT_TRUE(target && other && dummy);
    dummy->clear();

    Block b;
    b.set(1, 8, 6, 1, 1);
    b.set(10, 1, 0, 0, 1);        // top: opaque red
    b.set(11, 0.8f, 0, 0, 0.5f);  // bottom: red above its half alpha
    b.set(12, 0, 0, 1, 1);        // style 7: blue
    auto cb = queue->makeCommandBuffer();
    ASSERT_TRUE(cb->encode(
        {target.get(), true, plain->get(), b.lanes.data(), sizeof b.lanes, dummy.get(), 3}));
    ASSERT_TRUE(cb->encode(
        {other.get(), true, seven->get(), b.lanes.data(), sizeof b.lanes, dummy.get(), 3}));
    int completed = 0;
    double gpuMs = -2;
    cb->addCompletedHandler([&](const CommandBuffer& done) {
        ++completed;
        gpuMs = done.gpuMilliseconds();
    });
    cb->commit();
    EXPECT_EQ(cb->status(), CommandBuffer::Status::Completed);
    EXPECT_EQ(completed, 0) << "handlers wait for the main queue";
    base::RunLoop::main().drain();
    EXPECT_EQ(completed, 1);
    // A span of this buffer's work, never a clock reading.
    EXPECT_GE(gpuMs, 0);
    EXPECT_LT(gpuMs, 1000);

    auto img = target->readBack();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 8);
    ASSERT_EQ(img->height(), 6);
    // Bytes B, G, R, A: the top row is red.
    const std::uint8_t* top = img->data();
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[3], 255);
    // The bottom row: alpha 128 and red held to it.
    auto bottom = img->pixel(3, 5);
    EXPECT_NEAR(bottom.a, 128, 1);
    EXPECT_LE(bottom.r, bottom.a);
    EXPECT_EQ(other->readBack()->pixel(4, 2).b, 255);

    // Texture 0 is sampled: lane 3 asks the shader to copy it.
    b.set(13, 1, 0, 0, 0);
    auto cb2 = queue->makeCommandBuffer();
    ASSERT_TRUE(cb2->encode(
        {target.get(), true, plain->get(), b.lanes.data(), sizeof b.lanes, other.get(), 3}));
    cb2->commit();
    EXPECT_EQ(target->readBack()->pixel(0, 0).b, 255);
}

// Every pixel of a wide picture of an odd height comes back in its own place: red and blue
// spell its column, green its row counted from the bottom.
TEST_F(GpuTest, ReadBackPutsEveryPixelOfAWideOddPictureInItsPlace) {
    constexpr int kWidth = 600, kHeight = 7;
    auto img = drawnAndReadBack(R"(void bar_fragment() {
    float x = floor(gl_FragCoord.x), row = floor(gl_FragCoord.y);
    fragColor = vec4(mod(x, 256.0), row * 30.0, floor(x / 256.0), 255.0) / 255.0;
}
)",
                                kWidth, kHeight);
    ASSERT_TRUE(img);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto p = img->pixel(x, y);
            if (p.r != x % 256 || p.g != (kHeight - 1 - y) * 30 || p.b != x / 256 || p.a != 255)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// Read-backs go through one framebuffer each context keeps, the texture attached anew each time:
// two textures of different sizes read back in turn, on the main thread and on a queue's
// thread, each give their own picture at their own size.
TEST_F(GpuTest, TexturesReadBackInTurnEachGiveTheirOwnPicture) {
    auto lib = Library::fromSource(*device, std::string(kStages) + R"(void bar_fragment() {
    fragColor = f[10];
}
)");
    ASSERT_TRUE(lib) << lib.error();
    auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    ASSERT_TRUE(pipeline);
    auto dummy = device->makeTexture(1, 1);
    const auto drawn = [&](int w, int h, float red, float green) {
        auto target = device->makeTexture(w, h);
        Block b;
        b.set(10, red, green, 0, 1);
        auto cb = device->makeCommandQueue()->makeCommandBuffer();
        EXPECT_TRUE(cb->encode({target.get(), true, pipeline->get(), b.lanes.data(),
                                sizeof b.lanes, dummy.get(), 3}));
        cb->commit();
        return target;
    };
    const auto red = drawn(5, 3, 1, 0), green = drawn(7, 2, 0, 1);
    const auto shows = [](const gfx::ImageRef& image, int w, int h, int r, int g) {
        return image && image->width() == w && image->height() == h &&
               image->pixel(w - 1, h - 1).r == r && image->pixel(0, 0).g == g &&
               image->pixel(w / 2, h / 2).a == 255;
    };
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_TRUE(shows(red->readBack(), 5, 3, 255, 0)) << "turn " << turn;
        EXPECT_TRUE(shows(green->readBack(), 7, 2, 0, 255)) << "turn " << turn;
    }
    base::DispatchQueue::setInlineForTesting(false);
    bool onQueue = false;
    {
        base::DispatchQueue queue("gpu.readback");
        queue.sync([&] {
            onQueue = shows(green->readBack(), 7, 2, 0, 255) &&
                      shows(red->readBack(), 5, 3, 255, 0) && shows(green->readBack(), 7, 2, 0, 255);
        });
    }
    base::DispatchQueue::setInlineForTesting(true);
    EXPECT_TRUE(onQueue);
}

// A frame read back into a pooled buffer that held another picture is written whole: the
// same bytes as a read-back into a fresh buffer, in the very buffer the dropped image gave back.
TEST_F(GpuTest, ReadBackIntoAPooledBufferWritesEveryByteOfIt) {
    constexpr int kWidth = 37, kHeight = 5;
    constexpr const char* kPicture = R"(void bar_fragment() {
    fragColor = vec4(mod(floor(gl_FragCoord.x) * 7.0, 256.0), floor(gl_FragCoord.y) * 40.0,
                     0.0, 200.0) / 255.0;
}
)";
    auto pool = gfx::PixelPool::make(1);
    std::vector<std::uint8_t> stale = pool->take(kWidth * 4 * kHeight);
    std::fill(stale.begin(), stale.end(), 0xab);
    const std::uint8_t* buffer = stale.data();
    pool->wrap(kWidth, kHeight, std::move(stale), kWidth * 4).reset();
    const auto fresh = drawnAndReadBack(kPicture, kWidth, kHeight);
    const auto pooled = drawnAndReadBack(kPicture, kWidth, kHeight, pool.get());
    ASSERT_TRUE(fresh && pooled);
    EXPECT_EQ(pooled->data(), buffer);
    EXPECT_EQ(pool->allocations(), 1u);
    EXPECT_TRUE(std::equal(fresh->data(), fresh->data() + fresh->byteCount(), pooled->data()));
}

// Read-back holds every colour to its pixel's alpha, whichever channels stand above it and
// wherever the pixel falls among those handled together: along a row of an odd width the
// alpha and the three colours each run through their own cycle, so that every pairing of a
// colour above, at and below the alpha turns up at every place, the last few pixels included.
TEST_F(GpuTest, ReadBackHoldsEveryColourToItsAlphaAlongAWideRow) {
    constexpr int kWidth = 603, kHeight = 3;
    auto img = drawnAndReadBack(R"(void bar_fragment() {
    float x = floor(gl_FragCoord.x);
    fragColor = vec4(mod(x * 7.0, 256.0), mod(x * 3.0 + 50.0, 256.0), mod(255.0 - x, 256.0),
                     mod(x * 5.0 + 9.0, 256.0)) / 255.0;
}
)",
                                kWidth, kHeight);
    ASSERT_TRUE(img);
    int wrong = 0, held = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int a = (x * 5 + 9) % 256, r = x * 7 % 256, g = (x * 3 + 50) % 256,
                      blue = (255 - x % 256 + 256) % 256;
            const auto p = img->pixel(x, y);
            if (p.a != a || p.r != std::min(r, a) || p.g != std::min(g, a) ||
                p.b != std::min(blue, a))
                ++wrong;
            if (r > a || g > a || blue > a) ++held;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(held, kWidth);  // the row does put colours above their alpha
}

// A viewport three times the target's height, reaching one height below it, puts the target
// in the middle third of clip space: green, which spells clip-space height from 0 at the
// viewport's bottom to 255 at its top, runs from a third to two thirds over the target.
TEST_F(GpuTest, ViewportBeyondTheTargetMapsClipSpaceOverIt) {
    auto lib = Library::fromSource(*device, R"(precision highp float;
layout(std140) uniform BarUniforms { vec4 f[26]; };
#pragma stage bar_vertex
out float height;
void bar_vertex() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
    height = p.y;
}
#pragma stage bar_fragment
in float height;
out vec4 fragColor;
void bar_fragment() { fragColor = vec4(0.0, height, 0.0, 1.0); }
)");
    ASSERT_TRUE(lib) << lib.error();
    auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    ASSERT_TRUE(pipeline) << pipeline.error();
    constexpr int kWidth = 16, kHeight = 30;
    auto target = device->makeTexture(kWidth, kHeight);
    ASSERT_TRUE(target);
    Block b;
    RenderPass pass{.target = target.get(),
                    .pipeline = pipeline->get(),
                    .uniforms = b.lanes.data(),
                    .uniformSize = sizeof b.lanes,
                    .viewport = {.x = 0, .y = -kHeight, .width = kWidth, .height = 3 * kHeight}};
    auto queue = device->makeCommandQueue();
    auto cb = queue->makeCommandBuffer();
    ASSERT_TRUE(cb->encode(pass));
    cb->commit();
    auto img = target->readBack();
    ASSERT_TRUE(img);
    // Pixel centres: half a row in from each edge of the middle third.
    const double row = 255.0 / (3 * kHeight);
    EXPECT_NEAR(img->pixel(8, kHeight - 1).g, 85 + row / 2, 1.5) << "bottom row";
    EXPECT_NEAR(img->pixel(8, 0).g, 170 - row / 2, 1.5) << "top row";
    EXPECT_EQ(img->pixel(0, kHeight / 2).a, 255) << "every pixel drawn";

    struct Case {
        const char* what;
        Viewport viewport;
    };
    const Case refused[] = {
        {"a viewport taller than the device allows",
         {.y = -kHeight, .width = kWidth, .height = device->maxViewportSize() + 1}},
        {"a viewport of no height", {.width = kWidth, .height = 0}},
        {"a viewport of negative width", {.width = -4, .height = kHeight}},
    };
    for (const Case& c : refused) {
        pass.viewport = c.viewport;
        EXPECT_FALSE(queue->makeCommandBuffer()->encode(pass)) << c.what << " is refused";
    }
}

// A software device's buffer is timed by the processor time spent on it, read from the first
// encode to the end of the commit, whatever the wall clock did meanwhile.
TEST_F(GpuTest, SoftwareDeviceTimesBuffersByProcessorTime) {
    ASSERT_TRUE(device->isSoftware());
    auto lib = Library::fromSource(*device, kProbeSource);
    ASSERT_TRUE(lib) << lib.error();
    auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    ASSERT_TRUE(pipeline);
    auto queue = device->makeCommandQueue();
    auto target = device->makeTexture(1024, 512);
    auto dummy = device->makeTexture(1, 1);
    ASSERT_TRUE(target && dummy);
    Block b;
    b.set(1, 1024, 512, 1, 1);
    b.set(10, 1, 0, 0, 1);
    const RenderPass pass{target.get(), true, pipeline->get(), b.lanes.data(), sizeof b.lanes,
                          dummy.get(), 3};

    double processor = 40;
    Device::setProcessorClockForTesting([&] { return processor; });
    auto injected = queue->makeCommandBuffer();
    EXPECT_LT(injected->processorMilliseconds(), 0) << "nothing measured before the commit";
    ASSERT_TRUE(injected->encode(pass));
    processor += 0.0025;
    injected->commit();
    EXPECT_NEAR(injected->processorMilliseconds(), 2.5, 1e-6);

    // The real clock counts the rasteriser's threads: the committing thread mostly waits while
    // they draw half a million pixels, so its own time is not all of it.
    Device::setProcessorClockForTesting({});
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    auto real = queue->makeCommandBuffer();
    ASSERT_TRUE(real->encode(pass));
    real->commit();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double ownMs = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) * 1e-6;
    EXPECT_GT(real->processorMilliseconds(), ownMs);
    EXPECT_LT(real->processorMilliseconds(), 10000);
}

TEST_F(GpuTest, WorkOnASerialQueueIsUsableOnTheMainThread) {
    base::DispatchQueue::setInlineForTesting(false);
    std::shared_ptr<RenderPipeline> pipeline;
    gfx::ImageRef readOnQueue;
    std::shared_ptr<Texture> target = device->makeTexture(4, 4);
    {
        base::DispatchQueue queue("test.gpu");
        queue.sync([&] {
            auto lib = Library::fromSource(*device, kProbeSource);
            ASSERT_TRUE(lib) << lib.error();
            auto p = (*lib)->makePipeline("bar_vertex", "bar_fragment", 7);
            ASSERT_TRUE(p) << p.error();
            pipeline = *p;
        });
        ASSERT_TRUE(pipeline);
        Block b;
        b.set(12, 0, 1, 0, 1);
        auto cb = device->makeCommandQueue()->makeCommandBuffer();
        ASSERT_TRUE(cb->encode(
            {target.get(), true, pipeline.get(), b.lanes.data(), sizeof b.lanes, nullptr, 3}));
        cb->commit();
        queue.sync([&] { readOnQueue = target->readBack(); });
        // Objects may be let go of on any thread.
        queue.sync([&] { pipeline.reset(); });
    }
    base::DispatchQueue::setInlineForTesting(true);
    ASSERT_TRUE(readOnQueue);
    EXPECT_EQ(readOnQueue->pixel(1, 1).g, 255);
    EXPECT_EQ(readOnQueue->pixel(1, 1).a, 255);
}

// A serial queue's thread draws and reads back with its own context while the main thread
// draws with the main one, each into its own target with its own colour, textures let go of
// on both threads: neither thread's frames take the other's colour or pixels.
TEST_F(GpuTest, AQueueDrawsWithItsOwnContextBesideTheMainThread) {
    base::DispatchQueue::setInlineForTesting(false);
    auto lib = Library::fromSource(*device, kProbeSource);
    ASSERT_TRUE(lib) << lib.error();
    auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    ASSERT_TRUE(pipeline);
    const auto draw = [&](float red, float green) -> gfx::ImageRef {
        gfx::ImageRef image;
        device->withContext([&] {
            auto target = device->makeTexture(8, 4);
            Block b;
            b.set(1, 8, 4, 1, 1);
            b.set(10, red, green, 0, 1);
            b.set(11, red, green, 0, 1);
            auto cb = device->makeCommandQueue()->makeCommandBuffer();
            if (!target || !cb->encode({target.get(), true, pipeline->get(), b.lanes.data(),
                                        sizeof b.lanes, nullptr, 3}))
                return;
            cb->commit();
            image = target->readBack();
        });
        return image;
    };
    constexpr int kFrames = 12;
    std::vector<gfx::ImageRef> queued(kFrames), mainOnes(kFrames);
    {
        base::DispatchQueue queue("test.render");
        for (int i = 0; i < kFrames; ++i) {
            queue.async([&, i] { queued[i] = draw(0, 1); });
            mainOnes[i] = draw(1, 0);
        }
        queue.sync([] {});
    }
    base::DispatchQueue::setInlineForTesting(true);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_TRUE(queued[i] && mainOnes[i]) << "frame " << i;
        EXPECT_EQ(queued[i]->pixel(3, 1).g, 255) << "queue frame " << i;
        EXPECT_EQ(queued[i]->pixel(3, 1).r, 0) << "queue frame " << i;
        EXPECT_EQ(mainOnes[i]->pixel(3, 1).r, 255) << "main frame " << i;
        EXPECT_EQ(mainOnes[i]->pixel(3, 1).g, 0) << "main frame " << i;
    }
}

// A context uploads a pass's block only when it differs from the one its uniform buffer holds:
// a repeated block draws as before, and a changed one (even by one lane, in the next buffer)
// is drawn with its new values.
TEST_F(GpuTest, ARepeatedBlockIsKeptAndAChangedOneUploaded) {
    auto lib = Library::fromSource(*device, kProbeSource);
    ASSERT_TRUE(lib) << lib.error();
    auto pipeline = (*lib)->makePipeline("bar_vertex", "bar_fragment", 0);
    ASSERT_TRUE(pipeline);
    auto queue = device->makeCommandQueue();
    auto target = device->makeTexture(4, 2);
    ASSERT_TRUE(target);
    Block red, green;
    for (Block* b : {&red, &green}) b->set(1, 4, 2, 1, 1);
    red.set(10, 1, 0, 0, 1);
    red.set(11, 1, 0, 0, 1);
    green.set(10, 0, 1, 0, 1);
    green.set(11, 0, 1, 0, 1);
    struct Step {
        const char* what;
        const Block* block;
        int red, green;
    };
    const Step steps[] = {{"the first block", &red, 255, 0},
                          {"the same block again", &red, 255, 0},
                          {"a changed block", &green, 0, 255},
                          {"the first block once more", &red, 255, 0}};
    for (const Step& step : steps) {
        auto cb = queue->makeCommandBuffer();
        ASSERT_TRUE(cb->encode({target.get(), true, pipeline->get(), step.block->lanes.data(),
                                sizeof step.block->lanes, nullptr, 3}));
        cb->commit();
        auto image = target->readBack();
        ASSERT_TRUE(image) << step.what;
        EXPECT_EQ(image->pixel(1, 0).r, step.red) << step.what;
        EXPECT_EQ(image->pixel(1, 0).g, step.green) << step.what;
    }
}

}  // namespace
