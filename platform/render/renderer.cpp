#include "platform/render/renderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <optional>
#include <array>
#include <cstddef>
#include <future>
#include <mutex>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/whole_file.h"
#include "platform/render/occlusion.h"
#include "platform/render/shaders.h"

namespace mb {

namespace {

constexpr int kMaxPointLights = 8;
// Boxes that may hide others: at least this big on screen (their bounding radius, in pixels),
// this thick (metres), and no slab (thinner than this part of their next extent): the ground,
// a road or a band of windows round a building hides little for the screen it spans. A few
// dozen of them.
constexpr float kOccluderPixels = 40;
constexpr float kOccluderThickness = 0.5f;
constexpr float kOccluderSlab = 0.125f;
constexpr int kMaxOccluders = 48;
// How much the software renderer is handed at a time: small enough that its pixel threads start
// early, large enough that the cost of a hand-over (a few tens of microseconds) stays small.
constexpr int kTrianglesPerFlush = 4000;

// One drawn object as the mesh shader reads it (attribute locations 3..9). What is the same
// for every vertex of the object is worked out here once, not per vertex.
struct Instance {
    float model[12];        // the rows of the world matrix (the last row is 0 0 0 1)
    float color[4];         // alpha times visibility
    float added[4];         // emission plus the damage flash, burn level
    float normalScaleBase[4];  // 1 / squared scale per axis, world height of the mesh's lowest point
    float uvTransform[4];
};
static_assert(sizeof(Instance) == 28 * sizeof(float));
constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = 7;

// Mesh program variants, as bits.
constexpr int kBurn = 1, kPointLights = 2, kUnlit = 4, kUntextured = 8, kFog = 16, kGlow = 32, kFlat = 64;
// Skinned variants by how many bones bend each vertex, a two-bit field: a skinned mesh draws
// the triangles whose vertices follow one bone each apart from those that blend two or four,
// as the software renderer pays for every bone a vertex might have, in every vertex.
constexpr int kSkinOne = 128, kSkinTwo = 256, kSkinFour = 384, kSkinBits = 384;
constexpr int kSkinned = kSkinOne;  // a queued item's mark: drawn skinned, the mesh says how
constexpr int kMeshVariants = 512;
constexpr int skinMode(int variant) { return (variant & kSkinBits) >> 7; }  // 0 rigid, 1, 2, 3
// Combinations that are drawn: a burn needs the added values, unlit ignores point lights, and
// faces light flat only on a corner mesh (see cornerBox), drawn untextured by the vertex light.
constexpr bool drawnVariant(int v) {
    return (!(v & kBurn) || (v & kGlow)) && !((v & kUnlit) && (v & kPointLights)) &&
           (!(v & kFlat) || ((v & kUntextured) && !(v & kUnlit) && !(v & kPointLights) && !(v & kSkinBits)));
}

// Skinned meshes read their bone matrices from a float texture: each matrix is three texels
// (its rows), a row of the texture holds 256 of them.
constexpr int kBoneTextureWidth = 768;
// Vertex attributes of skinned meshes: the instance's first texel, the vertex's bones and weights.
constexpr GLuint kBoneBaseAttribute = 10, kBoneIndexAttribute = 11, kBoneWeightAttribute = 12;
// A bent limb reaches further from the mesh's centre than at rest: culling allows for it.
constexpr float kSkinnedReach = 1.5f;

struct SkinVertex {
    uint8_t bones[4];
    float weights[4];
};

struct DrawItem {
    uint32_t mesh;
    uint32_t texture;  // the top bit marks transparent items
    uint16_t variant;  // of the mesh program, without point lights and fog (they are the scene's)
    float boneBase;   // a skinned item's first texel of the bone texture
    float depth;  // along the camera's view, for back-to-front sorting
    Vec3 centre;  // the bounding sphere in the world
    float radius;
    Instance data;
};

struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLuint skinBuffer = 0;  // bones and weights per vertex; none for a rigid mesh
    // A skinned mesh's triangles whose corners each follow one bone come first; the rest blend
    // up to two (kSkinTwo) or four (kSkinFour) bones a vertex.
    GLsizei oneBoneIndices = 0;
    int blend = 0;
    uint32_t corners = 0;  // the same shape on its corners only, for untextured, vertex-lit drawing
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

// Canvas quads by what their pixels need: a plain colour, a texel, or a texel and the test
// of a radial fill. The software renderer pays for a texture fetch or an angle on every pixel
// of a quad, wanted or not, and panels cover the screen.
enum class UiKind : uint8_t { Plain, Textured, Radial };
constexpr int kUiKinds = 3;

struct UiBatch {
    UiKind kind;
    GLuint texture;  // none for plain quads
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

// A variant's switches go right after the #version line, which must stay first.
std::string withDefines(std::string_view source, std::string_view defines) {
    size_t eol = source.find('\n') + 1;
    return std::string(source.substr(0, eol)) + std::string(defines) + std::string(source.substr(eol));
}

void setColor4(float* out, Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// A texture's mip chain from the picture down to 1x1 (or `maxLevel`), each level a 2x2 box
// filter of the one above. Worked out here rather than by glGenerateMipmap, which costs Mesa's
// software renderer about 100 ms a texture at start-up.
struct MipChain {
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> levels;
};

MipChain mipChain(int channels, int width, int height, std::vector<uint8_t> pixels, int maxLevel) {
    MipChain chain{width, height, {}};
    for (;;) {
        chain.levels.push_back(std::move(pixels));
        const std::vector<uint8_t>& above = chain.levels.back();
        if ((width == 1 && height == 1) || int(chain.levels.size()) - 1 == maxLevel) break;
        int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
        std::vector<uint8_t> next(size_t(w) * h * channels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                for (int c = 0; c < channels; ++c) {
                    int sum = above[(size_t(y0) * width + x0) * channels + c] +
                              above[(size_t(y0) * width + x1) * channels + c] +
                              above[(size_t(y1) * width + x0) * channels + c] +
                              above[(size_t(y1) * width + x1) * channels + c];
                    next[(size_t(y) * w + x) * channels + c] = uint8_t((sum + 2) / 4);
                }
            }
        pixels = std::move(next);
        width = w, height = h;
    }
    return chain;
}

// Uploads the levels into the bound texture.
void uploadMipmapped(GLenum internalFormat, GLenum format, const MipChain& chain) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int width = chain.width, height = chain.height;
    for (size_t level = 0; level < chain.levels.size(); ++level) {
        glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE,
                     chain.levels[level].data());
        width = std::max(width / 2, 1), height = std::max(height / 2, 1);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(chain.levels.size()) - 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// A unit box on its 8 corners, for drawing with flat shading, where a triangle takes the light
// of its last vertex: each face gets a corner of its own whose normal is the face's, and both
// its triangles end on that corner. Without uvs, and with per-pixel normals wrong, so only for
// untextured vertex-lit (or unlit) drawing.
MeshData cornerBox() {
    MeshData m;
    for (int i = 0; i < 8; ++i) {
        m.positions.push_back({(i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f});
        m.normals.push_back(Vec3::up());
        m.uvs.push_back({0, 0});
    }
    auto corner = [](int x, int y, int z) { return uint32_t(x | y << 1 | z << 2); };
    struct Face {
        int axis, side;
        uint32_t own;  // distinct for every face
    } faces[6] = {{0, 1, corner(1, 1, 1)}, {0, 0, corner(0, 0, 0)}, {1, 1, corner(0, 1, 0)},
                  {1, 0, corner(1, 0, 1)}, {2, 1, corner(0, 1, 1)}, {2, 0, corner(1, 0, 0)}};
    for (const Face& f : faces) {
        Vec3 normal;
        (f.axis == 0 ? normal.x : f.axis == 1 ? normal.y : normal.z) = f.side ? 1.0f : -1.0f;
        m.normals[f.own] = normal;
        // The face's other corners: the one across from its own, and the two beside it.
        int a = (f.axis + 1) % 3, b = (f.axis + 2) % 3;
        uint32_t across = f.own ^ (1u << a) ^ (1u << b), besideA = f.own ^ (1u << a), besideB = f.own ^ (1u << b);
        for (uint32_t beside : {besideA, besideB}) {
            uint32_t u = beside, v = across;
            // Clockwise from outside: cross(v - u, own - u) points out of the face.
            Vec3 out = cross(m.positions[v] - m.positions[u], m.positions[f.own] - m.positions[u]);
            if (dot(out, normal) < 0) std::swap(u, v);
            m.indices.insert(m.indices.end(), {u, v, f.own});
        }
    }
    return m;
}

// A font's atlas as it goes up, with its levels (deep ones would blend neighbouring glyphs into
// each other: four levels at most): one byte of coverage a texel, which texture swizzles turn
// into white with that alpha; WebGL2 has no swizzles, so in a browser white with the coverage
// as alpha.
MipChain fontAtlasLevels(const Font& f) {
#ifdef __EMSCRIPTEN__
    std::vector<uint8_t> white(f.atlas().size() * 4, 255);
    for (size_t i = 0; i < f.atlas().size(); ++i) white[i * 4 + 3] = f.atlas()[i];
    return mipChain(4, f.atlasWidth(), f.atlasHeight(), std::move(white), 3);
#else
    return mipChain(1, f.atlasWidth(), f.atlasHeight(), f.atlas(), 3);
#endif
}

// Fonts baked on a thread of their own (Renderer::bakeFontsAhead) until a renderer takes them.
struct BakedFont {
    Font font;
    bool ok = false;
    std::string error;
    MipChain atlas;  // the atlas's levels, ready to upload
};
struct FontsAhead {
    std::mutex lock;
    std::filesystem::path file[2];
    std::future<BakedFont> baked[2];
};
FontsAhead& fontsAhead() {
    static FontsAhead ahead;
    return ahead;
}

Bitmap makeDisc(int size, bool soft) {
    Bitmap img;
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
    // The world's programs (see prepareWorld); a failure is logged once and the world not drawn.
    bool worldReady = false, worldFailed = false;
    // A software renderer (Mesa's llvmpipe) shades vertices on this thread and rasterises
    // only what has been flushed to its pixel threads: handing it the frame in parts lets
    // both work at once. A tiling GPU would rather have the frame whole.
    bool software = false;
    int trianglesUnflushed = 0;
    // The software renderer does not hold the game back when its pixel threads fall behind:
    // every frame queued keeps its binned triangles (several MB), and the driver keeps that
    // memory once they are drawn. A frame is queued only when the last one is finished: its
    // pixels are drawn while the game steps and while the next frame is handed over in parts.
    GLsync lastFrame = nullptr;

    struct MeshProgram {
        GLuint id = 0;
        bool failed = false;  // it did not build: said once, not tried again
        GLint viewProjection, texture, lightDirection, lightColor, ambientSky, ambientGround, pointCount,
            pointPosition, pointColor, fogColor, fogRange, cameraPosition, bones;
    };
    MeshProgram meshPrograms[kMeshVariants];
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
    struct UiProgram {
        GLuint id = 0;
        bool failed = false;
        GLint canvasToNdc, texture;
    } uiPrograms[kUiKinds];

    std::unordered_map<uint32_t, GpuMesh> meshes;
    uint32_t nextMesh = 1;
    std::unordered_map<uint32_t, GpuTexture> textures;
    uint32_t nextTexture = 1;
    std::array<MeshHandle, 6> primitives{};
    TextureHandle white, circle, softCircle;

    GLuint instanceBuffer = 0;
    GLuint boneBaseBuffer = 0, boneTexture = 0;
    bool skinnedMeshes = false;  // a skinned mesh was made: bones are worth keeping
    GLuint emptyVao = 0;
    GLuint lineVao = 0, lineBuffer = 0;
    GLuint particleVao = 0, particleBuffer = 0;
    GLuint uiVao = 0, uiBuffer = 0, uiIndexBuffer = 0;
    size_t uiIndexQuads = 0;
    int framesEnded = 0;  // since init

    Font fonts[2];
    bool fontTried[2] = {false, false}, fontFailed[2] = {false, false};
    GLuint fontTexture[2] = {0, 0};
    MipChain fontLevels[2];  // baked ahead, until uploaded

    // The frame.
    int width = 1, height = 1;
    bool clearPending = false;  // the frame's clear waits for the first camera, which may do it
    float match = 0.5f;
    CanvasFit canvas = CanvasFit::fit(1920, 1080);
    FrameStats current, last;

    // The scene being queued.
    bool inScene = false;
    CameraView camera;
    Mat4 viewProjection;
    Vec3 cameraRight, cameraUp, cameraForward;
    Plane frustum[6];
    float pixelsPerUnit = 1;  // on screen, per world unit of size at distance 1 (or anywhere, orthographic)
    std::vector<DrawItem> items;
    OcclusionMap occlusion;
    std::vector<uint32_t> occluders;
    std::vector<uint32_t> order;
    std::vector<Instance> staged;
    std::vector<float> stagedBoneBases;
    std::vector<float> bonePalette;  // the scene's skinning matrices, three rows of four each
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
    // The canvas program of one kind, built when first drawn with (radial fills are rare).
    const UiProgram* uiProgram(UiKind kind);
    bool buildWorldPrograms();
    // The sky's, particles' and lines' programs; mesh programs are built as they are first drawn.
    bool prepareBasics();
    DrawItem* queueMesh(MeshHandle mesh, const Mat4& world, const DrawMaterial& material, float reach);
    void uploadBones();
    bool skinnable(const GpuMesh& m) const { return m.skinBuffer != 0; }
    GLuint glTexture(TextureHandle t) const {
        auto it = textures.find(t.id);
        return it != textures.end() ? it->second.id : textures.at(white.id).id;
    }
    void flush() {
        glFlush();
        trianglesUnflushed = 0;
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
    void hideOccluded();
    void drawOpaqueAndTransparent();
    // Built when first asked for; none when it does not build (said once in the log).
    const MeshProgram* meshProgram(int variant);
    // The item's variant with the scene's point lights and fog.
    int sceneVariant(int variant, int pointCount) const {
        if (pointCount > 0 && !(variant & kUnlit)) variant |= kPointLights;
        return fogEnd > fogStart ? variant | kFog : variant;
    }
    // False when the variant's program does not build.
    bool useMeshProgram(int variant, int pointCount, const float* pointPositions, const float* pointColors);
    void drawInstances(const GpuMesh& mesh, GLuint texture, size_t first, size_t count, int variant,
                       int pointCount, const float* pointPositions, const float* pointColors);
    void drawSky();
    void drawLines();
    void drawParticles();
    void pushQuad(const Vec2 corners[4], const Vec2 uvs[4], UiKind kind, GLuint texture, Color color,
                  const float fill[4]);
    // Where canvas quads are cut off (canvas units), when set.
    std::optional<Rect> uiClip;
    void flushUi();
};

void Renderer::Impl::release() {
    // Without a context (the window closed first) the objects are gone with it.
    if (!ready || !SDL_GL_GetCurrentContext()) return;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
        if (m.skinBuffer) glDeleteBuffers(1, &m.skinBuffer);
    }
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &boneBaseBuffer);
    glDeleteTextures(1, &boneTexture);
    boneBaseBuffer = boneTexture = 0;
    glDeleteTextures(2, fontTexture);
    fontTexture[0] = fontTexture[1] = 0;
    if (lastFrame) glDeleteSync(lastFrame);
    lastFrame = nullptr;
    GLuint buffers[] = {instanceBuffer, lineBuffer, particleBuffer, uiBuffer, uiIndexBuffer};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {emptyVao, lineVao, particleVao, uiVao};
    glDeleteVertexArrays(4, vaos);
    for (GLuint p : {skyProgram.id, particleProgram.id, lineProgram.id}) glDeleteProgram(p);
    skyProgram.id = particleProgram.id = lineProgram.id = 0;
    for (UiProgram& p : uiPrograms) {
        glDeleteProgram(p.id);
        p.id = 0;
        p.failed = false;
    }
    for (MeshProgram& m : meshPrograms) {
        glDeleteProgram(m.id);
        m.id = 0;
        m.failed = false;
    }
    meshes.clear();
    textures.clear();
    primitives = {};
    uiIndexQuads = 0;
    ready = worldReady = worldFailed = skinnedMeshes = false;
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const std::string& Renderer::error() const { return impl_->error; }

bool Renderer::init() {
    Impl& r = *impl_;
    r.release();
    r.lastFrame = nullptr;  // a closed context took it with it
    r.error.clear();
    if (!SDL_GL_GetCurrentContext()) {
        r.error = "the renderer needs an open window (no GL context is current)";
        return false;
    }
    // The textured canvas program now, so that a driver that cannot build it fails here; the
    // plain and the radial fill's when first drawn with.
    if (!r.uiProgram(UiKind::Textured)) return false;
    r.ready = true;
    r.framesEnded = 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    r.software = renderer && std::string_view(renderer).find("llvmpipe") != std::string_view::npos;
    glGenBuffers(1, &r.instanceBuffer);
    glGenBuffers(1, &r.boneBaseBuffer);
    glGenTextures(1, &r.boneTexture);
    glBindTexture(GL_TEXTURE_2D, r.boneTexture);
    // Read texel by texel: no filtering, no mip levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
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

    Bitmap pixel;
    pixel.width = pixel.height = 1;
    pixel.rgba = {255, 255, 255, 255};
    r.white = createTexture(pixel);
    r.circle = createTexture(makeDisc(64, false), false);
    r.softCircle = createTexture(makeDisc(64, true), false);
    // Nearly every screen has text, the start-up one included: the regular font comes with the renderer.
    if (!r.loadFont(0)) return false;
    return true;
}

bool Renderer::prepareWorld() {
    Impl& r = *impl_;
    if (!r.prepareBasics()) return false;
    for (int variant = 0; variant < kMeshVariants; ++variant)
        if (drawnVariant(variant) && !r.meshProgram(variant)) return false;
    return true;
}

bool Renderer::Impl::prepareBasics() {
    if (worldReady) return true;
    if (!ready || worldFailed) return false;
    if (!buildWorldPrograms()) {
        worldFailed = true;
        mb::log("the world cannot be drawn: " + error);
        return false;
    }
    worldReady = true;
    return true;
}

bool Renderer::Impl::buildWorldPrograms() {
    Impl& r = *this;
    r.skyProgram.id = linkProgram(shaders::kSkyVertex, shaders::kSkyFragment, "sky", r.error);
    r.particleProgram.id = linkProgram(shaders::kParticleVertex, shaders::kColorFragment, "particle", r.error);
    r.lineProgram.id = linkProgram(shaders::kLineVertex, shaders::kColorFragment, "line", r.error);
    if (!r.skyProgram.id || !r.particleProgram.id || !r.lineProgram.id) return false;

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
    return true;
}

const Renderer::Impl::MeshProgram* Renderer::Impl::meshProgram(int variant) {
    MeshProgram& m = meshPrograms[variant];
    if (m.id) return &m;
    if (m.failed) return nullptr;
    std::string defines;
    for (auto [bit, name] : {std::pair{kBurn, "BURN"},
                             {kPointLights, "POINT_LIGHTS"},
                             {kUnlit, "UNLIT"},
                             {kUntextured, "UNTEXTURED"},
                             {kFog, "FOG"},
                             {kGlow, "GLOW"},
                             {kFlat, "FLAT"}})
        if (variant & bit) defines += std::string("#define ") + name + "\n";
    if (int mode = skinMode(variant)) defines += "#define SKINNED " + std::to_string(mode == 3 ? 4 : mode) + "\n";
    std::string vertex = withDefines(shaders::kMeshVertex, defines),
                fragment = withDefines(shaders::kMeshFragment, defines);
    m.id = linkProgram(vertex.c_str(), fragment.c_str(), "mesh", error);
    if (!m.id) {
        m.failed = true;
        mb::log("some meshes cannot be drawn: " + error);
        return nullptr;
    }
    auto u = [&](const char* name) { return glGetUniformLocation(m.id, name); };
    m.viewProjection = u("uViewProjection");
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
    m.bones = u("uBones");
    return &m;
}

bool Renderer::Impl::useMeshProgram(int variant, int pointCount, const float* pointPositions,
                                    const float* pointColors) {
    const MeshProgram* m = meshProgram(variant);
    if (!m) return false;
    if (m == boundMesh) return true;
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
    if (variant & kSkinBits) glUniform1i(m->bones, 1);
    if (variant & kPointLights) {
        glUniform1i(m->pointCount, pointCount);
        glUniform4fv(m->pointPosition, kMaxPointLights, pointPositions);
        glUniform4fv(m->pointColor, kMaxPointLights, pointColors);
    }
    return true;
}

void Renderer::bakeFontsAhead() {
    // A page has no threads of its own: there the renderer bakes them.
#ifndef __EMSCRIPTEN__
    FontsAhead& ahead = fontsAhead();
    std::lock_guard<std::mutex> hold(ahead.lock);
    for (int style = 0; style < 2; ++style) {
        if (ahead.baked[style].valid()) continue;
        // The file is chosen here: the thread must not read paths the engine may be setting.
        ahead.file[style] = Font::fileOf(style == 0 ? FontStyle::Normal : FontStyle::Bold);
        // The file is read here too, only the baking goes to the thread: SDL's file layer keeps
        // its error text per thread, and a thread SDL did not make never gives that back. A file
        // that cannot be read is left to the renderer, which says so when it needs the font.
        std::vector<unsigned char> data;
        if (!readWholeFile(ahead.file[style], data)) continue;
        ahead.baked[style] =
            std::async(std::launch::async, [file = ahead.file[style], data = std::move(data)]() mutable {
                BakedFont b;
                b.ok = b.font.load(std::move(data), file.string(), b.error);
                if (b.ok) b.atlas = fontAtlasLevels(b.font);
                return b;
            });
    }
#endif
}

bool Renderer::Impl::loadFont(int style) {
    if (!fontTried[style]) {
        fontTried[style] = true;
        std::filesystem::path file = Font::fileOf(style == 0 ? FontStyle::Normal : FontStyle::Bold);
        std::optional<BakedFont> baked;
        {
            FontsAhead& ahead = fontsAhead();
            std::lock_guard<std::mutex> hold(ahead.lock);
            // Baked ahead from the same file (the content folder may have moved since).
            if (ahead.baked[style].valid()) {
                baked = ahead.baked[style].get();
                if (ahead.file[style] != file) baked.reset();
            }
        }
        bool ok = baked ? baked->ok : fonts[style].load(file, error);
        if (baked) {
            fonts[style] = std::move(baked->font);
            fontLevels[style] = std::move(baked->atlas);
            if (!ok) error = baked->error;
        }
        if (!ok) {
            error += " (install the package fonts-dejavu-core)";
            fontFailed[style] = true;
        }
    }
    if (fontFailed[style]) return false;
    if (fontTexture[style] || !ready) return true;  // measuring needs no texture
    glGenTextures(1, &fontTexture[style]);
    glBindTexture(GL_TEXTURE_2D, fontTexture[style]);
    if (fontLevels[style].levels.empty()) fontLevels[style] = fontAtlasLevels(fonts[style]);
#ifdef __EMSCRIPTEN__
    uploadMipmapped(GL_RGBA8, GL_RGBA, fontLevels[style]);
#else
    uploadMipmapped(GL_R8, GL_RED, fontLevels[style]);
    // Coverage in red becomes white with that alpha, so text and images share one shader.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
    // The driver has its own copy; the font's atlas stays, should the texture be made again.
    fontLevels[style] = {};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

const Renderer::Impl::UiProgram* Renderer::Impl::uiProgram(UiKind kind) {
    UiProgram& p = uiPrograms[int(kind)];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    const char* defines = kind == UiKind::Plain ? "#define PLAIN\n" : kind == UiKind::Radial ? "#define RADIAL\n" : "";
    p.id = linkProgram(withDefines(shaders::kUiVertex, defines).c_str(),
                       withDefines(shaders::kUiFragment, defines).c_str(), "canvas", error);
    if (!p.id) {
        // Built after init: radial fills are then left out, plain rectangles drawn as text's
        // white block. Said once.
        p.failed = true;
        if (ready && kind == UiKind::Radial) mb::log("radial fills cannot be drawn: " + error);
        if (ready && kind == UiKind::Plain) mb::log("plain rectangles are drawn with the text program: " + error);
        return nullptr;
    }
    p.canvasToNdc = glGetUniformLocation(p.id, "uCanvasToNdc");
    p.texture = glGetUniformLocation(p.id, "uTexture");
    return &p;
}

MeshHandle Renderer::primitive(Primitive primitive) {
    MeshHandle& h = impl_->primitives[static_cast<size_t>(primitive)];
    if (h) return h;
    h = createMesh(makePrimitive(primitive));
    // Most of a city is boxes: 8 corners to shade instead of 24 face vertices each.
    if (h && primitive == Primitive::Box)
        if (MeshHandle corners = createMesh(cornerBox())) impl_->meshes[h.id].corners = corners.id;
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
    const bool skinned = data.skinned() && data.boneIndices.size() == data.positions.size() &&
                         data.boneWeights.size() == data.positions.size();
    std::vector<SkinVertex> skin;
    std::vector<uint32_t> reordered;
    if (skinned) {
        // A vertex blends its weights up to the first that is not positive (they come heaviest
        // first); it follows one bone when that bone takes all of it.
        skin.resize(data.positions.size());
        std::vector<uint8_t> bonesOf(skin.size());
        for (size_t i = 0; i < skin.size(); ++i) {
            int used = 0;
            while (used < 4 && data.boneWeights[i][size_t(used)] > 0) ++used;
            for (int k = 0; k < 4; ++k) {
                skin[i].bones[k] = k < used ? data.boneIndices[i][size_t(k)] : 0;
                skin[i].weights[k] = k < used ? data.boneWeights[i][size_t(k)] : 0;
            }
            bonesOf[i] = used == 1 && skin[i].weights[0] == 1 ? 1 : uint8_t(std::max(used, 2));
        }
        // Triangles on one-bone vertices first, each group in its own order.
        size_t triangles = data.indices.size() / 3;
        int blendedBones = 0;
        reordered.reserve(data.indices.size());
        std::vector<size_t> blended;
        for (size_t t = 0; t < triangles; ++t) {
            const uint32_t* corner = &data.indices[t * 3];
            int most = 1;
            for (int k = 0; k < 3; ++k) most = std::max(most, corner[k] < skin.size() ? int(bonesOf[corner[k]]) : 1);
            if (most == 1) {
                reordered.insert(reordered.end(), corner, corner + 3);
            } else {
                blended.push_back(t);
                blendedBones = std::max(blendedBones, most);
            }
        }
        m.oneBoneIndices = GLsizei(reordered.size());
        for (size_t t : blended) reordered.insert(reordered.end(), &data.indices[t * 3], &data.indices[t * 3 + 3]);
        reordered.insert(reordered.end(), data.indices.begin() + std::ptrdiff_t(triangles * 3), data.indices.end());
        m.blend = blendedBones > 2 ? kSkinFour : kSkinTwo;
    }
    const std::vector<uint32_t>& indices = skinned ? reordered : data.indices;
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
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // The per-instance attributes: their buffer and offsets are set for each batch.
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + a);
        glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
    if (skinned) {
        glGenBuffers(1, &m.skinBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m.skinBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(skin.size() * sizeof(SkinVertex)), skin.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(kBoneIndexAttribute);
        glVertexAttribIPointer(kBoneIndexAttribute, 4, GL_UNSIGNED_BYTE, sizeof(SkinVertex),
                               (void*)offsetof(SkinVertex, bones));
        glEnableVertexAttribArray(kBoneWeightAttribute);
        glVertexAttribPointer(kBoneWeightAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(SkinVertex),
                              (void*)offsetof(SkinVertex, weights));
        glVertexAttribDivisor(kBoneBaseAttribute, 1);
    }
    glBindVertexArray(0);
    m.indexCount = GLsizei(data.indices.size());
    Vec3 lo = data.boundsMin(), hi = data.boundsMax();
    m.centre = (lo + hi) * 0.5f;
    for (Vec3 p : data.positions) m.radius = std::max(m.radius, distance(p, m.centre));
    m.baseY = lo.y;
    uint32_t id = r.nextMesh++;
    r.meshes[id] = m;
    if (m.skinBuffer) r.skinnedMeshes = true;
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
    if (it->second.skinBuffer) glDeleteBuffers(1, &it->second.skinBuffer);
    r.meshes.erase(it);
}

TextureHandle Renderer::createTexture(const Bitmap& image, bool repeat) {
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
    uploadMipmapped(GL_RGBA8, GL_RGBA, mipChain(4, image.width, image.height, std::move(flipped), 1000));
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
    Bitmap image;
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
    r.canvas = CanvasFit::fit(r.width, r.height, r.match);
    r.current = {};
    r.pointLights.clear();
    r.ui.clear();
    r.uiBatches.clear();
    r.clearPending = true;
    if (!r.ready) return;
    if (r.lastFrame) {
        // Bounded: a driver that never signals must not hang the game.
        glClientWaitSync(r.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
        glDeleteSync(r.lastFrame);
        r.lastFrame = nullptr;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, r.width, r.height);
}

void Renderer::Impl::applyViewport() const {
    int x = int(camera.viewport.x * width), y = int(camera.viewport.y * height);
    int w = std::max(1, int(camera.viewport.width * width)), h = std::max(1, int(camera.viewport.height * height));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void Renderer::beginScene(const CameraView& camera) {
    Impl& r = *impl_;
    r.inScene = true;
    r.camera = camera;
    r.items.clear();
    r.lines.clear();
    r.particles.clear();
    r.particleBatches.clear();
    r.bonePalette.clear();
    r.skyQueued = false;

    float vw = std::max(1.0f, camera.viewport.width * r.width), vh = std::max(1.0f, camera.viewport.height * r.height);
    float aspect = vw / vh;
    Mat4 projection = camera.orthographic
                          ? Mat4::orthographic(camera.orthographicSize, aspect, camera.nearClip, camera.farClip)
                          : Mat4::perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip);
    r.viewProjection = projection * Mat4::view(camera.position, camera.rotation);
    float halfHeight = camera.orthographic ? camera.orthographicSize : std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
    r.pixelsPerUnit = vh * 0.5f / halfHeight;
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
    impl_->queueMesh(mesh, world, material, 1);
}

void Renderer::drawSkinnedMesh(MeshHandle mesh, const Mat4& world, std::span<const Mat4> bones,
                               const DrawMaterial& material) {
    Impl& r = *impl_;
    auto it = r.meshes.find(mesh.id);
    if (it == r.meshes.end()) return;
    if (bones.empty() || !r.skinnable(it->second)) {
        drawMesh(mesh, world, material);
        return;
    }
    DrawItem* item = r.queueMesh(mesh, world, material, kSkinnedReach);
    if (!item) return;
    item->variant |= kSkinned;
    item->boneBase = float(addBones(bones));
}

int Renderer::addBones(std::span<const Mat4> bones) {
    Impl& r = *impl_;
    if (!r.inScene || bones.empty() || !r.skinnedMeshes) return -1;
    int base = int(r.bonePalette.size() / 4);
    size_t at = r.bonePalette.size();
    r.bonePalette.resize(at + bones.size() * 12);
    float* out = r.bonePalette.data() + at;
    // Three rows a matrix: the fourth is always (0, 0, 0, 1).
    for (const Mat4& b : bones)
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) *out++ = b.at(row, col);
    return base;
}

void Renderer::drawSkinnedMesh(MeshHandle mesh, const Mat4& world, int bones, const DrawMaterial& material) {
    Impl& r = *impl_;
    auto it = r.meshes.find(mesh.id);
    if (it == r.meshes.end()) return;
    if (bones < 0 || !r.skinnable(it->second)) {
        drawMesh(mesh, world, material);
        return;
    }
    DrawItem* item = r.queueMesh(mesh, world, material, kSkinnedReach);
    if (!item) return;
    item->variant |= kSkinned;
    item->boneBase = float(bones);
}

DrawItem* Renderer::Impl::queueMesh(MeshHandle mesh, const Mat4& world, const DrawMaterial& material, float reach) {
    Impl& r = *this;
    if (!r.inScene || material.visibility <= 0 || material.burnLevel >= 1) return nullptr;
    auto it = r.meshes.find(mesh.id);
    if (it == r.meshes.end()) return nullptr;
    const GpuMesh& m = it->second;
    Vec3 centre = world.multiplyPoint(m.centre);
    float scale = std::sqrt(std::max({world.multiplyVector(Vec3::right()).sqrMagnitude(),
                                      world.multiplyVector(Vec3::up()).sqrMagnitude(),
                                      world.multiplyVector(Vec3::forward()).sqrMagnitude()}));
    if (!r.visible(centre, m.radius * scale * reach)) {
        ++r.current.meshesCulled;
        return nullptr;
    }
    DrawItem item;
    item.mesh = mesh.id;
    item.boneBase = 0;
    item.texture = material.texture && r.textures.count(material.texture.id) ? material.texture.id : r.white.id;
    item.depth = dot(centre - r.camera.position, r.cameraForward);
    item.centre = centre;
    item.radius = m.radius * scale;
    Instance& d = item.data;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) d.model[row * 4 + col] = world.at(row, col);
    setColor4(d.color, material.color);
    d.color[3] *= clamp01(material.visibility);
    const Color& flash = material.damageColor;
    d.added[0] = material.emission.r + flash.r * flash.a;
    d.added[1] = material.emission.g + flash.g * flash.a;
    d.added[2] = material.emission.b + flash.b * flash.a;
    d.added[3] = clamp01(material.burnLevel);
    for (int col = 0; col < 3; ++col) {
        float sqr = world.at(0, col) * world.at(0, col) + world.at(1, col) * world.at(1, col) +
                    world.at(2, col) * world.at(2, col);
        d.normalScaleBase[col] = 1.0f / std::max(sqr, 1e-8f);
    }
    d.normalScaleBase[3] = world.at(1, 1) * m.baseY + world.at(1, 3);
    bool glows = d.added[0] != 0 || d.added[1] != 0 || d.added[2] != 0 || d.added[3] > 0;
    // The white texture changes nothing, and sampling it is a large part of a software renderer's pixel.
    item.variant = uint16_t((material.burnLevel > 0 ? kBurn : 0) | (material.unlit ? kUnlit : 0) |
                            (item.texture == r.white.id ? kUntextured : 0) | (glows ? kGlow : 0));
    // Transparent items keep a flag in the top bit of the texture key, so they sort after.
    if (material.transparent || material.visibility < 1 || material.color.a < 1) item.texture |= 0x80000000u;
    item.data.uvTransform[0] = material.textureScale.x;
    item.data.uvTransform[1] = material.textureScale.y;
    item.data.uvTransform[2] = material.textureOffset.x;
    item.data.uvTransform[3] = material.textureOffset.y;
    r.items.push_back(item);
    return &r.items.back();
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
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // ES 3.0 has no base instance: the batch's first record is reached through the offsets.
    size_t base = first * sizeof(Instance);
    for (GLuint a = 0; a < kInstanceAttributes; ++a)
        glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(base + a * 4 * sizeof(float)));
    // A skinned mesh drawn rigid (no bones this time) reads no bone base: its array stays off,
    // as this frame's bases may not reach that far.
    const bool skinned = mesh.skinBuffer && (variant & kSkinBits);
    if (skinned) {
        glEnableVertexAttribArray(kBoneBaseAttribute);
        glBindBuffer(GL_ARRAY_BUFFER, boneBaseBuffer);
        glVertexAttribPointer(kBoneBaseAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(float), (void*)(first * sizeof(float)));
    } else if (mesh.skinBuffer) {
        glDisableVertexAttribArray(kBoneBaseAttribute);
    }
    auto draw = [&](int programVariant, GLsizei firstIndex, GLsizei indices) {
        if (indices <= 0) return;
        // A skinned variant that does not build draws the mesh at rest; others are left out.
        if (!useMeshProgram(programVariant, pointCount, pointPositions, pointColors) &&
            (!(programVariant & kSkinBits) ||
             !useMeshProgram(programVariant & ~kSkinBits, pointCount, pointPositions, pointColors)))
            return;
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(size_t(firstIndex) * sizeof(uint32_t)), GLsizei(count));
        countDraw(int(indices / 3 * GLsizei(count)));
        trianglesUnflushed += int(indices / 3 * GLsizei(count));
    };
    if (skinned) {
        int rest = variant & ~kSkinBits;
        draw(rest | kSkinOne, 0, mesh.oneBoneIndices);
        draw(rest | mesh.blend, mesh.oneBoneIndices, mesh.indexCount - mesh.oneBoneIndices);
    } else {
        draw(variant & ~kSkinBits, 0, mesh.indexCount);
    }
    if (software && trianglesUnflushed >= kTrianglesPerFlush) flush();
}

void Renderer::Impl::hideOccluded() {
    // The big solid boxes, nearest first, each unless nearer ones already hide it.
    const uint32_t box = primitives[size_t(Primitive::Box)].id;
    occluders.clear();
    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (it.mesh != box || (it.texture & 0x80000000u) || (it.variant & kBurn) || it.depth <= 0) continue;
        float pixels = it.radius * pixelsPerUnit / (camera.orthographic ? 1.0f : it.depth);
        // The instance keeps 1 / squared scale per axis: the box's extents, thinnest first.
        float extent[3];
        for (int k = 0; k < 3; ++k) extent[k] = 1 / std::sqrt(it.data.normalScaleBase[k]);
        std::sort(extent, extent + 3);
        if (pixels >= kOccluderPixels && extent[0] >= std::max(kOccluderThickness, extent[1] * kOccluderSlab))
            occluders.push_back(i);
    }
    if (occluders.empty()) return;
    std::sort(occluders.begin(), occluders.end(),
              [&](uint32_t a, uint32_t b) { return items[a].depth < items[b].depth; });
    float vw = std::max(1.0f, camera.viewport.width * width), vh = std::max(1.0f, camera.viewport.height * height);
    occlusion.begin(camera, vw / vh);
    int added = 0;
    for (uint32_t i : occluders) {
        const DrawItem& it = items[i];
        if (occlusion.hides(it.centre, it.radius)) continue;
        Mat4 world;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) world.at(row, col) = it.data.model[row * 4 + col];
        if (occlusion.addBox(world) && ++added == kMaxOccluders) break;
    }
    size_t before = items.size();
    std::erase_if(items, [&](const DrawItem& it) { return occlusion.hides(it.centre, it.radius); });
    current.meshesHidden += int(before - items.size());
}

void Renderer::Impl::drawOpaqueAndTransparent() {
    hideOccluded();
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
    if (!bonePalette.empty()) {
        stagedBoneBases.resize(order.size());
        for (size_t i = 0; i < order.size(); ++i) stagedBoneBases[i] = items[order[i]].boneBase;
        glBindBuffer(GL_ARRAY_BUFFER, boneBaseBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stagedBoneBases.size() * sizeof(float)), stagedBoneBases.data(),
                     GL_STREAM_DRAW);
        uploadBones();
    }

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
                const GpuMesh* mesh = &meshes.at(first.mesh);
                int variant = sceneVariant(first.variant, pointCount);
                if (mesh->corners && (variant & kUntextured) && !(variant & kPointLights)) {
                    mesh = &meshes.at(mesh->corners);
                    if (!(variant & kUnlit)) variant |= kFlat;
                }
                drawInstances(*mesh, glTexture(tex), runStart, i - runStart, variant, pointCount, positions, colors);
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

// The scene's skinning matrices into the bone texture, whole rows of it, on texture unit 1.
void Renderer::Impl::uploadBones() {
    size_t texels = bonePalette.size() / 4;
    size_t rows = (texels + kBoneTextureWidth - 1) / kBoneTextureWidth;
    bonePalette.resize(rows * kBoneTextureWidth * 4, 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBoneTextureWidth, GLsizei(rows), 0, GL_RGBA, GL_FLOAT,
                 bonePalette.data());
    glActiveTexture(GL_TEXTURE0);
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
    glUniform2f(skyProgram.rotation, std::cos(sky.rotation * kDeg2Rad), std::sin(sky.rotation * kDeg2Rad));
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
    // A view with nothing in it only clears: it needs none of the world's programs yet.
    bool anything = !r.items.empty() || !r.lines.empty() || !r.particles.empty() || r.skyQueued;
    if (anything) r.prepareBasics();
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
    if (!r.worldReady) {
        glViewport(0, 0, r.width, r.height);
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    r.drawOpaqueAndTransparent();
    r.drawLines();
    r.drawParticles();
    // The world rasterises while the canvas is laid out.
    if (r.software) r.flush();
    glBindVertexArray(0);
    glViewport(0, 0, r.width, r.height);
}

const CanvasFit& Renderer::canvas() const { return impl_->canvas; }

void Renderer::Impl::pushQuad(const Vec2 corners[4], const Vec2 uvs[4], UiKind kind, GLuint texture, Color color,
                              const float fill[4]) {
    static const Vec2 whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec2* local = whole;
    Vec2 cutCorners[4], cutUvs[4], cutLocal[4];
    // A clip cuts axis-aligned quads on the processor, keeping the batch; turned ones pass whole.
    bool aligned = corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[2].y == corners[3].y &&
                   corners[3].x == corners[0].x;
    if (uiClip && aligned) {
        const Rect& c = *uiClip;
        float x0 = corners[0].x, x1 = corners[1].x, y0 = corners[0].y, y1 = corners[2].y;
        auto cutX = [&](float x) { return std::clamp(x, c.x, c.x + c.width); };
        auto cutY = [&](float y) { return std::clamp(y, c.y, c.y + c.height); };
        float nx0 = cutX(x0), nx1 = cutX(x1), ny0 = cutY(y0), ny1 = cutY(y1);
        if (nx0 == nx1 || ny0 == ny1) return;
        if (nx0 != x0 || nx1 != x1 || ny0 != y0 || ny1 != y1) {
            // The cut corners keep their place along the quad's edges, and so their texture
            // and fill coordinates.
            auto along = [](float v, float from, float to) { return to != from ? (v - from) / (to - from) : 0.0f; };
            float s0 = along(nx0, x0, x1), s1 = along(nx1, x0, x1), t0 = along(ny0, y0, y1), t1 = along(ny1, y0, y1);
            const float ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
            for (int i = 0; i < 4; ++i) {
                cutCorners[i] = {i == 0 || i == 3 ? nx0 : nx1, i < 2 ? ny0 : ny1};
                cutUvs[i] = uvs[0] + (uvs[1] - uvs[0]) * ss[i] + (uvs[3] - uvs[0]) * ts[i];
                cutLocal[i] = {ss[i], ts[i]};
            }
            corners = cutCorners;
            uvs = cutUvs;
            local = cutLocal;
        }
    }
    Vec2 whiteUvs[4];
    if (kind == UiKind::Plain && (framesEnded == 0 || uiPrograms[int(UiKind::Plain)].failed) && fontTexture[0]) {
        // Through the text program, with the regular font's block of full coverage: the same
        // pixels. The first frame thus waits for one program fewer (on a software renderer,
        // compiled at its first draw); the plain one is built with the next frame.
        kind = UiKind::Textured;
        texture = fontTexture[0];
        std::fill_n(whiteUvs, 4, Vec2{fonts[0].whiteU(), fonts[0].whiteV()});
        uvs = whiteUvs;
    }
    if (kind == UiKind::Plain) texture = 0;
    if (uiBatches.empty() || uiBatches.back().kind != kind || uiBatches.back().texture != texture)
        uiBatches.push_back({kind, texture, ui.size() / 4, 0});
    uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    for (int i = 0; i < 4; ++i) {
        UiVertex v{corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, {rgba[0], rgba[1], rgba[2], rgba[3]},
                   local[i].x, local[i].y, {fill[0], fill[1], fill[2], fill[3]}};
        ui.push_back(v);
    }
    ++uiBatches.back().quads;
    ++current.canvasQuads;
}

void Renderer::setClip(std::optional<Rect> clip) { impl_->uiClip = clip; }

void Renderer::drawRect(const Rect& rect, Color color) {
    Impl& r = *impl_;
    if (!r.ready || color.a <= 0) return;
    Vec2 corners[4] = {{rect.x, rect.y}, {rect.x + rect.width, rect.y}, {rect.x + rect.width, rect.y + rect.height},
                       {rect.x, rect.y + rect.height}};
    Vec2 uvs[4] = {};
    const float noFill[4] = {0, 0, 0, 0};
    r.pushQuad(corners, uvs, UiKind::Plain, 0, color, noFill);
}

void Renderer::drawImage(const Rect& rect, const DrawSprite& sprite, Color color, const ImageFill& fill,
                         float rotationDegrees) {
    Impl& r = *impl_;
    if (!r.ready || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
    GLuint texture = r.glTexture(sprite.texture ? sprite.texture : r.white);
    // The white texture's texels are all 1: without fetching them the quad looks the same.
    bool plain = texture == r.glTexture(r.white);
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
        UiKind kind = fillData[0] > 0 ? UiKind::Radial : plain ? UiKind::Plain : UiKind::Textured;
        r.pushQuad(corners, uvs, kind, texture, color, fillData);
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
        r.pushQuad(corners, uvs, UiKind::Textured, r.fontTexture[s], color, noFill);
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
    for (const UiBatch& b : uiBatches)
        if (b.kind != UiKind::Textured) uiProgram(b.kind);
    for (const UiProgram& p : uiPrograms) {
        if (!p.id) continue;
        glUseProgram(p.id);
        glUniform2f(p.canvasToNdc, 2.0f * canvas.scale / canvas.pixels.x, 2.0f * canvas.scale / canvas.pixels.y);
        glUniform1i(p.texture, 0);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : uiBatches) {
        if (!uiPrograms[int(b.kind)].id) continue;
        glUseProgram(uiPrograms[int(b.kind)].id);
        if (b.texture) glBindTexture(GL_TEXTURE_2D, b.texture);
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
    ++r.framesEnded;
    if (r.ready && r.software) {
        if (r.lastFrame) glDeleteSync(r.lastFrame);
        r.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    r.last = r.current;
}

const FrameStats& Renderer::stats() const { return impl_->last; }

Bitmap Renderer::readPixels() const {
    const Impl& r = *impl_;
    Bitmap img;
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
