/*
 * Splits one shader source into a shared part and named stages, and builds GL programs from them.
 * fromSource does the splitting and proves the result by building one program; makePipeline later
 * assembles the text of two stages for a given style and layer count, compiles and links it inside
 * Device::withContext, and fixes the binding points CommandBuffer::encode draws with. Errors come
 * back as text, with line numbers arranged to match the source as given. A pipeline's program is
 * not deleted by its destructor but queued for the device to collect.
 */
#include "platform/gpu/Library.h"

#include <sstream>
#include <vector>

#include "platform/gpu/GlSupport.h"

namespace gpu {

namespace {

constexpr std::string_view kStageMarker = "#pragma stage ";

// Also strips a carriage return, so a stage name reads the same from a file with Windows line
// ends.
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the closing null, so 1 means an empty log.
    if (length <= 1) return "?";
    std::string text(static_cast<std::size_t>(length), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Compiles one stage; 0 and the compiler's log on failure.
GLuint compileStage(GLenum kind, const std::string& text, std::string& error) {
    GLuint shader = glCreateShader(kind);
    const char* ptr = text.c_str();
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Links the two stages; 0 and the linker's log on failure.
GLuint linkProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertex, error);
    if (vs == 0) return 0;
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

base::Result<std::shared_ptr<Library>> Library::fromSource(Device& device,
                                                           std::string_view source) {
    std::string common;
    std::map<std::string, Stage, std::less<>> stages;
    Stage* current = nullptr;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= source.size()) {
        // A last line without a newline ends at the end of the source; the loop stops after
        // handling it. A source that ends in a newline yields one more empty line, which does no
        // harm.
        const std::size_t end = std::min(source.find('\n', pos), source.size());
        const std::string_view line = source.substr(pos, end - pos);
        ++lineNumber;
        if (line.starts_with(kStageMarker)) {
            const std::string name = trimmed(line.substr(kStageMarker.size()));
            if (name.empty() || stages.count(name) != 0)
                return base::Error{"line " + std::to_string(lineNumber) +
                                   ": bad or repeated stage name"};
            current = &stages[name];
            current->firstLine = lineNumber + 1;
        } else {
            // Text before the first marker is shared by all stages. Each line gets its newline
            // back, so the #line directive that follows the shared part starts on a line of its
            // own.
            std::string& out = current != nullptr ? current->text : common;
            out.append(line);
            out.push_back('\n');
        }
        if (end == source.size()) break;
        pos = end + 1;
    }
    auto library =
        std::shared_ptr<Library>(new Library(device, std::move(common), std::move(stages)));
    for (const char* entry : {"bar_vertex", "bar_fragment"})
        if (!library->hasFunction(entry))
            return base::Error{std::string("function ") + entry + " not found"};
    // Building one program checks the shared part and both stages.
    auto check = library->makePipeline("bar_vertex", "bar_fragment", 0);
    if (!check) return base::Error{check.error()};
    return library;
}

bool Library::hasFunction(std::string_view name) const {
    return stages_.count(name) != 0;
}

std::string Library::stageSource(std::string_view function, int style, int layers) const {
    const auto it = stages_.find(function);
    if (it == stages_.end()) return {};
    std::ostringstream out;
    // The version line has to come first in GLSL ES. The last define renames the stage's function
    // to main: for bar_vertex with style 2 it follows "#define STYLE 2" and reads "#define
    // bar_vertex main".
    out << "#version 300 es\n"
        << "#define STYLE " << style << "\n"
        << "#define LAYERS " << layers << "\n"
        << "#define " << function << " main\n"
        << "#line 1\n"
        << common_ << "#line " << it->second.firstLine << "\n"
        << it->second.text;
    return out.str();
}

base::Result<std::shared_ptr<RenderPipeline>> Library::makePipeline(
    std::string_view vertexFunction, std::string_view fragmentFunction, int style,
    int layers) const {
    for (std::string_view f : {vertexFunction, fragmentFunction})
        if (!hasFunction(f)) return base::Error{"function " + std::string(f) + " not found"};
    const std::string vertex = stageSource(vertexFunction, style, layers);
    const std::string fragment = stageSource(fragmentFunction, style, layers);
    std::string error;
    GLuint program = 0;
    bool readsTexture1 = false;
    const bool ran = device_.withContext([&] {
        program = linkProgram(vertex, fragment, error);
        if (program == 0) return;
        // Block binding 0 is where encode binds the uniform buffer. A program that does not use
        // the block has no index for it and is left as it is.
        const GLuint block = glGetUniformBlockIndex(program, "BarUniforms");
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
        // glUniform1i writes to the program in use, so the program is selected before the samplers
        // are set.
        glUseProgram(program);
        int unit = 0;
        // The order gives the texture units: prevTex reads unit 0 and sceneTex unit 1, matching
        // texture0 and texture1 of a RenderPass. A sampler the linker dropped has location -1, so
        // readsTexture1 is true only when the shader really uses sceneTex.
        for (const char* name : {"prevTex", "sceneTex"}) {
            const GLint sampler = glGetUniformLocation(program, name);
            if (sampler >= 0) glUniform1i(sampler, unit);
            if (unit == 1) readsTexture1 = sampler >= 0;
            ++unit;
        }
        glUseProgram(0);
    });
    // Tested before `program`, which is 0 in this case as well, so that a missing context is not
    // reported as a shader error.
    if (!ran) return base::Error{"no GPU context"};
    if (program == 0) return base::Error{error.empty() ? "?" : error};
    return std::shared_ptr<RenderPipeline>(new RenderPipeline(device_.shared_from_this(), program,
                                                              style, layers, readsTexture1));
}

// May run on a thread with no context current, so the name is only queued; collectGarbage deletes
// it during a later withContext call.
RenderPipeline::~RenderPipeline() {
    std::lock_guard guard(device_->impl().lock);
    device_->impl().deadPrograms.push_back(program_);
}

}  // namespace gpu
