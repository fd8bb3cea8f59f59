/*
 * Encodes render passes into command buffers, runs them to completion at commit and measures what
 * they cost. A pass is issued to the driver as soon as it is encoded, inside Device::withContext
 * and through the current context's framebuffer and uniform buffer. Commit then waits for the
 * driver, settles timings and status, and posts the completion handlers to the main queue. The
 * first pass starts the clocks and, when the context has none running, a timer query that commit
 * or the destructor ends. Query and processor clock are tied to the encoding thread, so commit
 * belongs on that thread too.
 */
#include "platform/gpu/CommandQueue.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/base/DispatchQueue.h"
#include "platform/gpu/GlSupport.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/Texture.h"

namespace gpu {

namespace {

// A measurement of how long the device takes, not time as the program sees it.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The pass's viewport with "whole target" filled in; nullopt when the device cannot take it.
std::optional<Viewport> viewportOf(const RenderPass& pass, int maxSize) {
    // Width alone decides: zero takes the target's full size at offset 0, 0, whatever x, y and
    // height hold.
    if (pass.viewport.width == 0)
        return Viewport{.width = pass.target->width(), .height = pass.target->height()};
    const Viewport& v = pass.viewport;
    if (v.width < 0 || v.height < 1 || v.width > maxSize || v.height > maxSize) return std::nullopt;
    return v;
}

}  // namespace

CommandQueue::~CommandQueue() = default;

std::shared_ptr<CommandBuffer> CommandQueue::makeCommandBuffer() {
    return std::shared_ptr<CommandBuffer>(new CommandBuffer(device_));
}

CommandBuffer::~CommandBuffer() {
    // A buffer dropped without commit must not keep the device's one timer query busy.
    if (query_ == 0) return;
    Device::Impl& d = device_->impl();
    device_->withContext([&] {
        d.endQuery(GL_TIME_ELAPSED_EXT);
        d.deleteQueries(1, &query_);
        // The flag lives with the context, so clearing it lets the next buffer encoded there start
        // a query.
        d.objects().queryActive = false;
    });
}

bool CommandBuffer::encode(const RenderPass& pass) {
    // These refusals leave failed_ alone, so the buffer can still complete; a bad viewport or a
    // pass the driver rejects turns the whole buffer's status into Error.
    if (committed_ || pass.target == nullptr || pass.pipeline == nullptr ||
        pass.uniforms == nullptr || pass.uniformSize == 0 || pass.vertexCount < 0)
        return false;
    Device::Impl& d = device_->impl();
    const std::optional<Viewport> viewport = viewportOf(pass, d.maxViewportSize);
    if (!viewport) {
        failed_ = true;
        return false;
    }
    bool ok = false;
    if (passes_ == 0 && d.software) processorStart_ = device_->processorSeconds();
    device_->withContext([&] {
        Device::Impl::ContextObjects& objects = d.objects();
        if (passes_ == 0) encodeStart_ = steadySeconds();
        // A context runs one elapsed-time query at a time. A second buffer encoded before the
        // first is committed finds queryActive set, keeps query_ at 0 and is timed by its finish
        // instead.
        if (passes_ == 0 && d.timerQuery && !objects.queryActive) {
            d.genQueries(1, &query_);
            d.beginQuery(GL_TIME_ELAPSED_EXT, query_);
            objects.queryActive = true;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, objects.drawFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               pass.target->name(), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(viewport->x, viewport->y, viewport->width, viewport->height);
            glDisable(GL_BLEND);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_DEPTH_TEST);
            if (pass.clear) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            } else if (!pass.keep) {
                const GLenum attachment = GL_COLOR_ATTACHMENT0;
                glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
            }
            glUseProgram(pass.pipeline->program());
            const auto* bytes = static_cast<const unsigned char*>(pass.uniforms);
            // The four-iterator form also compares lengths, so a block of another size is uploaded
            // too.
            if (!std::equal(bytes, bytes + pass.uniformSize, objects.uniforms.begin(),
                            objects.uniforms.end())) {
                glBindBuffer(GL_UNIFORM_BUFFER, objects.uniformBuffer);
                glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(pass.uniformSize),
                             pass.uniforms, GL_STREAM_DRAW);
                objects.uniforms.assign(bytes, bytes + pass.uniformSize);
            }
            glBindBufferBase(GL_UNIFORM_BUFFER, 0, objects.uniformBuffer);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, pass.texture1 != nullptr ? pass.texture1->name() : 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, pass.texture0 != nullptr ? pass.texture0->name() : 0);
            glDrawArrays(GL_TRIANGLES, 0, pass.vertexCount);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
            glUseProgram(0);
            ok = glGetError() == GL_NO_ERROR;
        }
        // Detached, so the framebuffer holds on to no texture between passes.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    });
    // Only passes that drew are counted, so after a failed first pass the next one takes the start
    // times again.
    if (ok)
        ++passes_;
    else
        failed_ = true;
    return ok;
}

void CommandBuffer::addCompletedHandler(std::function<void(const CommandBuffer&)> handler) {
    if (!committed_) handlers_.push_back(std::move(handler));
}

void CommandBuffer::commit() {
    if (committed_) return;
    committed_ = true;
    Device::Impl& d = device_->impl();
    device_->withContext([&] {
        const double start = steadySeconds();
        // Ended before the finish, so that the result is ready to read once glFinish returns.
        if (query_ != 0) d.endQuery(GL_TIME_ELAPSED_EXT);
        glFinish();
        const double end = steadySeconds();
        if (passes_ == 0) return;
        // The finish time stands unless the query gives a plausible value. With the first pass
        // encoded at 10.000 s and the finish over at 10.004 s the limit is 4 ms: 2500000 ns
        // becomes 2.5 ms and is taken, 9000000000 ns becomes 9000 ms and is dropped.
        gpuMs_ = (end - start) * 1000;
        if (query_ != 0) {
            GLint disjoint = 0;
            glGetIntegerv(GL_GPU_DISJOINT_EXT, &disjoint);
            GLuint64 ns = 0;
            d.queryResult(query_, GL_QUERY_RESULT_EXT, &ns);
            // Some drivers (llvmpipe among them, at times) answer with a clock reading rather
            // than a span: a result longer than the whole life of the buffer is not believed.
            const double queried = static_cast<double>(ns) / 1e6;
            if (disjoint == 0 && glGetError() == GL_NO_ERROR && queried > 0 &&
                queried <= (end - encodeStart_) * 1000)
                gpuMs_ = queried;
        }
    });
    if (query_ != 0) {
        device_->withContext([&] {
            d.deleteQueries(1, &query_);
            d.objects().queryActive = false;
        });
        query_ = 0;
    }
    if (passes_ > 0 && d.software)
        processorMs_ = std::max(0.0, (device_->processorSeconds() - processorStart_) * 1000);
    status_ = failed_ ? Status::Error : Status::Completed;
    if (handlers_.empty()) return;
    // The captured pointer keeps the buffer alive until the handlers have run, even when the
    // caller drops it right after commit.
    base::onMain([self = shared_from_this()] {
        // Moved out first, so the handlers and what they capture are released after the run, even
        // a reference back to this buffer.
        auto handlers = std::move(self->handlers_);
        for (auto& h : handlers) h(*self);
    });
}

}  // namespace gpu
