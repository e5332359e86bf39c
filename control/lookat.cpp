/*
 * Re-aims its object each frame; with no player set, it keeps its heading.
 */
#include "control/lookat.h"

#include "platform/game.h"

void Lookat::update() {
    if (player) gameObject()->lookAt(player->position());
}

MB_REGISTER(Lookat) { c.field("player", &Lookat::player); }
