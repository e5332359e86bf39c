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
// "component". {"template": "name"} names a template from content/templates. {"name": "Level3",
// "chunk": "Levels_3"} leaves an object's children to content/chunks/Levels_3.json, built the
// first time the object becomes active (see GameObject::chunk).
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
    // Builds chunk NAME (content/chunks/NAME.json: {"objects": [...]}) under `holder` as its last
    // children, into the scene if `holder` is there, not yet enabled. Its objects' paths go on
    // from the holder's, and its references name objects of the chunk or of the loaded scene by
    // their whole paths, as in the scene's own file. False and "FILE: PLACE: what was wrong".
    // An object's "chunk" is built through this when the object first becomes active.
    static bool buildChunk(GameObject& holder, const std::string& name, std::string& error);
};

// A scene file built a slice at a time, for a background load that must keep the frames
// coming: the objects and errors of SceneFiles::loadText, in as many steps as it takes. The
// text is read into a tree on a thread of its own (the first steps wait for it up to their
// time); each later step builds objects, then sets their values, until its time is up. Nothing
// of it is in a scene until adopted.
class SceneBuild {
public:
    SceneBuild(std::string fileName, std::string text);
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

    // Works for about `seconds` (once the text is read, at least one object or value); true once
    // finished, built or not.
    bool step(double seconds);
    bool finished() const;
    bool failed() const;
    const std::string& error() const;  // "FILE: PLACE: what was wrong" once failed
    // How far along, 0 to 1 (1 once finished).
    float done() const;
    // The built objects once finished without an error.
    LoadedScene& scene();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

struct Templates {
    // The template's object tree (loaded from content/templates/NAME.json on first use), or
    // null with the reason in `error`. Copy it with World::instantiate.
    static const GameObject* get(const std::string& name, std::string& error);
    static const GameObject* get(const std::string& name);
    static void clear();
};

}  // namespace mb
