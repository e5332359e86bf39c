#pragma once
// The loaded scene's objects by tag and by name, for World's look-ups. Every object of the scene
// (templates never) sits in the bucket of its tag and in that of its name; a bucket keeps its
// members in no order and remembers its last answers (the first active object in hierarchy
// order, and all active ones in that order) until anything that could change them happens: an
// object made, destroyed, activated, deactivated, moved to another parent, retagged or renamed.
// The answers are those of a walk through the whole hierarchy, depth first; most buckets hold
// one or a few objects, so an answer worked out again costs little.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mb {

class GameObject;

namespace detail {

struct LookupBucket {
    std::vector<GameObject*> members;  // in no order
    uint64_t firstAt = 0, allAt = 0;   // the generation the answers below were worked out in
    GameObject* first = nullptr;
    std::vector<GameObject*> all;
};

class LookupIndex {
public:
    enum Key { Tag, Name };

    static LookupIndex& main();

    // Puts `o` into the buckets of its tag and name (it must be in none).
    void add(GameObject& o);
    void remove(GameObject& o);
    // The tag or name of an object in the index changes: it moves to the right bucket.
    void rekey(GameObject& o, Key key, std::string value);
    // Forgets every object at once (the scene goes away); the buckets are kept for the next.
    void clear();

    GameObject* first(Key key, std::string_view value);
    const std::vector<GameObject*>& all(Key key, std::string_view value);

    // Something that may change an answer happened (activation, parents, creation).
    static void changed() { ++generation_; }

    // Hierarchy order: whether a comes before b in a depth-first walk from the scene's roots.
    static bool before(const GameObject* a, const GameObject* b);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, LookupBucket, Hash, std::equal_to<>>;

    LookupBucket& bucket(Key key, const std::string& value);
    void put(GameObject& o, Key key, LookupBucket& b);
    static void take(GameObject& o, Key key);
    LookupBucket* find(Key key, std::string_view value);

    static inline uint64_t generation_ = 1;
    uint32_t epoch_ = 1;  // objects indexed in an earlier epoch were forgotten by clear()
    Map maps_[2];
    // The last bucket added to and its key: objects built one after another often share them.
    LookupBucket* last_[2] = {nullptr, nullptr};
    std::string lastKey_[2];
    static const std::vector<GameObject*> none_;
};

}  // namespace detail
}  // namespace mb
