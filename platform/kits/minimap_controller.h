#pragma once
// The minimap: a map of the level from above, drawn in its element's rectangle and centred on
// the object it follows (`target`), north up, with the target's heading and a mark for every
// active object that carries one of `markTags`.
//
// The map is the level's own geometry: the first time it is drawn it reads every box drawn
// under `world` (the whole scene when none), each as its footprint in its material's colour,
// lower ones first, so roofs cover walls, pavements cover the ground and roads show between
// the blocks. Things narrower than `smallest` (lane markings, lamp posts) are left out. Marks
// beyond the edge of the map sit on its rim, pointing the way.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/ui/shapes.h"

namespace mb {

class GameObject;

class MinimapController : public Component, public ui::ShapeSource {
    MB_CLASS(MinimapController, Component)
public:
    Ref<GameObject> target;
    Ref<GameObject> world;
    float range = 200;     // world units across the map's width
    float smallest = 1.5f; // footprints narrower than this are left out
    std::vector<std::string> markTags;
    Color markColor{0.95f, 0.2f, 0.15f, 1};
    Color playerColor{1, 0.83f, 0.3f, 1};
    float markSize = 14;   // canvas units
    float opacity = 0.9f;

    // Where the map is centred now (the target's position, or where it last was).
    Vec3 center() const { return center_; }
    int footprints() const { return int(boxes_.size()); }
    // The marks it shows now: active objects with one of the tags.
    int marks() const;
    // Reads the level's geometry again (after content was switched on or moved).
    void refresh() { gathered_ = false; }

    void update() override;
    void shapes(const Rect& area, std::vector<ui::Shape>& out) override;

private:
    struct Box {
        float x0, z0, x1, z1, top;
        Color color;
    };
    void gather();
    void forEachMark(const std::function<void(GameObject&)>& visit) const;
    Vec2 toMap(const Rect& area, Vec3 world) const;

    std::vector<Box> boxes_;
    bool gathered_ = false;
    Vec3 center_;
};

}  // namespace mb
