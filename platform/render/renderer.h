#pragma once
// The renderer (OpenGL ES 3.0). Each frame the scene side queues what it wants drawn; the
// renderer batches it and issues few draw calls:
//
//   renderer.beginFrame(window.drawableWidth(), window.drawableHeight());
//   renderer.beginScene(camera);               // once per camera, optional
//     renderer.setDirectionalLight(...); renderer.addPointLight(...);
//     renderer.drawMesh(...) ...; renderer.drawSkybox(...); drawParticles(...); drawLine(...)
//   renderer.endScene();                       // sorts, batches and draws the 3D queue
//   renderer.drawRect(...); drawImage(...); drawText(...)   // canvas, in submission order
//   renderer.endFrame();                       // draws the canvas
//   (renderer.readPixels() here for a screenshot) then window.swap();
//
// Meshes that share a mesh and a texture are drawn as one instanced call; opaque ones first,
// then the sky where nothing covers it, then transparent meshes back to front, lines and
// particles. Meshes wholly behind nearer big boxes (buildings, walls) are left out first.
// Canvas items are drawn in order, one call for each run of one kind (plain rectangles,
// pictures and text, radial fills) and one texture. On a software renderer the frame goes to
// its pixel threads in parts while it is queued, so they start before it is whole.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/geometry/mesh_data.h"
#include "platform/math/matrix.h"
#include "platform/math/vec.h"
#include "platform/render/bitmap.h"
#include "platform/render/canvas_fit.h"
#include "platform/render/font.h"

namespace mb {

struct MeshHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

struct TextureHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

enum class ClearMode { Color, DepthOnly, Nothing };

struct CameraView {
    Vec3 position;
    Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    ClearMode clear = ClearMode::Color;
    Color background{0.19f, 0.3f, 0.47f, 1};
    Rect viewport{0, 0, 1, 1};  // fractions of the drawable, from the bottom-left
};

struct DrawMaterial {
    Color color = Color::white();
    TextureHandle texture;  // none: plain colour
    Vec2 textureScale{1, 1}, textureOffset{0, 0};
    Color emission = Color::black();
    float burnLevel = 0;                   // "_BurnLevel": 0 whole .. 1 burnt away, the edge glowing
    float visibility = 1;                  // "_Visibility": 1 opaque .. 0 gone
    Color damageColor{0, 0, 0, 0};         // "_DamageColor": its colour times its alpha is added
    bool unlit = false;
    bool transparent = false;  // blend even when colour alpha and visibility are 1
};

struct Sky {
    Color top{0.22f, 0.45f, 0.85f, 1};
    Color horizon{0.72f, 0.82f, 0.92f, 1};
    Color bottom{0.35f, 0.37f, 0.4f, 1};
    float rotation = 0;  // "_Rotation", degrees about the vertical axis
    float clouds = 0.6f;  // 0 clear .. 1 cloudy
};

struct DrawParticle {
    Vec3 position;
    float size = 1;
    Color color = Color::white();
    float rotation = 0;  // degrees in the view plane
};

enum class BlendMode { Alpha, Additive };
enum class BuiltinTexture { White, Circle, SoftCircle };

// A picture for the canvas: a texture or a part of it (uv from its bottom-left corner, 0..1),
// with borders that keep their size when the image is stretched (9-slice: panels, buttons).
// Borders are in texels of the texture, and a texel is drawn one canvas unit wide.
struct DrawSprite {
    TextureHandle texture;
    Rect uv{0, 0, 1, 1};
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    DrawSprite() = default;
    DrawSprite(TextureHandle t) : texture(t) {}  // the whole texture, unsliced
    bool sliced() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

// How much of an image shows (a progress bar, a cool-down ring). Origins: horizontal 0 left,
// 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
struct ImageFill {
    FillMethod method = FillMethod::None;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
};

struct FrameStats {
    int drawCalls = 0;
    int meshesDrawn = 0;   // after culling
    int meshesCulled = 0;  // outside every camera's view
    int meshesHidden = 0;  // in view but behind nearer boxes
    int triangles = 0;
    int canvasQuads = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts baking both fonts' atlases on a thread of their own, from the files Font::fileOf
    // names now: called before the window's GL context is made (which takes the driver tens of
    // milliseconds), the next renderer finds them ready. Without it a renderer bakes them itself.
    static void bakeFontsAhead();
    // Needs the window's GL context current. On failure error() says why.
    bool init();
    // Builds every program a 3D view may use, now. Without it a view builds only the programs
    // of what it shows, when it first shows it: on a software renderer each takes long to build
    // while the shader cache is cold, and keeps memory in the driver. For a loading screen that
    // wants no waits later, and for tests. On failure error() says why.
    bool prepareWorld();
    const std::string& error() const;

    // Primitive meshes are made on first use and kept.
    MeshHandle primitive(Primitive primitive);
    MeshHandle createMesh(const MeshData& mesh);
    void destroyMesh(MeshHandle mesh);
    TextureHandle createTexture(const Bitmap& image, bool repeat = true);
    // From a PNG (or JPEG, TGA, BMP) file; none on failure, with error() saying why.
    TextureHandle loadTexture(const std::filesystem::path& file);
    void destroyTexture(TextureHandle texture);
    TextureHandle builtin(BuiltinTexture texture);

    void beginFrame(int drawableWidth, int drawableHeight);

    void beginScene(const CameraView& camera);
    // `direction` is the way the light shines; stays until changed.
    void setDirectionalLight(Vec3 direction, Color color, float intensity);
    // Point lights last one frame; the 8 nearest the camera light the scene.
    void addPointLight(Vec3 position, Color color, float range, float intensity);
    // Distance fog; end <= start turns it off. Stays until changed.
    void setFog(Color color, float start, float end);
    void drawMesh(MeshHandle mesh, const Mat4& world, const DrawMaterial& material);
    void drawMesh(MeshHandle mesh, Vec3 position, Quat rotation, Vec3 scale, const DrawMaterial& material);
    // A skinned mesh (made from MeshData with bind poses) bent by its bones: bones[i] takes the
    // mesh's rest shape to where bone i puts it now, in the mesh's own space (the bone's pose
    // relative to the mesh times its bind pose); `world` then places the mesh. Each vertex
    // blends up to four of them on the GPU. Skinned meshes that share a mesh and a texture are
    // one instanced call, however many bones each has. Without bones, or for a rigid mesh,
    // this is drawMesh.
    void drawSkinnedMesh(MeshHandle mesh, const Mat4& world, std::span<const Mat4> bones, const DrawMaterial& material);
    // The same with bones put in once for several draws (the parts of a mesh with several
    // materials): addBones returns their place for this scene (until endScene), -1 when nothing
    // is skinned on this renderer (drawSkinnedMesh with -1 is drawMesh).
    int addBones(std::span<const Mat4> bones);
    void drawSkinnedMesh(MeshHandle mesh, const Mat4& world, int bones, const DrawMaterial& material);
    void drawSkybox(const Sky& sky);
    // Without a texture particles are soft round dots.
    void drawParticles(std::span<const DrawParticle> particles, TextureHandle texture = {},
                       BlendMode blend = BlendMode::Alpha);
    // A camera-facing strip from a to b, its colour and width changing along it.
    void drawLine(Vec3 a, Vec3 b, Color colorA, Color colorB, float widthA, float widthB);
    void endScene();

    // The canvas for this frame's drawable (see canvas.h for the scaling rule).
    const CanvasFit& canvas() const;
    // Canvas quads drawn from now on are cut to this rectangle (canvas units; turned images are
    // not cut); none: nothing is cut.
    void setClip(std::optional<Rect> clip);
    void drawRect(const Rect& rect, Color color);
    // A sliced sprite ignores the fill.
    void drawImage(const Rect& rect, const DrawSprite& sprite, Color color, const ImageFill& fill = {},
                   float rotationDegrees = 0);
    void drawText(const Rect& rect, std::string_view utf8, float fontSize, Color color,
                  TextAlign align = TextAlign::UpperLeft, FontStyle style = FontStyle::Normal, bool wrap = true);
    Vec2 measureText(std::string_view utf8, float fontSize, FontStyle style = FontStyle::Normal,
                     float wrapWidth = 0);
    void endFrame();

    // Figures of the last finished frame.
    const FrameStats& stats() const;
    // The frame drawn so far (call before the window's swap), rows from the top.
    Bitmap readPixels() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mb
