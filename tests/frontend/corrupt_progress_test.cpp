// A settings file that is not what the game wrote (a count that is not a number, a value out of
// range) never opens more than progress earned: the screens see what a first run sees.
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/zeb666_camera_controller.h"
#include "platform/core/paths.h"
#include "platform/core/world_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "tests/platform/temp_folder.h"

namespace {

using namespace mb;

class CorruptProgress : public coretest::WorldTest {
protected:
    void SetUp() override {
        coretest::WorldTest::SetUp();
        saved_ = Paths::content();
        Paths::setContent("../content");
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
    }
    void TearDown() override {
        coretest::WorldTest::TearDown();
        Prefs::close();
        Paths::setContent(saved_);
        std::string error;
        SceneLoader::readBuildList(error);
    }
    bool open(const char* path) {
        auto* b = World::findByPath(path)->getComponent<ui::Button>();
        return b && b->interactable;
    }
    tests::TempFolder dir_{"corrupt_progress"};
    std::filesystem::path saved_;
};

TEST_F(CorruptProgress, ScreensOpenOnlyWhatAFirstRunOpens) {
    std::ofstream(dir_ / "settings.json") << R"({"Tank1": "all of them", "Tank2": 9, "LevelOpen": 2})";
    Prefs::open(dir_);
    EXPECT_FALSE(Prefs::hasKey("LevelOpen")) << "the whole file is set aside";

    ASSERT_TRUE(Scenes::load("Wix03LevelSelection"));
    frames(1);
    EXPECT_TRUE(open("Canvas/Scroll/Mode1Card/Mode1Button"));
    EXPECT_FALSE(open("Canvas/Scroll/Mode2Card/Mode2Button"));

    ASSERT_TRUE(Scenes::load("Zeb666_MissionOneSelection"));
    EXPECT_EQ(Prefs::getInt("Tank1"), 1);
    EXPECT_TRUE(open("Canvas/Levels/Slot1/Level1Button"));
    EXPECT_FALSE(open("Canvas/Levels/Slot2/Level2Button"));

    for (int32_t model : {1, 2}) EXPECT_FALSE(Zeb666_CameraController::available(model)) << model;
}

}  // namespace
