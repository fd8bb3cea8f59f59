// Library: the bar's shader program source, the stand-in for a Metal library built from source.
// One GLSL text holds both stages: lines before the first "#pragma stage NAME" line are shared,
// and each such line opens the stage whose entry point is NAME ("bar_vertex", "bar_fragment").
// RenderPipeline: one linked program, specialised by an integer constant that becomes
// `#define STYLE n` (the stand-in for the function constant at index 0) and by a second one,
// `#define LAYERS m`, that switches optional parts of the program in or out at compile time
// (software rasterisers run both sides of a branch, so what is switched off must not be there).
// Both are made on any thread with a context borrowed from the device and are then used by the main
// thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace gpu {

class Device;
class RenderPipeline;

class Library {
  public:
    // Splits the text into its stages and compiles each one once, so errors of the shared
    // part and of every stage come back here as text (the compiler's log).
    static base::Result<std::shared_ptr<Library>> fromSource(Device& device,
                                                             std::string_view source);

    bool hasFunction(std::string_view name) const;

    // Links the two entry points, `#define STYLE` set to `style` and `#define LAYERS` to
    // `layers` in both stages. The program's uniform block "BarUniforms" is bound to buffer 0,
    // its sampler "prevTex" to texture 0 and its sampler "sceneTex" to texture 1.
    base::Result<std::shared_ptr<RenderPipeline>> makePipeline(std::string_view vertexFunction,
                                                               std::string_view fragmentFunction,
                                                               int style, int layers = 0) const;

    // The text the compiler is given for one entry point (tests and error messages).
    std::string stageSource(std::string_view function, int style, int layers = 0) const;

  private:
    struct Stage {
        int firstLine = 1;  // line of the source where the stage's body starts
        std::string text;
    };
    Library(Device& device, std::string common, std::map<std::string, Stage, std::less<>> stages)
        : device_(device), common_(std::move(common)), stages_(std::move(stages)) {}

    Device& device_;
    std::string common_;
    std::map<std::string, Stage, std::less<>> stages_;
};

class RenderPipeline {
  public:
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    int style() const { return style_; }
    int layers() const { return layers_; }
    unsigned program() const { return program_; }
    // The program reads the sampler "sceneTex": it expects texture 1.
    bool readsTexture1() const { return readsTexture1_; }

  private:
    friend class Library;
    RenderPipeline(std::shared_ptr<Device> device, unsigned program, int style, int layers,
                   bool readsTexture1)
        : device_(std::move(device)),
          program_(program),
          style_(style),
          layers_(layers),
          readsTexture1_(readsTexture1) {}
    std::shared_ptr<Device> device_;
    unsigned program_;
    int style_;
    int layers_;
    bool readsTexture1_;
};

}  // namespace gpu
