// Every front-end screen fits the windows players have: at 1280×720, 1920×1080 and 1024×768,
// with all its panels and dialogs open at once, no picture or text stands partly off the
// screen. (Tiles parked wholly off it, waiting to fly in, are meant to be there.)
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/paths.h"
#include "platform/core/world_fixture.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"

namespace {

using namespace mb;

// Each object's own flag is set on the way down, because a child stays hidden while any of its
// ancestors is inactive.
void activateAll(GameObject& o) {
    o.setActive(true);
    for (auto& child : o.children()) activateAll(*child);
}

// A fully transparent image does not settle the matter: the same object can still count through
// its text. Empty text draws nothing and is left out.
bool shows(const GameObject& o) {
    if (auto* image = o.getComponent<ui::Image>(); image && image->isActiveAndEnabled() && image->color.a > 0)
        return true;
    auto* text = o.getComponent<ui::Text>();
    return text && text->isActiveAndEnabled() && text->color.a > 0 && !text->text.empty();
}

class ScreenFit : public coretest::WorldTest {
protected:
    void SetUp() override {
        coretest::WorldTest::SetUp();
        saved_ = Paths::content();
        Paths::setContent("../content");
        std::string error;
        ASSERT_TRUE(SceneLoader::readBuildList(error)) << error;
        // Closes the store so that progress opened by an earlier test does not decide what the
        // screens show.
        Prefs::close();
    }
    void TearDown() override {
        // The world goes first, while its content folder is still set. The folder and build list
        // are shared by the whole process, so both are put back afterwards.
        coretest::WorldTest::TearDown();
        Paths::setContent(saved_);
        std::string error;
        SceneLoader::readBuildList(error);
    }
    std::filesystem::path saved_;
};

TEST_F(ScreenFit, NothingIsCutOffAt16By9Or4By3) {
    for (const char* scene : {"Wix03MainMenu", "Wix03PlayerSelection", "Wix03LevelSelection",
                              "Zeb666_MissionOneSelection", "Zeb666_MissionTwoSelection"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(Scenes::load(scene));
        frames(150);  // the first grid's tiles have flown in
        // Collected anew for each scene, since loading the next one replaces these objects.
        std::vector<ui::Canvas*> canvases = World::findObjectsOfType<ui::Canvas>();
        ASSERT_FALSE(canvases.empty());
        // No frame runs between this and the measuring, so scripts on the newly opened panels get
        // no update in which to move or close anything.
        for (ui::Canvas* c : canvases) activateAll(*c->gameObject());
        int checked = 0;
        // The first two sizes have the same 16:9 shape and differ in scale; the third is 4:3 and
        // changes the layout's proportions.
        for (std::pair<int, int> size : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}}) {
            const int w = size.first, h = size.second;
            // Every canvas is refitted before anything is measured, since the rectangles below are
            // compared with the canvas's new size.
            for (ui::Canvas* c : canvases) c->fitTo(w, h);
            ui::forEachInDrawOrder([&](GameObject& o, ui::Canvas& canvas) {
                auto* element = o.getComponent<ui::RectTransform>();
                // What a scroll view holds is cut to its window on purpose.
                if (!element || !shows(o) || ui::ScrollRect::clipOf(o)) return;
                Rect r = element->rect(), screen = canvas.rect();
                // Half a canvas unit absorbs rounding: an edge 0.4 outside passes, one 0.6 outside
                // does not.
                const float slack = 0.5f;
                bool inside = r.x >= screen.x - slack && r.y >= screen.y - slack &&
                              r.x + r.width <= screen.x + screen.width + slack &&
                              r.y + r.height <= screen.y + screen.height + slack;
                // Being past one side is enough. On a canvas from x 0 to 1280, a tile starting at
                // 1280 is away, while one from 1200 to 1300 is neither inside nor away and fails.
                bool away = r.x >= screen.x + screen.width || r.x + r.width <= screen.x ||
                            r.y >= screen.y + screen.height || r.y + r.height <= screen.y;
                EXPECT_TRUE(inside || away)
                    << "/" << o.path() << " at " << w << "x" << h << ": (" << r.x << ", " << r.y << ") " << r.width
                    << "x" << r.height << " on a canvas of " << screen.width << "x" << screen.height;
                ++checked;
            });
        }
        // Keeps the test from passing on an empty screen. The count runs over all three sizes, so
        // it needs more than ten elements per size on average.
        EXPECT_GT(checked, 30);
    }
}

}  // namespace
