#pragma once
// Scene and template files: JSON object trees with the components and the values a designer
// gave them. A bad file is an error naming the file, the place (line and column, or the JSON
// pointer of the value) and what was wrong; nothing in a file is silently ignored.
//
//   {"objects": [
//     {"name": "controls", "tag": "controls", "position": [0, 0, 0], "rotation": [0, 90, 0],
//      "components": [{"type": "Zeb888RoboTransformControler", "totalcarhit": 0,
//                      "players": [{"ref": "robot"}, {"ref": "car"}],
//                      "TotalCarstext": {"ref": "HUD/Counter"}, "transformsound": "transform"}],
//      "children": [...]},
//     {"template": "rocket", "name": "Rocket", "set": {"Flame:ParticleSystem.loop": false}}
//   ], "skybox": "CitySky"}
//
// References name an object by its path from a top object of the same file ("HUD/Counter"); a
// component-typed field takes that object's component of the field's class, or the one named by
// "component". {"template": "name"} names a template from content/templates.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace mb {

struct LoadedScene {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string skybox;  // the sky-box material's name, empty for none
};

struct SceneFiles {
    // Builds the file's objects, outside any scene (inactive until adopted). False and a
    // message "FILE: PLACE: what was wrong" on a bad file.
    static bool load(const std::filesystem::path& file, LoadedScene& out, std::string& error);
    static bool loadText(const std::string& fileName, const std::string& text, LoadedScene& out, std::string& error);
};

struct Templates {
    // The template's object tree (loaded from content/templates/NAME.json on first use), or
    // null with the reason in `error`. Copy it with World::instantiate.
    static const GameObject* get(const std::string& name, std::string& error);
    static const GameObject* get(const std::string& name);
    static void clear();
};

}  // namespace mb
