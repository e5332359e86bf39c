#include "platform/render/renderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "platform/render/shaders.h"

namespace mb {

namespace {

constexpr int kMaxPointLights = 8;

// One drawn object as the mesh shader reads it (attribute locations 3..11).
struct Instance {
    float model[16];
    float color[4];
    float emission[4];
    float damage[4];
    float params[4];  // burn level, visibility, unused, unused
    float uvTransform[4];
};
static_assert(sizeof(Instance) == 36 * sizeof(float));
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = 9;

struct DrawItem {
    uint32_t mesh;
    uint32_t texture;  // the top bit marks transparent items
    uint8_t variant;  // of the mesh program: 1 burning, 4 unlit, 8 untextured
    float depth;  // along the camera's view, for back-to-front sorting
    Instance data;
};

struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    Vec3 centre;
    float radius = 0;
    float baseY = 0;
};


struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
};

struct LineVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

struct ParticleInstance {
    float x, y, z, size;
    float r, g, b, a;
    float rotation;
};

struct ParticleBatch {
    GLuint texture;
    BlendMode blend;
    size_t first, count;
};

struct UiVertex {
    float x, y, u, v;
    uint8_t rgba[4];
    float localX, localY;
    float fill[4];
};

struct UiBatch {
    GLuint texture;
    size_t firstQuad, quads;
};

struct PointLight {
    Vec3 position;
    Color color;
    float range, intensity;
};

struct Plane {
    float a, b, c, d;
};

GLuint compileShader(GLenum type, const char* source, const char* name, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint linkProgram(const char* vertex, const char* fragment, const char* name, std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("the ") + name + " shaders do not link: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void setColor4(float* out, Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Uploads a texture with its whole mip chain, each level a 2×2 box filter of the one above.
// Done here rather than by glGenerateMipmap, which costs Mesa's software renderer about 100 ms
// a texture at start-up.
void uploadMipmapped(GLenum internalFormat, GLenum format, int channels, int width, int height,
                     std::vector<uint8_t> pixels, int maxLevel) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int level = 0;
    for (;;) {
        glTexImage2D(GL_TEXTURE_2D, level, GLint(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels.data());
        if ((width == 1 && height == 1) || level == maxLevel) break;
        int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        std::vector<uint8_t> next(size_t(w) * h * channels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                for (int c = 0; c < channels; ++c) {
                    int sum = pixels[(size_t(y0) * width + x0) * channels + c] + pixels[(size_t(y0) * width + x1) * channels + c] +
                              pixels[(size_t(y1) * width + x0) * channels + c] + pixels[(size_t(y1) * width + x1) * channels + c];
                    next[(size_t(y) * w + x) * channels + c] = uint8_t((sum + 2) / 4);
                }
            }
        pixels = std::move(next);
        width = w, height = h;
        ++level;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

Image makeDisc(int size, bool soft) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // A one-texel smooth rim for the hard disc; a squared fall-off for the soft one.
            float a = soft ? std::pow(clamp01(1 - r), 2.0f) : clamp01((1 - r) * size * 0.5f);
            uint8_t* p = &img.rgba[(size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = toByte(a);
        }
    return img;
}

}  // namespace

struct Renderer::Impl {
    std::string error;
    bool ready = false;

    struct MeshProgram {
        GLuint id = 0;
        GLint viewProjection, baseY, texture, lightDirection, lightColor, ambientSky, ambientGround, pointCount,
            pointPosition, pointColor, fogColor, fogRange, cameraPosition;
    };
    // Indexed by variant: 1 burning, 2 point lights, 4 unlit, 8 untextured.
    MeshProgram meshPrograms[16];
    const MeshProgram* boundMesh = nullptr;
    struct {
        GLuint id = 0;
        GLint right, up, forward, top, horizon, bottom, rotation, clouds, sunDirection, sunColor;
    } skyProgram;
    struct {
        GLuint id = 0;
        GLint viewProjection, right, up, texture;
    } particleProgram;
    struct {
        GLuint id = 0;
        GLint viewProjection, texture;
    } lineProgram;
    struct {
        GLuint id = 0;
        GLint canvasToNdc, texture;
    } uiProgram;

    std::unordered_map<uint32_t, GpuMesh> meshes;
    uint32_t nextMesh = 1;
    std::unordered_map<uint32_t, GpuTexture> textures;
    uint32_t nextTexture = 1;
    std::array<MeshHandle, 6> primitives{};
    TextureHandle white, circle, softCircle;

    GLuint instanceBuffer = 0;
    GLuint emptyVao = 0;
    GLuint lineVao = 0, lineBuffer = 0;
    GLuint particleVao = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0, uiIndexBuffer = 0;
    size_t uiIndexQuads = 0;

    Font fonts[2];
    bool fontTried[2] = {false, false}, fontFailed[2] = {false, false};
    GLuint fontTexture[2] = {0, 0};

    // The frame.
    int width = 1, height = 1;
    bool clearPending = false;  // the frame's clear waits for the first camera, which may do it
    float match = 0.5f;
    Canvas canvas = Canvas::fit(1920, 1080);
    FrameStats current, last;

    // The scene being queued.
    bool inScene = false;
    Camera camera;
    Mat4 viewProjection;
    Vec3 cameraRight, cameraUp, cameraForward;
    Plane frustum[6];
    std::vector<DrawItem> items;
    std::vector<uint32_t> order;
    std::vector<Instance> staged;
    bool skyQueued = false;
    Sky sky;
    std::vector<LineVertex> lines;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;

    // Lighting, kept between frames.
    Vec3 lightDirection = Vec3{0.35f, -1.0f, 0.5f}.normalized();
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    float lightIntensity = 1.0f;
    Color ambientSky{0.45f, 0.5f, 0.6f, 1}, ambientGround{0.25f, 0.23f, 0.2f, 1};
    Color fogColor{0.7f, 0.78f, 0.85f, 1};
    float fogStart = 0, fogEnd = 0;
    std::vector<PointLight> pointLights;

    std::vector<UiVertex> ui;
    std::vector<UiBatch> uiBatches;
    std::vector<GlyphQuad> glyphs;

    ~Impl() { release(); }

    void release();
    bool loadFont(int style);
    GLuint glTexture(TextureHandle t) const {
        auto it = textures.find(t.id);
        return it != textures.end() ? it->second.id : textures.at(white.id).id;
    }
    void countDraw(int triangles) {
        ++current.drawCalls;
        current.triangles += triangles;
    }
    void applyViewport() const;
    void clearFrame(Color color) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(color.r, color.g, color.b, 1);
        glClearDepthf(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clearPending = false;
    }
    bool visible(Vec3 centre, float radius) const;
    void drawOpaqueAndTransparent();
    const MeshProgram* meshProgram(int variant);
    void useMeshProgram(int variant, int pointCount, const float* pointPositions, const float* pointColors);
    void drawInstances(const GpuMesh& mesh, GLuint texture, size_t first, size_t count, int variant,
                       int pointCount, const float* pointPositions, const float* pointColors);
    void drawSky();
    void drawLines();
    void drawParticles();
    void pushQuad(const Vec2 corners[4], const Vec2 uvs[4], GLuint texture, Color color, const float fill[4]);
    void flushUi();
};

void Renderer::Impl::release() {
    // Without a context (the window closed first) the objects are gone with it.
    if (!ready || !SDL_GL_GetCurrentContext()) return;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(2, fontTexture);
    fontTexture[0] = fontTexture[1] = 0;
    GLuint buffers[] = {instanceBuffer, lineBuffer, particleBuffer, uiBuffer, uiIndexBuffer};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {emptyVao, lineVao, particleVao, uiVao};
    glDeleteVertexArrays(4, vaos);
    for (GLuint p : {skyProgram.id, particleProgram.id, lineProgram.id, uiProgram.id}) glDeleteProgram(p);
    for (MeshProgram& m : meshPrograms) {
        glDeleteProgram(m.id);
        m.id = 0;
    }
    meshes.clear();
    textures.clear();
    primitives = {};
    uiIndexQuads = 0;
    ready = false;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const std::string& Renderer::error() const { return impl_->error; }

bool Renderer::init() {
    Impl& r = *impl_;
    r.release();
    r.error.clear();
    if (!SDL_GL_GetCurrentContext()) {
        r.error = "the renderer needs an open window (no GL context is current)";
        return false;
    }
    r.skyProgram.id = linkProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky", r.error);
    r.particleProgram.id = linkProgram(shaders::kParticleVertex, shaders::kColorFragment, "particle", r.error);
    r.lineProgram.id = linkProgram(shaders::kLineVertex, shaders::kColorFragment, "line", r.error);
    r.uiProgram.id = linkProgram(shaders::kUiVertex, shaders::kUiFragment, "canvas", r.error);
    if (!r.skyProgram.id || !r.particleProgram.id || !r.lineProgram.id || !r.uiProgram.id) return false;
    r.ready = true;
    // All variants now, so that a shader fault shows at start-up rather than as a missing effect.
    for (int variant = 0; variant < 16; ++variant)
        if (!r.meshProgram(variant)) return false;

    auto u = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    auto& s = r.skyProgram;
    s.right = u(s.id, "uRight");
    s.up = u(s.id, "uUp");
    s.forward = u(s.id, "uForward");
    s.top = u(s.id, "uTop");
    s.horizon = u(s.id, "uHorizon");
    s.bottom = u(s.id, "uBottom");
    s.rotation = u(s.id, "uRotation");
    s.clouds = u(s.id, "uClouds");
    s.sunDirection = u(s.id, "uSunDirection");
    s.sunColor = u(s.id, "uSunColor");
    auto& p = r.particleProgram;
    p.viewProjection = u(p.id, "uViewProjection");
    p.right = u(p.id, "uRight");
    p.up = u(p.id, "uUp");
    p.texture = u(p.id, "uTexture");
    r.lineProgram.viewProjection = u(r.lineProgram.id, "uViewProjection");
    r.lineProgram.texture = u(r.lineProgram.id, "uTexture");
    r.uiProgram.canvasToNdc = u(r.uiProgram.id, "uCanvasToNdc");
    r.uiProgram.texture = u(r.uiProgram.id, "uTexture");

    glGenBuffers(1, &r.instanceBuffer);
    glGenVertexArrays(1, &r.emptyVao);

    glGenVertexArrays(1, &r.lineVao);
    glGenBuffers(1, &r.lineBuffer);
    glBindVertexArray(r.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.lineBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, r));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex), (void*)offsetof(LineVertex, u));

    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleBuffer);
    glBindVertexArray(r.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleBuffer);
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &r.uiVao);
    glGenBuffers(1, &r.uiBuffer);
    glGenBuffers(1, &r.uiIndexBuffer);
    glBindVertexArray(r.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.uiBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.uiIndexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, rgba));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, localX));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, fill));
    glBindVertexArray(0);

    Image pixel;
    pixel.width = pixel.height = 1;
    pixel.rgba = {255, 255, 255, 255};
    r.white = createTexture(pixel);
    r.circle = createTexture(makeDisc(64, false), false);
    r.softCircle = createTexture(makeDisc(64, true), false);
    // Rectangles are drawn with the regular font's texture, so it is needed from the start.
    if (!r.loadFont(0)) return false;
    return true;
}

const Renderer::Impl::MeshProgram* Renderer::Impl::meshProgram(int variant) {
    MeshProgram& m = meshPrograms[variant];
    if (m.id) return &m;
    // The variant's switches go right after the #version line, which must stay first.
    std::string defines = std::string(variant & 1 ? "#define BURN\n" : "") + (variant & 2 ? "#define POINT_LIGHTS\n" : "") +
                          (variant & 4 ? "#define UNLIT\n" : "") + (variant & 8 ? "#define UNTEXTURED\n" : "");
    auto withDefines = [&](std::string_view source) {
        size_t eol = source.find('\n') + 1;
        return std::string(source.substr(0, eol)) + defines + std::string(source.substr(eol));
    };
    std::string vertex = withDefines(shaders::kMeshVertex), fragment = withDefines(shaders::kMeshFragment);
    m.id = linkProgram(vertex.c_str(), fragment.c_str(), "mesh", error);
    if (!m.id) return nullptr;
    auto u = [&](const char* name) { return glGetUniformLocation(m.id, name); };
    m.viewProjection = u("uViewProjection");
    m.baseY = u("uBaseY");
    m.texture = u("uTexture");
    m.lightDirection = u("uLightDirection");
    m.lightColor = u("uLightColor");
    m.ambientSky = u("uAmbientSky");
    m.ambientGround = u("uAmbientGround");
    m.pointCount = u("uPointCount");
    m.pointPosition = u("uPointPosition");
    m.pointColor = u("uPointColor");
    m.fogColor = u("uFogColor");
    m.fogRange = u("uFogRange");
    m.cameraPosition = u("uCameraPosition");
    return &m;
}

void Renderer::Impl::useMeshProgram(int variant, int pointCount, const float* pointPositions,
                                    const float* pointColors) {
    const MeshProgram* m = &meshPrograms[variant];
    if (m == boundMesh) return;
    boundMesh = m;
    glUseProgram(m->id);
    glUniformMatrix4fv(m->viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(m->texture, 0);
    glUniform3f(m->lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(m->lightColor, lightColor.r * lightIntensity, lightColor.g * lightIntensity,
                lightColor.b * lightIntensity);
    glUniform3f(m->ambientSky, ambientSky.r, ambientSky.g, ambientSky.b);
    glUniform3f(m->ambientGround, ambientGround.r, ambientGround.g, ambientGround.b);
    glUniform3f(m->fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform2f(m->fogRange, fogStart, fogEnd);
    glUniform3f(m->cameraPosition, camera.position.x, camera.position.y, camera.position.z);
    if (variant & 2) {
        glUniform1i(m->pointCount, pointCount);
        glUniform4fv(m->pointPosition, kMaxPointLights, pointPositions);
        glUniform4fv(m->pointColor, kMaxPointLights, pointColors);
    }
}

bool Renderer::Impl::loadFont(int style) {
    if (!fontTried[style]) {
        fontTried[style] = true;
        const char* path = style == 0 ? Font::kRegularPath : Font::kBoldPath;
        if (!fonts[style].load(path, error)) {
            error += " (install the package fonts-dejavu-core)";
            fontFailed[style] = true;
        }
    }
    if (fontFailed[style]) return false;
    if (fontTexture[style] || !ready) return true;  // measuring needs no texture
    const Font& f = fonts[style];
    glGenTextures(1, &fontTexture[style]);
    glBindTexture(GL_TEXTURE_2D, fontTexture[style]);
    // Deep mip levels would blend neighbouring glyphs into each other: four levels at most.
    uploadMipmapped(GL_R8, GL_RED, 1, f.atlasWidth(), f.atlasHeight(), f.atlas(), 3);
    // Coverage in red becomes white with that alpha, so text and images share one shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

MeshHandle Renderer::primitive(Primitive primitive) {
    MeshHandle& h = impl_->primitives[static_cast<size_t>(primitive)];
    if (!h) h = createMesh(makePrimitive(primitive));
    return h;
}

MeshHandle Renderer::createMesh(const MeshData& data) {
    Impl& r = *impl_;
    if (!r.ready || data.positions.empty() || data.indices.empty()) return {};
    std::vector<float> vertices;
    vertices.reserve(data.positions.size() * 8);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        Vec3 p = data.positions[i];
        Vec3 n = i < data.normals.size() ? data.normals[i] : Vec3::up();
        Vec2 t = i < data.uvs.size() ? data.uvs[i] : Vec2{};
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertexBuffer);
    glGenBuffers(1, &m.indexBuffer);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, (void*)12);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, (void*)24);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // The per-instance attributes: their buffer and offsets are set for each batch.
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    Vec3 lo = data.boundsMin(), hi = data.boundsMax();
    m.centre = (lo + hi) * 0.5f;
    for (Vec3 p : data.positions) m.radius = std::max(m.radius, distance(p, m.centre));
    m.baseY = lo.y;
    uint32_t id = r.nextMesh++;
    r.meshes[id] = m;
    return {id};
}

void Renderer::destroyMesh(MeshHandle mesh) {
    Impl& r = *impl_;
    for (MeshHandle p : r.primitives)
        if (p == mesh) return;  // shared by everyone who asked for the primitive
    auto it = r.meshes.find(mesh.id);
    if (it == r.meshes.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vertexBuffer);
    glDeleteBuffers(1, &it->second.indexBuffer);
    r.meshes.erase(it);
}

TextureHandle Renderer::createTexture(const Image& image, bool repeat) {
    Impl& r = *impl_;
    if (!r.ready || image.width <= 0 || image.height <= 0) return {};
    // GL's first row is the bottom one: flip, so that uv (0, 0) is the image's lower-left corner.
    std::vector<uint8_t> flipped(image.rgba.size());
    size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[size_t(y) * row], row, &flipped[size_t(image.height - 1 - y) * row]);
    GpuTexture t;
    t.width = image.width, t.height = image.height;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    uploadMipmapped(GL_RGBA8, GL_RGBA, 4, image.width, image.height, std::move(flipped), 1000);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    uint32_t id = r.nextTexture++;
    r.textures[id] = t;
    return {id};
}

TextureHandle Renderer::loadTexture(const std::filesystem::path& file) {
    Image image;
    if (!loadImage(file, image, impl_->error)) return {};
    return createTexture(image);
}

void Renderer::destroyTexture(TextureHandle texture) {
    Impl& r = *impl_;
    if (texture == r.white || texture == r.circle || texture == r.softCircle) return;
    auto it = r.textures.find(texture.id);
    if (it == r.textures.end()) return;
    glDeleteTextures(1, &it->second.id);
    r.textures.erase(it);
}

TextureHandle Renderer::builtin(BuiltinTexture texture) {
    switch (texture) {
        case BuiltinTexture::White: return impl_->white;
        case BuiltinTexture::Circle: return impl_->circle;
        case BuiltinTexture::SoftCircle: return impl_->softCircle;
    }
    return impl_->white;
}

void Renderer::beginFrame(int drawableWidth, int drawableHeight) {
    Impl& r = *impl_;
    r.width = std::max(drawableWidth, 1);
    r.height = std::max(drawableHeight, 1);
    r.canvas = Canvas::fit(r.width, r.height, r.match);
    r.current = {};
    r.pointLights.clear();
    r.ui.clear();
    r.uiBatches.clear();
    r.clearPending = true;
    if (!r.ready) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, r.width, r.height);
}

void Renderer::Impl::applyViewport() const {
    int x = int(camera.viewport.x * width), y = int(camera.viewport.y * height);
    int w = std::max(1, int(camera.viewport.width * width)), h = std::max(1, int(camera.viewport.height * height));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void Renderer::beginScene(const Camera& camera) {
    Impl& r = *impl_;
    r.inScene = true;
    r.camera = camera;
    r.items.clear();
    r.lines.clear();
    r.particles.clear();
    r.particleBatches.clear();
    r.skyQueued = false;

    float vw = std::max(1.0f, camera.viewport.width * r.width), vh = std::max(1.0f, camera.viewport.height * r.height);
    float aspect = vw / vh;
    Mat4 projection = camera.orthographic
                          ? Mat4::orthographic(camera.orthographicSize, aspect, camera.nearClip, camera.farClip)
                          : Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip);
    r.viewProjection = projection * Mat4::view(camera.position, camera.rotation);
    r.cameraRight = camera.rotation * Vec3::right();
    r.cameraUp = camera.rotation * Vec3::up();
    r.cameraForward = camera.rotation * Vec3::forward();

    // The six clip planes straight from the matrix (rows 3 ± 0, 1, 2), normalised so that the
    // plane equation gives distances.
    const Mat4& m = r.viewProjection;
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = (i % 2) ? -1.0f : 1.0f;
        Plane p{m.at(3, 0) + sign * m.at(row, 0), m.at(3, 1) + sign * m.at(row, 1), m.at(3, 2) + sign * m.at(row, 2),
                m.at(3, 3) + sign * m.at(row, 3)};
        float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
        r.frustum[i] = p;
    }
}

bool Renderer::Impl::visible(Vec3 c, float radius) const {
    for (const Plane& p : frustum)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

void Renderer::setAmbient(Color sky, Color ground) {
    impl_->ambientSky = sky;
    impl_->ambientGround = ground;
}

void Renderer::setDirectionalLight(Vec3 direction, Color color, float intensity) {
    Vec3 d = direction.normalized();
    impl_->lightDirection = d.sqrMagnitude() > 0 ? d : Vec3::down();
    impl_->lightColor = color;
    impl_->lightIntensity = intensity;
}

void Renderer::addPointLight(Vec3 position, Color color, float range, float intensity) {
    impl_->pointLights.push_back({position, color, std::max(range, 0.001f), intensity});
}

void Renderer::setFog(Color color, float start, float end) {
    impl_->fogColor = color;
    impl_->fogStart = start;
    impl_->fogEnd = end;
}

void Renderer::drawMesh(MeshHandle mesh, Vec3 position, Quat rotation, Vec3 scale, const DrawMaterial& material) {
    drawMesh(mesh, Mat4::trs(position, rotation, scale), material);
}

void Renderer::drawMesh(MeshHandle mesh, const Mat4& world, const DrawMaterial& material) {
    Impl& r = *impl_;
    if (!r.inScene || material.visibility <= 0 || material.burnLevel >= 1) return;
    auto it = r.meshes.find(mesh.id);
    if (it == r.meshes.end()) return;
    const GpuMesh& m = it->second;
    Vec3 centre = world.multiplyPoint(m.centre);
    float scale = std::sqrt(std::max({world.multiplyVector(Vec3::right()).sqrMagnitude(),
                                      world.multiplyVector(Vec3::up()).sqrMagnitude(),
                                      world.multiplyVector(Vec3::forward()).sqrMagnitude()}));
    if (!r.visible(centre, m.radius * scale)) {
        ++r.current.meshesCulled;
        return;
    }
    DrawItem item;
    item.mesh = mesh.id;
    item.texture = material.texture && r.textures.count(material.texture.id) ? material.texture.id : r.white.id;
    // The white texture changes nothing, and sampling it is a large part of a software renderer's pixel.
    item.variant = uint8_t((material.burnLevel > 0 ? 1 : 0) | (material.unlit ? 4 : 0) |
                           (item.texture == r.white.id ? 8 : 0));
    item.depth = dot(centre - r.camera.position, r.cameraForward);
    std::copy_n(world.m, 16, item.data.model);
    setColor4(item.data.color, material.color);
    setColor4(item.data.emission, material.emission);
    setColor4(item.data.damage, material.damageColor);
    item.data.params[0] = clamp01(material.burnLevel);
    item.data.params[1] = clamp01(material.visibility);
    item.data.params[2] = 0;
    item.data.params[3] = 0;
    // Transparent items keep a flag in the top bit of the texture key, so they sort after.
    if (material.transparent || material.visibility < 1 || material.color.a < 1) item.texture |= 0x80000000u;
    item.data.uvTransform[0] = material.textureScale.x;
    item.data.uvTransform[1] = material.textureScale.y;
    item.data.uvTransform[2] = material.textureOffset.x;
    item.data.uvTransform[3] = material.textureOffset.y;
    r.items.push_back(item);
}

void Renderer::drawSkybox(const Sky& sky) {
    impl_->sky = sky;
    impl_->skyQueued = impl_->inScene;
}

void Renderer::drawParticles(std::span<const DrawParticle> particles, TextureHandle texture, BlendMode blend) {
    Impl& r = *impl_;
    if (!r.inScene || particles.empty()) return;
    GLuint tex = r.glTexture(texture ? texture : r.softCircle);
    if (r.particleBatches.empty() || r.particleBatches.back().texture != tex || r.particleBatches.back().blend != blend)
        r.particleBatches.push_back({tex, blend, r.particles.size(), 0});
    for (const DrawParticle& p : particles) {
        r.particles.push_back({p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b,
                               p.color.a, p.rotation * kDeg2Rad});
    }
    r.particleBatches.back().count += particles.size();
}

void Renderer::drawLine(Vec3 a, Vec3 b, Color colorA, Color colorB, float widthA, float widthB) {
    Impl& r = *impl_;
    if (!r.inScene) return;
    Vec3 along = b - a;
    // Each end turns its flat side towards the camera.
    auto side = [&](Vec3 at) {
        Vec3 toCamera = r.camera.orthographic ? -r.cameraForward : r.camera.position - at;
        Vec3 s = cross(along, toCamera).normalized();
        return s.sqrMagnitude() > 0 ? s : r.cameraRight;
    };
    Vec3 sa = side(a) * (widthA * 0.5f), sb = side(b) * (widthB * 0.5f);
    auto v = [](Vec3 p, Color c, float u, float w) { return LineVertex{p.x, p.y, p.z, c.r, c.g, c.b, c.a, u, w}; };
    LineVertex a0 = v(a - sa, colorA, 0, 0), a1 = v(a + sa, colorA, 0, 1);
    LineVertex b0 = v(b - sb, colorB, 1, 0), b1 = v(b + sb, colorB, 1, 1);
    r.lines.insert(r.lines.end(), {a0, b0, b1, a0, b1, a1});
}

void Renderer::Impl::drawInstances(const GpuMesh& mesh, GLuint texture, size_t first, size_t count, int variant,
                                   int pointCount, const float* pointPositions, const float* pointColors) {
    glBindTexture(GL_TEXTURE_2D, texture);
    current.meshesDrawn += int(count);
    useMeshProgram(variant, pointCount, pointPositions, pointColors);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // ES 3.0 has no base instance: the batch's first record is reached through the offsets.
    size_t base = first * sizeof(Instance);
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(base + a * 4 * sizeof(float)));
    glUniform1f(boundMesh->baseY, mesh.baseY);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    countDraw(int(mesh.indexCount / 3 * count));
}

void Renderer::Impl::drawOpaqueAndTransparent() {
    // Opaque items grouped by mesh and texture; transparent ones (flagged in the key) far to near.
    order.resize(items.size());
    std::iota(order.begin(), order.end(), 0u);
    auto firstTransparent = std::partition(order.begin(), order.end(),
                                           [&](uint32_t i) { return !(items[i].texture & 0x80000000u); });
    // Near to far within a batch, so the depth test spares the shading of hidden surfaces.
    std::sort(order.begin(), firstTransparent, [&](uint32_t a, uint32_t b) {
        const DrawItem &x = items[a], &y = items[b];
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.texture != y.texture) return x.texture < y.texture;
        if (x.variant != y.variant) return x.variant < y.variant;
        return x.depth < y.depth;
    });
    std::sort(firstTransparent, order.end(), [&](uint32_t a, uint32_t b) { return items[a].depth > items[b].depth; });
    size_t opaqueCount = size_t(firstTransparent - order.begin());

    staged.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) staged[i] = items[order[i]].data;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(staged.size() * sizeof(Instance)), staged.data(), GL_STREAM_DRAW);

    std::vector<PointLight> nearest = pointLights;
    std::sort(nearest.begin(), nearest.end(), [&](const PointLight& a, const PointLight& b) {
        return (a.position - camera.position).sqrMagnitude() < (b.position - camera.position).sqrMagnitude();
    });
    int pointCount = std::min(int(nearest.size()), kMaxPointLights);
    float positions[kMaxPointLights * 4] = {}, colors[kMaxPointLights * 4] = {};
    for (int i = 0; i < pointCount; ++i) {
        const PointLight& l = nearest[size_t(i)];
        positions[i * 4 + 0] = l.position.x, positions[i * 4 + 1] = l.position.y;
        positions[i * 4 + 2] = l.position.z, positions[i * 4 + 3] = l.range;
        colors[i * 4 + 0] = l.color.r * l.intensity, colors[i * 4 + 1] = l.color.g * l.intensity;
        colors[i * 4 + 2] = l.color.b * l.intensity, colors[i * 4 + 3] = 1;
    }
    boundMesh = nullptr;

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our triangles wind clockwise seen from outside
    glDisable(GL_BLEND);

    auto drawRuns = [&](size_t begin, size_t end) {
        if (begin == end) return;  // nothing in view: there is no first item to start a run with
        size_t runStart = begin;
        for (size_t i = begin; i <= end; ++i) {
            const DrawItem& first = items[order[runStart]];
            bool split = i == end || items[order[i]].mesh != first.mesh || items[order[i]].texture != first.texture ||
                         items[order[i]].variant != first.variant;
            if (!split) continue;
            if (i > runStart) {
                TextureHandle tex{first.texture & 0x7FFFFFFFu};
                drawInstances(meshes.at(first.mesh), glTexture(tex), runStart, i - runStart,
                              first.variant | (pointCount > 0 ? 2 : 0), pointCount, positions, colors);
            }
            runStart = i;
        }
    };
    drawRuns(0, opaqueCount);

    if (skyQueued) drawSky();

    if (opaqueCount < order.size()) {
        boundMesh = nullptr;  // the sky took over the program
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawRuns(opaqueCount, order.size());
        glDepthMask(GL_TRUE);
    }
}

void Renderer::Impl::drawSky() {
    glUseProgram(skyProgram.id);
    float tanY = std::tan((camera.orthographic ? 60.0f : camera.fieldOfView) * kDeg2Rad * 0.5f);
    float aspect = std::max(1.0f, camera.viewport.width * width) / std::max(1.0f, camera.viewport.height * height);
    Vec3 right = cameraRight * (tanY * aspect), up = cameraUp * tanY;
    glUniform3f(skyProgram.right, right.x, right.y, right.z);
    glUniform3f(skyProgram.up, up.x, up.y, up.z);
    glUniform3f(skyProgram.forward, cameraForward.x, cameraForward.y, cameraForward.z);
    glUniform3f(skyProgram.top, sky.top.r, sky.top.g, sky.top.b);
    glUniform3f(skyProgram.horizon, sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(skyProgram.bottom, sky.bottom.r, sky.bottom.g, sky.bottom.b);
    glUniform1f(skyProgram.rotation, sky.rotation * kDeg2Rad);
    glUniform1f(skyProgram.clouds, clamp01(sky.clouds));
    glUniform3f(skyProgram.sunDirection, -lightDirection.x, -lightDirection.y, -lightDirection.z);
    glUniform3f(skyProgram.sunColor, lightColor.r * lightIntensity, lightColor.g * lightIntensity,
                lightColor.b * lightIntensity);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    countDraw(1);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::drawLines() {
    if (lines.empty()) return;
    glUseProgram(lineProgram.id);
    glUniformMatrix4fv(lineProgram.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(lineProgram.texture, 0);
    glBindTexture(GL_TEXTURE_2D, glTexture(white));
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(LineVertex)), lines.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(lines.size()));
    countDraw(int(lines.size() / 3));
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::drawParticles() {
    if (particles.empty()) return;
    glUseProgram(particleProgram.id);
    glUniformMatrix4fv(particleProgram.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(particleProgram.right, cameraRight.x, cameraRight.y, cameraRight.z);
    glUniform3f(particleProgram.up, cameraUp.x, cameraUp.y, cameraUp.z);
    glUniform1i(particleProgram.texture, 0);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particles.size() * sizeof(ParticleInstance)), particles.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const ParticleBatch& b : particleBatches) {
        size_t base = b.first * sizeof(ParticleInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), (void*)base);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              (void*)(base + offsetof(ParticleInstance, r)));
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              (void*)(base + offsetof(ParticleInstance, rotation)));
        if (b.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(b.count));
        countDraw(int(b.count * 2));
    }
    glDepthMask(GL_TRUE);
}

void Renderer::endScene() {
    Impl& r = *impl_;
    if (!r.inScene) return;
    r.inScene = false;
    if (!r.ready) return;
    const Rect& v = r.camera.viewport;
    bool wholeView = v.x <= 0 && v.y <= 0 && v.x + v.width >= 1 && v.y + v.height >= 1;
    // A full-screen camera that clears to its colour clears the frame too: one pass, not two.
    bool cleared = r.clearPending && wholeView && r.camera.clear == ClearMode::Color;
    if (r.clearPending) r.clearFrame(cleared ? r.camera.background : Color::black());
    r.applyViewport();
    if (r.camera.clear != ClearMode::Nothing && !cleared) {
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        const Color& c = r.camera.background;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(r.camera.clear == ClearMode::Color ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    r.drawOpaqueAndTransparent();
    r.drawLines();
    r.drawParticles();
    glBindVertexArray(0);
    glViewport(0, 0, r.width, r.height);
}

const Canvas& Renderer::canvas() const { return impl_->canvas; }

void Renderer::setCanvasMatch(float match) { impl_->match = clamp01(match); }

void Renderer::Impl::pushQuad(const Vec2 corners[4], const Vec2 uvs[4], GLuint texture, Color color,
                              const float fill[4]) {
    if (uiBatches.empty() || uiBatches.back().texture != texture)
        uiBatches.push_back({texture, ui.size() / 4, 0});
    static const Vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    for (int i = 0; i < 4; ++i) {
        UiVertex v{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, {rgba[0], rgba[1], rgba[2], rgba[3]},
                   local[i].x, local[i].y, {fill[0], fill[1], fill[2], fill[3]}};
        ui.push_back(v);
    }
    ++uiBatches.back().quads;
    ++current.canvasQuads;
}

void Renderer::drawRect(const Rect& rect, Color color) {
    Impl& r = *impl_;
    if (!r.ready || color.a <= 0) return;
    const Font& f = r.fonts[0];
    Vec2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.width, rect.y}, {rect.x + rect.width, rect.y + rect.height},
                       {rect.x, rect.y + rect.height}};
    Vec2 uv{f.whiteU(), f.whiteV()};
    Vec2 uvs[4] = {uv, uv, uv, uv};
    const float noFill[4] = {0, 0, 0, 0};
    r.pushQuad(corners, uvs, r.fontTexture[0], color, noFill);
}

void Renderer::drawImage(const Rect& rect, const Sprite& sprite, Color color, const ImageFill& fill,
                         float rotationDegrees) {
    Impl& r = *impl_;
    if (!r.ready || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    GLuint texture = r.glTexture(sprite.texture ? sprite.texture : r.white);
    float cs = std::cos(rotationDegrees * kDeg2Rad), sn = std::sin(rotationDegrees * kDeg2Rad);
    Vec2 pivot = rect.centre();
    // One quad: a part of the rect (canvas units) showing a part of the sprite (0..1 of its uv).
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    const float fillData[4]) {
        Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        if (rotationDegrees != 0)
            for (Vec2& p : corners) {
                Vec2 d = p - pivot;
                p = pivot + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
            }
        const Rect& uv = sprite.uv;
        Vec2 uvs[4] = {{uv.x + u0 * uv.width, uv.y + v0 * uv.height},
                       {uv.x + u1 * uv.width, uv.y + v0 * uv.height},
                       {uv.x + u1 * uv.width, uv.y + v1 * uv.height},
                       {uv.x + u0 * uv.width, uv.y + v1 * uv.height}};
        r.pushQuad(corners, uvs, texture, color, fillData);
    };
    const float noFill[4] = {0, 0, 0, 0};

    if (sprite.sliced()) {
        auto it = r.textures.find(sprite.texture.id);
        float texelsWide = it != r.textures.end() ? it->second.width * sprite.uv.width : 1;
        float texelsHigh = it != r.textures.end() ? it->second.height * sprite.uv.height : 1;
        // Borders shrink together when the rect is smaller than they are.
        float shrinkX = std::min(1.0f, rect.width / std::max(sprite.borderLeft + sprite.borderRight, 1e-6f));
        float shrinkY = std::min(1.0f, rect.height / std::max(sprite.borderBottom + sprite.borderTop, 1e-6f));
        float xs[4] = {rect.x, rect.x + sprite.borderLeft * shrinkX, rect.x + rect.width - sprite.borderRight * shrinkX,
                       rect.x + rect.width};
        float ys[4] = {rect.y, rect.y + sprite.borderBottom * shrinkY,
                       rect.y + rect.height - sprite.borderTop * shrinkY, rect.y + rect.height};
        float us[4] = {0, sprite.borderLeft / texelsWide, 1 - sprite.borderRight / texelsWide, 1};
        float vs[4] = {0, sprite.borderBottom / texelsHigh, 1 - sprite.borderTop / texelsHigh, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], noFill);
        return;
    }

    float amount = clamp01(fill.amount);
    Rect shown = rect;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    float fillData[4] = {0, 0, 0, 0};
    switch (fill.method) {
        case FillMethod::None: break;
        case FillMethod::Horizontal:
            if (fill.origin == 1) shown.x += rect.width * (1 - amount), u0 = 1 - amount;
            else u1 = amount;
            shown.width *= amount;
            break;
        case FillMethod::Vertical:
            if (fill.origin == 1) shown.y += rect.height * (1 - amount), v0 = 1 - amount;
            else v1 = amount;
            shown.height *= amount;
            break;
        case FillMethod::Radial360: {
            // Angles clockwise from straight up: bottom, right, top, left.
            const float originAngle[4] = {kPi, kPi / 2, 0, -kPi / 2};
            fillData[0] = 1;
            fillData[1] = amount;
            fillData[2] = originAngle[clamp(fill.origin, 0, 3)];
            fillData[3] = fill.clockwise ? 1.0f : -1.0f;
            break;
        }
    }
    if (shown.width <= 0 || shown.height <= 0 || (fill.method == FillMethod::Radial360 && amount <= 0)) return;
    quad(shown.x, shown.y, shown.x + shown.width, shown.y + shown.height, u0, v0, u1, v1, fillData);
}

void Renderer::drawText(const Rect& rect, std::string_view utf8, float fontSize, Color color, TextAlign align,
                        FontStyle style, bool wrap) {
    Impl& r = *impl_;
    int s = style == FontStyle::Bold ? 1 : 0;
    if (!r.ready || utf8.empty() || color.a <= 0) return;
    if (!r.loadFont(s)) s = 0;
    r.glyphs.clear();
    r.fonts[s].layout(rect, utf8, fontSize, align, wrap, r.glyphs);
    const float noFill[4] = {0, 0, 0, 0};
    for (const GlyphQuad& g : r.glyphs) {
        Vec2 corners[4] = {{g.x0, g.y0}, {g.x1, g.y0}, {g.x1, g.y1}, {g.x0, g.y1}};
        Vec2 uvs[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        r.pushQuad(corners, uvs, r.fontTexture[s], color, noFill);
    }
}

Vec2 Renderer::measureText(std::string_view utf8, float fontSize, FontStyle style, float wrapWidth) {
    Impl& r = *impl_;
    int s = style == FontStyle::Bold ? 1 : 0;
    if (!r.loadFont(s)) s = 0;
    return r.fonts[s].measure(utf8, fontSize, wrapWidth);
}

void Renderer::Impl::flushUi() {
    if (ui.empty()) return;
    size_t quads = ui.size() / 4;
    glBindVertexArray(uiVao);
    if (quads > uiIndexQuads) {
        // Quads share one index list: 0 1 2, 0 2 3 for each, grown as needed.
        uiIndexQuads = std::max(quads, uiIndexQuads * 2);
        std::vector<uint32_t> indices;
        indices.reserve(uiIndexQuads * 6);
        for (uint32_t q = 0; q < uiIndexQuads; ++q)
            indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui.size() * sizeof(UiVertex)), ui.data(), GL_STREAM_DRAW);
    glUseProgram(uiProgram.id);
    glUniform2f(uiProgram.canvasToNdc, 2.0f * canvas.scale / canvas.pixels.x, 2.0f * canvas.scale / canvas.pixels.y);
    glUniform1i(uiProgram.texture, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_INT,
                       (void*)(b.firstQuad * 6 * sizeof(uint32_t)));
        countDraw(int(b.quads * 2));
    }
    glBindVertexArray(0);
}

void Renderer::endFrame() {
    Impl& r = *impl_;
    if (r.inScene) endScene();
    if (r.ready && r.clearPending) r.clearFrame(Color::black());
    if (r.ready) r.flushUi();
    r.last = r.current;
}

const FrameStats& Renderer::stats() const { return impl_->last; }

Image Renderer::readPixels() const {
    const Impl& r = *impl_;
    Image img;
    if (!r.ready) return img;
    img.width = r.width;
    img.height = r.height;
    std::vector<uint8_t> raw(size_t(r.width) * r.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    size_t row = size_t(r.width) * 4;
    for (int y = 0; y < r.height; ++y)
        std::copy_n(&raw[size_t(r.height - 1 - y) * row], row, &img.rgba[size_t(y) * row]);
    // The window has no alpha channel worth keeping: screenshots are opaque.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace mb
