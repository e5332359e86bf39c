#pragma once
// Moves of user-interface elements over time. Moves run on unscaled time, so the menus
// animate while the game is paused (time scale 0) as well.
//
// Moves of one element run side by side: every frame each unfinished move writes its value, in
// the order the moves were started, and a finished move writes its target one last time. So
// while two moves overlap the later-started one shows, and when they are over the element
// stands where the move that finished last put it.
//
// A move started during a frame takes its first step in the next frame; one started between
// frames (a console command, a test) takes it in the coming frame.
#include "platform/core/game_object.h"
#include "platform/math/vec.h"
#include "platform/reflect/named_enum.h"
#include "platform/ui/rect_transform.h"

namespace mb::ui {

enum class Ease { Linear, Spring };

// The eased ratio for the linear ratio v (clamped to 0..1): 0 at 0 and exactly 1 at 1.
// Spring: (sin(v·π·(0.2 + 2.5·v³)) · (1 − v)^2.2 + v) · (1 + 1.2·(1 − v)), which runs past 1
// and swings back, so an element overshoots its place and settles on it.
float ease(Ease ease, float v);

struct Tween {
    // Moves the element's anchored position from where it is now to `target` in `seconds`.
    static void moveAnchored(RectTransform& element, Vec3 target, float seconds, Ease ease);
    // The same for the object's element; logs and does nothing when the object has none.
    static void moveAnchored(GameObject& element, Vec3 target, float seconds, Ease ease);
    // Moves not finished yet (of every element, or of one).
    static int running();
    static int running(const RectTransform& element);
    // Drops every move where it is (scene change, tests).
    static void stopAll();
};

}  // namespace mb::ui

MB_NAMED_ENUM(mb::ui::Ease, "Linear", "Spring")
