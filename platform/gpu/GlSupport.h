// Internal to platform/gpu: the EGL and GLES headers and the device's shared state.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

// After gl3.h, which it builds on.
#include <GLES2/gl2ext.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

namespace gpu {

struct Device::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext mainContext = EGL_NO_CONTEXT;
    std::string name;
    bool lowPower = false;
    int maxTextureSize = 0;
    // The smaller of the two GL_MAX_VIEWPORT_DIMS.
    int maxViewportSize = 0;
    bool timerQuery = false;
    bool software = false;

    // Timer-query entry points (EXT_disjoint_timer_query), when present.
    PFNGLGENQUERIESEXTPROC genQueries = nullptr;
    PFNGLDELETEQUERIESEXTPROC deleteQueries = nullptr;
    PFNGLBEGINQUERYEXTPROC beginQuery = nullptr;
    PFNGLENDQUERYEXTPROC endQuery = nullptr;
    PFNGLGETQUERYOBJECTUI64VEXTPROC queryResult = nullptr;

    // What each context draws with, made in it the first time it draws: the uniform buffer
    // every draw fills, the framebuffers every pass draws through and every read-back reads
    // through (their texture attached anew; framebuffers are not shared between contexts), and
    // whether its timer query runs.
    struct ContextObjects {
        GLuint uniformBuffer = 0;
        GLuint drawFramebuffer = 0;
        // The framebuffer read-backs read through (their texture attached anew each time).
        GLuint readFramebuffer = 0;
        bool queryActive = false;
        // What the uniform buffer holds: a pass with the same block (the passes of one frame,
        // mostly) uploads nothing.
        std::vector<unsigned char> uniforms;
    };
    // The current context's objects (a context of the device must be current).
    ContextObjects& objects();

    std::mutex lock;
    std::map<EGLContext, ContextObjects> contextObjects;
    // Held by whichever thread has a context in use (withContext): one thread at a time talks
    // to the driver. Mesa's software device crashes when two contexts draw the same program at
    // the same moment.
    std::recursive_mutex driverLock;
    std::atomic<long> mainThreadUses{0};
    std::vector<EGLContext> freeContexts;  // shared contexts not borrowed right now
    std::vector<GLuint> deadTextures;      // released by owners on any thread
    std::vector<GLuint> deadPrograms;

    // Makes the main context current on the main thread (cheap when it already is).
    void useMain();
    // Deletes what owners let go of; a context of the device must be current.
    void collectGarbage();
};

// The context current on the calling thread as this layer last made it.
EGLContext& currentContext();

// Reads the GL error flags, for messages.
std::string glErrorText();

}  // namespace gpu
