// Loads that go wrong behind the level grids: a level scene whose file is broken, a scene that
// is not in the build list. Each is one log line naming the scene, and the grid stays usable.
#include <gtest/gtest.h>

#include "frontend/zeb666_mission_two_selection_ruk.h"
#include "gameplay/global_scripts.h"
#include "platform/core/paths.h"
#include "platform/core/world_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"

namespace {

using namespace mb;

int linesContaining(const std::string& part) {
    int n = 0;
    for (const std::string& line : Log::recorded()) n += line.find(part) != std::string::npos;
    return n;
}

class GridLoads : public coretest::WorldTest {
protected:
    void SetUp() override {
        coretest::WorldTest::SetUp();
        saved_ = Paths::content();
        Paths::setContent("frontend/content");
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
        Prefs::close();
        ASSERT_TRUE(Scenes::load("Grid"));
        grid_ = World::findObjectOfType<Zeb666_MissionTwoSelection_Ruk>();
        ASSERT_NE(grid_, nullptr);
        frames(1);
        Log::clearRecorded();
    }
    void TearDown() override {
        coretest::WorldTest::TearDown();
        Paths::setContent(saved_);
        std::string error;
        SceneLoader::readBuildList(error);
    }
    Zeb666_MissionTwoSelection_Ruk* grid_ = nullptr;
    std::filesystem::path saved_;
};

TEST_F(GridLoads, ALevelWhoseFileIsBrokenClosesTheLoadingPanelAndTheGridGoesOn) {
    grid_->levels(10);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 10);
    EXPECT_TRUE(grid_->loading->activeSelf());
    frames(10);
    EXPECT_EQ(Scenes::activeName(), "Grid");
    EXPECT_FALSE(grid_->loading->activeSelf());
    EXPECT_EQ(grid_->myslider->value(), 0);
    EXPECT_EQ(linesContaining("Wix03GamePlay.json"), 1);
    // A second try goes the same way, and back still leads out.
    grid_->levels(11);
    frames(10);
    EXPECT_FALSE(grid_->loading->activeSelf());
    EXPECT_EQ(linesContaining("Wix03GamePlay.json"), 2);
}

TEST_F(GridLoads, AScreenThatCannotBeOpenedLeavesTheCurrentOneRunning) {
    struct Case {
        const char* scene;
        const char* named;
    } cases[] = {{"Broken", "Broken.json"}, {"Zeb6666The City 1", "Zeb6666The City 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Log::clearRecorded();
        EXPECT_FALSE(Scenes::load(c.scene));
        EXPECT_EQ(Scenes::activeName(), "Grid");
        EXPECT_EQ(linesContaining(c.named), 1);
        EXPECT_EQ(Log::recorded().size(), 1u);
        frames(1);
        EXPECT_EQ(World::findObjectOfType<Zeb666_MissionTwoSelection_Ruk>(), grid_);
    }
    // And from inside a frame, as a button does it.
    Log::clearRecorded();
    grid_->OnLoading();
    frames(1);
    EXPECT_EQ(Scenes::activeName(), "Grid");
    EXPECT_EQ(linesContaining("Zeb6666The City 1"), 1);
}

}  // namespace
