// GLES 2 on EGL's surfaceless platform: one context, a framebuffer per target, one draw call
// per quad.
#include "render/gles/gles_executor.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "easel/texture.h"
#include "render/raster/quad_raster.h"

namespace easel::gles {

namespace {

// Replays a recorded list of draw commands on the GPU and can read a target's pixels back. Opening
// the executor makes the context current and sets up one program with its fixed state, which the
// later calls rely on. Pushing or popping a target binds the framebuffer on top of the stack with
// its viewport and pixel scale, and quads then draw into it. Targets and textures are copied to
// the GPU at first use and found again by address until they are forgotten. The target stack and
// the clip persist from one list to the next.
constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
uniform vec2 uPixelToClip;
varying vec2 vTexCoord;
void main() {
    gl_Position = vec4(aPosition * uPixelToClip - 1.0, 0.0, 1.0);
    vTexCoord = aTexCoord;
}
)";

// Multiplies the texel by the quad's colour. Quads without a texture take the same path with a
// white texel, which leaves the colour as it is, so one program serves both.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
varying vec2 vTexCoord;
void main() { gl_FragColor = texture2D(uTexture, vTexCoord) * uColor; }
)";

// The switch has no default, so a compiler can warn when a new factor lacks a case. The return
// after it covers a value outside the enum.
GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::ZERO:
            return GL_ZERO;
        case BlendFactor::ONE:
            return GL_ONE;
        case BlendFactor::SRC_COLOR:
            return GL_SRC_COLOR;
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SRC_ALPHA:
            return GL_SRC_ALPHA;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DST_ALPHA:
            return GL_DST_ALPHA;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DST_COLOR:
            return GL_DST_COLOR;
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Returns 0 on failure, a name GL never gives to a shader. The log is written only on failure, so
// a success leaves an earlier message in place.
GLuint compileShader(GLenum kind, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed so that the text is a valid empty string even if the driver writes nothing.
        // Longer logs are cut to 511 characters.
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log = std::string("shader compile failed: ") + text;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Leaves the new texture bound to the active unit. Pixels are tightly packed RGBA rows, whose
// length is a multiple of four at any width, so an unpack alignment of 4 adds no padding.
GLuint makeTexture(int width, int height, const void* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter needs mipmaps, and without them the texture would be incomplete
    // and sample as black. GLES 2 also requires clamped edges for sizes that are not powers of
    // two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// The GPU copy of a render target: the framebuffer draws into the texture. The size is the one at
// creation and later sets the viewport, the read-back and the uploads.
struct GlTarget {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
};

}  // namespace

// Owns the EGL and GL objects. It may be only partly filled when opening fails, so the initial
// values mark what was never made and the destructor skips it.
struct GlesExecutor::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint program = 0, white = 0;
    GLint aPosition = -1, aTexCoord = -1, uPixelToClip = -1, uTexture = -1, uColor = -1;
    // Keyed by address, without keeping the CPU object alive. An entry holds the pixels of its
    // first use until forget() drops it or, for a target, uploadTarget() replaces them.
    std::unordered_map<const RenderTarget*, GlTarget> targets;
    std::unordered_map<const Texture*, GLuint> textures;
    std::vector<const RenderTarget*> stack;

    ~State() {
        if (display == EGL_NO_DISPLAY) return;
        if (context != EGL_NO_CONTEXT) {
            // GL deletes act on the current context, so this one is made current first. It is
            // released again before being destroyed, since EGL puts off destroying a context that
            // is still current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
            for (auto& [key, t] : targets) {
                glDeleteFramebuffers(1, &t.framebuffer);
                glDeleteTextures(1, &t.texture);
            }
            for (auto& [key, id] : textures) glDeleteTextures(1, &id);
            if (white) glDeleteTextures(1, &white);
            if (program) glDeleteProgram(program);
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        eglTerminate(display);
    }

    bool open(std::string& whyNot);
    bool buildProgram(std::string& whyNot);
    GlTarget& target(const RenderTarget& cpu);
    GLuint texture(const Texture* texture);
    void bindTop();
    void draw(const QuadDraw& quad);
    void clip(const std::optional<PixelBox>& box);
};

// Stops at the first step that fails and puts the reason in whyNot. What was already made stays in
// the fields for the destructor to release.
bool GlesExecutor::State::open(std::string& whyNot) {
    // Client extensions are asked for without a display. The result is null where EGL cannot
    // answer that query, hence the null check before the search.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!clientExtensions ||
        std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        whyNot = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        whyNot = "eglGetPlatformDisplayEXT is missing";
        return false;
    }
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        // Reset so that the destructor does not terminate a display that was never initialised.
        display = EGL_NO_DISPLAY;
        whyNot = "the surfaceless EGL display cannot be initialised";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // The surface type is named because EGL otherwise asks for window support, which a surfaceless
    // display does not offer. The context itself is later made current with no surface at all, so
    // drawing goes to framebuffer objects.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
        whyNot = "no RGBA8 GLES 2 EGL config";
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        whyNot = "eglCreateContext failed for GLES 2";
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        whyNot = "eglMakeCurrent without a surface failed";
        return false;
    }
    return buildProgram(whyNot);
}

bool GlesExecutor::State::buildProgram(std::string& whyNot) {
    const GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, whyNot);
    // Skipped when the vertex shader failed, so that whyNot keeps the first error.
    const GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, kFragmentShader, whyNot) : 0;
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        whyNot = "shader program link failed";
        return false;
    }
    aPosition = glGetAttribLocation(program, "aPosition");
    aTexCoord = glGetAttribLocation(program, "aTexCoord");
    uPixelToClip = glGetUniformLocation(program, "uPixelToClip");
    uTexture = glGetUniformLocation(program, "uTexture");
    uColor = glGetUniformLocation(program, "uColor");
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    white = makeTexture(1, 1, whitePixel);
    // One program is used throughout, so this state is set once and draw() does not repeat it.
    // Blending stays on even for opaque quads, which the factors ONE and ZERO express. Dithering
    // is off so that it cannot alter the colours written.
    glUseProgram(program);
    glUniform1i(uTexture, 0);
    glEnableVertexAttribArray(aPosition);
    glEnableVertexAttribArray(aTexCoord);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    return true;
}

// Finds or creates the GPU copy, starting from the target's current CPU pixels so that quads blend
// over what it already holds. Creating one changes the framebuffer binding. The returned reference
// survives later insertions, as unordered_map does not move its elements.
GlTarget& GlesExecutor::State::target(const RenderTarget& cpu) {
    auto found = targets.find(&cpu);
    if (found != targets.end()) return found->second;
    GlTarget t{makeTexture(cpu.width(), cpu.height(), cpu.pixels().data()), 0, cpu.width(),
               cpu.height()};
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    return targets.emplace(&cpu, t).first->second;
}

GLuint GlesExecutor::State::texture(const Texture* tex) {
    if (!tex) return white;
    auto found = textures.find(tex);
    if (found != textures.end()) return found->second;
    const GLuint id = makeTexture(tex->width(), tex->height(), tex->pixels().data());
    textures.emplace(tex, id);
    return id;
}

// Points drawing at the top of the stack. The scale maps pixels to clip space: at width 800 it is
// 0.0025, so x = 0, 400 and 800 become -1, 0 and 1. Row 0 lands at the bottom of the framebuffer,
// which is also the first row uploaded and read back, so no flip is needed. With an empty stack
// the old binding stays, but draw() then does nothing.
void GlesExecutor::State::bindTop() {
    if (stack.empty()) return;
    const GlTarget& t = target(*stack.back());
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.width, t.height);
    glUniform2f(uPixelToClip, 2.0f / float(t.width), 2.0f / float(t.height));
}

// The scissor box is in framebuffer pixels, bottom row first, as a clip box is, and like the
// software renderer's clip it holds across target changes.
void GlesExecutor::State::clip(const std::optional<PixelBox>& box) {
    if (!box) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // The upper edges are exclusive: x0 = 10 and x1 = 30 give a width of 20. Negative sizes are
    // raised to 0 because GL would reject them and keep the previous box. A zero size lets no
    // pixel through.
    glScissor(box->x0, box->y0, std::max(box->x1 - box->x0, 0), std::max(box->y1 - box->y0, 0));
}

void GlesExecutor::State::draw(const QuadDraw& quad) {
    if (stack.empty() || quad.size.isEmpty()) return;
    if (quad.texture && quad.texture->isPlaceholder()) return;
    const float w = quad.size.width, h = quad.size.height;
    const Vec2 local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Two triangles share the diagonal from corner 0 to corner 2, listed as six vertices because
    // the draw call uses no index array.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    float positions[12], texCoords[12] = {};
    const raster::DAffine toTexels = quad.texture ? raster::localToTexels(quad) : raster::DAffine{};
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = local[order[i]];
        const Vec2 onTarget = quad.transform.apply(p);
        positions[2 * i] = onTarget.x;
        positions[2 * i + 1] = onTarget.y;
        if (quad.texture) {
            // Texel positions become fractions of the texture's size: texel 32 of 64 gives 0.5.
            // Without a texture the coordinates stay 0 and sample the white pixel.
            texCoords[2 * i] = float(toTexels.x(p.x, p.y) / quad.texture->width());
            texCoords[2 * i + 1] = float(toTexels.y(p.x, p.y) / quad.texture->height());
        }
    }
    // The unit is selected first because texture() may create and bind a texture itself, and the
    // sampler reads unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture(quad.texture));
    glUniform4f(uColor, quad.color.r / 255.0f, quad.color.g / 255.0f, quad.color.b / 255.0f,
                quad.color.a / 255.0f);
    glBlendFunc(glFactor(quad.blend.src), glFactor(quad.blend.dst));
    // No vertex buffer is bound, so GL reads these local arrays directly. The draw call consumes
    // them before it returns, so they need not outlive this function.
    glVertexAttribPointer(aPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(aTexCoord, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

// --- public

std::unique_ptr<GlesExecutor> GlesExecutor::create(std::string& whyNot) {
    auto state = std::make_unique<State>();
    if (!state->open(whyNot)) return nullptr;
    return std::unique_ptr<GlesExecutor>(new GlesExecutor(std::move(state)));
}

GlesExecutor::GlesExecutor(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
GlesExecutor::~GlesExecutor() = default;

std::string GlesExecutor::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

// Runs the commands in order. A target left pushed or a clip left set at the end still applies to
// the next list, and a pop on an empty stack is ignored.
void GlesExecutor::execute(const DrawList& list) {
    for (const DrawCommand& command : list) {
        switch (command.kind) {
            case DrawCommand::Kind::PushTarget:
                state_->stack.push_back(command.target);
                state_->bindTop();
                break;
            case DrawCommand::Kind::PopTarget:
                if (!state_->stack.empty()) state_->stack.pop_back();
                state_->bindTop();
                break;
            case DrawCommand::Kind::Quad:
                state_->draw(command.quad);
                break;
            case DrawCommand::Kind::Clip:
                state_->clip(command.clip);
                break;
        }
    }
}

// Blocks until the GPU has completed all commands issued so far.
void GlesExecutor::finish() {
    glFinish();
}

// Returns false and leaves out untouched for a target that has no GPU copy yet. Otherwise out
// receives tightly packed RGBA rows, row 0 first.
bool GlesExecutor::readBack(const RenderTarget& target, std::vector<uint8_t>& out) {
    auto found = state_->targets.find(&target);
    if (found == state_->targets.end()) return false;
    const GlTarget& t = found->second;
    out.assign(size_t(t.width) * t.height * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Reading bound this target's framebuffer, so the one on top of the stack is bound again for
    // the draws that follow.
    state_->bindTop();
    return glGetError() == GL_NO_ERROR;
}

void GlesExecutor::uploadTarget(const RenderTarget& target) {
    const GlTarget& t = state_->target(target);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Replaces the pixels inside the existing texture, so the framebuffer stays attached to it.
    // The size is the one from creation, which the target's pixels must still match.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    target.pixels().data());
}

// Drops the GPU copies, so the next use uploads the CPU pixels afresh. The program and the white
// texture remain. The stack is emptied too, so a target must be pushed again before quads draw.
void GlesExecutor::forget() {
    for (auto& [key, t] : state_->targets) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.texture);
    }
    for (auto& [key, id] : state_->textures) glDeleteTextures(1, &id);
    state_->targets.clear();
    state_->textures.clear();
    state_->stack.clear();
}

}  // namespace easel::gles
