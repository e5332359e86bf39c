// Finding objects and components, and copies of object trees.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

// Checks how objects and components are found by tag, name, path, class and interface, and what a
// copied object tree refers to. The component classes come first and are registered with their
// fields, so that a copy has values, references and an event to carry over. The tests then build
// scenes through make() and compare the answers with known pointers, or with a plain walk over the
// scene. Where several objects match, scene order decides which comes first, so the order of
// creation in a test is part of what it checks. The scene is shared engine state, which the
// fixture resets around each test.
struct FindMe : Component {
    MB_CLASS(FindMe, Component)
public:
    int value = 0;
};
MB_REGISTER(FindMe) { c.field("value", &FindMe::value); }

// Adds no fields, so only its class sets it apart: a lookup for FindMe accepts it, while one for
// FindMeToo passes over a plain FindMe.
struct FindMeToo : FindMe {
    MB_CLASS(FindMeToo, FindMe)
};
MB_REGISTER(FindMeToo) {}

struct Linker : Component {
    MB_CLASS(Linker, Component)
public:
    Ref<GameObject> target;
    Ref<FindMe> part;
    // In the copy test this mixes references into the copied tree with one out of it, so the
    // elements have to be redirected one by one.
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> outside;
    EventList onFire;
    // Counted per component, which lets a test tell whether an event reached the original or its
    // copy.
    int fired = 0;
    float speed = 1;
    void Fire() { ++fired; }
};
MB_REGISTER(Linker) {
    c.field("target", &Linker::target);
    c.field("part", &Linker::part);
    c.field("list", &Linker::list);
    c.field("outside", &Linker::outside);
    c.field("onFire", &Linker::onFire);
    c.field("fired", &Linker::fired);
    c.field("speed", &Linker::speed);
    c.op("Fire", &Linker::Fire);
}

// An interface a component may carry beside Component, before it or after it in its bases (so
// that the interface sits at another address than the component).
struct Hurtable {
    // Hurtable is unrelated to Component, so a component pointer has to be converted through the
    // concrete class before hitPoints() can be called on it.
    virtual ~Hurtable() = default;
    virtual int hitPoints() const = 0;
};

struct Armour : Component, Hurtable {
    MB_CLASS(Armour, Component)
public:
    // Armour answers 30 and Shield 70, so a list of hit points shows both which components were
    // found and in what order.
    int hitPoints() const override { return 30; }
};
MB_REGISTER(Armour) {}

struct Shield : Hurtable, Component {
    // Only Component is named as the base here, although Hurtable comes first in the C++ base
    // list.
    MB_CLASS(Shield, Component)
public:
    int hitPoints() const override { return 70; }
};
MB_REGISTER(Shield) {}

GameObject* make(const std::string& name, GameObject* parent = nullptr, const std::string& tag = "Untagged") {
    GameObject* o = World::create(name);
    o->setTag(tag);
    // The false keeps the local values, so the new object takes its place relative to the parent
    // rather than holding its world pose.
    if (parent) o->setParent(parent, false);
    return o;
}

class Lookups : public WorldTest {};

TEST_F(Lookups, ByTagTakesActiveObjectsInSceneOrder) {
    // Created first, so it would be the answer if the lookup ignored the active state.
    GameObject* hidden = make("hidden", nullptr, "Enemy");
    hidden->setActive(false);
    GameObject* first = make("first", nullptr, "Enemy");
    GameObject* inner = make("inner", first, "Enemy");
    make("other", nullptr, "Player");

    EXPECT_EQ(World::findWithTag("Enemy"), first);
    EXPECT_EQ(World::findAllWithTag("Enemy"), (std::vector<GameObject*>{first, inner}));
    EXPECT_EQ(World::findWithTag("Nobody"), nullptr);
    EXPECT_TRUE(World::findAllWithTag("Nobody").empty());

    // inner's own flag stays on; it drops out only because its parent is off, which leaves no
    // active Enemy.
    first->setActive(false);
    EXPECT_EQ(World::findWithTag("Enemy"), nullptr) << "children of an inactive object are inactive too";
    hidden->setActive(true);
    EXPECT_EQ(World::findWithTag("Enemy"), hidden);
}

// What a walk through the whole scene answers, depth first: the look-ups must agree with it.
struct Walk {
    // Filters by the effective active state, then compares either the tag or the name. It keeps
    // nothing between calls, so its answer can't go stale.
    static std::vector<GameObject*> all(bool byTag, const std::string& value) {
        std::vector<GameObject*> out;
        World::forEachObject([&](GameObject& o) {
            if (o.activeInHierarchy() && (byTag ? o.tag() : o.name) == value) out.push_back(&o);
        });
        return out;
    }
};

// Objects made, copied, destroyed, activated, moved between parents, retagged and renamed at
// random, in between look-ups (which keep their answers until something changes): every answer
// is the walk's, in its order, also after the scene is torn down and built again.
TEST_F(Lookups, TagAndNameLookupsAgreeWithAWalkThroughTheScene) {
    const std::vector<std::string> words = {"Player", "Enemy", "Untagged", "Gun"};
    // A fixed seed repeats the same sequence of draws in a run, so a failing step can be reached
    // again.
    uint32_t seed = 2024;
    auto next = [&seed](size_t n) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and part of the generator.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator are poor: multiplier and increment are both odd, so the
        // lowest bit flips on each draw. Shifting by 8 drops them. n must not be zero.
        return size_t((seed >> 8) % uint32_t(n));
    };
    // Refs rather than raw pointers, because entries stay in the list after their object is
    // destroyed and get() then has to give null.
    std::vector<Ref<GameObject>> made;
    auto any = [&]() -> GameObject* {
        // Destroyed entries can be drawn too, so up to eight draws are made. The result may still
        // be null, and for an empty list it is, which is why the steps below test o before using
        // it.
        for (int tries = 0; tries < 8 && !made.empty(); ++tries)
            if (GameObject* o = made[next(made.size())].get()) return o;
        return nullptr;
    };
    auto check = [&](int step) {
        for (const std::string& w : words)
            for (bool byTag : {true, false}) {
                SCOPED_TRACE("step " + std::to_string(step) + (byTag ? ", tag " : ", name ") + w);
                std::vector<GameObject*> expected = Walk::all(byTag, w);
                // The single lookup must give the first object of the walk, or null when the walk
                // found none.
                EXPECT_EQ(byTag ? World::findWithTag(w) : World::find(w), expected.empty() ? nullptr : expected[0]);
                // The full list is compared for tags only; names are checked through the single
                // lookup.
                if (byTag) {
                    EXPECT_EQ(World::findAllWithTag(w), expected);
                }
            }
    };
    // The second round starts from an emptied scene, but the seed runs on, so its steps differ
    // from those of the first.
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 600; ++step) {
            GameObject* o = any();
            // Of ten draws, two create, one each goes to cases 2 to 7, and two (8 and 9) look
            // things up. About 120 of the 600 steps therefore compare answers, with several
            // changes between them.
            switch (next(10)) {
                case 0:
                case 1: {
                    GameObject* n = World::create(words[next(words.size())]);
                    n->setTag(words[next(words.size())]);
                    // Two times in three the new object goes below o, otherwise it stays at the
                    // top.
                    if (o && next(3)) n->setParent(o, false);
                    made.emplace_back(n);
                    break;
                }
                case 2:
                    // The parent is drawn separately and may be o itself or something below it. A
                    // copy's name gains "(Clone)", so it matches none of the words until a later
                    // step renames it.
                    if (o) made.emplace_back(World::instantiate(o, next(2) ? any() : nullptr));
                    break;
                case 3:
                    if (o) World::destroy(o);
                    Lifecycle::runFrame(1.0 / 60);  // destruction happens at the end of a frame
                    break;
                case 4:
                    // Flips the object's own flag, so a whole subtree can enter or leave the
                    // answers without its members being touched.
                    if (o) o->setActive(!o->activeSelf());
                    break;
                case 5:
                    // Moving an object changes its place in scene order and perhaps its effective
                    // active state, so both can alter an answer.
                    if (o) o->setParent(next(4) ? any() : nullptr, next(2) == 0);
                    break;
                case 6:
                    if (o) o->setTag(words[next(words.size())]);
                    break;
                case 7:
                    if (o) o->setName(words[next(words.size())]);
                    break;
                default: check(step); break;
            }
        }
        // The steps end at 599, so 600 in a failure message marks this closing check.
        check(600);
        Lifecycle::destroyAll();
        // The refs are dropped along with the scene, so the next round draws only from objects it
        // made itself.
        made.clear();
        // Answers remembered from before the teardown must not come back as pointers to destroyed
        // objects.
        for (const std::string& w : words) EXPECT_EQ(World::findWithTag(w), nullptr) << "after the scene went";
    }
}

TEST_F(Lookups, ByNameOnlyActiveByPathActiveOrNot) {
    GameObject* root = make("Root");
    GameObject* off = make("Off", root);
    GameObject* deep = make("Deep", off);
    off->setActive(false);
    GameObject* twin = make("Twin", root);

    EXPECT_EQ(World::find("Root"), root);
    // Deep's own flag is on, but its parent Off is inactive, so the search by name skips it. The
    // path lookup below still reaches it.
    EXPECT_EQ(World::find("Deep"), nullptr);
    EXPECT_EQ(World::find("Twin"), twin);
    EXPECT_EQ(World::findByPath("Root/Off/Deep"), deep);
    // A leading slash makes no difference to the path.
    EXPECT_EQ(World::findByPath("/Root/Off/Deep"), deep);
    EXPECT_EQ(World::findByPath("Root/Off"), off);
    EXPECT_EQ(World::findByPath("Root"), root);
    EXPECT_EQ(World::findByPath("Root/Nope"), nullptr);
    EXPECT_EQ(World::findByPath("Nope/Off"), nullptr);
    EXPECT_EQ(World::find("Root/Twin"), twin);
    EXPECT_EQ(World::find("Root/Off/Deep"), nullptr) << "find with a path still wants an active object";

    // Two top objects of one name: the path goes on in whichever has the rest.
    GameObject* root2 = make("Root");
    // The first Root has no child called Only, so a search that stopped at the first matching name
    // would find nothing.
    GameObject* only2 = make("Only", root2);
    EXPECT_EQ(World::findByPath("Root/Only"), only2);
}

TEST_F(Lookups, FirstComponentOfAClassInTheScene) {
    GameObject* off = make("off");
    // Comes first in the scene but sits on an inactive object, so it tells the two kinds of lookup
    // apart.
    auto* hiddenOne = off->addComponent<FindMe>();
    off->setActive(false);
    GameObject* on = make("on");
    auto* sub = on->addComponent<FindMeToo>();
    auto* plain = make("later")->addComponent<FindMe>();

    EXPECT_EQ(World::findComponent(classInfoOf<FindMe>()), hiddenOne) << "inactive ones count unless told";
    EXPECT_EQ(World::findComponent(classInfoOf<FindMe>(), false), sub) << "a subclass is one of the class";
    EXPECT_EQ(World::findComponent(classInfoOf<FindMeToo>()), sub);
    EXPECT_EQ(World::findComponent(classInfoOf<Linker>()), nullptr);
    // The defaults are opposite: findObjectOfType skips inactive objects unless given true, while
    // findComponent includes them unless given false.
    EXPECT_EQ(World::findObjectOfType<FindMe>(), sub);
    EXPECT_EQ(World::findObjectOfType<FindMe>(true), hiddenOne);
    EXPECT_EQ(World::findObjectsOfType<FindMe>(), (std::vector<FindMe*>{sub, plain}));
    // The three are hiddenOne, sub and plain.
    EXPECT_EQ(World::findObjectsOfType<FindMe>(true).size(), 3u);
}

TEST_F(Lookups, ComponentsOnAnObjectItsChildrenAndItsParents) {
    GameObject* top = make("top");
    auto* topPart = top->addComponent<FindMe>();
    GameObject* mid = make("mid", top);
    auto* midA = mid->addComponent<FindMe>();
    // Added after midA, so a lookup for FindMe meets midA first although both match.
    auto* midB = mid->addComponent<FindMeToo>();
    GameObject* off = make("off", mid);
    auto* offPart = off->addComponent<FindMe>();
    off->setActive(false);

    EXPECT_EQ(mid->getComponent<FindMe>(), midA);
    EXPECT_EQ(mid->getComponent<FindMeToo>(), midB);
    EXPECT_EQ(mid->getComponents<FindMe>(), (std::vector<FindMe*>{midA, midB}));
    EXPECT_EQ(mid->getComponent("FindMeToo"), midB);
    EXPECT_EQ(mid->getComponent(classInfoOf<FindMe>()), midA);
    EXPECT_EQ(mid->getComponent("NoSuchClass"), nullptr);
    EXPECT_EQ(top->getComponent<Linker>(), nullptr);

    EXPECT_EQ(top->getComponentInChildren<FindMe>(), topPart) << "the object itself comes first";
    EXPECT_EQ(top->getComponentInChildren<FindMeToo>(), midB);
    EXPECT_EQ(top->getComponentsInChildren<FindMe>(), (std::vector<FindMe*>{topPart, midA, midB}));
    EXPECT_EQ(top->getComponentsInChildren<FindMe>(true), (std::vector<FindMe*>{topPart, midA, midB, offPart}));
    // The active check covers the starting object as well, so off doesn't find even its own
    // component without the flag.
    EXPECT_EQ(off->getComponentInChildren<FindMe>(), nullptr);
    EXPECT_EQ(off->getComponentInChildren<FindMe>(true), offPart);

    // The upward search starts at off and goes on to mid, where midB is the first FindMeToo.
    EXPECT_EQ(off->getComponentInParent<FindMeToo>(), midB);
    // No flag is needed here, although off is inactive.
    EXPECT_EQ(off->getComponentInParent<FindMe>(), offPart);
    EXPECT_EQ(mid->getComponentInParent<Linker>(), nullptr);
    // Called on a component, the search starts with the object that carries it.
    EXPECT_EQ(midA->getComponentInParent<FindMe>(), midA);
}

TEST_F(Lookups, ComponentsFoundThroughAnInterfaceWhereverItSitsInTheirClass) {
    // Lookups remember per class where the asked-for type sits: every answer twice (the second
    // from what was remembered), on objects carrying the classes in different orders.
    GameObject* a = make("a");
    auto* aShield = a->addComponent<Shield>();
    auto* aPart = a->addComponent<FindMeToo>();
    auto* aArmour = a->addComponent<Armour>();
    GameObject* b = make("b", a);
    auto* bArmour = b->addComponent<Armour>();
    auto* bShield = b->addComponent<Shield>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The cast moves the pointer to the Hurtable part of the object, which is the address the
        // lookup has to return.
        EXPECT_EQ(a->getComponent<Hurtable>(), static_cast<Hurtable*>(aShield));
        EXPECT_EQ(b->getComponent<Hurtable>(), static_cast<Hurtable*>(bArmour));
        std::vector<int> points;
        for (Hurtable* h : a->getComponentsInChildren<Hurtable>()) points.push_back(h->hitPoints());
        // a gives Shield 70 and Armour 30, then b gives Armour 30 and Shield 70. FindMeToo lies
        // between the two on a and is skipped, as it has no Hurtable.
        EXPECT_EQ(points, (std::vector<int>{70, 30, 30, 70}));
        EXPECT_EQ(a->getComponent<Shield>(), aShield);
        EXPECT_EQ(a->getComponent<Armour>(), aArmour);
        EXPECT_EQ(a->getComponent<FindMe>(), aPart);
        // A miss is asked for twice as well, so a remembered "not found" has to hold too.
        EXPECT_EQ(b->getComponent<FindMe>(), nullptr);
        EXPECT_EQ(b->getComponentInParent<FindMeToo>(), aPart);
        EXPECT_EQ(b->getComponent<Shield>(), bShield);
        // Each component is a Component, so the first one added to b is the answer.
        EXPECT_EQ(b->getComponent<Component>(), static_cast<Component*>(bArmour));
    }
}

TEST_F(Lookups, ACopyOfASceneObjectPointsIntoItself) {
    GameObject* elsewhere = make("elsewhere");
    GameObject* root = make("Root");
    root->setPosition({1, 2, 3});
    root->setEulerAngles({0, 90, 0});
    GameObject* child = make("Child", root);
    auto* childPart = child->addComponent<FindMe>();
    childPart->value = 7;
    GameObject* off = make("Off", root);
    off->setActive(false);
    auto* link = root->addComponent<Linker>();
    link->target = child;
    link->part = childPart;
    link->list = {root, child, elsewhere};
    link->outside = elsewhere;
    link->speed = 2.5f;
    // The binding aims at root and names the class and the operation by text; "Fire" matches the
    // name registered through c.op.
    link->onFire.bindings.push_back(Binding{ObjectValue{root->liveness()}, "Linker", "Fire", {}, false});
    childPart->setEnabled(false);

    GameObject* copy = World::instantiate(root);
    // Stops the test on null, since the lines below dereference the copy.
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->name, "Root(Clone)");
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->position(), root->position());
    EXPECT_EQ(copy->rotation(), root->rotation());
    // An ASSERT, because child(0) and child(1) are used right after it.
    ASSERT_EQ(copy->childCount(), 2);
    GameObject* copyChild = copy->child(0);
    EXPECT_EQ(copyChild->name, "Child");
    EXPECT_FALSE(copy->child(1)->activeSelf()) << "an inactive object stays inactive in the copy";
    auto* copyPart = copyChild->getComponent<FindMe>();
    ASSERT_NE(copyPart, nullptr);
    EXPECT_EQ(copyPart->value, 7);
    EXPECT_FALSE(copyPart->enabled());

    auto* copyLink = copy->getComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->target.get(), copyChild);
    EXPECT_EQ(copyLink->part.get(), copyPart);
    ASSERT_EQ(copyLink->list.size(), 3u);
    EXPECT_EQ(copyLink->list[0].get(), copy);
    EXPECT_EQ(copyLink->list[1].get(), copyChild);
    EXPECT_EQ(copyLink->list[2].get(), elsewhere) << "references outside the copy stay";
    EXPECT_EQ(copyLink->outside.get(), elsewhere);
    EXPECT_FLOAT_EQ(copyLink->speed, 2.5f);

    // The copy's event calls its own component.
    copyLink->onFire.invoke();
    // Had the copied binding still aimed at root, the counts would be the other way round: 0 here
    // and 1 on the original.
    EXPECT_EQ(copyLink->fired, 1);
    EXPECT_EQ(link->fired, 0);
    // The original is untouched.
    EXPECT_EQ(link->target.get(), child);
    EXPECT_EQ(link->list[0].get(), root);
}

TEST_F(Lookups, InstantiateAtAPoseUnderAParent) {
    GameObject* original = make("Rocket");
    original->addComponent<FindMe>();
    GameObject* holder = make("Holder");
    holder->setPosition({10, 0, 0});
    holder->setEulerAngles({0, 90, 0});

    // The pose is given in world space: the copy reads back (1, 2, 3) although its parent stands
    // at x = 10 and is turned by 90 degrees.
    GameObject* copy = World::instantiate(original, {1, 2, 3}, Quat::euler(0, 45, 0), holder);
    EXPECT_EQ(copy->parent(), holder);
    EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy->rotation(), Quat::euler(0, 45, 0));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(copy->getComponent<FindMe>()->isActiveAndEnabled());

    GameObject* underHolder = World::instantiate(original, holder);
    EXPECT_EQ(underHolder->parent(), holder);
    // original was not moved, while holder is, so a copy that kept local values instead would end
    // up at holder's position.
    EXPECT_EQ(underHolder->position(), original->position()) << "keeps the original's world pose";

    // A null original gives null rather than failing.
    EXPECT_EQ(World::instantiate(nullptr), nullptr);
}

}  // namespace
}  // namespace mb
