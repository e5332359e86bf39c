// An exception out of the game's code, caught by the console: its message names the call and
// the object it left, and never a place an earlier exception passed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console/console.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

struct Thrower : Component {
    MB_CLASS(Thrower, Component)
public:
    std::string when;  // "Start", "Update", "LateUpdate" or "not std": throws there
    void start() override { throwIf("Start"); }
    void update() override {
        throwIf("Update");
        if (when == "not std") throw 42;
    }
    void lateUpdate() override { throwIf("LateUpdate"); }
    void Boom() { throw std::runtime_error("boom from a call"); }

private:
    void throwIf(const char* call) {
        if (when == call) throw std::runtime_error("boom");
    }
};
MB_REGISTER(Thrower) {
    c.field("when", &Thrower::when);
    c.op("Boom", &Thrower::Boom);
}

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

}  // namespace
}  // namespace mb
