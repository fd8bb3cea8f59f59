// CommandQueue and CommandBuffer: how drawing reaches the device. Work is encoded into a command
// buffer, on the main thread or on a serial queue's thread (one buffer is encoded and committed
// on one thread, with that thread's context); committing it runs it to completion and times it
// on the GPU (a timer query where the driver has one, else the time the finish takes);
// completion handlers then run on the main queue. Buffers of one queue complete in commit
// order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace gpu {

class Device;
class RenderPipeline;
class Texture;

// Where clip space lands on the target, in pixels from its bottom-left corner. It may reach
// beyond the target (up to Device::maxViewportSize() on a side); what falls outside is not
// drawn. Width 0 means the whole target.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One pass: a full draw of `vertexCount` vertices as triangles into `target`.
struct RenderPass {
    Texture* target = nullptr;
    // Clear to transparent black first; otherwise the old contents are not cared about, unless
    // `keep` (below) asks for them.
    bool clear = true;
    const RenderPipeline* pipeline = nullptr;
    // Bound as uniform buffer 0 (copied at encoding).
    const void* uniforms = nullptr;
    std::size_t uniformSize = 0;
    // Bound as texture 0.
    const Texture* texture0 = nullptr;
    int vertexCount = 3;
    // Bound as texture 1 (none: nothing bound there).
    const Texture* texture1 = nullptr;
    Viewport viewport{};
    // Without `clear`: the pixels the pass leaves unwritten keep what they held (a pass drawn
    // over another, or one whose shape leaves out the same pixels as the target's last pass).
    bool keep = false;
};

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer> {
  public:
    enum class Status { NotCommitted, Completed, Error };

    ~CommandBuffer();
    CommandBuffer(const CommandBuffer&) = delete;
    CommandBuffer& operator=(const CommandBuffer&) = delete;

    // False (and nothing drawn) when the pass lacks a target, a pipeline or uniforms, when its
    // viewport is empty or larger than the device allows, or after commit.
    bool encode(const RenderPass& pass);
    // Runs on the main queue once the buffer has completed (also when it failed).
    void addCompletedHandler(std::function<void(const CommandBuffer&)> handler);
    // Runs the encoded work to completion, on the thread that encoded it; once.
    void commit();

    Status status() const { return status_; }
    // GPU time of the encoded work in milliseconds; negative when it was not measured. On a
    // software device this is wall time, which grows while other programs hold the processors.
    double gpuMilliseconds() const { return gpuMs_; }
    // On a software device, the processor time the work took in milliseconds: what the
    // committing thread and the device's drawing threads spent from the first encode to the
    // end of the commit (Device::processorSeconds). Negative on other devices.
    double processorMilliseconds() const { return processorMs_; }
    int passCount() const { return passes_; }

  private:
    friend class CommandQueue;
    explicit CommandBuffer(std::shared_ptr<Device> device) : device_(std::move(device)) {}

    std::shared_ptr<Device> device_;
    std::vector<std::function<void(const CommandBuffer&)>> handlers_;
    Status status_ = Status::NotCommitted;
    bool committed_ = false;
    bool failed_ = false;
    int passes_ = 0;
    unsigned query_ = 0;
    // Steady-clock seconds when the first pass was encoded.
    double encodeStart_ = 0;
    double gpuMs_ = -1;
    double processorStart_ = 0;
    double processorMs_ = -1;
};

class CommandQueue {
  public:
    ~CommandQueue();
    Device& device() const { return *device_; }
    std::shared_ptr<CommandBuffer> makeCommandBuffer();

  private:
    friend class Device;
    explicit CommandQueue(std::shared_ptr<Device> device) : device_(std::move(device)) {}
    std::shared_ptr<Device> device_;
};

}  // namespace gpu
