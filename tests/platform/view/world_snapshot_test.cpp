// What the scene renderer is given to draw, gathered from a scene built by hand (no window).
#include "platform/view/world_snapshot.h"

#include <gtest/gtest.h>

#include "platform/core/lifecycle.h"
#include "platform/fx/light.h"
#include "platform/fx/line_renderer.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/particle_system.h"
#include "platform/view/camera.h"
#include "tests/platform/core/world_fixture.h"

namespace mb {
namespace {

// Builds small scenes by hand, gathers them into a snapshot and checks what a renderer would be
// handed: meshes with their looks, lights, cameras, particles and line segments. Each test creates
// objects and components, calls gather() and then reads the snapshot, finding a particular mesh
// through drawn(). One gatherer and one snapshot serve all the gathers of a test, so a second
// gather must replace the first one's contents and must notice what changed in between. A pointer
// taken from the snapshot is good only until the next gather().
class WorldSnapshotTest : public coretest::WorldTest {
protected:
    MeshRenderer* mesh(const std::string& name, const std::string& shape, GameObject* parent = nullptr) {
        // A child is built outside the world and its ownership passes to the parent through
        // adopt(), while a root is made by the world itself. The returned renderer belongs to its
        // object.
        GameObject* o = parent ? Lifecycle::adopt(std::make_unique<GameObject>(name), parent) : World::create(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = shape;
        return r;
    }
    const WorldSnapshot& gather() {
        gatherer.gather(snapshot);
        return snapshot;
    }
    const WorldSnapshot::Mesh* drawn(const MeshRenderer* r) {
        // The entry's name is compared as an address, not as text: it points at the renderer's own
        // mesh string, so two renderers that both draw "box" are still told apart. Null means the
        // last gather left the renderer out.
        for (const auto& m : snapshot.meshes)
            if (m.name == &r->mesh) return &m;
        return nullptr;
    }
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    WorldGatherer gatherer;
    WorldSnapshot snapshot;
};

TEST_F(WorldSnapshotTest, MeshesAreDrawnAtTheirWorldPoseComposedDownTheHierarchy) {
    MeshRenderer* body = mesh("Body", "box");
    body->gameObject()->setLocalPosition({10, 0, 0});
    body->gameObject()->setLocalRotation(Quat::euler(0, 90, 0));
    // Position, rotation and scale are all set on the parent, so composing them in a wrong order
    // moves the child. The arm's origin (1, 2, 0) is scaled to (2, 4, 0), turned to (0, 4, -2) and
    // moved to (10, 4, -2).
    body->gameObject()->setLocalScale({2, 2, 2});
    MeshRenderer* arm = mesh("Arm", "cylinder", body->gameObject());
    arm->gameObject()->setLocalPosition({1, 2, 0});
    arm->gameObject()->setLocalScale({1, 0.5f, 1});

    gather();
    const WorldSnapshot::Mesh* a = drawn(arm);
    ASSERT_NE(a, nullptr);
    // The origin shows the translation, the two unit points the rotation and scale, and the last
    // point all of them mixed. The object's own transformPoint() is the reference.
    for (Vec3 local : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.3f, -0.2f, 0.7f}})
        expectNear(a->world.multiplyPoint(local), arm->gameObject()->transformPoint(local));
    EXPECT_EQ(*a->name, "cylinder");
}

TEST_F(WorldSnapshotTest, OnlyActiveEnabledRenderersWithAMeshAreDrawn) {
    MeshRenderer* shown = mesh("Shown", "box");
    // Each of the next three renderers breaks just one condition, so a condition that is no longer
    // checked shows up as its own failure.
    MeshRenderer* disabled = mesh("Disabled", "box");
    disabled->setEnabled(false);
    MeshRenderer* noMesh = mesh("NoMesh", "");
    GameObject* hiddenParent = World::create("HiddenParent");
    MeshRenderer* underHidden = mesh("UnderHidden", "sphere", hiddenParent);
    // Only the parent is switched off. The child's own flag stays on, so looking at that flag
    // alone would still draw it.
    hiddenParent->setActive(false);

    gather();
    EXPECT_NE(drawn(shown), nullptr);
    EXPECT_EQ(drawn(disabled), nullptr);
    EXPECT_EQ(drawn(noMesh), nullptr);
    EXPECT_EQ(drawn(underHidden), nullptr);
    EXPECT_EQ(snapshot.meshes.size(), 1u);

    hiddenParent->setActive(true);
    gather();
    EXPECT_NE(drawn(underHidden), nullptr);
}

TEST_F(WorldSnapshotTest, LooksFollowTheMaterialAsItChangesAndObjectsKeepTheirOwn) {
    auto shared = std::make_shared<Material>("Paint");
    shared->setColor(Color{0, 0, 1, 1});
    MeshRenderer* a = mesh("A", "box");
    MeshRenderer* b = mesh("B", "box");
    a->setSharedMaterial(shared);
    b->setSharedMaterial(shared);

    gather();
    EXPECT_EQ(drawn(a)->look->color, (Color{0, 0, 1, 1}));
    // The pointers are compared here, not the colours: renderers that share a material must share
    // the look object too.
    EXPECT_EQ(drawn(a)->look, drawn(b)->look) << "one look for one shared material";

    // A burn on A's own instance, as the droid's destruction does it.
    a->material()->setFloat("_BurnLevel", 0.4f);
    // This call must return the same instance as the one before. A new copy of the shared paint
    // each time would lose the burn level just set.
    a->material()->setColor("_DamageColor", Color{1, 0, 0, 0.5f});
    gather();
    EXPECT_FLOAT_EQ(drawn(a)->look->burnLevel, 0.4f);
    EXPECT_EQ(drawn(a)->look->damageColor, (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(drawn(b)->look->burnLevel, 0.0f);

    // A has split off by now, but B still uses the shared paint, so a change made to the material
    // alone has to reach B's look without the renderer being touched.
    shared->setFloat("_Visibility", 0.25f);
    gather();
    EXPECT_FLOAT_EQ(drawn(b)->look->visibility, 0.25f);

    struct Case {
        Material::Shader shader;
        bool unlit, transparent;
    };
    // The four shaders cover the four combinations of the two flags, so neither flag can be
    // derived from the other.
    for (Case c : {Case{Material::Shader::Lit, false, false}, Case{Material::Shader::Unlit, true, false},
                   Case{Material::Shader::Transparent, false, true}, Case{Material::Shader::Additive, true, true}}) {
        shared->setShader(c.shader);
        gather();
        EXPECT_EQ(drawn(b)->look->unlit, c.unlit) << Material::shaderName(c.shader);
        EXPECT_EQ(drawn(b)->look->transparent, c.transparent) << Material::shaderName(c.shader);
    }
}

TEST_F(WorldSnapshotTest, AMaterialMadeWhereAnotherWasIsNotMistakenForIt) {
    MeshRenderer* r = mesh("R", "box");
    // Whether an address is reused is up to the allocator, hence many rounds. The red value
    // differs in each, 0, 0.02, 0.04 and so on, so a look left from the round before is seen at
    // once.
    for (int i = 0; i < 50; ++i) {
        // A fresh material often lands at the address the last one freed, with the same version.
        r->setSharedMaterial(nullptr);
        // With make_shared the object and its control block would be one allocation, and a
        // surviving weak_ptr would keep that memory from being reused.
        std::shared_ptr<Material> m(new Material("Fresh"));  // its memory goes with its last owner
        m->setColor(Color{i / 50.0f, 0, 0, 1});
        r->setSharedMaterial(m);
        gather();
        ASSERT_EQ(drawn(r)->look->color, (Color{i / 50.0f, 0, 0, 1})) << i;
    }
}

TEST_F(WorldSnapshotTest, TheFirstDirectionalLightIsTheSunAndOthersLightFromWhereTheyStand) {
    GameObject* sunObject = World::create("Sun");
    sunObject->setRotation(Quat::euler(90, 0, 0));  // forward turned straight down
    auto* sun = sunObject->addComponent<Light>();
    sun->lightType = Light::Type::Directional;
    sun->intensity = 0.8f;
    // A second directional light becomes neither the sun nor a point light. It shows only in the
    // light count: sun, moon and lamp make 3, with a single point light among them.
    World::create("Moon")->addComponent<Light>()->lightType = Light::Type::Directional;
    GameObject* lamp = World::create("Lamp");
    lamp->setPosition({3, 4, 5});
    auto* bulb = lamp->addComponent<Light>();
    bulb->range = 7;

    gather();
    ASSERT_TRUE(snapshot.hasSun);
    expectNear(snapshot.sunDirection, Vec3{0, -1, 0});
    EXPECT_FLOAT_EQ(snapshot.sunIntensity, 0.8f);
    ASSERT_EQ(snapshot.pointLights.size(), 1u);
    expectNear(snapshot.pointLights[0].position, {3, 4, 5});
    EXPECT_FLOAT_EQ(snapshot.pointLights[0].range, 7);
    EXPECT_EQ(snapshot.lightCount, 3);
}

TEST_F(WorldSnapshotTest, CamerasComeInDepthOrderAndTheMainCameraObjectIsFoundByTag) {
    // The camera with the higher depth is created first, so a list left in creation order would
    // fail.
    auto* overlay = World::create("Overlay")->addComponent<render::Camera>();
    overlay->depth = 5;
    GameObject* mainObject = World::create("Main Camera");
    mainObject->setTag("MainCamera");
    auto* main = mainObject->addComponent<render::Camera>();
    main->depth = -1;
    World::create("Off")->addComponent<render::Camera>()->setEnabled(false);

    gather();
    ASSERT_EQ(snapshot.cameras.size(), 2u);
    EXPECT_EQ(snapshot.cameras[0], main);
    EXPECT_EQ(snapshot.cameras[1], overlay);
    EXPECT_EQ(snapshot.mainCameraObject, mainObject);
    EXPECT_EQ(render::Camera::main(), main);

    // There is no gather after this: Camera::main() looks at the scene as it is now, not at the
    // snapshot.
    mainObject->setActive(false);
    EXPECT_EQ(render::Camera::main(), overlay) << "no camera on the tagged object: the first enabled one";
}

TEST_F(WorldSnapshotTest, ParticlesAreTintedByTheirMaterialAndGlowWhenItIsAdditive) {
    GameObject* o = World::create("Sparks");
    o->setPosition({0, 10, 0});
    auto* sparks = o->addComponent<ParticleSystem>();
    // Without this the system could emit by itself, and the exact counts of 5 and 3 below would
    // not hold.
    sparks->playOnAwake = false;
    sparks->startColor = Color{1, 1, 1, 1};
    auto glow = std::make_shared<Material>("Glow", Material::Shader::Additive);
    glow->setColor(Color{1, 0.5f, 0, 1});
    sparks->material = glow;
    auto* smoke = World::create("Smoke")->addComponent<ParticleSystem>();
    smoke->playOnAwake = false;

    gather();
    EXPECT_TRUE(snapshot.particleRuns.empty()) << "nothing emitted yet";
    sparks->emit(5);
    smoke->emit(3);
    gather();
    ASSERT_EQ(snapshot.particleRuns.size(), 2u);
    EXPECT_EQ(snapshot.particleRuns[0].count, 5u);
    EXPECT_TRUE(snapshot.particleRuns[0].additive);
    EXPECT_FALSE(snapshot.particleRuns[1].additive) << "no material: soft dots, blended";
    // The particles of all runs lie in one array, and the first belongs to run 0, the sparks.
    // White times the material's (1, 0.5, 0) gives the green of 0.5 and the blue of 0.
    const auto& first = snapshot.particles[0];
    EXPECT_NEAR(first.color.g, 0.5f, 0.01f);
    EXPECT_NEAR(first.color.b, 0.0f, 0.01f);
    EXPECT_GT(first.position.y, 8.0f) << "at the emitter, in the world";
    EXPECT_EQ(snapshot.particles.size(), 8u);
}

TEST_F(WorldSnapshotTest, ALineFadesAndThinsAlongItsWholeLength) {
    auto* ray = World::create("Laser")->addComponent<LineRenderer>();
    // The segments are 1 and 3 long, so the middle point lies at 1/4 of the length: alpha 1 - 0.25
    // = 0.75 and width 0.4 * 0.75 = 0.3. Counting points instead would put it halfway, at 0.5 and
    // 0.2.
    ray->positions = {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}};
    ray->startColor = Color{1, 0, 0, 1};
    ray->endColor = Color{1, 0, 0, 0};
    ray->startWidth = 0.4f;
    ray->endWidth = 0.0f;

    gather();
    ASSERT_EQ(snapshot.lines.size(), 2u);
    EXPECT_NEAR(snapshot.lines[0].colorB.a, 0.75f, 1e-5f) << "a quarter of the way along";
    EXPECT_NEAR(snapshot.lines[0].widthB, 0.3f, 1e-5f);
    EXPECT_NEAR(snapshot.lines[1].colorA.a, 0.75f, 1e-5f);
    EXPECT_NEAR(snapshot.lines[1].colorB.a, 0.0f, 1e-5f);
    EXPECT_EQ(snapshot.lineRenderers, 1);
}

}  // namespace
}  // namespace mb
