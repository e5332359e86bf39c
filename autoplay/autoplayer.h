#pragma once
// The bot: plays the level scene as a player would, through the player's own inputs only — a
// thumb on the on-screen sticks, taps on the on-screen buttons, the back key — queued into the
// game's input before each frame. It reads the world as the screen shows it: where the player's
// form, the targets and the enemies are (the minimap shows them), what the buttons and texts of
// the HUD and the dialogs say, and what a look down a line of sight meets. It never calls the
// game's code nor writes a field.
//
// Each frame, in order: in the menus, the buttons that lead to the next level (Play, the form,
// the mode, the level on the grid); in the level, a dialog that is up gets its button (success:
// Next; the briefing: Start; the intro: Skip; a lost level: Restart, or the run ends);
// otherwise the form walks the navigation mesh (or drives, on the car's and the bike's
// controls) toward the nearest target, turns its rocket nozzle onto where the target will be,
// and fires when the nozzle's line meets it.
//
// The form suits the way: a far target is driven to in the car, and one farther still, or
// walled off by a block, flown to (take-off, over the roofs, landing on the street short of
// it); a vehicle that keeps getting stuck near its target leaves it for the robot, which walks
// the tight place. Hit points falling fast: on foot it takes off out of the line of fire and
// lands again, in a vehicle it swerves.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace mb {

class GameObject;

struct LevelResult {
    std::string level;  // as the HUD names it ("Level 3")
    bool won = false;
    std::string how;        // "won", "time is up", "destroyed", ...
    double seconds = 0;     // game time from the mission start to the outcome
    double countdown = 0;   // the level's countdown as the HUD first showed it
    int shots = 0;          // fire-button taps
    std::string hitPoints;  // the HUD's health label at the end
    int64_t frames = 0;     // frames from the mission start to the outcome
};

class Autoplayer {
public:
    // The screen the touches are made on: window coordinates and drawable pixels.
    Autoplayer(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    // Looks at the game and queues this frame's input. Call before each frame.
    void beforeFrame();
    // Stop after this many outcomes (won or lost levels); -1 goes on as long as it can.
    void setLevelsToPlay(int levels) { levelsToPlay_ = levels; }
    // The level (1 to 20, as the HUD counts) the menus lead to before any level was won.
    void setFirstLevel(int level) { nextLevel_ = level; }
    bool done() const { return done_; }
    const std::vector<LevelResult>& results() const { return results_; }
    // One line a level: "autoplay: Level 3 won in 74.2 s of 180 s, 23 shots, hit points 100, 4452 frames".
    static std::string describe(const LevelResult& r);

private:
    enum class Phase { Menus, Briefing, Playing, Outcome };
    bool pressButtonAt(const std::string& path);
    bool tapButton(const std::string& path);
    void tap(Vec2 canvasPoint);
    void holdStick(GameObject* stick, Vec2 value);
    void releaseStick();
    Vec2 toWindow(Vec2 canvasPoint) const;
    void play();
    void menus();
    void watchClock();
    void finishLevel(bool won, const std::string& how);
    GameObject* chooseTarget(GameObject* me);
    struct Shot {
        bool hits = false;
        Vec3 from, point;
        GameObject* object = nullptr;
        float reach = 0;  // how far ahead over the ground
    };
    Shot aim(GameObject* me) const;
    bool inSights(const Shot& shot, GameObject* target, Vec3 lead) const;
    void planRoute(Vec3 from, Vec3 to);
    // A driving control held down (gas, brake, left, right) or let go.
    void setPedal(int pedal, const std::string& path, bool on);
    void releasePedals();
    void steerOnFoot(GameObject* me, GameObject* stick, float turn, float distance, bool clearView);
    void drive(GameObject* me, const std::string& controls, float turn, float distance, bool clearView);
    void fireWhenInSights(const Shot& shot, GameObject* target, Vec3 lead);
    // The form for the way to the target: true when a form button or take-off was pressed
    // (the controls change under it this frame).
    bool chooseForm(GameObject* me, GameObject* target, float distance, bool clearView, bool flying);
    void steerInFlight(GameObject* me, GameObject* stick, GameObject* target, float distance);
    void watchHealth();

    bool trace_;  // MB_AUTOPLAY_TRACE set: a line a second on what it is doing
    int windowWidth_, windowHeight_, drawableWidth_, drawableHeight_;
    int levelsToPlay_ = -1;
    int nextLevel_ = 1;
    int loadsSeen_ = -1;
    bool done_ = false;
    Phase phase_ = Phase::Menus;
    int64_t frame_ = 0;
    int64_t nextTapFrame_ = 0;  // taps are spaced as a player's would be
    int nextTapPointer_ = 0;
    bool stickHeld_ = false;
    Vec2 stickAt_;
    // The level being played.
    LevelResult current_;
    double startTime_ = 0;  // the countdown's start (until it runs, the Start button's press)
    bool clockRunning_ = false;
    int64_t startFrame_ = 0;
    int64_t lastShotFrame_ = -1000;
    // The way to the target: corners of a path over the navigation mesh.
    std::vector<Vec3> route_;
    size_t routeNext_ = 0;
    std::string routeTarget_;
    Vec3 routeGoal_;
    int64_t routeFrame_ = -1000;
    Vec3 lastPosition_;
    int64_t stuckSince_ = -1;
    int64_t unstickUntil_ = -1;
    struct Pedal {
        bool held = false;
        Vec2 at;
        std::string path;
    };
    Pedal pedals_[4];
    Vec3 lastFramePosition_;
    std::string trackedName_;  // the target whose motion is followed
    Vec3 trackedAt_, trackedVelocity_;
    float speed_ = 0;
    float standOff_ = 20;  // the distance it shoots from with the form it has
    // Forms and flight.
    int64_t formChangeFrame_ = -100000;  // the last press of a form button
    int64_t takeOffFrame_ = -100000;     // the last press of take-off
    int64_t flyingSince_ = -1;           // the landing button shown since (in the air)
    int64_t landFrame_ = -100000;        // the last press of the landing button
    bool dodgeFlight_ = false;           // up to get out of the line of fire, not to travel
    std::string footTarget_;             // the target a vehicle could not reach: walked to
    int stuckTimes_ = 0;                 // stuck on the way to the target it is after
    // Hit points, as the health bar shows them, a second ago and now.
    float health_ = 1, healthHalfAgo_ = 1, healthSecondAgo_ = 1;
    int64_t dodgeUntil_ = -1, lastDodge_ = -100000;
    int dodgeSide_ = 1;
    std::vector<LevelResult> results_;
};

}  // namespace mb
