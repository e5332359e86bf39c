/*
 * Draws a map from above as a list of flat shapes: footprints first, then marks, then the followed
 * object's arrow and dot, so that later ones lie on top. The footprints are costly to collect, so
 * gather() runs only on the first shapes() call and on the first one after refresh(); they are
 * kept in world units and converted by toMap() on each draw. Marks are looked up afresh each time.
 * Changes to `world` or `smallest` therefore show only after a refresh, while range, opacity and
 * mark settings show on the next draw.
 */
#include "platform/kits/minimap_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/core/class_builder.h"

namespace mb {

namespace {

void walk(GameObject& o, const std::function<void(GameObject&)>& visit) {
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!o.activeInHierarchy()) return;
    visit(o);
    for (const auto& child : o.children()) walk(*child, visit);
}

// The part of [a0, a1] x [b0, b1] inside the area, or false when nothing is.
bool clip(const Rect& area, float& x0, float& y0, float& x1, float& y1) {
    // The corners are cut in place: with an area from 0 to 100, an edge pair 90 to 130 becomes 90
    // to 100. Boxes that only touch the border count as outside.
    x0 = std::max(x0, area.x);
    y0 = std::max(y0, area.y);
    x1 = std::min(x1, area.x + area.width);
    y1 = std::min(y1, area.y + area.height);
    return x1 > x0 && y1 > y0;
}

}  // namespace

void MinimapController::update() {
    // Copied rather than read on demand, so the map stays where it was once the target is gone.
    if (GameObject* followed = target.get()) center_ = followed->position();
}

void MinimapController::gather() {
    gathered_ = true;
    boxes_.clear();
    auto visit = [&](GameObject& o) {
        auto* renderer = o.getComponent<MeshRenderer>();
        if (!renderer || !renderer->isActiveAndEnabled() || renderer->mesh != "box") return;
        // Starting from infinities lets the first corner set both bounds.
        Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the sign on x, y and z: i = 5 gives (0.5, -0.5, 0.5).
            Vec3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
            Vec3 p = o.transformPoint(corner);
            // The footprint is the axis-aligned bounds of the turned corners, so a 10 by 10 box
            // turned 45 degrees covers about 14.1 by 14.1.
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // One narrow side is enough to drop a box: with 1.5, a wall 20 long and 1 thick is left
        // out.
        if (hi.x - lo.x < smallest || hi.z - lo.z < smallest) return;
        auto material = renderer->sharedMaterial();
        Color c = material ? material->color() : Color{0.6f, 0.6f, 0.6f, 1};
        boxes_.push_back({lo.x, lo.z, hi.x, hi.z, hi.y, c});
    };
    if (GameObject* root = world.get()) {
        walk(*root, visit);
    } else {
        for (const auto& root : World::roots()) walk(*root, visit);
    }
    // Seen from above the highest surface shows: lower footprints are drawn first.
    std::stable_sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.top < b.top; });
}

Vec2 MinimapController::toMap(const Rect& area, Vec3 p) const {
    // The width sets the scale for both directions, so the map is not stretched: 100 canvas units
    // for a range of 200 put an object 40 to the east 20 right of the centre. A range of 0 or less
    // falls back to one to one.
    float scale = range > 0 ? area.width / range : 1;
    return area.centre() + Vec2{(p.x - center_.x) * scale, (p.z - center_.z) * scale};
}

void MinimapController::shapes(const Rect& area, std::vector<ui::Shape>& out) {
    if (!gathered_) gather();
    // Read again at drawing time because the followed object's dot is put at the middle of the
    // area; an older centre would shift the map beneath it.
    if (GameObject* followed = target.get()) center_ = followed->position();
    for (const Box& b : boxes_) {
        Vec2 a = toMap(area, {b.x0, 0, b.z0}), c = toMap(area, {b.x1, 0, b.z1});
        float x0 = a.x, y0 = a.y, x1 = c.x, y1 = c.y;
        if (!clip(area, x0, y0, x1, y1)) continue;
        Color color = b.color;
        // Opacity fades the footprints only; marks and the player's arrow keep their own alpha.
        color.a *= opacity;
        out.push_back({ui::Shape::Kind::Box, Rect{x0, y0, x1 - x0, y1 - y0}, color, 0});
    }

    // Marks, held on the rim when they lie beyond it.
    const float half = markSize / 2;
    // Shrunk by half a mark on every side, so a mark held on the rim is still drawn whole.
    Rect inner{area.x + half, area.y + half, area.width - markSize, area.height - markSize};
    forEachMark([&](GameObject& o) {
        Vec2 at = toMap(area, o.position());
        at.x = clamp(at.x, inner.x, inner.x + inner.width);
        at.y = clamp(at.y, inner.y, inner.y + inner.height);
        out.push_back({ui::Shape::Kind::Dot, Rect{at.x - half, at.y - half, markSize, markSize}, markColor, 0});
    });

    // The followed object: a dot and an arrow along its heading.
    if (GameObject* followed = target.get()) {
        // Only the horizontal part of the heading counts: facing +x gives 90 degrees.
        Vec3 ahead = followed->forward();
        float heading = std::atan2(ahead.x, ahead.z) * kRad2Deg;  // clockwise from north
        Vec2 at = area.centre();
        float size = markSize * 1.3f;
        // For a markSize of 14, size is 18.2, the shaft about 29.1 long and 5.1 wide.
        float length = size * 1.6f, width = std::max(3.0f, size * 0.28f);
        Vec2 dir{std::sin(heading * kDeg2Rad), std::cos(heading * kDeg2Rad)};
        Vec2 mid = at + dir * (length * 0.5f);
        // The box is laid out upright around the shaft's midpoint and then turned; the angle is
        // negated because heading runs clockwise.
        out.push_back({ui::Shape::Kind::Box, Rect{mid.x - width / 2, mid.y - length / 2, width, length}, playerColor,
                       -heading});
        // The arrow's head: two strokes back from its tip.
        Vec2 tip = at + dir * length;
        for (float side : {-1.0f, 1.0f}) {
            // 150 degrees from the heading points backward, so each stroke leaves the tip 30
            // degrees off the shaft.
            float angle = heading + side * 150;
            Vec2 d{std::sin(angle * kDeg2Rad), std::cos(angle * kDeg2Rad)};
            float stroke = length * 0.45f;
            Vec2 c = tip + d * (stroke * 0.5f);
            out.push_back({ui::Shape::Kind::Box, Rect{c.x - width / 2, c.y - stroke / 2, width, stroke}, playerColor,
                           -angle});
        }
        out.push_back({ui::Shape::Kind::Dot, Rect{at.x - size / 2, at.y - size / 2, size, size}, playerColor, 0});
    }
}

// Shared by shapes() and marks(), so the count matches what is drawn. It searches the whole scene,
// not just `world`, and does not leave out the followed object.
void MinimapController::forEachMark(const std::function<void(GameObject&)>& visit) const {
    if (markTags.empty()) return;
    World::forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && std::find(markTags.begin(), markTags.end(), o.tag()) != markTags.end()) visit(o);
    });
}

int MinimapController::marks() const {
    int n = 0;
    forEachMark([&](GameObject&) { ++n; });
    return n;
}

MB_REGISTER(MinimapController) {
    c.field("target", &MinimapController::target);
    c.field("world", &MinimapController::world);
    c.field("range", &MinimapController::range);
    c.field("smallest", &MinimapController::smallest);
    c.field("markTags", &MinimapController::markTags);
    c.field("markColor", &MinimapController::markColor);
    c.field("playerColor", &MinimapController::playerColor);
    c.field("markSize", &MinimapController::markSize);
    c.field("opacity", &MinimapController::opacity);
    c.property("center", &MinimapController::center);
    c.property("footprints", &MinimapController::footprints);
    c.property("marks", &MinimapController::marks);
    c.op("refresh", &MinimapController::refresh);
}

}  // namespace mb
