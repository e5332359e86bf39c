// Messages by name to an object's components and up its parents, and designer-bound event lists.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

// Passed through Value::record, so each receiver works on the sender's own instance and reads what
// the receiver before it left there.
struct Hitbox {
    int damage = 0;
};

struct Listener : Component {
    MB_CLASS(Listener, Component)
public:
    // Starts each journal line, so that two Listeners on one object, such as leaf and leaf2, can
    // be told apart.
    std::string id;
    void Ping() { journal().push_back(id + ".Ping"); }
    // Printed through Value, so 4 shows as "4" and 2.5 as "2.5", without the six decimals of
    // std::to_string.
    void Damage(float amount) { journal().push_back(id + ".Damage " + toString(Value(amount))); }
    void Named(const std::string& text) { journal().push_back(id + ".Named " + text); }
    void Take(Hitbox& box) {
        journal().push_back(id + ".Take " + std::to_string(box.damage));
        // Makes sharing and order visible: with 10 sent to two receivers the first logs 10, the
        // second 9, and the sender is left with 8.
        box.damage -= 1;
    }
    void Show(bool on) { journal().push_back(id + std::string(".Show ") + (on ? "on" : "off")); }
    Sequence Flash() {
        journal().push_back(id + ".Flash begin");
        // Splits the operation in two, so a test can see what runs within the send and what waits
        // for later frames.
        co_await wait(0.1);
        journal().push_back(id + ".Flash end");
    }
};
// These strings are the names that messages and bindings look up; renaming one here breaks the
// tests that send it.
MB_REGISTER(Listener) {
    c.field("id", &Listener::id);
    c.op("Ping", &Listener::Ping);
    c.op("Damage", &Listener::Damage);
    c.op("Named", &Listener::Named);
    c.op("Take", &Listener::Take);
    c.op("Show", &Listener::Show);
    c.op("Flash", &Listener::Flash);
}

// Another class with one of the same operations.
struct OtherListener : Component {
    MB_CLASS(OtherListener, Component)
public:
    void Ping() { journal().push_back("other.Ping"); }
};
MB_REGISTER(OtherListener) { c.op("Ping", &OtherListener::Ping); }

// The tests rely on the order of these calls, because components on one object are expected to
// answer in the order they were added.
Listener* listen(GameObject* o, const std::string& id) {
    auto* l = o->addComponent<Listener>();
    l->id = id;
    return l;
}

using Lines = std::vector<std::string>;

class Messages : public WorldTest {
protected:
    // One chain, top over mid over leaf, so that a message up and a message down give opposite
    // orders.
    GameObject *top = nullptr, *mid = nullptr, *leaf = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        top = World::create("top");
        mid = World::create("mid");
        leaf = World::create("leaf");
        mid->setParent(top);
        leaf->setParent(mid);
        listen(top, "top");
        listen(mid, "mid");
        listen(leaf, "leaf");
        // Placed between the two Listeners on purpose: the expected order leaf, other, leaf2 shows
        // that receivers are not grouped by class.
        leaf->addComponent<OtherListener>();
        listen(leaf, "leaf2");
    }
};

TEST_F(Messages, ReachEveryComponentOfTheObjectThatHasTheOperation) {
    leaf->sendMessage("Ping");
    EXPECT_EQ(journal(), (Lines{"leaf.Ping", "other.Ping", "leaf2.Ping"}));
}

TEST_F(Messages, CarryAnOptionalArgument) {
    // OtherListener has no Damage, so it is passed over and only the two Listeners on leaf answer.
    leaf->sendMessage("Damage", Value(2.5));
    mid->sendMessage("Named", Value("boom"));
    mid->sendMessage("Ping", Value(3));  // an operation without parameters ignores the argument
    Hitbox box{10};
    leaf->sendMessage("Take", Value::record(box));
    EXPECT_EQ(journal(), (Lines{"leaf.Damage 2.5", "leaf2.Damage 2.5", "mid.Named boom", "mid.Ping", "leaf.Take 10",
                                "leaf2.Take 9"}));
    EXPECT_EQ(box.damage, 8) << "records travel by reference";
}

TEST_F(Messages, WithoutAReceiverNothingHappensAndNothingIsLogged) {
    leaf->sendMessage("NobodyHasThis");
    leaf->sendMessageUpwards("NobodyHasThis", Value(1));
    top->broadcastMessage("NobodyHasThis");
    EXPECT_TRUE(journal().empty());
    // A message that nobody takes is silent, unlike a binding whose component or operation is
    // missing, which must show in the log.
    EXPECT_TRUE(Log::recorded().empty());
}

TEST_F(Messages, UpwardsGoesThroughEveryParent) {
    // The starting object is included, and both of its Listeners answer before the message moves
    // on to mid.
    leaf->sendMessageUpwards("Damage", Value(1));
    EXPECT_EQ(journal(), (Lines{"leaf.Damage 1", "leaf2.Damage 1", "mid.Damage 1", "top.Damage 1"}));
    journal().clear();
    mid->sendMessageUpwards("Ping");
    EXPECT_EQ(journal(), (Lines{"mid.Ping", "top.Ping"}));
}

TEST_F(Messages, BroadcastGoesDownTheTree) {
    top->broadcastMessage("Show", Value(true));
    EXPECT_EQ(journal(), (Lines{"top.Show on", "mid.Show on", "leaf.Show on", "leaf2.Show on"}));
}

TEST_F(Messages, ASequenceOperationIsStarted) {
    frames(1, 0.1);
    mid->sendMessage("Flash");
    // No frame has passed since the send, so the sequence must run up to its first wait inside
    // sendMessage itself.
    EXPECT_EQ(journal(), (Lines{"mid.Flash begin"}));
    frames(2, 0.1);
    EXPECT_EQ(journal(), (Lines{"mid.Flash begin", "mid.Flash end"}));
}

// --- event lists, as buttons and animation events use them ---

Binding bind(Object* target, const char* component, const char* op) {
    // The liveness handle, not a bare pointer, is stored for the target. The final false says
    // there is no own argument, so the one given to invoke is used.
    return Binding{ObjectValue{target->liveness()}, component, op, {}, false};
}
Binding bind(Object* target, const char* component, const char* op, Value arg) {
    return Binding{ObjectValue{target->liveness()}, component, op, std::move(arg), true};
}

TEST_F(Messages, AnEventListRunsItsBindingsThenItsListeners) {
    EventList onClick;
    onClick.bindings.push_back(bind(mid, "Listener", "Ping"));
    onClick.bindings.push_back(bind(top, "Listener", "Damage", Value(4)));
    // A target may also be the component itself; the bindings above name an object and let the
    // component be found by class name.
    onClick.bindings.push_back(bind(leaf->getComponent<OtherListener>(), "OtherListener", "Ping"));
    // Naming "GameObject" calls an operation of the object itself rather than of one of its
    // components.
    onClick.bindings.push_back(bind(leaf, "GameObject", "SetActive", Value(false)));
    onClick.addListener([] { journal().push_back("listener"); });
    EXPECT_FALSE(onClick.empty());
    onClick.invoke();
    EXPECT_EQ(journal(), (Lines{"mid.Ping", "top.Damage 4", "other.Ping", "listener"}));
    EXPECT_FALSE(leaf->activeSelf());

    // Removes only the listeners added from code. The bindings stay, and the resize below then
    // cuts them to the first, mid.Ping.
    onClick.removeAllListeners();
    journal().clear();
    onClick.bindings.resize(1);
    onClick.invoke();
    EXPECT_EQ(journal(), (Lines{"mid.Ping"}));
}

TEST_F(Messages, ABindingWithoutItsOwnArgumentTakesTheEventsArgument) {
    EventList onValue;
    onValue.bindings.push_back(bind(top, "Listener", "Damage"));
    onValue.invoke(Value(0.75));
    EXPECT_EQ(journal(), (Lines{"top.Damage 0.75"}));
}

TEST_F(Messages, ABindingToADestroyedTargetIsSkippedAMissingComponentIsReported) {
    GameObject* doomed = World::create("doomed");
    listen(doomed, "doomed");
    EventList list;
    list.bindings.push_back(bind(doomed, "Listener", "Ping"));
    list.bindings.push_back(bind(top, "OtherListener", "Ping"));
    list.bindings.push_back(bind(top, "Listener", "NoSuchOp"));
    // The one good binding comes last, so its journal line proves that the three before it did not
    // stop the list.
    list.bindings.push_back(bind(top, "Listener", "Ping"));
    World::destroy(doomed);
    frames(1);
    list.invoke();
    EXPECT_EQ(journal(), (Lines{"top.Ping"}));
    EXPECT_TRUE(logContains("OtherListener"));
    EXPECT_TRUE(logContains("NoSuchOp"));
}

TEST_F(Messages, AnEventListConvertsToAndFromValues) {
    EventList a;
    a.bindings.push_back(bind(mid, "Listener", "Named", Value("x")));
    a.bindings.push_back(bind(top, "Listener", "Ping"));
    EventList b;
    std::string error;
    // The copy is run rather than compared, so targets, names, the argument "x" and the lack of an
    // argument must all survive the conversion.
    ASSERT_TRUE(b.fromValue(a.toValue(), error)) << error;
    b.invoke();
    EXPECT_EQ(journal(), (Lines{"mid.Named x", "top.Ping"}));
    EXPECT_FALSE(b.fromValue(Value(3), error));
    // The outer array is the right shape for a list, but its single entry, [1], does not describe
    // a call.
    EXPECT_FALSE(b.fromValue(Value(ValueArray{Value(ValueArray{Value(1)})}), error));
}

}  // namespace
}  // namespace mb
