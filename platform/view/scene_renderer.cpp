#include "platform/view/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/kits/joystick.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/shapes.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/view/camera.h"
#include "platform/view/focus.h"
#include "platform/view/world_snapshot.h"

namespace mb {

namespace {

// Round primitives smaller than this on screen (their bounding radius, in pixels) are drawn
// with fewer triangles.
constexpr float kCoarseBelowPixels = 40;
constexpr float kSkipBelowPixels = 0.75f;
// Smaller still, a round primitive is a few pixels across: a handful of facets shows the same.
constexpr float kRoughBelowPixels = 8;

Color tinted(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A name that stays a file name inside its folder.
bool isFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

}  // namespace

struct SceneRenderer::Impl {
    Renderer& renderer;
    explicit Impl(Renderer& r) : renderer(r) {}

    WorldGatherer gatherer;
    WorldSnapshot world;
    bool canvasesGathered = false;  // world.canvases are this frame's
    // A mesh by name; round primitives also come coarse, for where they are small on screen.
    // A mesh file in several parts (one per material slot) has a handle per part after the
    // first; a skinned one keeps its bones' bind poses.
    struct MeshEntry {
        MeshHandle fine, coarse, rough;
        float radius = 0;  // of the mesh's bounding sphere, in its own units
        std::vector<MeshHandle> parts;  // parts 1, 2, ...
        std::vector<Mat4> bindPoses;
        MeshHandle part(int slot) const {
            if (slot == 0) return fine;
            return size_t(slot) <= parts.size() ? parts[size_t(slot) - 1] : MeshHandle{};
        }
    };
    std::vector<Mat4> skin;  // one skinned mesh's bone matrices, for the renderer
    std::unordered_map<std::string, MeshEntry> meshes;
    const std::pair<const std::string, MeshEntry>* lastMesh = nullptr;
    std::vector<TextureHandle> textures;  // by the gatherer's texture numbers, from 1
    size_t texturesTried = 0;
    std::unordered_map<std::string, TextureHandle> sprites;  // content/sprites/NAME
    std::vector<DrawParticle> particles;

    struct UiItem {
        GameObject* object;
        ui::Canvas* canvas;
    };
    std::vector<UiItem> uiItems;
    std::vector<ui::Shape> shapes;
    std::unordered_map<const ui::Image*, Color> tints;

    const MeshEntry& meshFor(const std::string& name);
    TextureHandle texture(int number);
    TextureHandle spriteTexture(const ui::Sprite& sprite);
    DrawMaterial materialOf(const SurfaceLook& look);
    void drawElement(GameObject& o, ui::Canvas& canvas, const CanvasFit& screen);
    void drawFocus(GameObject& o, ui::Canvas& canvas, const CanvasFit& screen);
};

namespace {
float boundingRadius(const MeshData& mesh) {
    Vec3 centre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    float r = 0;
    for (Vec3 p : mesh.positions) r = std::max(r, distance(p, centre));
    return r;
}
}  // namespace

const SceneRenderer::Impl::MeshEntry& SceneRenderer::Impl::meshFor(const std::string& name) {
    // Neighbours in the scene mostly share a mesh: comparing names is cheaper than hashing them.
    if (lastMesh && lastMesh->first == name) return lastMesh->second;
    auto it = meshes.find(name);
    if (it != meshes.end()) {
        lastMesh = &*it;
        return it->second;
    }
    MeshEntry e;
    if (auto primitive = primitiveFromName(name)) {
        e.fine = renderer.primitive(*primitive);
        e.radius = boundingRadius(makePrimitive(*primitive));
        // The software renderer shades vertices on the game's thread: a distant lamp's globe
        // needs no 768 triangles.
        switch (*primitive) {
            case Primitive::Sphere:
                e.coarse = renderer.createMesh(makeSphere(10, 6));
                e.rough = renderer.createMesh(makeSphere(6, 4));
                break;
            case Primitive::Cylinder:
                e.coarse = renderer.createMesh(makeCylinder(10));
                e.rough = renderer.createMesh(makeCylinder(6));
                break;
            case Primitive::Capsule:
                e.coarse = renderer.createMesh(makeCapsule(10, 3));
                e.rough = renderer.createMesh(makeCapsule(6, 2));
                break;
            case Primitive::Cone:
                e.coarse = renderer.createMesh(makeCone(10));
                e.rough = renderer.createMesh(makeCone(6));
                break;
            case Primitive::Box:
            case Primitive::Plane: break;
        }
    } else if (!isFileName(name)) {
        mb::log("MeshRenderer: '" + name + "' is not a mesh name");
    } else {
        MeshData data;
        std::string error;
        if (loadMeshFile(Paths::content() / "meshes" / (name + ".json"), data, error)) {
            e.fine = renderer.createMesh(data.part(0));
            for (size_t k = 1; k < data.partCount(); ++k) e.parts.push_back(renderer.createMesh(data.part(k)));
            e.radius = boundingRadius(data);
            e.bindPoses = data.bindPoses;
        } else {
            mb::log("MeshRenderer: " + error);
        }
    }
    // A failure is remembered too: said once, not every frame.
    return meshes.emplace(name, e).first->second;
}

TextureHandle SceneRenderer::Impl::texture(int number) {
    if (number <= 0) return {};
    const auto& names = gatherer.textureNames();
    // Numbers only grow: load the ones named since the last frame.
    while (texturesTried < names.size()) {
        const std::string& name = names[texturesTried++];
        TextureHandle h;
        if (!isFileName(name)) {
            mb::log("DrawMaterial: '" + name + "' is not a texture name");
        } else {
            std::filesystem::path file = Paths::content() / "textures" / (name + ".png");
            h = renderer.loadTexture(file);
            if (!h) mb::log("DrawMaterial texture " + file.string() + ": " + renderer.error());
        }
        textures.push_back(h);
    }
    return size_t(number) <= textures.size() ? textures[size_t(number) - 1] : TextureHandle{};
}

TextureHandle SceneRenderer::Impl::spriteTexture(const ui::Sprite& sprite) {
    const std::string& name = sprite.name();
    if (sprite.builtin()) {
        if (name == "Circle") return renderer.builtin(BuiltinTexture::Circle);
        if (name == "SoftCircle") return renderer.builtin(BuiltinTexture::SoftCircle);
        return renderer.builtin(BuiltinTexture::White);
    }
    auto it = sprites.find(name);
    if (it != sprites.end()) return it->second;
    Bitmap image;
    std::string error;
    TextureHandle h;
    // Clamped at the edges: a stretched picture must not bleed its opposite border in.
    if (loadImage(sprite.file(), image, error)) h = renderer.createTexture(image, false);
    else mb::log("Sprite " + sprite.file().string() + ": " + error);
    sprites.emplace(name, h);
    return h;
}

DrawMaterial SceneRenderer::Impl::materialOf(const SurfaceLook& look) {
    DrawMaterial m;
    m.color = look.color;
    m.emission = look.emission;
    m.damageColor = look.damageColor;
    m.burnLevel = look.burnLevel;
    m.visibility = look.visibility;
    m.texture = texture(look.texture);
    m.unlit = look.unlit;
    m.transparent = look.transparent;
    return m;
}

// The renderer reads past the end of an empty draw list (a view of nothing but sky, a scene
// whose meshes are all out of sight): one speck that covers no pixel keeps the list from being
// empty.
SceneRenderer::SceneRenderer(Renderer& renderer) : impl_(std::make_unique<Impl>(renderer)) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::drawWorld() {
    Impl& r = *impl_;
    WorldSnapshot& w = r.world;
    r.gatherer.gather(w);
    r.canvasesGathered = true;

    // The sun stays in the renderer until changed: a scene without one gets the default back.
    if (w.hasSun) r.renderer.setDirectionalLight(w.sunDirection, w.sunColor, w.sunIntensity);
    else r.renderer.setDirectionalLight(Vec3{0.35f, -1.0f, 0.5f}, Color{1.0f, 0.96f, 0.88f, 1}, 1.0f);
    for (const auto& l : w.pointLights) r.renderer.addPointLight(l.position, l.color, l.range, l.intensity);

    std::vector<CameraView> views;
    std::vector<bool> withSky;
    for (const render::Camera* c : w.cameras) {
        views.push_back(c->view());
        withSky.push_back(c->clearFlags == render::Camera::ClearFlags::Skybox);
    }
    if (views.empty() && w.mainCameraObject) {
        views.push_back(render::Camera::defaultView(w.mainCameraObject->position(), w.mainCameraObject->rotation()));
        withSky.push_back(true);
    }
    if (views.empty()) return;

    Sky sky;
    if (w.sky.present) {
        sky.top = w.sky.top;
        sky.horizon = w.sky.horizon;
        sky.bottom = w.sky.bottom;
        sky.rotation = w.sky.rotation;
        sky.clouds = w.sky.clouds;
    }
    r.particles.clear();
    for (const auto& p : w.particles) r.particles.push_back({p.position, p.size, p.color, p.rotation});

    const float drawableHeight = r.renderer.canvas().pixels.y;
    for (size_t v = 0; v < views.size(); ++v) {
        CameraView& view = views[v];
        bool drawSky = withSky[v] && w.sky.present;
        if (drawSky) view.background = sky.horizon;
        r.renderer.beginScene(view);
        // Pixels per world unit at distance 1 along the view: for the size of things on screen.
        float pixelsAtOne = view.orthographic ? 0 : drawableHeight * 0.5f / std::tan(view.fieldOfView * kDeg2Rad * 0.5f);
        Vec3 forward = view.rotation * Vec3::forward();
        int skinnedFirst = -1, skinnedBones = -1;  // the last skinned renderer's bones, put in for this view
        for (const WorldSnapshot::Mesh& m : w.meshes) {
            const Impl::MeshEntry& mesh = r.meshFor(*m.name);
            MeshHandle chosen = mesh.part(m.slot);
            if (!chosen) continue;
            if (pixelsAtOne > 0 && mesh.radius > 0) {
                const float* c = m.world.m;
                float scale = std::sqrt(std::max({c[0] * c[0] + c[1] * c[1] + c[2] * c[2], c[4] * c[4] + c[5] * c[5] + c[6] * c[6],
                                                  c[8] * c[8] + c[9] * c[9] + c[10] * c[10]}));
                float depth = dot(Vec3{c[12], c[13], c[14]} - view.position, forward);
                float pixels = depth > 0 ? mesh.radius * scale * pixelsAtOne / depth : kCoarseBelowPixels;
                // Smaller than a pixel: a far lane marking or bolt costs triangles and shows nothing.
                if (pixels < kSkipBelowPixels) continue;
                if (mesh.coarse && pixels < kCoarseBelowPixels) chosen = mesh.coarse;
                if (mesh.rough && pixels < kRoughBelowPixels) chosen = mesh.rough;
            }
            if (m.firstBone >= 0 && !mesh.bindPoses.empty()) {
                // Each bone's pose times its bind pose; a missing bone, or one the mesh does not
                // know, leaves its vertices at rest. Worked out and handed over once for all the
                // parts of a renderer (its slots come one after another, with the same bones).
                if (m.firstBone != skinnedFirst) {
                    skinnedFirst = m.firstBone;
                    r.skin.assign(mesh.bindPoses.size(), Mat4::identity());
                    for (size_t b = 0; b < r.skin.size() && b < size_t(m.boneCount); ++b) {
                        const Mat4& pose = w.bonePoses[size_t(m.firstBone) + b];
                        if (pose.m[15] != 0) r.skin[b] = pose * mesh.bindPoses[b];
                    }
                    skinnedBones = r.renderer.addBones(r.skin);
                }
                r.renderer.drawSkinnedMesh(chosen, m.world, skinnedBones, r.materialOf(*m.look));
                continue;
            }
            r.renderer.drawMesh(chosen, m.world, r.materialOf(*m.look));
        }
        if (drawSky) r.renderer.drawSkybox(sky);
        for (const auto& run : w.particleRuns)
            r.renderer.drawParticles(std::span<const DrawParticle>(r.particles.data() + run.first, run.count),
                                     r.texture(run.texture), run.additive ? BlendMode::Additive : BlendMode::Alpha);
        for (const auto& l : w.lines) r.renderer.drawLine(l.a, l.b, l.colorA, l.colorB, l.widthA, l.widthB);
        r.renderer.endScene();
    }
}

void SceneRenderer::fitCanvases(int pixelWidth, int pixelHeight) {
    // Only the canvases switched on take touches; one switched on later is fitted when it is drawn
    // or at the next touch.
    ui::Canvas::forEachEnabled([&](ui::Canvas& c) { c.fitTo(pixelWidth, pixelHeight); });
}

bool SceneRenderer::mainView(CameraView& out) {
    if (render::Camera* main = render::Camera::main()) {
        out = main->view();
        return true;
    }
    if (GameObject* tagged = World::findWithTag("MainCamera")) {
        out = render::Camera::defaultView(tagged->position(), tagged->rotation());
        return true;
    }
    return false;
}

namespace {

// A canvas's objects depth first, leaving nested canvases to their own turn.
template <class Visit>
void visitCanvas(GameObject& o, ui::Canvas& canvas, bool canvasRoot, Visit& visit) {
    if (!o.activeInHierarchy()) return;
    if (!canvasRoot && o.getComponent<ui::Canvas>()) return;
    visit(o, canvas);
    for (size_t i = 0; i < o.children().size(); ++i) visitCanvas(*o.children()[i], canvas, false, visit);
}

// A knob is the child named "Knob" of a joystick's object, else its first child.
const Joystick* joystickOfKnob(const GameObject& o) {
    const GameObject* parent = o.parent();
    if (!parent) return nullptr;
    const Joystick* stick = parent->getComponent<Joystick>();
    if (!stick || !stick->isActiveAndEnabled()) return nullptr;
    const GameObject* knob = nullptr;
    for (const auto& child : parent->children())
        if (child->name == "Knob") knob = child.get();
    if (!knob && parent->childCount() > 0) knob = parent->child(0);
    return knob == &o ? stick : nullptr;
}

// How far a thumb has pushed the element: knobs, and everything on them, follow their stick.
Vec2 knobOffset(const GameObject& o, const ui::Canvas& canvas) {
    Vec2 offset;
    for (const GameObject* a = &o; a && a != canvas.gameObject(); a = a->parent())
        if (const Joystick* stick = joystickOfKnob(*a)) offset += stick->knobPosition();
    return offset;
}

}  // namespace

void SceneRenderer::Impl::drawElement(GameObject& o, ui::Canvas& canvas, const CanvasFit& screen) {
    const auto* element = o.getComponent<ui::RectTransform>();
    if (!element && &o != canvas.gameObject()) return;
    Rect local = element ? element->rect() : canvas.rect();
    Vec2 offset = knobOffset(o, canvas);
    // A canvas with its own reference or match measures in its own units: to the renderer's.
    float k = canvas.scale() / screen.scale;
    Rect rect{(local.x + offset.x) * k, (local.y + offset.y) * k, local.width * k, local.height * k};
    // Under a scroll view only what lies inside its window shows.
    std::optional<Rect> clip = ui::ScrollRect::clipOf(o);
    if (clip) clip = Rect{clip->x * k, clip->y * k, clip->width * k, clip->height * k};
    renderer.setClip(clip);

    bool hasImage = false;
    for (const auto& owned : o.components()) {
        Component* c = owned.get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<ui::Image*>(c)) {
            hasImage = true;
            Color color = image->color;
            if (auto t = tints.find(image); t != tints.end()) color = tinted(color, t->second);
            bool plain = !image->sprite || (image->sprite->builtin() && image->sprite->name() == "White");
            // Plain rectangles share the font's texture, so panels and their texts batch together.
            if (plain && image->fillMethod == FillMethod::None) renderer.drawRect(rect, color);
            else renderer.drawImage(rect, DrawSprite(image->sprite ? spriteTexture(*image->sprite) : TextureHandle{}), color,
                                    image->fill());
        } else if (auto* text = dynamic_cast<ui::Text*>(c)) {
            renderer.drawText(rect, text->text, text->fontSize * k, text->color, text->alignment, text->fontStyle,
                              text->wrap);
        } else if (auto* source = dynamic_cast<ui::ShapeSource*>(c)) {
            shapes.clear();
            source->shapes(rect, shapes);
            TextureHandle circle = renderer.builtin(BuiltinTexture::Circle);
            for (const ui::Shape& shape : shapes) {
                if (shape.kind == ui::Shape::Kind::Dot) renderer.drawImage(shape.rect, DrawSprite(circle), shape.color);
                else if (shape.rotation != 0) renderer.drawImage(shape.rect, DrawSprite(), shape.color, {}, shape.rotation);
                else renderer.drawRect(shape.rect, shape.color);
            }
        } else if (auto* stick = dynamic_cast<Joystick*>(c); stick && !hasImage) {
            // A stick laid out without pictures still shows where to put the thumb.
            TextureHandle circle = renderer.builtin(BuiltinTexture::Circle);
            renderer.drawImage(rect, DrawSprite(circle), Color{1, 1, 1, 0.25f});
            if (o.childCount() == 0) {
                float size = std::min(rect.width, rect.height) * 0.45f;
                Vec2 at = rect.centre() + stick->knobPosition() * k;
                renderer.drawImage({at.x - size / 2, at.y - size / 2, size, size}, DrawSprite(circle),
                                   Color{1, 1, 1, 0.75f});
            }
        }
    }
    renderer.setClip(std::nullopt);
}

void SceneRenderer::drawCanvases() {
    Impl& r = *impl_;
    const CanvasFit& screen = r.renderer.canvas();
    r.uiItems.clear();
    r.tints.clear();
    auto visit = [&](GameObject& o, ui::Canvas& canvas) {
        // A canvas comes before its elements: fitted here, it is laid out for this drawable.
        if (&o == canvas.gameObject()) canvas.fitTo(int(screen.pixels.x), int(screen.pixels.y));
        r.uiItems.push_back({&o, &canvas});
        // A button tints its target graphic, wherever that image is drawn.
        if (auto* button = o.getComponent<ui::Button>(); button && button->isActiveAndEnabled())
            if (const ui::Image* target = button->targetGraphic.get()) r.tints[target] = button->tint();
    };
    if (r.canvasesGathered) {
        // The order of ui::forEachInDrawOrder, from the canvases the world walk met this frame:
        // searching every object of a city for them again costs half a millisecond.
        r.canvasesGathered = false;
        std::stable_sort(r.world.canvases.begin(), r.world.canvases.end(),
                         [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
        for (ui::Canvas* c : r.world.canvases) visitCanvas(*c->gameObject(), *c, true, visit);
    } else {
        ui::forEachInDrawOrder(visit);
    }
    for (const Impl::UiItem& item : r.uiItems) r.drawElement(*item.object, *item.canvas, screen);
    if (GameObject* focused = Focus::currentObject())
        for (const Impl::UiItem& item : r.uiItems)
            if (item.object == focused) r.drawFocus(*focused, *item.canvas, screen);
}

void SceneRenderer::Impl::drawFocus(GameObject& o, ui::Canvas& canvas, const CanvasFit& screen) {
    // A frame a little outside the button, in the colour of the game's titles.
    const auto* element = o.getComponent<ui::RectTransform>();
    if (!element) return;
    float k = canvas.scale() / screen.scale;
    Rect b = element->rect();
    const float gap = 10, line = 7;
    Rect outer{(b.x - gap - line) * k, (b.y - gap - line) * k, (b.width + 2 * (gap + line)) * k,
               (b.height + 2 * (gap + line)) * k};
    const float t = line * k;
    const Color gold{1.0f, 0.83f, 0.3f, 1};
    renderer.drawRect({outer.x, outer.y, outer.width, t}, gold);
    renderer.drawRect({outer.x, outer.y + outer.height - t, outer.width, t}, gold);
    renderer.drawRect({outer.x, outer.y, t, outer.height}, gold);
    renderer.drawRect({outer.x + outer.width - t, outer.y, t, outer.height}, gold);
}

}  // namespace mb
