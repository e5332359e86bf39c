// An exception out of the game's code names the call and the object it left (the console's
// message, the program's last log line), and never a place an earlier exception passed.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/console/console.h"
#include "platform/core/class_builder.h"
#include "platform/core/exception_place.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/time/sequences.h"

namespace mb {
namespace {

using namespace coretest;

struct Thrower : Component {
    MB_CLASS(Thrower, Component)
public:
    std::string when;  // the call that throws ("Start", "Awake", "Hit"...), or "not std" (Update)
    void awake() override { throwIf("Awake"); }
    void onEnable() override { throwIf("OnEnable"); }
    void start() override { throwIf("Start"); }
    void update() override {
        throwIf("Update");
        if (when == "not std") throw 42;
    }
    void lateUpdate() override { throwIf("LateUpdate"); }
    void onDisable() override { throwIf("OnDisable"); }
    void onDestroy() override { throwIf("OnDestroy"); }
    void Hit() { throwIf("Hit"); }
    void Later() { throwIf("Later"); }
    void Boom() { throw std::runtime_error("boom from a call"); }
    Sequence Fuse() {
        co_await wait(0.1);
        throw std::runtime_error("boom");
    }

private:
    void throwIf(const char* call) {
        if (when == call) throw std::runtime_error("boom");
    }
};
MB_REGISTER(Thrower) {
    c.field("when", &Thrower::when);
    c.op("Boom", &Thrower::Boom);
    c.op("Hit", &Thrower::Hit);
    c.op("Later", &Thrower::Later);
    c.op("Fuse", &Thrower::Fuse);
}

// Sends Hit to its children in its update: the handler's place is the one named, not this.
struct Sender : Component {
    MB_CLASS(Sender, Component)
public:
    void update() override { gameObject()->broadcastMessage("Hit"); }
};
MB_REGISTER(Sender) {}

class ExceptionPlaceTest : public WorldTest {};

TEST_F(ExceptionPlaceTest, TheConsoleNamesTheCallAndTheObjectAnExceptionLeft) {
    struct Case {
        const char* when;
        const char* message;
    };
    const Case cases[] = {
        {"Start", "the game stopped with an exception in Thrower.Start on 'Root/Child': boom"},
        {"Update", "the game stopped with an exception in Thrower.Update on 'Root/Child': boom"},
        {"LateUpdate", "the game stopped with an exception in Thrower.LateUpdate on 'Root/Child': boom"},
        {"not std", "the game stopped with an exception that says nothing of itself in Thrower.Update on 'Root/Child'"},
    };
    for (const Case& c : cases) {
        Lifecycle::reset();
        GameObject* root = World::create("Root");
        GameObject* child = World::create("Child");
        child->setParent(root);
        child->addComponent<Thrower>()->when = c.when;
        Console console;
        Console::Reply r = console.execute("frames 2");
        EXPECT_EQ(r.status, Console::Reply::Status::Error) << c.when;
        EXPECT_EQ(r.message, c.message) << c.when;

        // An exception that passed no such place is not given the last one's.
        child->getComponent<Thrower>()->when.clear();
        r = console.execute("call /Root/Child:Thrower.Boom");
        EXPECT_EQ(r.message, "the game stopped with an exception: boom from a call") << c.when;
    }
}

TEST_F(ExceptionPlaceTest, EveryKindOfCallNamesItsPlace) {
    struct Case {
        const char* when;
        std::function<void(GameObject& child)> act;  // on Child (active unless awaking)
        const char* described;
    };
    const Case cases[] = {
        {"Awake", [](GameObject& o) { o.setActive(true); }, "an exception in Thrower.Awake on 'Root/Child': boom"},
        {"OnEnable", [](GameObject& o) { o.setActive(true); },
         "an exception in Thrower.OnEnable on 'Root/Child': boom"},
        {"OnDisable", [](GameObject& o) { o.setActive(false); },
         "an exception in Thrower.OnDisable on 'Root/Child': boom"},
        {"OnDestroy",
         [](GameObject& o) {
             World::destroy(&o);
             frames(1);
         },
         "an exception in Thrower.OnDestroy on 'Root/Child': boom"},
        // A message handler, sent from the parent's Update: the innermost place is named.
        {"Hit",
         [](GameObject& o) {
             o.parent()->addComponent<Sender>();
             frames(1);
         },
         "an exception in Thrower.Hit on 'Root/Child': boom"},
        {"Later",
         [](GameObject& o) {
             o.getComponent<Thrower>()->invoke("Later", 0.05f);
             frames(5);
         },
         "an exception in Thrower.Later on 'Root/Child': boom"},
        {"not std", [](GameObject&) { frames(1); },
         "an exception that says nothing of itself in Thrower.Update on 'Root/Child'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Lifecycle::reset();
        GameObject* root = World::create("Root");
        GameObject* child = World::create("Child");
        child->setParent(root);
        const bool awaking = c.when == std::string("Awake") || c.when == std::string("OnEnable");
        if (awaking) child->setActive(false);
        Thrower* thrower = child->addComponent<Thrower>();
        frames(1);
        thrower->when = c.when;
        std::string described;
        try {
            c.act(*child);
        } catch (...) {
            described = ExceptionPlace::describe(std::current_exception());
        }
        EXPECT_EQ(described, c.described);
        thrower->when.clear();  // the teardown calls it again
    }
}

// A sequence that throws stops alone, and the log names it; the frames go on.
TEST_F(ExceptionPlaceTest, ASequenceThatThrowsIsNamedInTheLogAndTheGameGoesOn) {
    GameObject* root = World::create("Root");
    GameObject* child = World::create("Child");
    child->setParent(root);
    Thrower* thrower = child->addComponent<Thrower>();
    frames(1);
    thrower->startSequence("Fuse");
    thrower->startSequence(thrower->Fuse());
    EXPECT_NO_THROW(frames(10));
    EXPECT_TRUE(logContains("the sequence Fuse of Thrower on 'Root/Child' stopped by an exception: boom"));
    EXPECT_TRUE(logContains("a sequence of Thrower on 'Root/Child' stopped by an exception: boom"));
    EXPECT_EQ(Sequences::pendingCount(), 0u);
}

}  // namespace
}  // namespace mb
