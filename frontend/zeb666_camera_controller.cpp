#include "frontend/zeb666_camera_controller.h"

#include <string>

#include "frontend/custom_analytics.h"
#include "platform/game.h"

using namespace mb;

bool Zeb666_CameraController::available(int32_t model) {
    // Read afresh each time: a change of the store shows on the next frame.
    switch (model) {
        case 0: return true;
        case 1: return Prefs::getInt("Tank1") > 4;
        case 2: return Prefs::getInt("Tank1") >= 8;
        default: return false;
    }
}

void Zeb666_CameraController::start() {
    instance = this;
    Time::setTimeScale(1);
    count = 0;
}

void Zeb666_CameraController::update() {
    // A viewpoint list shorter than the models is a layout error; the camera then stays put.
    currentView = count >= 0 && size_t(count) < views.size() ? views[size_t(count)] : Ref<GameObject>();
    setActive(Playbtn, available(count));
}

void Zeb666_CameraController::lateUpdate() {
    if (!currentView) return;
    // Eases toward the viewpoint: each frame covers a fraction of what is left.
    const float t = Time::deltaTime() * transitionSpeed;
    GameObject& camera = *gameObject();
    camera.setPosition(lerp(camera.position(), currentView->position(), t));
    Vec3 from = camera.eulerAngles(), to = currentView->eulerAngles();
    camera.setEulerAngles({lerpAngle(from.x, to.x, t), lerpAngle(from.y, to.y, t), lerpAngle(from.z, to.z, t)});
}

void Zeb666_CameraController::_next() {
    if (count == int32_t(views.size()) - 1)
        count = 0;
    else
        count = count + 1;
}

void Zeb666_CameraController::_previous() {
    // Wraps to the last of the three models.
    if (count == 0)
        count = 2;
    else
        count = count - 1;
}

void Zeb666_CameraController::_Selected() {
    Prefs::setInt("Robot", count);
    CustomAnalytics::logLevelStarted("Player", std::to_string(count));
    Scenes::load("Wix03LevelSelection");
}

void Zeb666_CameraController::_back() { Scenes::load("Wix03MainMenu"); }

void Zeb666_CameraController::nextScene() { Scenes::load(Scenes::activeIndex() + 1); }

void Zeb666_CameraController::playerrr() {
    Prefs::setInt("Player", 1);
    Scenes::load("Zeb666_PlayerSelection");
}

using C = Zeb666_CameraController;
MB_REGISTER(Zeb666_CameraController) {
    c.staticField("instance", &C::instance);
    c.staticField("count", &C::count);
    c.field("views", &C::views);
    c.field("transitionSpeed", &C::transitionSpeed);
    c.field("currentView", &C::currentView);
    c.field("Playbtn", &C::Playbtn);
    c.op("_next", &C::_next);
    c.op("_previous", &C::_previous);
    c.op("_Selected", &C::_Selected);
    c.op("_back", &C::_back);
    c.op("nextScene", &C::nextScene);
    c.op("playerrr", &C::playerrr);
}
