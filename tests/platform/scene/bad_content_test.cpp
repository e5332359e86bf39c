// Every kind of content file, whatever its bytes, either loads or gives one error that names
// the file, the place and what was wrong. Each kind of file meets the same damage: a number
// beyond a double, a number beyond a float where floats are read, a NUL byte, nesting deeper
// than the readers' limit; and every kind of asset refuses names that lead out of its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/base/log.h"
#include "platform/core/paths.h"
#include "platform/geometry/mesh_data.h"
#include "platform/reflect/asset.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "tests/platform/temp_folder.h"

namespace mb {
namespace {

namespace fs = std::filesystem;

// A content folder of its own, filled file by file.
class ContentFolder : public testing::Test {
protected:
    void SetUp() override {
        saved_ = Paths::content();
        Paths::setContent(content_);
        Log::setEcho(false);
        Log::clearRecorded();
        Assets::clearAll();
        Templates::clear();
    }
    void TearDown() override {
        Prefs::close();
        Assets::clearAll();
        Templates::clear();
        Paths::setContent(saved_);
        std::string error;
        SceneLoader::readBuildList(error);  // whatever the other tests expect there
    }
    void write(const std::string& file, const std::string& text) { tests::writeText(content_ / file, text); }
    tests::TempFolder root_{"content"};
    fs::path content_ = root_ / "content", saved_;
};

// One kind of file: where it lies, a good text with "@" where a value goes, and how the game
// loads it (giving the error, empty when it loaded).
struct FileKind {
    const char* name;
    const char* file;
    const char* text;
    const char* good;  // a value at "@" that loads
    bool readsFloats;
    std::function<std::string(const fs::path& content)> load;
};

std::string assetError(const char* type) {
    std::string error;
    return Assets::load(type, "Bad", error) ? std::string() : error;
}

const std::vector<FileKind>& fileKinds() {
    static const std::vector<FileKind> kinds = {
        {"scene", "scenes/Bad.json", R"({"objects": [{"name": "a", "position": [@, 0, 0]}]})", "1", true,
         [](const fs::path& content) {
             LoadedScene scene;
             std::string error;
             return SceneFiles::load(content / "scenes" / "Bad.json", scene, error) ? std::string() : error;
         }},
        {"template", "templates/Bad.json", R"({"objects": [{"name": "t", "scale": [1, @, 1]}]})", "1", true,
         [](const fs::path&) {
             std::string error;
             return Templates::get("Bad", error) ? std::string() : error;
         }},
        {"animator", "animators/Bad.json",
         R"({"parameters": [{"name": "speed", "type": "float", "default": @}], "defaultState": "A", "states": [{"name": "A"}]})",
         "1", true, [](const fs::path&) { return assetError("AnimatorController"); }},
        {"animation", "animations/Bad.json", R"({"length": @, "curves": []})", "1", true,
         [](const fs::path&) { return assetError("AnimationClip"); }},
        {"material", "materials/Bad.json", R"({"shader": "lit", "color": [@, 0, 0]})", "1", true,
         [](const fs::path&) { return assetError("Material"); }},
        {"avatar", "animations/avatars/Bad.json", R"({"root": "Body", "bones": {"Arm": @}})", R"("Arm")", false,
         [](const fs::path&) { return assetError("Avatar"); }},
        {"mesh", "meshes/Bad.json", R"({"positions": [@, 0, 0, 1, 0, 0, 0, 1, 0], "indices": [0, 1, 2]})", "1", true,
         [](const fs::path& content) {
             MeshData mesh;
             std::string error;
             return loadMeshFile(content / "meshes" / "Bad.json", mesh, error) ? std::string() : error;
         }},
        {"build list", "build.json", R"({"scenes": ["Startup", @]})", R"("Menu")", false,
         [](const fs::path&) {
             std::string error;
             return SceneLoader::readBuildList(error) ? std::string() : error;
         }},
        {"settings", "../data/settings.json", R"({"Tank1": 2, "LevelOpen": @})", "1", false,
         [](const fs::path& content) {
             Log::clearRecorded();
             Prefs::open(content.parent_path() / "data");
             return Log::recorded().empty() ? std::string() : Log::recorded()[0];
         }},
    };
    return kinds;
}

struct Damage {
    const char* name;
    std::string value;  // put at "@"; empty: the good value, then a NUL byte after the text
    const char* reason;
    enum { AtTheValue, Deep, AfterTheText, InAFloat } place;
};

TEST_F(ContentFolder, EveryKindOfFileNamesTheFileThePlaceAndWhatWasWrong) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::vector<Damage> damages = {
        {"a number beyond a double", "1e400", "the number 1e400 is beyond the range of a double", Damage::AtTheValue},
        {"a negative number beyond a double", "-2.5e999", "the number -2.5e999 is beyond the range of a double",
         Damage::AtTheValue},
        {"a whole number beyond a double", std::string(400, '9'), "is beyond the range of a double", Damage::AtTheValue},
        {"a number beyond a float", "1e39", "1e+39 is beyond the range of a float", Damage::InAFloat},
        {"a NUL byte", "", "a NUL byte", Damage::AfterTheText},
        {"nesting deeper than the limit", deep, "nested deeper than 256 arrays and objects", Damage::Deep},
    };
    for (const FileKind& kind : fileKinds()) {
        const std::string text = kind.text;
        const size_t slot = text.find('@');
        std::string good = text;
        good.replace(slot, 1, kind.good);
        for (const Damage& damage : damages) {
            if (damage.place == Damage::InAFloat && !kind.readsFloats) continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + damage.name);
            std::string bad = good, place;
            switch (damage.place) {
                case Damage::AtTheValue:
                    bad = text;
                    bad.replace(slot, 1, damage.value);
                    place = "line 1, column " + std::to_string(slot + 1) + ": ";
                    break;
                case Damage::Deep:
                    bad = text;
                    bad.replace(slot, 1, damage.value);
                    place = "line 1, column ";
                    break;
                case Damage::AfterTheText:
                    place = "line 1, column " + std::to_string(bad.size() + 1) + ": ";
                    bad += std::string("\0 and what follows", 18);
                    break;
                case Damage::InAFloat:
                    bad = text;
                    bad.replace(slot, 1, damage.value);
                    break;  // a JSON pointer, which differs by kind
            }
            // Each file is read afresh: loaders keep what they read.
            Assets::clearAll();
            Templates::clear();
            fs::remove_all(root_ / "data");
            write(kind.file, bad);
            std::string error = kind.load(content_);
            ASSERT_FALSE(error.empty()) << "loaded";
            EXPECT_NE(error.find(fs::path(kind.file).filename().string() + ": " + place), std::string::npos) << error;
            EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
        }
        // The same file, undamaged, loads.
        Assets::clearAll();
        Templates::clear();
        fs::remove_all(root_ / "data");
        write(kind.file, good);
        EXPECT_EQ(kind.load(content_), "") << kind.name;
    }
}

// A number beyond a float names the number's own place.
TEST_F(ContentFolder, ANumberBeyondAFloatIsNamedWhereItStands) {
    write("scenes/Far.json", R"({"objects": [{"name": "a", "position": [0, 0, -4e38]}]})");
    LoadedScene scene;
    std::string error;
    ASSERT_FALSE(SceneFiles::load(content_ / "scenes" / "Far.json", scene, error));
    EXPECT_EQ(error, "content/scenes/Far.json: /objects/0/position/2: -4e+38 is beyond the range of a float");
    write("animations/Far.json", R"({"length": 1, "curves": [], "events": [{"time": 5e38, "op": "Go"}]})");
    std::string clipError;
    Assets::load("AnimationClip", "Far", clipError);
    EXPECT_EQ(clipError, "content/animations/Far.json: /events/0/time: 5e+38 is beyond the range of a float");
}

// What a value may hold: whole numbers beyond their field's bits and objects nested past the
// limit are refused where they stand.
TEST_F(ContentFolder, ScenesRefuseWholeNumbersBeyondTheirBitsAndObjectsNestedTooDeep) {
    // 128 levels of children fit in the reader's nesting; 300 do not, and the builder never
    // sees them.
    auto nested = [](int levels) {
        std::string s = R"({"objects": [)";
        for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
        s += R"({"name": "leaf"})";
        for (int i = 0; i < levels; ++i) s += "]}";
        return s + "]}";
    };
    LoadedScene scene;
    std::string error;
    EXPECT_TRUE(SceneFiles::loadText("deep.json", nested(120), scene, error)) << error;
    EXPECT_FALSE(SceneFiles::loadText("deep.json", nested(300), scene, error));
    EXPECT_NE(error.find("deep.json: line 1, column "), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256"), std::string::npos) << error;

    // Templates' own trees count too: a template of 120 levels holding another of 120 levels,
    // placed 120 levels down a scene, goes past the limit.
    std::string inner = nested(120), outer = nested(120);
    outer.replace(outer.find(R"({"name": "leaf"})"), std::string(R"({"name": "leaf"})").size(), R"({"template": "Taller"})");
    write("templates/Taller.json", inner);
    write("templates/Tall.json", outer);
    ASSERT_NE(Templates::get("Tall", error), nullptr) << error;
    std::string scene2 = R"({"objects": [)";
    for (int i = 0; i < 120; ++i) scene2 += R"({"name": "n", "children": [)";
    scene2 += R"({"template": "Tall"})";
    for (int i = 0; i < 120; ++i) scene2 += "]}";
    scene2 += "]}";
    EXPECT_FALSE(SceneFiles::loadText("tall.json", scene2, scene, error));
    EXPECT_NE(error.find("/template: objects nested deeper than 256 with the template's own"), std::string::npos)
        << error;

    write("animators/Wide.json",
          R"({"parameters": [{"name": "n", "type": "int", "default": 4294967297}], "defaultState": "A", "states": [{"name": "A"}]})");
    std::string animatorError;
    Assets::load("AnimatorController", "Wide", animatorError);
    EXPECT_EQ(animatorError,
              "content/animators/Wide.json: /parameters/0/default: 4294967297 is beyond the range of a whole number of "
              "32 bits");
}

// A name is a plain file name in its kind's folder: none of these reach a file elsewhere, and
// each says why it was refused.
TEST_F(ContentFolder, AssetNamesCannotLeadOutOfTheirFolder) {
    // Files the names below would reach if they were paths.
    write("x.json", R"({"objects": [{"name": "outside"}]})");
    write("x.png", "not a picture");
    write("x.wav", "not a sound");
    write("scenes/x.json", R"({"objects": [{"name": "outside"}]})");
    const char* names[] = {"../x", "../../content/x", "scenes/../x", "..\\x", "a\\b", "..", ".", "", "a..b/c"};
    const char* types[] = {"Material", "AnimatorController", "AnimationClip", "Avatar", "Sprite", "AudioClip"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("name '") + name + "'");
        for (const char* type : types) {
            SCOPED_TRACE(type);
            std::string error;
            EXPECT_EQ(Assets::load(type, name, error), nullptr);
            EXPECT_NE(error.find("is not a"), std::string::npos) << error;
        }
        std::string error;
        EXPECT_EQ(Templates::get(name, error), nullptr);
        EXPECT_NE(error.find("is not a template name"), std::string::npos) << error;

        // A collider's mesh is named in a scene.
        std::string scene = R"({"objects": [{"name": "a", "components": [{"type": "Collider", "mesh": ")";
        for (const char* c = name; *c; ++c) scene += *c == '\\' ? std::string("\\\\") : std::string(1, *c);
        scene += R"("}]}]})";
        LoadedScene loaded;
        if (std::string(name).empty()) continue;  // an empty mesh name is "no mesh"
        EXPECT_FALSE(SceneFiles::loadText("colliders.json", scene, loaded, error));
        EXPECT_NE(error.find("/objects/0/components/0/mesh: '"), std::string::npos) << error;
        EXPECT_NE(error.find("is not a mesh name"), std::string::npos) << error;
    }
    // The build list names scenes the same way.
    write("build.json", R"({"scenes": ["Startup", "../x"]})");
    std::string error;
    EXPECT_FALSE(SceneLoader::readBuildList(error));
    EXPECT_NE(error.find("build.json: /scenes/1: '../x' is not a scene name"), std::string::npos) << error;
}

}  // namespace
}  // namespace mb
