// Meshes, cameras and lights of scenes built by hand, drawn in a real window and read back.
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "tests/window/window_fixture.h"

namespace mb::windowtest {
namespace {

class WorldViewTest : public SceneWindowTest {
protected:
    // Gives each box a material of its own, so colouring one leaves the others alone, and an unlit
    // one, so the colour read back does not depend on lights. Returns the renderer; the object
    // itself can be found by its name.
    MeshRenderer* box(Color color, Vec3 position = {}, Vec3 scale = {2, 2, 2}) {
        GameObject* o = World::create("Box");
        o->setPosition(position);
        o->setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = "box";
        auto m = std::make_shared<Material>("Plain", Material::Shader::Unlit);
        m->setColor(color);
        r->setSharedMaterial(m);
        return r;
    }
};

TEST_F(WorldViewTest, ABoxInFrontOfTheCameraShowsItsColourOverTheCamerasBackground) {
    camera();
    box(Color{1, 0, 0, 1});
    Bitmap img = window_->capture();
    ASSERT_EQ(img.width, kWidth);
    EXPECT_TRUE(near(at(img, centre()), Color{1, 0, 0, 1}));
    EXPECT_TRUE(near(at(img, {3, 3}), kBackground));

    // Moved out of the view, or its object switched off: the background only.
    GameObject* o = World::find("Box");
    o->setPosition({0, 50, 0});
    img = window_->capture();
    EXPECT_TRUE(near(at(img, centre()), kBackground));
    // Back in view before it is switched off, or the next check would pass merely because the box
    // was still out of sight.
    o->setPosition({});
    o->setActive(false);
    img = window_->capture();
    EXPECT_TRUE(near(at(img, centre()), kBackground));
}

TEST_F(WorldViewTest, TheFieldOfViewDecidesHowMuchOfTheViewAnObjectFills) {
    auto* cam = camera()->getComponent<render::Camera>();
    box(Color{0, 1, 0, 1}, {}, {1, 1, 1});
    auto greenWidth = [&] {
        Bitmap img = window_->capture();
        // Counts along the single row y = 180, so the number of green pixels is the box's width on
        // screen.
        return countNear(img, 0, kHeight / 2, kWidth, kHeight / 2 + 1, Color{0, 1, 0, 1});
    };
    cam->fieldOfView = 60;
    int wide = greenWidth();
    cam->fieldOfView = 30;
    int narrow = greenWidth();
    // Keeps the ratio below meaningful: with no green pixels it would divide by zero, and at about
    // 20 pixels one pixel of rounding already shifts it by roughly 0.1.
    EXPECT_GT(wide, 20);
    // tan(30°) / tan(15°) ≈ 2.15 times as wide through the narrower lens.
    EXPECT_NEAR(double(narrow) / wide, 2.15, 0.15);
}

TEST_F(WorldViewTest, ASceneWithoutCameraComponentsIsSeenFromItsMainCameraObject) {
    // Built by hand because camera() would add the component this test does without; the tag and
    // position match that helper's, so the box again covers the centre.
    GameObject* o = World::create("Main Camera");
    o->setTag("MainCamera");
    o->setPosition({0, 0, -5});
    box(Color{1, 0, 0, 1});
    Bitmap img = window_->capture();
    EXPECT_TRUE(near(at(img, centre()), Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace mb::windowtest
