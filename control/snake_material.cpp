/*
 * Picks a material list by the stored "Robot" number (0 Red, 1 Green, 2 Yellow) and puts it on the
 * head's renderer. With another number no list is applied and the head keeps its look.
 */
#include "control/snake_material.h"

#include "platform/game.h"

using namespace mb;

void SnakeMaterial::start() {
    // The snake and the bike take their colours in opposite order for models 0 and 2.
    if (Prefs::getInt("Robot") == 0) paint(Red);
    if (Prefs::getInt("Robot") == 1) paint(Green);
    if (Prefs::getInt("Robot") == 2) paint(Yellow);
}

// Without a head, or without a skinned mesh renderer on it, nothing is painted. The list is handed
// over whole, so its order must match the renderer's slots.
void SnakeMaterial::paint(const MaterialSet& set) {
    if (!head1) return;
    if (auto* renderer = head1->getComponent<SkinnedMeshRenderer>()) renderer->setSharedMaterials(set);
}

MB_REGISTER(SnakeMaterial) {
    c.field("materials", &SnakeMaterial::materials);
    c.field("Yellow", &SnakeMaterial::Yellow);
    c.field("Red", &SnakeMaterial::Red);
    c.field("Green", &SnakeMaterial::Green);
    c.field("blue", &SnakeMaterial::blue);
    c.field("head1", &SnakeMaterial::head1);
}
