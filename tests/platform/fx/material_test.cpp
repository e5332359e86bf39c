// Materials: their files, shared materials against per-object instances, and the scene's sky.
#include <gtest/gtest.h>

#include "platform/anim/anim_fixture.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/scene/scene_loader.h"

namespace mb {
namespace {

using namespace animtest;

// Tests build on files: each one writes its JSON under materials/ first and then loads it by the
// bare file name, so a write() must come before the matching load().
class MaterialTest : public SceneTest {
protected:
    // Returns null when the load fails, after recording the loader's message. It uses EXPECT_TRUE
    // because googletest's ASSERT macros only work in functions that return void.
    std::shared_ptr<Material> load(const std::string& name) {
        std::string error;
        auto m = Materials::load(name, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
    // Puts the material in place through setSharedMaterial(), which makes no copy. Each test thus
    // decides for itself when the first call of material() creates the renderer's own instance.
    MeshRenderer* renderer(const std::string& object, const std::shared_ptr<Material>& shared) {
        auto* r = World::create(object)->addComponent<MeshRenderer>();
        r->mesh = "box";
        r->setSharedMaterial(shared);
        return r;
    }
};

TEST_F(MaterialTest, FilesGiveEveryShaderPropertyAndTheirOwn) {
    write("materials/Droid.json", R"({"shader": "lit", "color": "#ff000080", "texture": "panels",
        "floats": {"_Glow": 2}, "colors": {"_DamageColor": [1, 0, 0, 0]}})");
    write("materials/Sky.json", R"({"shader": "skybox", "floats": {"_Rotation": 15}})");
    auto droid = load("Droid");
    EXPECT_EQ(droid->name(), "Droid");
    EXPECT_EQ(droid->shader(), Material::Shader::Lit);
    // The eight hex digits are red, green, blue and alpha: 0x80 is 128, so alpha is 128 / 255,
    // about 0.502. The comparison is exact, which is why the expected value is written as that
    // same division.
    EXPECT_EQ(droid->color(), (Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(droid->texture(), "panels");
    EXPECT_FLOAT_EQ(droid->getFloat("_Glow"), 2);
    // The file sets only _Glow, so this 0 and the 1 of _Visibility are defaults that come with the
    // shader.
    EXPECT_FLOAT_EQ(droid->getFloat("_BurnLevel"), 0) << "every mesh shader burns";
    EXPECT_FLOAT_EQ(droid->getFloat("_Visibility"), 1);
    EXPECT_EQ(droid->getColor("_DamageColor"), (Color{1, 0, 0, 0}));
    // prop() tells a property the material lacks from one that is zero: an unknown name gives a
    // none value, a known one its number.
    EXPECT_TRUE(droid->prop("_Nothing").value.isNone());
    EXPECT_EQ(droid->prop("_Visibility").value, Value(1.0));

    auto sky = load("Sky");
    EXPECT_FLOAT_EQ(sky->getFloat("_Rotation"), 15);
    // The file never mentions _SkyTop. The skybox shader brings its own set of properties, and the
    // burn level of the mesh shaders is not among them.
    EXPECT_TRUE(sky->hasColor("_SkyTop"));
    EXPECT_FALSE(sky->hasFloat("_BurnLevel"));
    // Compares the pointers, not the contents: the second load must hand back the very same
    // object.
    EXPECT_EQ(load("Droid"), droid) << "loaded once, then shared";
}

TEST_F(MaterialTest, BadFilesNameTheFileThePlaceAndTheFault) {
    // The error is only a part of the expected message, since it is looked up with find(). Some
    // cases therefore leave out the file path.
    struct Case {
        const char* text;
        const char* error;
    };
    // Faults in the content are placed by a path into the JSON, such as /floats/_DamageColor,
    // where a known property has the wrong kind. The last case is not valid JSON at all, because
    // lit lacks its quotes, so it is placed by line; the column is left open.
    for (Case c : {Case{R"({"shader": "glossy"})", "content/materials/M.json: /shader: unknown shader 'glossy'"},
                   Case{R"({"colour": "#ffffff"})", "content/materials/M.json: /colour: unknown key 'colour' of a material"},
                   Case{R"({"floats": {"_DamageColor": 1}})", "/floats/_DamageColor: '_DamageColor' is a colour property"},
                   Case{R"({"colors": {"_Tint": "red"}})", "/colors/_Tint: expected a colour"},
                   Case{R"({"color": [1, 0]})", "/color: expected a colour"},
                   Case{"{\n  \"shader\": lit\n}", "content/materials/M.json: line 2, column"}}) {
        std::shared_ptr<Material> out;
        std::string error;
        EXPECT_FALSE(parseMaterial("content/materials/M.json", c.text, "M", out, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Materials::load("Missing", error));
    // Here the whole message counts, which also fixes how a name becomes a path:
    // content/materials/, the name, then .json.
    EXPECT_EQ(error, "content/materials/Missing.json: no such file");
}

TEST_F(MaterialTest, AnObjectsOwnMaterialIsACopyMadeOnceThatLeavesTheSharedOneAlone) {
    write("materials/Hull.json", R"({"color": "#808080"})");
    auto shared = load("Hull");
    MeshRenderer* a = renderer("a", shared);
    MeshRenderer* b = renderer("b", shared);

    // The first call of material() copies the shared material and puts the copy into the
    // renderer's slot. Later calls find an instance there and return it.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Hull") << "an instance keeps its material's name";
    EXPECT_TRUE(own->isInstance());
    EXPECT_EQ(a->material(), own) << "made once";
    own->setFloat("_BurnLevel", 0.5f);
    EXPECT_FLOAT_EQ(shared->getFloat("_BurnLevel"), 0) << "the shared material is untouched";
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial(), own) << "once made, the instance is what the renderer draws with";

    // One instance shared by every part of a droid, as the damage flash does it.
    b->setSharedMaterial(own);
    // setSharedMaterial() takes an instance as it is, without copying it again, so a and b now
    // draw with one object and a change to it shows on both.
    EXPECT_EQ(b->sharedMaterial(), own);
    // Putting a loaded material in place makes it shared again: the next own copy is new.
    a->setMaterial(shared);
    EXPECT_NE(a->material(), shared);
    // The value is 0 and not the 0.5 written above: the new copy was taken from the untouched
    // shared material, not from the instance it replaced.
    EXPECT_FLOAT_EQ(a->material()->getFloat("_BurnLevel"), 0);

    // Whole lists: the chosen colour set of a player form.
    write("materials/Red.json", R"({"color": "#ff0000"})");
    a->setSharedMaterials({load("Red"), shared});
    // Makes an instance for each slot in one call, in the order of the list. The size check below
    // must stop the test on failure, as the next lines index both slots.
    auto all = a->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0]->isInstance() && all[1]->isInstance());
    EXPECT_EQ(a->sharedMaterials()[1]->name(), "Hull");
}

TEST_F(MaterialTest, ACopiedObjectNeverWritesIntoTheOriginalsInstance) {
    write("materials/Hull.json", R"({})");
    MeshRenderer* original = renderer("droid", load("Hull"));
    auto own = original->material();
    // The original already has an instance at this point. If the copied renderer merely kept the
    // pointer to it, painting the copy red would also paint the original.
    GameObject* copy = World::instantiate(original->gameObject());
    auto* r = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(r->mesh, "box");
    r->material()->setColor(Color::red());
    // White is the default colour, since the file is an empty object.
    EXPECT_EQ(own->color(), Color::white());
}

TEST_F(MaterialTest, PathsReadRendererMaterialsAndTheirProperties) {
    write("materials/Hull.json", R"({"colors": {"_DamageColor": [1, 0, 0, 0.25]}})");
    MeshRenderer* r = renderer("droid", load("Hull"));
    // Calling material() here creates the instance, and that is why the isInstance path further
    // down reads true.
    r->material()->setFloat("_BurnLevel", 0.75f);
    // A material reads as its name; its values are reached through props. The numbers used, 0.75
    // and 0.25, are exact in binary, so going from float to double does not disturb the equality.
    EXPECT_EQ(readAt("#droid:MeshRenderer.material"), Value("Hull"));
    EXPECT_EQ(readAt("#droid:MeshRenderer.material.props._BurnLevel"), Value(0.75));
    EXPECT_EQ(readAt("#droid:MeshRenderer.material.props._DamageColor.a"), Value(0.25));
    EXPECT_EQ(readAt("#droid:MeshRenderer.material.isInstance"), Value(true));
    EXPECT_EQ(readAt("#droid:MeshRenderer.materials.length"), Value(1));
}

TEST_F(MaterialTest, TheScenesSkyIsOneSharedMaterial) {
    write("build.json", R"({"scenes": ["Night"]})");
    write("scenes/Night.json", R"({"objects": [], "skybox": "NightSky"})");
    write("materials/NightSky.json", R"({"shader": "skybox"})");
    std::string error;
    ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    // Reading the build list loads no scene, so there is still no sky.
    EXPECT_EQ(Materials::skybox(), nullptr) << "no scene, no sky";
    ASSERT_TRUE(Scenes::load("Night"));
    auto sky = Materials::skybox();
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->name(), "NightSky");
    // Written through one pointer and read back through a fresh call of skybox(): a copy handed
    // out by either call would lose the 42.
    sky->setFloat("_Rotation", 42);
    EXPECT_FLOAT_EQ(Materials::skybox()->getFloat("_Rotation"), 42);
}

TEST_F(MaterialTest, EveryShippedMaterialLoads) {
    Paths::setContent(repoContent());
    Assets::clearAll();
    // An empty folder would let the loop pass without checking a thing, so the files are counted
    // and at least one is demanded.
    int count = 0;
    for (auto& entry : fs::directory_iterator(repoContent() / "materials")) {
        std::string error;
        // stem() drops the extension, so DroidMat.json is loaded as DroidMat.
        EXPECT_TRUE(Materials::load(entry.path().stem().string(), error)) << error;
        ++count;
    }
    EXPECT_GT(count, 0);
    std::string error;
    auto sky = Materials::load("CitySky", error);
    ASSERT_TRUE(sky) << error;
    EXPECT_TRUE(sky->hasFloat("_Rotation"));
    // A burn level need not stand in the file, as mesh shaders supply it by default; this check
    // fails if the material uses a shader without one.
    EXPECT_TRUE(Materials::load("DroidDebris", error)->hasFloat("_BurnLevel"));
    EXPECT_TRUE(Materials::load("DroidDebrisFade", error)->hasFloat("_Visibility"));
    EXPECT_TRUE(Materials::load("DroidMat", error)->hasColor("_DamageColor"));
}

}  // namespace
}  // namespace mb
