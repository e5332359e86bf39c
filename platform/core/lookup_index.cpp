/*
 * Answers look-ups of scene objects by tag and by name from hash buckets instead of walking the
 * tree. Adding, removing and rekeying edit the buckets and advance a shared generation number;
 * first() and all() compare it with the number stored beside a bucket's answer and work the answer
 * out again only when the two differ. Each object carries its bucket pointer and slot for both
 * keys, so it can leave without a search. A second number, the epoch, tells objects indexed before
 * the last clear() from current ones.
 */
#include "platform/core/lookup_index.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace mb::detail {

const std::vector<GameObject*> LookupIndex::none_;

// Never destroyed, like World's lists: objects freed at exit still take themselves out.
LookupIndex& LookupIndex::main() {
    static LookupIndex* index = new LookupIndex;
    return *index;
}

namespace {
const std::string& keyOf(const GameObject& o, LookupIndex::Key key) {
    return key == LookupIndex::Tag ? o.tag() : o.name;
}
}  // namespace

LookupBucket& LookupIndex::bucket(Key key, const std::string& value) {
    if (last_[key] && lastKey_[key] == value) return *last_[key];
    auto it = maps_[key].find(std::string_view(value));
    if (it == maps_[key].end()) it = maps_[key].emplace(value, LookupBucket{}).first;
    // Keeping this pointer is sound because unordered_map does not move its elements when it
    // grows, and clear() empties buckets without erasing them.
    last_[key] = &it->second;
    lastKey_[key] = value;
    return it->second;
}

LookupBucket* LookupIndex::find(Key key, std::string_view value) {
    auto it = maps_[key].find(value);
    return it == maps_[key].end() ? nullptr : &it->second;
}

void LookupIndex::put(GameObject& o, Key key, LookupBucket& b) {
    o.lookupBucket_[key] = &b;
    o.lookupSlot_[key] = uint32_t(b.members.size());
    b.members.push_back(&o);
}

void LookupIndex::take(GameObject& o, Key key) {
    LookupBucket& b = *o.lookupBucket_[key];
    const uint32_t slot = o.lookupSlot_[key];
    // The last member fills the gap, so no search or shifting is needed: taking slot 1 of [a, b,
    // c, d] leaves [a, d, c], with d's slot now 1.
    GameObject* moved = b.members.back();
    b.members[slot] = moved;
    moved->lookupSlot_[key] = slot;
    b.members.pop_back();
    o.lookupBucket_[key] = nullptr;
}

void LookupIndex::add(GameObject& o) {
    // The bucket pointer alone proves nothing, since clear() leaves it set in the objects; it
    // counts only together with a matching epoch.
    if (o.lookupEpoch_ == epoch_ && o.lookupBucket_[Tag]) return;
    o.lookupEpoch_ = epoch_;
    put(o, Tag, bucket(Tag, o.tag()));
    put(o, Name, bucket(Name, o.name));
    changed();
}

void LookupIndex::remove(GameObject& o) {
    if (o.lookupEpoch_ != epoch_ || !o.lookupBucket_[Tag]) return;
    take(o, Tag);
    take(o, Name);
    changed();
}

void LookupIndex::rekey(GameObject& o, Key key, std::string value) {
    const bool indexed = o.lookupEpoch_ == epoch_ && o.lookupBucket_[key];
    if (indexed) take(o, key);
    (key == Tag ? o.tag_ : o.name) = std::move(value);
    if (indexed) {
        put(o, key, bucket(key, keyOf(o, key)));
        changed();
    }
}

void LookupIndex::clear() {
    ++epoch_;
    for (Map& map : maps_)
        for (auto& [value, b] : map) {
            b.members.clear();
            b.all.clear();
            b.first = nullptr;
            // The generation starts at 1 and only grows, so 0 marks both answers as not worked
            // out.
            b.firstAt = b.allAt = 0;
        }
    changed();
}

// A name written straight into `name` (not through setName) is not followed: such an object
// is not found by its old name, and by its new one only once it is made again.
GameObject* LookupIndex::first(Key key, std::string_view value) {
    LookupBucket* b = find(key, value);
    if (!b) return nullptr;
    // A null result is remembered too, so repeated misses in a bucket do not scan its members
    // again.
    if (b->firstAt != generation_) {
        GameObject* best = nullptr;
        for (GameObject* o : b->members)
            if (o->activeInHierarchy() && keyOf(*o, key) == value && (!best || before(o, best))) best = o;
        b->first = best;
        b->firstAt = generation_;
    }
    return b->first;
}

const std::vector<GameObject*>& LookupIndex::all(Key key, std::string_view value) {
    LookupBucket* b = find(key, value);
    if (!b) return none_;
    if (b->allAt != generation_) {
        b->all.clear();
        for (GameObject* o : b->members)
            if (o->activeInHierarchy() && keyOf(*o, key) == value) b->all.push_back(o);
        std::sort(b->all.begin(), b->all.end(), before);
        b->allAt = generation_;
    }
    return b->all;
}

bool LookupIndex::before(const GameObject* a, const GameObject* b) {
    if (a == b) return false;
    auto depth = [](const GameObject* o) {
        int d = 0;
        for (; o->parent(); o = o->parent()) ++d;
        return d;
    };
    // The deeper side climbs first: with depths 3 and 1, x goes up two levels before the two are
    // compared.
    int da = depth(a), db = depth(b);
    const GameObject* x = a;
    const GameObject* y = b;
    for (; da > db; --da) x = x->parent();
    for (; db > da; --db) y = y->parent();
    // One above the other: the one above comes first.
    if (x == y) return x == a;
    // At equal depth both climb in step until they share a parent, or are both roots with a null
    // one; the order of those siblings then decides.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    const auto& siblings = x->parent() ? x->parent()->children() : World::roots();
    for (const auto& s : siblings) {
        if (s.get() == x) return true;
        if (s.get() == y) return false;
    }
    return false;
}

}  // namespace mb::detail
