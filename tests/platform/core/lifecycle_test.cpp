// The component lifecycle: what is called, in which order, and what is not called at all.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

using namespace coretest;
using Lines = std::vector<std::string>;

// Writes each callback as "id.call" into the one journal all probes share, so the order can be
// compared across components as well as within one.
struct LifeProbe : Component {
    MB_CLASS(LifeProbe, Component)
public:
    std::string id;
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void note(const char* what) { journal().push_back(id + "." + what); }
};
MB_REGISTER(LifeProbe) { c.field("id", &LifeProbe::id); }

// Runs a test's own code in its update (once per frame while set).
struct LifeHook : Component {
    MB_CLASS(LifeHook, Component)
public:
    // Either may stay unset. Calling an empty std::function throws, hence the checks below.
    std::function<void()> onUpdate, onLate;
    void update() override {
        if (onUpdate) onUpdate();
    }
    void lateUpdate() override {
        if (onLate) onLate();
    }
};
MB_REGISTER(LifeHook) {}

// A tree outside the scene; probes get their ids before anything is called.
LifeProbe* probe(GameObject& o, const std::string& id) {
    // On an object outside the scene nothing is called yet, so the id set on the next line is in
    // time for the awake line. On an object already in the scene, awake and enable run inside
    // addComponent and are written with an empty id.
    auto* p = o.addComponent<LifeProbe>();
    p->id = id;
    return p;
}

std::unique_ptr<GameObject> probed(const std::string& name, const std::string& id) {
    auto o = std::make_unique<GameObject>(name);
    probe(*o, id);
    return o;
}

// One component's lines, without its physics steps (their number depends on the frame times).
Lines only(const std::string& id) {
    Lines out;
    // The line must begin with the id and its dot. Without the dot, asking for "v" would also
    // collect the lines of "v2".
    for (auto& line : journal())
        if (line.rfind(id + ".", 0) == 0 && !line.ends_with(".fixed")) out.push_back(line);
    return out;
}

// Within the tests the bare name means this fixture, so the platform's own class is written with
// its namespace.
class Lifecycle : public WorldTest {};

TEST_F(Lifecycle, FirstFrameStartsEveryComponentBeforeAnyPerFrameCall) {
    auto root = probed("root", "a");
    probe(*root, "b");
    ::mb::Lifecycle::adopt(std::move(root));
    EXPECT_EQ(only("a"), (Lines{"a.awake", "a.enable"}));
    EXPECT_EQ(only("b"), (Lines{"b.awake", "b.enable"}));
    journal().clear();

    // A frame exactly as long as the physics step gives one fixed update, which lets the whole
    // journal be compared, fixed lines included.
    frames(1, Time::fixedDeltaTime);
    // The calls go phase by phase and not component by component: both starts come first, then
    // both fixed updates, both updates and both late updates.
    EXPECT_EQ(journal(), (Lines{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update", "a.late",
                                "b.late"}));
    journal().clear();
    frames(1, Time::fixedDeltaTime);
    EXPECT_EQ(journal(), (Lines{"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(Lifecycle, WholeTreeIsCreatedAndEnabledBeforeAnyOfItStarts) {
    auto root = probed("root", "p");
    auto child = probed("child", "c");
    child->addComponent<LifeProbe>()->id = "c2";
    auto grandchild = probed("grandchild", "g");
    // adopt takes ownership and leaves the unique_ptr empty, so the address is taken before the
    // move. The object keeps that address in the scene, where it becomes the grandchild's parent.
    GameObject* c = child.get();
    ::mb::Lifecycle::adopt(std::move(root));
    GameObject* r = World::find("root");
    ASSERT_NE(r, nullptr);
    ::mb::Lifecycle::adopt(std::move(child), r);
    ::mb::Lifecycle::adopt(std::move(grandchild), c);
    frames(1);

    // The starting values lie outside the journal on either side, so that the first match of each
    // kind replaces them.
    int lastEnable = -1, firstStart = int(journal().size());
    for (int i = 0; i < int(journal().size()); ++i) {
        const std::string& line = journal()[size_t(i)];
        if (line.ends_with(".enable") || line.ends_with(".awake")) lastEnable = std::max(lastEnable, i);
        if (line.ends_with(".start")) firstStart = std::min(firstStart, i);
    }
    // With no start line at all this would hold too, which is why the loop below also asks for
    // exactly one start from each component.
    EXPECT_LT(lastEnable, firstStart);
    for (const char* id : {"p", "c", "c2", "g"}) {
        std::string s(id);
        EXPECT_EQ(journalCount(s + ".start"), 1) << id;
        EXPECT_LT(journalIndex(s + ".awake"), journalIndex(s + ".enable")) << id;
        EXPECT_LT(journalIndex(s + ".start"), journalIndex(s + ".update")) << id;
    }
}

TEST_F(Lifecycle, StartRunsOnceAlsoForAComponentEnabledLater) {
    auto o = probed("o", "a");
    auto* late = probe(*o, "late");
    // Disabled before the tree enters the scene: awake still comes, because the object is active,
    // but enable and start wait.
    late->setEnabled(false);
    ::mb::Lifecycle::adopt(std::move(o));
    frames(3);
    EXPECT_EQ(only("late"), (Lines{"late.awake"}));  // created, but neither enabled nor called

    late->setEnabled(true);
    frames(1);
    EXPECT_EQ(only("late"), (Lines{"late.awake", "late.enable", "late.start", "late.update", "late.late"}));

    journal().clear();
    late->setEnabled(false);
    frames(2);
    late->setEnabled(true);
    frames(1);
    // The second time it is enabled the start is not repeated, and the frames while it was off
    // leave no line.
    EXPECT_EQ(only("late"), (Lines{"late.disable", "late.enable", "late.update", "late.late"}));
}

TEST_F(Lifecycle, DeactivatingAnObjectDisablesItAndItsChildrenUntilReactivated) {
    auto parent = probed("parent", "p");
    auto child = probed("child", "c");
    auto sleeper = probed("sleeper", "s");  // inactive from the start
    sleeper->setActive(false);
    GameObject* p = parent.get();
    GameObject* c = child.get();
    GameObject* s = sleeper.get();
    ::mb::Lifecycle::adopt(std::move(parent));
    ::mb::Lifecycle::adopt(std::move(child), p);
    ::mb::Lifecycle::adopt(std::move(sleeper), c);
    frames(1);
    // A disabled component on an active object does get its awake, but under an inactive object
    // not even that is called.
    EXPECT_TRUE(only("s").empty()) << "an object never active gets no callbacks";

    journal().clear();
    p->setActive(false);
    // The callbacks run inside setActive, before any frame, and the parent comes before its child.
    // The sleeper has no line, since it was never on.
    EXPECT_EQ(journal(), (Lines{"p.disable", "c.disable"}));
    // Only the parent was switched. The child's own flag stays set, which is what lets it come
    // back together with the parent.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    frames(3);
    EXPECT_EQ(journal().size(), 2u) << "no per-frame calls while inactive";

    journal().clear();
    p->setActive(true);
    EXPECT_EQ(journal(), (Lines{"p.enable", "c.enable"}));
    frames(1);
    EXPECT_EQ(journalCount("p.start") + journalCount("c.start"), 0) << "start is not repeated";
    EXPECT_EQ(journalCount("p.update"), 1);
    EXPECT_EQ(journalCount("c.update"), 1);
    EXPECT_TRUE(only("s").empty());

    // The sleeper wakes: created, enabled and started only now.
    journal().clear();
    // The parents are active by now, so the sleeper's own flag was the last thing holding it back.
    s->setActive(true);
    frames(1);
    EXPECT_EQ(only("s"), (Lines{"s.awake", "s.enable", "s.start", "s.update", "s.late"}));

    // Enable callbacks run every time.
    for (int i = 0; i < 3; ++i) {
        p->setActive(false);
        p->setActive(true);
    }
    // One enable from its waking and one from each of the three rounds make four, against three
    // disables.
    EXPECT_EQ(journalCount("s.enable"), 4);
    EXPECT_EQ(journalCount("s.disable"), 3);
}

TEST_F(Lifecycle, ReparentingFollowsTheActivityOfTheNewParent) {
    GameObject* off = World::create("off");
    off->setActive(false);
    ::mb::Lifecycle::adopt(probed("mover", "m"));
    GameObject* m = World::find("mover");
    frames(1);
    journal().clear();

    // Moving under an inactive parent disables the component at once, within setParent, although
    // the object's own flag is untouched.
    m->setParent(off);
    EXPECT_FALSE(m->activeInHierarchy());
    EXPECT_EQ(journal(), (Lines{"m.disable"}));
    m->setParent(nullptr);
    EXPECT_TRUE(m->activeInHierarchy());
    EXPECT_EQ(journal(), (Lines{"m.disable", "m.enable"}));
}

// A child that moves itself when it comes on (a sleeping droid hangs itself under its
// activator) must not make the parent's switch-on pass over its siblings.
struct MovesAside : Component {
    // Does nothing until a test sets its target, and nothing once it hangs there already, so a
    // later enable does not move it again.
    MB_CLASS(MovesAside, Component)
public:
    GameObject* to = nullptr;
    void onEnable() override {
        if (to && gameObject()->parent() != to) gameObject()->setParent(to);
    }
};
MB_REGISTER(MovesAside) {}

TEST_F(Lifecycle, SwitchingOnReachesEveryChildWhenOneMovesItselfAside) {
    GameObject* group = World::create("group");
    group->setActive(false);
    GameObject* shelf = World::create("shelf");
    // The shelf lies inside the group that is switched on, so a child that moves there can be met
    // a second time on the way through the tree.
    shelf->setParent(group);
    std::vector<GameObject*> kids;
    for (const char* id : {"a", "b", "c"}) {
        mb::Lifecycle::adopt(probed(id, id), group);
        kids.push_back(World::findByPath(std::string("group/") + id));
        ASSERT_NE(kids.back(), nullptr);
    }
    // The group is still inactive, so addComponent does not call onEnable yet and the target can
    // be set in time.
    kids[0]->addComponent<MovesAside>()->to = shelf;  // the first moves out, the next slide up
    kids[1]->addComponent<MovesAside>()->to = shelf;
    journal().clear();
    group->setActive(true);
    for (GameObject* k : kids) {
        SCOPED_TRACE(k->name);
        EXPECT_TRUE(k->activeInHierarchy());
        // Exactly one: a child must not be passed over because its siblings slid up, nor enabled
        // again when it is met under the shelf.
        EXPECT_EQ(journalCount(k->name + ".enable"), 1);
    }
    EXPECT_EQ(kids[0]->parent(), shelf);
}

TEST_F(Lifecycle, AnObjectSwitchedOffDuringUpdateGetsNoMoreCallsThatFrame) {
    GameObject* first = World::create("first");
    auto* hook = first->addComponent<LifeHook>();
    ::mb::Lifecycle::adopt(probed("second", "b"));
    GameObject* second = World::find("second");
    frames(1);
    journal().clear();

    // The first object was created earlier, and its update runs before that of the second. The
    // switch therefore comes in the middle of the update phase, and neither the update nor the
    // late update of "b" may follow in that frame.
    hook->onUpdate = [&] { second->setActive(false); };
    frames(1);
    EXPECT_EQ(only("b"), (Lines{"b.disable"}));
}

// A component that turns itself off in its start is never called; turned on again, it is
// called from then on, without a second start.
struct SelfDisabling : LifeProbe {
    MB_CLASS(SelfDisabling, LifeProbe)
public:
    void start() override {
        // The base writes its line before the component is switched off, so the journal shows the
        // start ahead of the disable.
        LifeProbe::start();
        setEnabled(false);
    }
};
MB_REGISTER(SelfDisabling) {}

TEST_F(Lifecycle, AComponentDisabledInItsStartIsNotCalledUntilEnabledAgain) {
    auto* c = World::create("o")->addComponent<SelfDisabling>();  // awake and enabled here
    c->id = "s";
    frames(2);
    // Awake and enable ran before the id was set and are not found under "s". Two frames pass, and
    // no update or late update is among the lines.
    EXPECT_EQ(only("s"), (Lines{"s.start", "s.disable"}));

    journal().clear();
    c->setEnabled(true);
    frames(1);
    // It counts as started although it turned itself off during that call, so only the enable
    // comes before its first update.
    EXPECT_EQ(only("s"), (Lines{"s.enable", "s.update", "s.late"}));
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartBeforeTheirFirstUpdate) {
    auto* hook = World::create("spawner")->addComponent<LifeHook>();
    frames(1);
    int spawned = 0;
    hook->onUpdate = [&] {
        // The scene grows while the frame is going through its components. The counter keeps this
        // to one object over the three frames.
        if (spawned++ == 0) ::mb::Lifecycle::adopt(probed("spawned", "n"));
    };
    frames(3);
    Lines seen = only("n");
    ASSERT_GE(seen.size(), 4u);
    // Only the order of the first four lines is fixed here, not the frame in which the first
    // update falls.
    EXPECT_EQ(Lines(seen.begin(), seen.begin() + 4), (Lines{"n.awake", "n.enable", "n.start", "n.update"}));
    EXPECT_EQ(journalCount("n.start"), 1);
    // Equal counts show that a frame gives the new component both calls or neither, never a late
    // update without its update.
    EXPECT_EQ(journalCount("n.update"), journalCount("n.late"));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto victim = probed("victim", "v");
    victim->addComponent<LifeProbe>()->id = "v2";
    auto child = probed("victimChild", "vc");
    GameObject* v = victim.get();
    ::mb::Lifecycle::adopt(std::move(victim));
    ::mb::Lifecycle::adopt(std::move(child), v);
    auto* hook = World::create("killer")->addComponent<LifeHook>();
    frames(1);
    journal().clear();

    // A Ref does not keep its target alive. It turns empty when the target goes, which is what the
    // test reads off below, for the object and for one of its components.
    Ref<GameObject> ref(v);
    Ref<Component> part(v->getComponent<LifeProbe>());
    bool seenInLate = false;
    hook->onUpdate = [&] {
        // The hook stays set for the later frames, when the object is gone and the Ref is empty.
        if (ref) World::destroy(ref.get());
    };
    // Late updates come after all updates, so this looks once the destroy has been asked for in
    // the same frame.
    hook->onLate = [&] { seenInLate = World::find("victim") != nullptr; };
    frames(1);
    EXPECT_TRUE(seenInLate) << "still there for the rest of the frame";
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(part == nullptr);
    // A Value that still holds the destroyed object's slot counts as none too, so script values do
    // not need clearing by hand.
    EXPECT_TRUE(Value(ObjectValue{ref.slot()}).isNone());
    EXPECT_EQ(World::find("victim"), nullptr);
    EXPECT_EQ(World::find("victimChild"), nullptr);
    for (const char* id : {"v", "v2", "vc"}) {
        std::string s(id);
        EXPECT_EQ(journalCount(s + ".disable"), 1) << id;
        EXPECT_EQ(journalCount(s + ".destroy"), 1) << id;
        // The victim still got its late update in the frame that destroyed it. Disable and destroy
        // follow after that, in this order, for its second component and its child as well.
        EXPECT_LT(journalIndex(s + ".late"), journalIndex(s + ".disable")) << id;
        EXPECT_LT(journalIndex(s + ".disable"), journalIndex(s + ".destroy")) << id;
    }
    frames(2);
    // The one update is from the frame in which it was destroyed. The two frames since add none.
    EXPECT_EQ(journalCount("v.update"), 1);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    ::mb::Lifecycle::adopt(probed("keeper", "k"));
    GameObject* o = World::find("keeper");
    probe(*o, "gone");
    frames(1);
    // The probe added last is at the back of the list.
    Ref<Component> gone(o->components().back().get());
    // Asked for between two frames, the destroy waits for the end of the next one, so "gone" is
    // updated once more. That makes two updates for it, against three for "k".
    World::destroy(gone.get());
    EXPECT_TRUE(gone) << "not before the end of the frame";
    frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(o->components().size(), 1u);
    EXPECT_EQ(journalCount("gone.destroy"), 1);
    EXPECT_EQ(journalCount("k.destroy"), 0);
    frames(1);
    EXPECT_EQ(journalCount("k.update"), 3);
    EXPECT_EQ(journalCount("gone.update"), 2);
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledSeconds) {
    ::mb::Lifecycle::adopt(probed("timed", "t"));
    Ref<GameObject> o(World::find("timed"));
    World::destroy(o.get(), 0.5f);
    // Four frames make 0.4 s of the 0.5 s. The twenty paused frames add nothing, and the single
    // frame after them completes the delay.
    frames(4, 0.1);
    EXPECT_TRUE(o);
    Time::setTimeScale(0);
    frames(20, 0.1);
    EXPECT_TRUE(o) << "a paused game holds the delay";
    Time::setTimeScale(1);
    frames(1, 0.1);
    EXPECT_FALSE(o);
    EXPECT_EQ(journalCount("t.destroy"), 1);
}

TEST_F(Lifecycle, DestroyingTwiceOrANoneTargetIsHarmless) {
    ::mb::Lifecycle::adopt(probed("twice", "t"));
    GameObject* o = World::find("twice");
    World::destroy(o);
    World::destroy(o);
    // This request falls due at 0.1 s, when the object has already gone at the end of the first
    // frame, at 0.05 s. It must then find nothing to do, and the single destroy line shows that it
    // does.
    World::destroy(o, 0.1f);
    World::destroy(nullptr);
    frames(10, 0.05);
    EXPECT_EQ(journalCount("t.destroy"), 1);
}

TEST_F(Lifecycle, DestroyAllTearsTheSceneDownWithCallbacks) {
    ::mb::Lifecycle::adopt(probed("a", "a"));
    ::mb::Lifecycle::adopt(probed("b", "b"));
    frames(1);
    ::mb::Lifecycle::destroyAll();
    // Checked before another frame runs: destroyAll empties the scene at once and does not wait
    // for the end of a frame as World::destroy does.
    EXPECT_EQ(World::roots().size(), 0u);
    EXPECT_EQ(journalCount("a.destroy"), 1);
    EXPECT_EQ(journalCount("b.destroy"), 1);
    frames(1);
    // The one update is from the frame before the teardown.
    EXPECT_EQ(journalCount("a.update"), 1);
}

}  // namespace
}  // namespace mb
