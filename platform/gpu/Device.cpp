/*
 * Opens the EGL display once, keeps one device for the process and hands out its contexts,
 * textures and processor clock. Once the device is open, GL work here runs inside withContext,
 * which lets one thread in at a time: the main thread uses the main context, a worker borrows a
 * shared one and holds it until the thread ends. Objects that belong to a context are made on
 * first use and found through the thread's currentContext() record, which has to match what EGL
 * has current. Names given up by their owners wait in lists until a later withContext call deletes
 * them, because deletion needs a current context.
 */
#include "platform/gpu/Device.h"

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/GlSupport.h"
#include "platform/gpu/Texture.h"

namespace gpu {

namespace {

std::atomic<bool> disabledForTesting{false};

// Asked on every systemDefault call, so the switch also hides a device that was already made. The
// variable has to be exactly "off", in lower case.
bool switchedOff() {
    if (disabledForTesting) return true;
    const char* env = std::getenv("TESSALINE_GPU");
    return env != nullptr && std::strcmp(env, "off") == 0;
}

// Matches whole words in a space-separated list, since one extension's name may begin another's.
// Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by
// an underscore and skipped, the second ends the list and counts.
bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

EGLDisplay openDisplay() {
    // EGL without client extensions answers null here, which hasExtension takes as an empty list,
    // so the default display is tried.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // A surfaceless display needs neither a window system nor a DRM node, so it works in
    // headless runs; the default display is the fallback.
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

// A context made with `share` sees the textures, buffers and programs of that context's group;
// EGL_NO_CONTEXT starts a new group, as the main context does. Passing no config relies on the
// extension openDevice checks for.
EGLContext makeContext(EGLDisplay display, EGLContext share) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                 EGL_NONE};
    return eglCreateContext(display, EGL_NO_CONFIG_KHR, share, attributes);
}

// Skips the EGL call when the thread's record already names this context. The record changes only
// after EGL has agreed, so a failed switch is tried again next time.
bool makeCurrent(EGLDisplay display, EGLContext context) {
    if (currentContext() == context) return true;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return false;
    currentContext() = context;
    return true;
}

std::unique_ptr<Device::Impl> openDevice() {
    // Has to come before the display is opened, because the software rasteriser reads the variable
    // when it starts up.
    if (std::getenv("LP_NUM_THREADS") == nullptr) setenv("LP_NUM_THREADS", "1", 0);
    auto impl = std::make_unique<Device::Impl>();
    impl->display = openDisplay();
    if (impl->display == EGL_NO_DISPLAY) return nullptr;
    const char* displayExtensions = eglQueryString(impl->display, EGL_EXTENSIONS);
    // Contexts here are made current without a surface and created without a config, so the device
    // is of no use unless both extensions are there.
    if (!hasExtension(displayExtensions, "EGL_KHR_surfaceless_context") ||
        !hasExtension(displayExtensions, "EGL_KHR_no_config_context") ||
        !eglBindAPI(EGL_OPENGL_ES_API)) {
        eglTerminate(impl->display);
        return nullptr;
    }
    impl->mainContext = makeContext(impl->display, EGL_NO_CONTEXT);
    if (impl->mainContext == EGL_NO_CONTEXT || !makeCurrent(impl->display, impl->mainContext)) {
        eglTerminate(impl->display);
        return nullptr;
    }
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        // The context is let go before it is destroyed, as EGL keeps a current context alive, and
        // the thread's record is reset with it so that it names no dead context.
        eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext() = EGL_NO_CONTEXT;
        eglDestroyContext(impl->display, impl->mainContext);
        eglTerminate(impl->display);
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    impl->name = renderer != nullptr ? renderer : "GPU";
    // Software rasterisers run on the CPU; integrated parts share its power budget.
    for (const char* word : {"llvmpipe", "softpipe", "SwiftShader", "Intel", "AMD Radeon Graphics",
                             "Mali", "Adreno", "Apple"})
        if (impl->name.find(word) != std::string::npos) impl->lowPower = true;
    // These names are also in the list above, so a software device is low power as well;
    // `software` additionally turns on processor timing.
    for (const char* word : {"llvmpipe", "softpipe", "SwiftShader"})
        if (impl->name.find(word) != std::string::npos) impl->software = true;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTextureSize);
    GLint viewportDims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
    // One limit serves both sides: dimensions of 16384 by 8192 give 8192.
    impl->maxViewportSize = std::min(viewportDims[0], viewportDims[1]);
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The extension is checked first because eglGetProcAddress may return a pointer for a function
    // the driver does not support. Timer queries are used only when all five entry points were
    // found.
    if (hasExtension(extensions, "GL_EXT_disjoint_timer_query")) {
        impl->genQueries =
            reinterpret_cast<PFNGLGENQUERIESEXTPROC>(eglGetProcAddress("glGenQueriesEXT"));
        impl->deleteQueries =
            reinterpret_cast<PFNGLDELETEQUERIESEXTPROC>(eglGetProcAddress("glDeleteQueriesEXT"));
        impl->beginQuery =
            reinterpret_cast<PFNGLBEGINQUERYEXTPROC>(eglGetProcAddress("glBeginQueryEXT"));
        impl->endQuery = reinterpret_cast<PFNGLENDQUERYEXTPROC>(eglGetProcAddress("glEndQueryEXT"));
        impl->queryResult = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VEXTPROC>(
            eglGetProcAddress("glGetQueryObjectui64vEXT"));
        impl->timerQuery = impl->genQueries && impl->deleteQueries && impl->beginQuery &&
                           impl->endQuery && impl->queryResult;
    }
    return impl;
}

}  // namespace

// One record per thread, as EGL's current context is per thread too. Code that calls
// eglMakeCurrent has to update it, or makeCurrent will skip a switch that is needed and objects()
// will look up the wrong entry.
EGLContext& currentContext() {
    thread_local EGLContext context = EGL_NO_CONTEXT;
    return context;
}

// Reading clears the flags, so a second call reports only newer errors. Flags 0x500 and 0x502 give
// "GL error 0x0500, GL error 0x0502"; no error gives an empty string.
std::string glErrorText() {
    std::string text;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (!text.empty()) text += ", ";
        text += "GL error 0x" + [e] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04x", e);
            return std::string(buf);
        }();
    }
    return text;
}

Device::Impl::ContextObjects& Device::Impl::objects() {
    ContextObjects* found = nullptr;
    {
        std::lock_guard guard(lock);
        // A map entry stays where it is when others are added, so the pointer outlives the lock.
        // The entry itself is used only by the thread that has this context current.
        found = &contextObjects[currentContext()];
    }
    if (found->uniformBuffer == 0) glGenBuffers(1, &found->uniformBuffer);
    if (found->drawFramebuffer == 0) glGenFramebuffers(1, &found->drawFramebuffer);
    if (found->readFramebuffer == 0) glGenFramebuffers(1, &found->readFramebuffer);
    return *found;
}

void Device::Impl::useMain() {
    makeCurrent(display, mainContext);
}

// Takes the lists over under the lock and deletes afterwards, so a thread releasing an object
// never waits for the driver.
void Device::Impl::collectGarbage() {
    std::vector<GLuint> textures;
    std::vector<GLuint> programs;
    {
        std::lock_guard guard(lock);
        textures.swap(deadTextures);
        programs.swap(deadPrograms);
    }
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (GLuint p : programs) glDeleteProgram(p);
}

std::shared_ptr<Device> Device::systemDefault() {
    if (switchedOff()) return nullptr;
    // Made once and kept: contexts are never torn down while other threads may hold one.
    static std::shared_ptr<Device>* device = [] {
        auto impl = openDevice();
        return new std::shared_ptr<Device>(impl ? new Device(std::move(impl)) : nullptr);
    }();
    return *device;
}

void Device::setDisabledForTesting(bool disabled) {
    disabledForTesting = disabled;
}

Device::Device(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Device::~Device() = default;

const std::string& Device::name() const {
    return impl_->name;
}
bool Device::isLowPower() const {
    return impl_->lowPower;
}
int Device::maxTextureSize() const {
    return impl_->maxTextureSize;
}
int Device::maxViewportSize() const {
    return impl_->maxViewportSize;
}
bool Device::hasTimerQuery() const {
    return impl_->timerQuery;
}
bool Device::isSoftware() const {
    return impl_->software;
}
long Device::mainThreadUses() const {
    return impl_->mainThreadUses.load();
}

namespace {

// Guards the test clock and the list of rasteriser threads. The test clock is called with it held,
// so it must not call processorSeconds itself.
std::mutex processorClockLock;
std::function<double()> processorClockForTesting;

// A clock that cannot be read counts as 0, so a thread that has ended adds nothing to the sum. 3 s
// and 250000000 ns give 3.25.
double seconds(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The kernel's processor clock of another thread of this process (as pthread_getcpuclockid
// makes it from the thread's id).
clockid_t threadClock(pid_t tid) {
    // Linux packs the inverted thread id above three bits that select the kind of clock. For
    // thread 100 the inverse is -101, shifted -808, and with the low bits set -802.
    return static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6u);
}

// The threads Mesa's software rasteriser draws on ("llvmpipe-0", …): made with the device's
// first context and kept for the life of the process, so once found they are not looked for
// again. Called with processorClockLock held.
const std::vector<pid_t>& rasteriserThreads() {
    static std::vector<pid_t> found;
    // An empty result is not remembered: while no thread has been found, each call searches again.
    if (!found.empty()) return found;
    std::error_code error;
    // With the error argument an unreadable directory gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("llvmpipe-", 0) == 0 || name.rfind("softpipe", 0) == 0)
            found.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return found;
}

}  // namespace

// The sum includes the calling thread's own clock, so a difference between two readings means
// something only when both are taken on the same thread, as CommandBuffer does.
double Device::processorSeconds() const {
    std::lock_guard guard(processorClockLock);
    if (processorClockForTesting) return processorClockForTesting();
    double total = seconds(CLOCK_THREAD_CPUTIME_ID);
    if (impl_->software)
        for (pid_t tid : rasteriserThreads()) total += seconds(threadClock(tid));
    return total;
}

void Device::setProcessorClockForTesting(std::function<double()> clock) {
    std::lock_guard guard(processorClockLock);
    processorClockForTesting = std::move(clock);
}

std::unique_ptr<CommandQueue> Device::makeCommandQueue() {
    return std::unique_ptr<CommandQueue>(new CommandQueue(shared_from_this()));
}

std::shared_ptr<Texture> Device::makeTexture(int width, int height) {
    if (width < 1 || height < 1 || width > impl_->maxTextureSize || height > impl_->maxTextureSize)
        return nullptr;
    // Stays 0 when no context could be had and is set back to 0 when GL reports an error, so one
    // test after the call covers both failures.
    GLuint name = 0;
    withContext([&] {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped, so that filtering at a border does not blend in pixels from the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            name = 0;
        }
        // Made here, drawn into elsewhere: the other contexts of the group see it once flushed.
        glFlush();
    });
    if (name == 0) return nullptr;
    return std::shared_ptr<Texture>(new Texture(shared_from_this(), name, width, height));
}

namespace {

// The shared context a worker thread borrowed from the pool: it stays current on that thread
// until the thread ends, and then goes back to the pool. A software device builds a program's
// machine code for each context it is drawn in, the first time it is drawn there; a thread that
// kept changing contexts would have it built again and again.
struct HeldContext {
    Device::Impl* device = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    // withContext calls running on this thread (an inner one runs inside the outer one).
    int depth = 0;
    HeldContext() = default;
    HeldContext(const HeldContext&) = delete;
    HeldContext& operator=(const HeldContext&) = delete;
    ~HeldContext() {
        if (context == EGL_NO_CONTEXT) return;
        // Unbound before it enters the pool, since a context can be current on only one thread and
        // the next borrower could not use it otherwise. Its entry in contextObjects stays, so that
        // borrower finds the buffers already made.
        eglMakeCurrent(device->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        currentContext() = EGL_NO_CONTEXT;
        std::lock_guard guard(device->lock);
        device->freeContexts.push_back(context);
    }
};

HeldContext& heldContext() {
    thread_local HeldContext held;
    return held;
}

}  // namespace

bool Device::withContext(const std::function<void()>& fn) {
    Impl& d = *impl_;
    // Recursive, so that `fn` may itself call withContext on the same thread.
    std::lock_guard driver(d.driverLock);
    if (base::RunLoop::main().isMainThread()) {
        ++d.mainThreadUses;
        d.useMain();
        d.collectGarbage();
        fn();
        return true;
    }
    HeldContext& held = heldContext();
    // An inner call finds the context current already; what it draws is finished by the outer
    // call's glFinish.
    if (held.depth > 0) {
        fn();
        return true;
    }
    if (held.context == EGL_NO_CONTEXT) {
        EGLContext context = EGL_NO_CONTEXT;
        {
            std::lock_guard guard(d.lock);
            if (!d.freeContexts.empty()) {
                context = d.freeContexts.back();
                d.freeContexts.pop_back();
            }
        }
        // Sharing with the main context is what makes textures and programs usable on every thread
        // of the device.
        if (context == EGL_NO_CONTEXT) context = makeContext(d.display, d.mainContext);
        if (context == EGL_NO_CONTEXT) return false;
        held.device = &d;
        held.context = context;
    }
    // On failure the context stays with the thread, and the next call tries again with the same
    // one.
    if (!makeCurrent(d.display, held.context)) return false;
    ++held.depth;
    d.collectGarbage();
    fn();
    // Finished before returning, so what was made or drawn here is complete for every other
    // context.
    glFinish();
    --held.depth;
    return true;
}

}  // namespace gpu
