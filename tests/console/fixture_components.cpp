// Components of the console's test scenes: one of each kind of field and operation a path
// can reach, so every form of the console's language has something real to act on.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/class_builder.h"
#include "platform/core/component.h"
#include "platform/input/keys.h"
#include "platform/kits/analytics.h"
#include "platform/kits/links.h"
#include "platform/time/clock.h"
#include "platform/time/sequence.h"

namespace fixture {

// A component with simple values, references, lists, statics, overloads and a coroutine. The
// registration at the end of the file gives the members the names a path uses, so a new member
// needs a line there too.
class Probe : public mb::Component {
    MB_CLASS(Probe, mb::Component)
public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "ready";
    bool armed = false;
    // The components all differ, so a swapped or dropped axis shows at once.
    mb::Vec3 offset{1, 2, 3};
    mb::Vec2 size{4, 5};
    mb::Color tint{1, 0.5f, 0, 1};
    mb::Ref<mb::GameObject> target;
    mb::Ref<Probe> partner;
    std::vector<mb::Ref<mb::GameObject>> items;
    std::vector<int> numbers{10, 20, 30};
    int updates = 0, physicsSteps = 0;
    std::string throwIn;  // "Update": that call throws, to see how the program ends then
    // Shared by all probes and not tied to any object's life, so it carries over from one scene to
    // the next until ResetHits.
    static inline int totalHits = 0;
    static inline std::string mode = "normal";

    int twice() const { return count * 2; }
    // Count and totalHits rise together here and in BumpBy. An armed update or a direct write to
    // count leaves totalHits alone, so the two can drift apart.
    void Bump() { ++count, ++totalHits; }
    void BumpBy(int n) { count += n, totalHits += n; }
    void Place(mb::Vec3 p, float s) { gameObject()->setPosition(p), speed = s; }
    void Say(std::string text) { mb::log("Probe " + name() + " says " + text); }
    void Follow(mb::Ref<mb::GameObject> who) { target = who; }
    // An analytics failure becomes a log line and the caller goes on; any other exception passes
    // through.
    void SendEvent(std::string event) {
        try {
            mb::Analytics::logEvent(event);
        } catch (const mb::AnalyticsError& e) {
            mb::log(std::string("analytics failed: ") + e.what());
        }
    }
    void OpenLink(std::string url) { mb::Links::open(url); }
    // Counts down a second of game time, then says so.
    mb::Sequence Countdown() {
        // The label tells which side of the wait the sequence is on; one stopped early leaves it
        // at "counting".
        label = "counting";
        co_await mb::wait(1);
        label = "done";
    }
    // Keyed member: params.NAME
    float param(std::string key) const { return key == "speed" ? speed : key == "count" ? float(count) : 0.0f; }
    // Clears the shared total only; each probe keeps its own count.
    static void ResetHits() { totalHits = 0; }
    static int Hits() { return totalHits; }

    // The throw comes last, so the failing frame is still counted in updates and, if armed, in
    // count.
    void update() override {
        ++updates;
        if (armed) ++count;
        if (throwIn == "Update") throw std::runtime_error("probe failed on purpose");
    }
    // Says so when the teardown reaches a probe that was set to throw.
    void onDestroy() override {
        // Any text in throwIn brings this line, though only "Update" makes a call throw.
        if (!throwIn.empty()) mb::log("Probe " + name() + " torn down");
    }
    void fixedUpdate() override { ++physicsSteps; }
};

// Watches one key the way game code reads it.
class KeyProbe : public mb::Component {
    MB_CLASS(KeyProbe, mb::Component)
public:
    std::string key = "escape";
    int downs = 0, ups = 0;
    // -1 stands for not seen yet, which no frame number can be.
    int64_t lastDownFrame = -1, lastUpFrame = -1;
    bool held = false;

    void update() override {
        held = mb::Keys::held(key);
        // Down and up are tested separately, so a press and a release within one frame both count.
        if (mb::Keys::down(key)) ++downs, lastDownFrame = mb::Time::frameCount();
        if (mb::Keys::up(key)) ++ups, lastUpFrame = mb::Time::frameCount();
    }
};

}  // namespace fixture

using fixture::Probe;
MB_REGISTER(Probe) {
    c.field("count", &Probe::count);
    c.field("speed", &Probe::speed);
    c.field("label", &Probe::label);
    c.field("armed", &Probe::armed);
    c.field("offset", &Probe::offset);
    c.field("size", &Probe::size);
    c.field("tint", &Probe::tint);
    c.field("target", &Probe::target);
    c.field("partner", &Probe::partner);
    c.field("items", &Probe::items);
    c.field("numbers", &Probe::numbers);
    c.field("updates", &Probe::updates);
    c.field("physicsSteps", &Probe::physicsSteps);
    c.field("throwIn", &Probe::throwIn);
    // The same method is offered twice: as a value read by name here, and as the operation "Twice"
    // below.
    c.property("twice", &Probe::twice);
    c.staticField("totalHits", &Probe::totalHits);
    c.staticField("mode", &Probe::mode);
    c.op("Bump", &Probe::Bump);
    // Shares its name with the line above, so the arguments decide: none adds 1, one integer adds
    // that number.
    c.op("Bump", &Probe::BumpBy);
    c.op("Twice", &Probe::twice);
    c.op("Place", &Probe::Place);
    c.op("Say", &Probe::Say);
    c.op("Follow", &Probe::Follow);
    c.op("SendEvent", &Probe::SendEvent);
    c.op("OpenLink", &Probe::OpenLink);
    c.op("Countdown", &Probe::Countdown);
    // The key is the argument: "speed" and "count" give those fields, and any other key gives 0,
    // which looks the same as a field that is zero.
    c.op("params", &Probe::param);
    c.staticOp("ResetHits", &Probe::ResetHits);
    c.staticOp("Hits", &Probe::Hits);
}

using fixture::KeyProbe;
MB_REGISTER(KeyProbe) {
    c.field("key", &KeyProbe::key);
    c.field("downs", &KeyProbe::downs);
    c.field("ups", &KeyProbe::ups);
    c.field("lastDownFrame", &KeyProbe::lastDownFrame);
    c.field("lastUpFrame", &KeyProbe::lastUpFrame);
    // A value written from outside lasts only until the next update, which reads the key again.
    c.field("held", &KeyProbe::held);
}
