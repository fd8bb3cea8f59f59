// Device: the GPU the bar is drawn with, the stand-in for a Metal device on EGL and OpenGL ES 3
// (Mesa; llvmpipe renders on the CPU where there is no GPU). One device per process, made on the
// main thread and kept for the life of the process. Its objects (textures, pipelines) belong to
// one share group: the main thread draws with the device's main context, and a worker thread
// (shader compilation, drawing and presentation on a serial queue) takes a shared context from a
// small pool the first time it needs one and keeps it until the thread ends. Threads take turns
// with the driver (withContext): work that must not wait belongs on one thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gpu {

class CommandQueue;
class Texture;

class Device : public std::enable_shared_from_this<Device> {
  public:
    // The system's device, made on first use; nothing when EGL or OpenGL ES 3 is missing or the
    // device is switched off (TESSALINE_GPU=off in the environment, or setDisabledForTesting).
    // Before the first device is made, LP_NUM_THREADS=1 is put into the environment unless the
    // user set it: at bar size one llvmpipe thread costs less CPU than many.
    static std::shared_ptr<Device> systemDefault();
    // Tests: pretend there is no GPU.
    static void setDisabledForTesting(bool disabled);

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The GL renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& name() const;
    // Software rasterisers and integrated GPUs share the CPU's power budget.
    bool isLowPower() const;
    // The largest texture side in pixels.
    int maxTextureSize() const;
    // The largest viewport side in pixels: how far a pass's viewport may reach.
    int maxViewportSize() const;
    // Whether command buffers are timed by GPU timer queries (else around the finish).
    bool hasTimerQuery() const;
    // The device draws on the CPU (llvmpipe and the like): its drawing costs processor time.
    bool isSoftware() const;
    // Processor seconds spent so far by the calling thread and the device's own drawing
    // threads (a software device's rasteriser threads): a clock that stands still while other
    // programs have the processors. Tests may set the clock (none: the real one back); it is
    // process-wide.
    double processorSeconds() const;
    static void setProcessorClockForTesting(std::function<double()> clock);

    std::unique_ptr<CommandQueue> makeCommandQueue();
    // An RGBA8 texture usable as render target and shader input; nothing for a size outside
    // 1 … maxTextureSize(). Callable on any thread.
    std::shared_ptr<Texture> makeTexture(int width, int height);

    // Runs `fn` with one of the device's contexts current on the calling thread: the main
    // context on the main thread, elsewhere the thread's own shared context (taken from the
    // pool on its first call), finished when `fn` returns so that other contexts see what it
    // made. One thread at a time: a call waits while another thread's runs (the driver does not
    // take two threads drawing at once). Returns false, without running `fn`, when no context
    // could be made current.
    bool withContext(const std::function<void()>& fn);

    // How many times the main thread has used the device (withContext) so far: tests check that
    // work which must never wait leaves it to other threads.
    long mainThreadUses() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    explicit Device(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gpu
