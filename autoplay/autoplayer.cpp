#include "autoplay/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/kits/joystick.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/canvas_fit.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace mb {

namespace {

// What the HUD and the dialogs of the level scene are called.
constexpr const char* kLevelScene = "Wix03GamePlay";
constexpr const char* kSuccess = "/Dialogs/SuccessDialog";
constexpr const char* kNext = "/Dialogs/SuccessDialog/Window/NextButton";
constexpr const char* kBriefing = "/Dialogs/BriefingDialog";
constexpr const char* kStart = "/Dialogs/BriefingDialog/Window/StartButton";
constexpr const char* kSkip = "/HUD/SkipButton";
constexpr const char* kStick = "/HUD/GameControls/playerjoystick";
constexpr const char* kFire = "/HUD/GameControls/FireButton";
constexpr const char* kTakeOff = "/HUD/GameControls/TakeOffButton";
constexpr const char* kLand = "/HUD/GameControls/LandButton";
constexpr const char* kRobotButton = "/HUD/GameControls/FormButtons/RobotButton";
constexpr const char* kCarButton = "/HUD/GameControls/FormButtons/CarButton";
constexpr const char* kTime = "/HUD/TimerBackground/TimeText";
constexpr const char* kLevelText = "/HUD/GoalPanel/LevelText";
constexpr const char* kHealth = "/CombatHUD/HealthBar/Fill";
struct Loss {
    const char* dialog;
    const char* how;
};
constexpr Loss kLosses[] = {{"/Dialogs/FailedDialog", "destroyed"},
                            {"/Dialogs/TimesUpDialog", "time is up"},
                            {"/Dialogs/GameOverDialog", "game over"}};
// What the minimap marks as targets.
constexpr const char* kTargetTags[] = {"Enemy", "tank", "tank1", "tank2", "tank3"};

constexpr int kLevels = 20;
constexpr int kTapSpacing = 30;     // frames between taps on the dialogs (half a second)
constexpr int kShotSpacing = 20;    // frames between two taps of the fire button
constexpr float kFiringRange = 70;  // metres
constexpr float kRocketSpeed = 60;  // metres a second, straight
// Farther than this on foot, it drives; farther than this in a vehicle, it flies.
constexpr float kDriveDistance = 75;
constexpr float kFlyDistance = 110;

bool active(GameObject* o) { return o && o->activeInHierarchy(); }

// Scene loads so far: a level loaded again (a restart) starts afresh like a new one.
int sceneLoads() {
    static int loads = [] {
        SceneLoader::addLoadedHook([] { ++loads; });
        return 0;
    }();
    return loads;
}

std::string textAt(const char* path) {
    GameObject* o = World::findByPath(path);
    auto* t = o ? o->getComponent<ui::Text>() : nullptr;
    return t ? t->text : std::string();
}

// "3:05" as seconds; -1 when it is no such time.
double clockSeconds(const std::string& shown) {
    int minutes = 0, seconds = 0;
    if (std::sscanf(shown.c_str(), "%d:%d", &minutes, &seconds) != 2) return -1;
    return minutes * 60.0 + seconds;
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Degrees to turn from `facing` to `towards` about the vertical, positive to the right.
float bearing(Vec3 facing, Vec3 towards) {
    facing = flat(facing), towards = flat(towards);
    float cross = facing.z * towards.x - facing.x * towards.z;
    float dot = facing.x * towards.x + facing.z * towards.z;
    return std::atan2(cross, dot) * 57.29578f;
}

bool partOf(GameObject* part, GameObject* whole) {
    for (GameObject* o = part; o; o = o->parent())
        if (o == whole) return true;
    return false;
}

// The health bar's fill, 0 to 1; -1 without a bar.
float healthFill() {
    GameObject* o = World::findByPath(kHealth);
    auto* bar = o ? o->getComponent<ui::Image>() : nullptr;
    return bar ? bar->fillAmount() : -1;
}

// The health bar's fill, as a percentage ("100").
std::string healthShown() {
    float fill = healthFill();
    if (fill < 0) return {};
    char b[16];
    std::snprintf(b, sizeof b, "%.0f%%", fill * 100);
    return b;
}

// The first solid thing along the ray that is not the form itself.
bool firstHit(Vec3 from, Vec3 direction, float length, GameObject* me, RaycastHit& out) {
    for (const RaycastHit& hit : Physics::raycastAll(from, direction, length)) {
        if (hit.collider && hit.collider->isTrigger()) continue;
        GameObject* what = hit.transform() ? hit.transform() : hit.gameObject();
        if (what && partOf(what, me)) continue;
        out = hit;
        return true;
    }
    return false;
}

bool onFoot(const GameObject& form) { return form.name == "robot"; }

}  // namespace

Autoplayer::Autoplayer(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight)
    : trace_(std::getenv("MB_AUTOPLAY_TRACE") != nullptr),
      windowWidth_(windowWidth),
      windowHeight_(windowHeight),
      drawableWidth_(drawableWidth),
      drawableHeight_(drawableHeight) {}

std::string Autoplayer::describe(const LevelResult& r) {
    char b[256];
    std::snprintf(b, sizeof b, "autoplay: %s %s in %.1f s of %.0f s, %d shots, hit points %s, %lld frames",
                  r.level.c_str(), r.won ? "won" : ("lost (" + r.how + ")").c_str(), r.seconds, r.countdown, r.shots,
                  r.hitPoints.empty() ? "?" : r.hitPoints.c_str(), static_cast<long long>(r.frames));
    return b;
}

Vec2 Autoplayer::toWindow(Vec2 canvasPoint) const {
    // Every canvas shares the reference layout, fitted to the drawable alike.
    Vec2 pixel = CanvasFit::fit(drawableWidth_, drawableHeight_).toPixels(canvasPoint);
    return {pixel.x * float(windowWidth_) / float(drawableWidth_),
            pixel.y * float(windowHeight_) / float(drawableHeight_)};
}

void Autoplayer::tap(Vec2 canvasPoint) {
    // Pointers 1 to 4; 0 is the thumb on the stick.
    int id = 1 + nextTapPointer_;
    nextTapPointer_ = (nextTapPointer_ + 1) % 4;
    Vec2 at = toWindow(canvasPoint);
    // Down and up queued together: down this frame, up (the click) the next.
    Input::main().setPointer(id, at, true);
    Input::main().setPointer(id, at, false);
}

// A tap on the button at `path` when a player could: shown, enabled, and what a touch at its
// centre reaches (no dialog over it). True when the button is there to press (pressed now or
// after the spacing of taps).
bool Autoplayer::pressButtonAt(const std::string& path) {
    GameObject* o = World::findByPath(path);
    if (!active(o)) return false;
    auto* button = o->getComponent<ui::Button>();
    auto* element = o->getComponent<ui::RectTransform>();
    if (!button || !element || !button->canPress()) return false;
    Vec2 centre = element->rect().centre();
    if (ui::PointerInput::hit(centre) != button) return false;
    if (frame_ < nextTapFrame_) return true;
    tap(centre);
    nextTapFrame_ = frame_ + kTapSpacing;
    return true;
}

void Autoplayer::holdStick(GameObject* stick, Vec2 value) {
    auto* element = stick->getComponent<ui::RectTransform>();
    auto* joystick = stick->getComponent<Joystick>();
    if (!element || !joystick) return;
    // A stick that was hidden lost the thumb: lift it and put it down again.
    if (stickHeld_ && !joystick->isTouched()) releaseStick();
    float length = value.magnitude();
    if (length > 1) value = value / length;
    Vec2 at = toWindow(element->rect().centre() + value * (joystick->radius * 0.98f));
    if (!stickHeld_)
        Input::main().setPointer(0, at, true);
    else
        Input::main().movePointer(0, at);
    stickHeld_ = true;
    stickAt_ = at;
}

void Autoplayer::releaseStick() {
    if (!stickHeld_) return;
    Input::main().setPointer(0, stickAt_, false);
    stickHeld_ = false;
}

void Autoplayer::finishLevel(bool won, const std::string& how) {
    releaseStick();
    releasePedals();
    current_.won = won;
    current_.how = how;
    current_.seconds = Time::timeAsDouble() - startTime_;
    current_.frames = frame_ - startFrame_;
    // Between two forms (a change under way) the bar has no form to show: the last it showed.
    if (World::findWithTag("Player")) {
        current_.hitPoints = healthShown();
    } else {
        char b[16];
        std::snprintf(b, sizeof b, "%.0f%%", health_ * 100);
        current_.hitPoints = b;
    }
    if (current_.level.empty()) current_.level = textAt(kLevelText);
    results_.push_back(current_);
    std::printf("%s\n", describe(current_).c_str());
    std::fflush(stdout);
    phase_ = Phase::Outcome;
    if (levelsToPlay_ >= 0 && int(results_.size()) >= levelsToPlay_ && !won) done_ = true;
}

void Autoplayer::beforeFrame() {
    ++frame_;
    if (done_) return;
    if (Scenes::activeName() != kLevelScene) {
        releaseStick();
        releasePedals();
        // Past the level: the run of levels asked for is over once Next has taken it away.
        if (phase_ == Phase::Outcome && levelsToPlay_ >= 0 && int(results_.size()) >= levelsToPlay_) done_ = true;
        phase_ = Phase::Menus;
        if (!done_) menus();
        return;
    }
    if (sceneLoads() != loadsSeen_) {
        loadsSeen_ = sceneLoads();
        phase_ = Phase::Menus;
    }
    if (phase_ == Phase::Menus) {
        // A level begins (or begins again): its clock is watched from its first frame.
        phase_ = Phase::Briefing;
        current_ = LevelResult{};
        startTime_ = Time::timeAsDouble();
        startFrame_ = frame_;
        clockRunning_ = false;
        flyingSince_ = -1;
        dodgeFlight_ = false;
        footTarget_.clear();
        stuckTimes_ = 0;
        health_ = healthHalfAgo_ = healthSecondAgo_ = 1;
        dodgeUntil_ = -1;
    }
    if (phase_ != Phase::Outcome) watchClock();
    if (active(World::findByPath(kSuccess))) {
        if (phase_ == Phase::Playing) {
            finishLevel(true, "won");
            // Next leads through the menus to the level after this one.
            int shown = 0;
            if (std::sscanf(current_.level.c_str(), "Level %d", &shown) == 1) nextLevel_ = shown % kLevels + 1;
        }
        // A moment to see the dialog, then Next.
        if (frame_ > current_.frames + startFrame_ + 60) pressButtonAt(kNext);
        return;
    }
    for (const Loss& loss : kLosses) {
        if (!active(World::findByPath(loss.dialog))) continue;
        if (phase_ == Phase::Playing || phase_ == Phase::Briefing) finishLevel(false, loss.how);
        // Playing on (a demo): try the level again.
        if (!done_) pressButtonAt(std::string(loss.dialog) + "/Window/RestartButton");
        return;
    }
    if (pressButtonAt(kStart)) {
        if (phase_ != Phase::Playing) {
            phase_ = Phase::Playing;
            current_.level = textAt(kLevelText);
            routeTarget_.clear();
        }
        return;
    }
    if (pressButtonAt(kSkip)) return;
    if (active(World::findByPath(kBriefing))) return;
    if (phase_ == Phase::Playing) play();
}

// From the main menu or the success dialog's Next to the level wanted: Play, the player's
// form, the mode, the level's button on the grid.
void Autoplayer::menus() {
    const std::string& scene = Scenes::activeName();
    const bool second = nextLevel_ > 10;
    if (scene == "Wix03MainMenu") {
        pressButtonAt("/Canvas/Column/PlayButton");
    } else if (scene == "Wix03PlayerSelection") {
        pressButtonAt("/Canvas/PlayButton");
    } else if (scene == "Wix03LevelSelection") {
        pressButtonAt(second ? "/Canvas/Scroll/Mode2Card/Mode2Button" : "/Canvas/Scroll/Mode1Card/Mode1Button");
    } else if (scene == "Zeb666_MissionOneSelection" || scene == "Zeb666_MissionTwoSelection") {
        int slot = second ? nextLevel_ - 10 : nextLevel_;
        bool gridOfMode = (scene == "Zeb666_MissionTwoSelection") == second;
        if (!gridOfMode) {
            pressButtonAt("/Canvas/BackButton");
            return;
        }
        pressButtonAt("/Canvas/Levels/Slot" + std::to_string(slot) + "/Level" + std::to_string(nextLevel_) + "Button");
    }
}

// The countdown as the HUD's clock gives it: what it shows before it runs; the time taken
// counts from its first tick.
void Autoplayer::watchClock() {
    if (!clockRunning_) {
        double left = clockSeconds(textAt(kTime));
        if (current_.countdown == 0 && left > 0) current_.countdown = left;
        if (left > 0 && left < current_.countdown) {
            clockRunning_ = true;
            startTime_ = Time::timeAsDouble() - (current_.countdown - left - 1);
        }
    }
}

GameObject* Autoplayer::chooseTarget(GameObject* me) {
    GameObject* best = nullptr;
    float bestDistance = INFINITY;
    Vec3 at = me->position();
    for (const char* tag : kTargetTags)
        for (GameObject* o : World::findAllWithTag(tag)) {
            float d = (flat(o->position()) - flat(at)).magnitude();
            // The one it is after stays chosen unless another is much nearer.
            if (o->name == routeTarget_) d *= 0.7f;
            if (d < bestDistance) bestDistance = d, best = o;
        }
    return best;
}

// Where a shot fired now would go: straight out of the form's rocket nozzle (rockets fly
// straight), to the first thing it meets that is not the form itself.
Autoplayer::Shot Autoplayer::aim(GameObject* me) const {
    Shot shot;
    GameObject* nozzle = me->find("rocketnozzle");
    if (!nozzle) return shot;
    Vec3 from = nozzle->position(), direction = nozzle->forward();
    shot.from = from;
    for (const RaycastHit& hit : Physics::raycastAll(from, direction, kFiringRange * 1.5f)) {
        GameObject* what = hit.transform() ? hit.transform() : hit.gameObject();
        if (what && partOf(what, me)) continue;
        shot.hits = true;
        shot.point = hit.point;
        shot.object = what;
        break;
    }
    if (!shot.hits) shot.point = from + direction * (kFiringRange * 1.5f);
    shot.reach = (flat(shot.point) - flat(me->position())).magnitude();
    return shot;
}

bool Autoplayer::inSights(const Shot& shot, GameObject* target, Vec3 lead) const {
    if (!shot.hits) return false;
    if (shot.object && partOf(shot.object, target)) return true;
    Vec3 centre = lead + Vec3{0, 0.7f, 0};
    // Where the line passes nearest to where the target will be, before it meets anything.
    Vec3 line = shot.point - shot.from;
    float length = line.magnitude();
    if (length > 0) {
        Vec3 along = line / length;
        float t = std::clamp(dot(centre - shot.from, along), 0.0f, length);
        if ((shot.from + along * t - centre).magnitude() < 1.4f) return true;
    }
    // A rocket's blast reaches a few metres round where it bursts.
    return (shot.point - centre).magnitude() < 2.5f;
}

void Autoplayer::planRoute(Vec3 from, Vec3 to) {
    route_.clear();
    routeNext_ = 0;
    // Baked coarser than the droids' meshes, for a form about a metre across: a bake is a
    // second rather than several, and the engine's own settings stay as they were.
    if (!Navigation::ready()) {
        NavBuildSettings kept = Navigation::settings();
        Navigation::settings().cellSize = 0.6f;
        Navigation::settings().cellHeight = 0.3f;
        Navigation::settings().agentRadius = std::max(kept.agentRadius, 1.0f);
        Navigation::ensureBaked();
        Navigation::settings() = kept;
    }
    if (Navigation::ready()) {
        NavPath path = Navigation::calculatePath(from, to);
        if (path.status != NavPathStatus::Invalid && path.corners.size() >= 2)
            route_.assign(path.corners.begin() + 1, path.corners.end());
    }
    if (route_.empty()) route_.push_back(to);
    routeGoal_ = to;
    routeFrame_ = frame_;
}

void Autoplayer::setPedal(int pedal, const std::string& path, bool on) {
    Pedal& p = pedals_[pedal];
    const int pointer = 5 + pedal;
    if (p.held && (!on || p.path != path)) {
        Input::main().setPointer(pointer, p.at, false);
        p.held = false;
    }
    if (!on || p.held) return;
    GameObject* o = World::findByPath(path);
    auto* button = active(o) ? o->getComponent<ui::Button>() : nullptr;
    auto* element = button ? o->getComponent<ui::RectTransform>() : nullptr;
    if (!element || !button->canPress() || ui::PointerInput::hit(element->rect().centre()) != button) return;
    p.at = toWindow(element->rect().centre());
    p.path = path;
    p.held = true;
    Input::main().setPointer(pointer, p.at, true);
}

void Autoplayer::releasePedals() {
    for (int i = 0; i < 4; ++i) setPedal(i, pedals_[i].path, false);
}

void Autoplayer::fireWhenInSights(const Shot& shot, GameObject* target, Vec3 lead) {
    if (!inSights(shot, target, lead) || frame_ - lastShotFrame_ < kShotSpacing) return;
    GameObject* fire = World::findByPath(kFire);
    auto* element = fire ? fire->getComponent<ui::RectTransform>() : nullptr;
    auto* button = fire ? fire->getComponent<ui::Button>() : nullptr;
    if (active(fire) && element && button && button->canPress() &&
        ui::PointerInput::hit(element->rect().centre()) == button) {
        tap(element->rect().centre());
        lastShotFrame_ = frame_;
        ++current_.shots;
    }
}

// A tap on the button at `path` now; false when it cannot be pressed this frame.
bool Autoplayer::tapButton(const std::string& path) {
    if (frame_ < nextTapFrame_ || !pressButtonAt(path)) return false;
    if (trace_) {
        GameObject* me = World::findWithTag("Player");
        std::printf("[bot %lld] %s taps %s\n", static_cast<long long>(frame_), me ? me->name.c_str() : "none",
                    path.c_str());
    }
    return true;
}

// The health bar one to two seconds ago and now: a fall between them is fire coming in.
void Autoplayer::watchHealth() {
    float fill = healthFill();
    if (fill < 0) return;
    if (frame_ % 60 == 0) {
        healthSecondAgo_ = healthHalfAgo_;
        healthHalfAgo_ = fill;
    }
    health_ = fill;
}

bool Autoplayer::chooseForm(GameObject* me, GameObject* target, float distance, bool clearView, bool flying) {
    if (flying) return false;
    const bool walking = onFoot(*me);
    // Hit again and again: up and out of the line of fire on foot, a swerve in a vehicle.
    if (healthSecondAgo_ - health_ >= 0.03f && health_ < 0.85f && frame_ - lastDodge_ > 600) {
        lastDodge_ = frame_;
        if (walking && tapButton(kTakeOff)) {
            takeOffFrame_ = frame_;
            dodgeFlight_ = true;
            return true;
        }
        if (!walking) {
            dodgeUntil_ = frame_ + 120;
            dodgeSide_ = -dodgeSide_;
        }
    }
    // A form change or a flight takes a few seconds: none right after another.
    if (frame_ - formChangeFrame_ < 480 || frame_ - takeOffFrame_ < 360 || frame_ - landFrame_ < 300) return false;
    // Up on a roof with the target below: a vehicle flies down from it.
    // Standing well above the target: on something (a roof) it cannot walk or drive down from.
    const bool onRoof = speed_ < 1 && me->position().y > target->position().y + 4;
    if (walking && (onRoof || (distance > kDriveDistance && target->name != footTarget_))) {
        if (!tapButton(kCarButton)) return false;
        formChangeFrame_ = frame_;
        stuckTimes_ = 0;
        return true;
    }
    if (walking) return false;
    // Far, or walled off by a block on the way: over the roofs.
    float way = 0;
    Vec3 from = me->position();
    for (size_t i = routeNext_; i < route_.size(); from = route_[i++])
        way += (flat(route_[i]) - flat(from)).magnitude();
    const bool walledOff = !clearView && distance > kDriveDistance && way > 1.6f * distance;
    if (onRoof || distance > kFlyDistance || walledOff) {
        if (!tapButton(kTakeOff)) return false;
        takeOffFrame_ = frame_;
        dodgeFlight_ = false;
        return true;
    }
    // A tight place the vehicle keeps getting stuck in near the target: on foot from here.
    // Once a target: a vehicle the level hands it back (the tutorial's bike) is kept.
    if (stuckTimes_ >= 2 && !onRoof && target->name != footTarget_) {
        if (!tapButton(kRobotButton)) return false;
        footTarget_ = target->name;
        formChangeFrame_ = frame_;
        stuckTimes_ = 0;
        return true;
    }
    return false;
}

// In the air the form goes on forward by itself: the stick's x turns it, its y climbs or
// sinks. It keeps clear of what is ahead, and lands on the street near the target.
void Autoplayer::steerInFlight(GameObject* me, GameObject* stick, GameObject* target, float distance) {
    releasePedals();
    Vec3 at = me->position();
    Vec3 ahead = flat(me->forward());
    float length = ahead.magnitude();
    ahead = length > 1e-4f ? ahead / length : Vec3{0, 0, 1};
    Vec2 value;
    value.x = std::clamp(bearing(me->forward(), target->position() - at) / 25.0f, -1.0f, 1.0f);
    RaycastHit below, hit;
    const bool ground = firstHit(at, {0, -1, 0}, 400, me, below);
    const float height = ground ? at.y - below.point.y : 400;
    // The fall is straight down: the street under the whole form, not a roof's edge.
    bool street = ground && below.point.y < 1.5f;
    for (Vec3 side : {Vec3{5, 0, 0}, Vec3{-5, 0, 0}, Vec3{0, 0, 5}, Vec3{0, 0, -5}})
        street = street && firstHit(at + side, {0, -1, 0}, 400, me, hit) && hit.point.y < 1.5f;
    if (dodgeFlight_) {
        value.y = 0;
    } else if (firstHit(at, ahead, 90, me, hit) ||
               firstHit(at, (ahead * 3 + Vec3{0, -1, 0}).normalized(), 70, me, hit)) {
        value.y = 1;  // something ahead at this height: over it
    } else if (height > 30) {
        value.y = -0.5f;
    }
    holdStick(stick, value);
    const int64_t up = flyingSince_ < 0 ? 0 : frame_ - flyingSince_;
    // The fall is straight down: it lands short of the target, or once it has passed it.
    const bool passed = std::abs(value.x) >= 1 && distance < 80;
    const bool land = dodgeFlight_ ? up > 90 : street && (distance < 45 || passed || up > 480);
    if (land && tapButton(kLand)) {
        dodgeFlight_ = false;
        flyingSince_ = -1;
        landFrame_ = frame_;
    }
}

// On foot (and the forms the main stick steers): x turns, y walks.
void Autoplayer::steerOnFoot(GameObject* me, GameObject* stick, float turn, float distance, bool clearView) {
    releasePedals();
    Vec2 value;
    value.x = std::clamp(turn / 25.0f, -1.0f, 1.0f);
    // Past the stick's dead zone even for a small correction.
    if (std::abs(turn) > 0.5f && std::abs(value.x) < 0.16f) value.x = turn > 0 ? 0.16f : -0.16f;
    if (std::abs(turn) < 35) {
        // Walks up to the distance it shoots from, or backs off to it.
        float off = distance - standOff_;
        if (!clearView)
            value.y = std::clamp(off / 10.0f, 0.35f, 1.0f);
        else
            value.y = std::abs(off) < 1.5f ? 0.0f : std::clamp(off / 8.0f, -1.0f, 1.0f);
        // In view for seconds without a line of fire (something low in the way): closer.
        if (clearView && frame_ - lastShotFrame_ > 240 && distance > 10) value.y = std::max(value.y, 0.5f);
    }
    // Stuck against something: back off and turn for a second, then plan again.
    Vec3 at = me->position();
    if (frame_ < unstickUntil_) {
        value = {0.8f, -1};
    } else if (value.y > 0.3f) {
        if (stuckSince_ < 0 || (flat(at) - flat(lastPosition_)).magnitude() > 1.0f) {
            stuckSince_ = frame_;
            lastPosition_ = at;
        } else if (frame_ - stuckSince_ > 90) {
            unstickUntil_ = frame_ + 50;
            stuckSince_ = -1;
            routeFrame_ = -1000;
            ++stuckTimes_;
        }
    } else {
        stuckSince_ = -1;
    }
    holdStick(stick, value);
}

// A vehicle on its driving controls: gas, brake (which reverses from a standstill), left, right.
void Autoplayer::drive(GameObject* me, const std::string& controls, float turn, float distance, bool clearView) {
    releaseStick();
    const bool bike = controls == "/BikeControls";
    const std::string gas = controls + (bike ? "/Throttle" : "/Gas"), brake = controls + "/Brake";
    bool forward = true, push = true, reverse = false;
    Vec3 at = me->position();
    // Under fire: swerve off the line the shots come along, without stopping.
    if (frame_ < dodgeUntil_) {
        turn = std::clamp(turn + 70.0f * float(dodgeSide_), -180.0f, 180.0f);
        clearView = false;
    }
    const bool aligned = std::abs(turn) < 2.5f;
    if (frame_ < unstickUntil_) {
        reverse = true;
    } else if (clearView && aligned && distance < standOff_ + 3 && distance > standOff_ - 8) {
        push = false;  // in its sights: stop and shoot
    } else if (clearView && (distance < standOff_ - 8 || (std::abs(turn) > 60 && distance < 25))) {
        reverse = true;  // too near, or past it: back up, the nose swinging toward it
    } else if (std::abs(turn) > 50 && speed_ > 8) {
        push = false;  // slow into the turn
    }
    float wanted = !clearView ? 16.0f : distance > standOff_ + 15 ? 10.0f : 3.0f;
    if (push && speed_ > wanted) push = false;
    // Stuck: pushing and not moving for a second and a half.
    if (push && !reverse) {
        if (stuckSince_ < 0 || (flat(at) - flat(lastPosition_)).magnitude() > 1.0f) {
            stuckSince_ = frame_;
            lastPosition_ = at;
        } else if (frame_ - stuckSince_ > 90) {
            unstickUntil_ = frame_ + 70;
            stuckSince_ = -1;
            routeFrame_ = -1000;
            ++stuckTimes_;
        }
    }
    forward = !reverse;
    bool braking = reverse || (!push && speed_ > 1.0f);
    setPedal(0, gas, forward && push);
    setPedal(1, brake, braking);
    // Backing up, the nose swings against the wheels.
    float steer = forward ? turn : -turn;
    setPedal(2, controls + "/Left", steer < -1.5f);
    setPedal(3, controls + "/Right", steer > 1.5f);
}

void Autoplayer::play() {
    GameObject* me = World::findWithTag("Player");
    GameObject* stick = World::findByPath(kStick);
    std::string controls;
    if (active(World::findByPath("/CarControls")))
        controls = "/CarControls";
    else if (active(World::findByPath("/BikeControls")))
        controls = "/BikeControls";
    if (!me || (!active(stick) && controls.empty())) {
        if (trace_ && frame_ % 60 == 0)
            std::printf("[bot %lld] form %s, no controls shown\n", static_cast<long long>(frame_),
                        me ? me->name.c_str() : "none");
        releaseStick();
        releasePedals();
        return;
    }
    Vec3 at = me->position();
    speed_ = (flat(at) - flat(lastFramePosition_)).magnitude() / std::max(1e-4f, Time::unscaledDeltaTime());
    lastFramePosition_ = at;
    watchHealth();
    const bool flying = active(World::findByPath(kLand));
    if (!flying)
        flyingSince_ = -1;
    else if (flyingSince_ < 0)
        flyingSince_ = frame_;
    GameObject* target = chooseTarget(me);
    if (!target) {
        releaseStick();
        releasePedals();
        return;
    }
    Vec3 goal = target->position();
    // How the target moves, from where it was a frame ago (smoothed): shots go where it will be.
    float dt = std::max(1e-4f, Time::deltaTime());
    if (target->name == trackedName_ && Time::deltaTime() > 0) {
        Vec3 v = (goal - trackedAt_) / dt;
        trackedVelocity_ = trackedVelocity_ * 0.85f + flat(v) * 0.15f;
    } else if (target->name != trackedName_) {
        trackedVelocity_ = {};
    }
    trackedName_ = target->name;
    trackedAt_ = goal;
    GameObject* nozzle = me->find("rocketnozzle");
    Vec3 muzzle = nozzle ? nozzle->position() : at;
    Vec3 lead = goal;
    for (int i = 0; i < 2; ++i) lead = goal + trackedVelocity_ * ((lead - muzzle).magnitude() / kRocketSpeed + 0.05f);

    // A moving target is met where it is going, not followed where it was.
    Vec3 meet = goal + trackedVelocity_ * std::min(2.0f, (flat(goal) - flat(at)).magnitude() / 12.0f);
    if (target->name != routeTarget_ || frame_ - routeFrame_ > 120 || (flat(meet) - flat(routeGoal_)).magnitude() > 6) {
        if (target->name != routeTarget_) stuckTimes_ = 0;
        routeTarget_ = target->name;
        planRoute(at, meet);
    }
    while (routeNext_ + 1 < route_.size() && (flat(route_[routeNext_]) - flat(at)).magnitude() < 3) ++routeNext_;

    float distance = (flat(lead) - flat(at)).magnitude();
    // Close enough and in view: face the target itself; else follow the route.
    RaycastHit seen;
    bool clearView =
        distance < kFiringRange && (!Physics::linecast(at + Vec3{0, 1.5f, 0}, goal + Vec3{0, 0.6f, 0}, seen) ||
                                    partOf(seen.transform(), target) || partOf(seen.gameObject(), target));
    // In view, the nozzle's line is turned onto where the target will be; else the body onto the route.
    float turn = clearView && nozzle ? bearing(nozzle->forward(), lead - muzzle)
                                     : bearing(me->forward(), route_[routeNext_] - at);
    // The distance to shoot from: where the nozzle's line meets the ground, a little short.
    Shot shot = aim(me);
    standOff_ = std::clamp(shot.reach - 2.0f, 6.0f, kFiringRange - 5);
    if (chooseForm(me, target, distance, clearView, flying)) {
        releaseStick();
        releasePedals();
        return;
    }
    if (flying && active(stick))
        steerInFlight(me, stick, target, distance);
    else if (controls.empty())
        steerOnFoot(me, stick, turn, distance, clearView);
    else
        drive(me, controls, turn, distance, clearView);
    fireWhenInSights(shot, target, lead);

    if (trace_ && frame_ % 60 == 0)
        std::printf(
            "[bot %lld] %s%s at (%.1f %.1f %.1f) %.1f m/s -> %s (%.1f %.1f) d=%.1f turn=%.0f view=%d route=%zu/%zu "
            "shots=%d hp=%.0f %s\n",
            static_cast<long long>(frame_), me->name.c_str(), flying ? " flying" : "", at.x, at.y, at.z, speed_,
            target->name.c_str(), goal.x, goal.z, distance, turn, clearView, routeNext_, route_.size(), current_.shots,
            health_ * 100, textAt("/HUD/GoalPanel/CounterText").c_str());
}

}  // namespace mb
