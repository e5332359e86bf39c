/*
 * Uses the current level's index to choose a target and faces it, looking the level up afresh each
 * frame. Level 0 takes target1 and level 4 takes target5.
 */
#include "control/look_at_final_pos.h"

#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

void LookAtFInalPos::update() {
    const Ref<GameObject>* targets[] = {&target1, &target2, &target3, &target4, &target5};
    int level = GlobalScripts::CurrLevelIndex;
    // Must come before the indexing below, since the array has just five entries.
    if (level < 0 || level > 4) return;  // only the road-clearing levels have a goal to point at
    if (const auto& t = *targets[level]) gameObject()->lookAt(t->position());
}

MB_REGISTER(LookAtFInalPos) {
    c.field("target1", &LookAtFInalPos::target1);
    c.field("target2", &LookAtFInalPos::target2);
    c.field("target3", &LookAtFInalPos::target3);
    c.field("target4", &LookAtFInalPos::target4);
    c.field("target5", &LookAtFInalPos::target5);
}
