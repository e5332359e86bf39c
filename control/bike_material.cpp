/*
 * Picks one of three material lists by the stored "Robot" number and puts it on the renderer of
 * head1. The "bike" number is logged but does not affect the choice.
 */
#include "control/bike_material.h"

#include <string>

#include "platform/game.h"

using namespace mb;

void BikeMaterial::start() {
    mb::log("Bike = " + std::to_string(Prefs::getInt("bike")));
    // Any number other than 0, 1 or 2 leaves the part's own materials in place.
    if (Prefs::getInt("Robot") == 0) paint(Yellow);
    if (Prefs::getInt("Robot") == 1) paint(Green);
    if (Prefs::getInt("Robot") == 2) paint(Red);
}

void BikeMaterial::paint(const MaterialSet& set) {
    if (!head1) return;
    if (auto* renderer = head1->getComponent<MeshRenderer>()) renderer->setSharedMaterials(set);
}

MB_REGISTER(BikeMaterial) {
    c.field("materials", &BikeMaterial::materials);
    c.field("Yellow", &BikeMaterial::Yellow);
    c.field("Red", &BikeMaterial::Red);
    c.field("Green", &BikeMaterial::Green);
    c.field("blue", &BikeMaterial::blue);
    c.field("head1", &BikeMaterial::head1);
}
