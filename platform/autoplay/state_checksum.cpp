/*
 * Folds the game's state into one 64-bit hash by walking the active scene and clock, the objects
 * with their components, the class-wide fields and the settings in that sequence. Each value is
 * mixed into the running hash, so the result depends on order as well as content: two equal states
 * give the same number when objects, fields and keys are visited in the same order.
 */
#include "platform/autoplay/state_checksum.h"

#include <cstring>
#include <variant>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/time/clock.h"

namespace mb {

namespace {

// FNV-1a, 64 bits.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The terminating zero byte is hashed too, so neighbouring texts keep their border: "ab" then
    // "c" is fed in differently from "a" then "bc".
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("", 1);
    }
    // Raw bits: 0.0 and -0.0 compare equal as numbers yet go in as different bytes.
    void number(float f) { bytes(&f, sizeof f); }
    void number(double d) { bytes(&d, sizeof d); }
    void flag(bool b) { bytes(&b, 1); }
};

bool plain(const TypeDesc& t) {
    using K = TypeDesc::Kind;
    switch (t.kind) {
        case K::Bool:
        case K::Int:
        case K::Float:
        case K::String:
        case K::Vec2:
        case K::Vec3:
        case K::Color:
        case K::Quat: return true;
        default: return false;
    }
}

// A field of a kind that is not plain, or one without a getter, adds nothing, not even its name.
// For class-wide fields self is null.
void hashValue(Hash& h, const FieldInfo& f, const void* self) {
    if (!plain(f.type) || !f.get) return;
    h.text(f.name);
    Value v = f.get(self);
    // Numbers and vectors by their bits; the rest as the console would print them.
    if (v.isFloat())
        h.number(std::get<double>(v.v));
    else if (v.isVec3())
        h.number(v.asVec3().x), h.number(v.asVec3().y), h.number(v.asVec3().z);
    else
        h.text(toString(v));
}

}  // namespace

uint64_t stateChecksum() {
    Hash h;
    h.text(Scenes::activeName());
    h.number(Time::timeAsDouble());
    h.number(Time::timeScale());
    World::forEachObject([&](GameObject& o) {
        h.text(o.name);
        h.text(o.tag());
        h.flag(o.activeSelf());
        Vec3 p = o.position();
        Quat r = o.rotation();
        h.number(p.x), h.number(p.y), h.number(p.z);
        h.number(r.x), h.number(r.y), h.number(r.z), h.number(r.w);
        for (const auto& c : o.components()) {
            const ClassInfo& cls = c->classInfo();
            h.text(cls.name);
            h.flag(c->enabled());
            // Fields only: computed properties may read what is not state (and cost more).
            for (const FieldInfo* f : cls.allFields())
                if (!f->readOnly) hashValue(h, *f, c.get());
        }
    });
    for (const ClassInfo* cls : Registry::all())
        for (const FieldInfo& f : cls->statics)
            if (!f.readOnly) hashValue(h, f, nullptr);
    for (const auto& [key, value] : Prefs::all()) {
        h.text(key);
        h.bytes(&value, sizeof value);
    }
    return h.h;
}

}  // namespace mb
