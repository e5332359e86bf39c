/*
 * Loads by number when the text is all digits ("3" loads scene 3) and by name otherwise
 * ("Level3"). An empty text is only logged.
 */
#include "frontend/scene_button.h"

#include <cctype>

#include "platform/game.h"

void SceneButton::Open() {
    // Starts false for an empty text, which would otherwise pass the loop and make stoi throw.
    bool digits = !scene.empty();
    for (char ch : scene) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
    if (digits) {
        mb::Scenes::load(std::stoi(scene));
        return;
    }
    if (scene.empty()) {
        mb::log("SceneButton on '" + gameObject()->name + "' has no scene to open");
        return;
    }
    mb::Scenes::load(scene);
}

MB_REGISTER(SceneButton) {
    c.field("scene", &SceneButton::scene);
    c.op("Open", &SceneButton::Open);
}
