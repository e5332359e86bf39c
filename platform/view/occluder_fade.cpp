#include "platform/view/occluder_fade.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/fx/renderable.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_scene.h"
#include "platform/core/class_builder.h"
#include "platform/time/clock.h"

namespace mb {

GameObject* OccluderFade::followed() const {
    if (GameObject* t = target.get()) return t;
    return targetTag.empty() ? nullptr : World::findWithTag(targetTag);
}

void OccluderFade::mark(GameObject& object, const GameObject& keep) {
    if (&object == &keep || object.isChildOf(&keep) || keep.isChildOf(&object)) return;
    auto [it, added] = faded_.try_emplace(&object);
    Faded& f = it->second;
    if (added) {
        f.object = &object;
        for (Renderable* r : object.getComponentsInChildren<Renderable>())
            f.renderers.push_back({Ref<Renderable>(r), r->sharedMaterials()});
    }
    f.wanted = true;
}

void OccluderFade::show(Faded& f, float visibility) {
    f.visibility = visibility;
    for (auto& slot : f.renderers)
        if (Renderable* r = slot.renderer.get())
            for (auto& m : r->materials())
                if (m) m->setFloat("_Visibility", visibility);
}

void OccluderFade::restore(Faded& f) {
    for (auto& slot : f.renderers)
        if (Renderable* r = slot.renderer.get()) r->setSharedMaterials(slot.shared);
}

void OccluderFade::lateUpdate() {
    for (auto& [object, f] : faded_) f.wanted = false;
    GameObject* followedNow = followed();
    if (followedNow) {
        // From the form out to the camera: a ray that starts outside a box meets the box the
        // camera stands in too, where one from the camera would not.
        // Triggers never fade, so the rays leave them out from the start: the sensor spheres
        // of enemies and droids, tens of metres wide, often hold both the camera and the form,
        // and each would cost the ray an exact test. So do the form's own colliders, which the
        // rays start inside and which never fade either.
        const Vec3 camera = gameObject()->position();
        PhysicsWorld* world = PhysicsScene::existing();
        const std::function<bool(ColliderId)> ownCollider = [followedNow](ColliderId id) {
            Collider* c = PhysicsScene::collider(id);
            GameObject* o = c ? c->gameObject() : nullptr;
            return o && (o == followedNow || o->isChildOf(followedNow));
        };
        for (float up : {0.5f, targetHeight}) {
            if (!world) break;
            Vec3 from = followedNow->position() + Vec3{0, up, 0};
            Vec3 way = camera - from;
            float length = way.magnitude();
            if (length < 1e-3f) continue;
            for (const PhysicsHit& hit : world->raycastAll(from, way / length, length + cameraRadius,
                                                           kDefaultRaycastLayers, false, ownCollider)) {
                Collider* c = PhysicsScene::collider(hit.collider);
                if (c && !c->isTrigger() && c->gameObject()) mark(*c->gameObject(), *followedNow);
            }
        }
    }

    // Faded in and out over time, whatever the time scale: a paused game still shows its form.
    const float step = fadeSpeed * Time::unscaledDeltaTime();
    for (auto it = faded_.begin(); it != faded_.end();) {
        Faded& f = it->second;
        if (!f.object) {
            it = faded_.erase(it);
            continue;
        }
        float wanted = f.wanted ? fadedVisibility : 1;
        float v = moveTowards(f.visibility, wanted, step);
        if (v >= 1 && !f.wanted) {
            restore(f);
            it = faded_.erase(it);
            continue;
        }
        if (v != f.visibility) show(f, v);
        ++it;
    }
}

void OccluderFade::onDisable() {
    for (auto& [object, f] : faded_)
        if (f.object) restore(f);
    faded_.clear();
}

MB_REGISTER(OccluderFade) {
    c.field("target", &OccluderFade::target);
    c.field("targetTag", &OccluderFade::targetTag);
    c.field("targetHeight", &OccluderFade::targetHeight);
    c.field("fadedVisibility", &OccluderFade::fadedVisibility);
    c.field("fadeSpeed", &OccluderFade::fadeSpeed);
    c.field("cameraRadius", &OccluderFade::cameraRadius);
    c.property("fading", &OccluderFade::fading);
}

}  // namespace mb
