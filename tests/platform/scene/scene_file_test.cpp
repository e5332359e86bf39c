// Scene and template files: what they build, and the errors a bad one gives.
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/base/whole_file.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/scene/scene_fixture.h"

namespace mb::scenetest {

// The strings are the keys that files use, in a component's own object as in "count": 7 and in an
// instance's override as in ":ScenePiece.count". Renaming one breaks the JSON in these tests, even
// when the C++ member keeps its name.
MB_REGISTER(ScenePiece) {
    c.field("count", &ScenePiece::count);
    c.field("speed", &ScenePiece::speed);
    c.field("flag", &ScenePiece::flag);
    c.field("label", &ScenePiece::label);
    c.field("offset", &ScenePiece::offset);
    c.field("size", &ScenePiece::size);
    c.field("tint", &ScenePiece::tint);
    c.field("turn", &ScenePiece::turn);
    // References come in two sorts: target, self and list point at objects, while peer points at a
    // ScenePiece. For peer a file may still name just the object, and the loader looks the
    // component up on it, so an object without a ScenePiece is an error there.
    c.field("target", &ScenePiece::target);
    c.field("self", &ScenePiece::self);
    c.field("peer", &ScenePiece::peer);
    c.field("list", &ScenePiece::list);
    c.field("weights", &ScenePiece::weights);
    // A file gives the asset's name as a string, such as "click", and the loader turns it into the
    // asset. A name that no asset has, such as "nope", fails the load.
    c.field("sound", &ScenePiece::sound);
    c.field("onHit", &ScenePiece::onHit);
    // Operations are registered by name because a binding in a file names its "op" as text. Hit is
    // bound without an "arg" and HitWith with a number, and the loader checks both the name and
    // the type of the argument.
    c.op("Hit", &ScenePiece::Hit);
    c.op("HitWith", &ScenePiece::HitWith);
}

MB_REGISTER(SceneProbe) {
    // The id is the prefix of the probe's journal entries: with id "p" the tests look for
    // "p.awake". Probes whose calls are counted apart therefore need different ids.
    c.field("id", &SceneProbe::id);
    c.field("lingering", &SceneProbe::lingering);
    c.field("throws", &SceneProbe::throws);
    c.staticField("carried", &SceneProbe::carried);
    c.op("Late", &SceneProbe::Late);
}

MB_REGISTER(SceneSwitcher) {
    c.field("next", &SceneSwitcher::next);
    c.field("nextIndex", &SceneSwitcher::nextIndex);
}

namespace {

using coretest::journalCount;

class SceneFile : public SceneTest {
protected:
    LoadedScene scene;
    std::string error;
    // Both results are reset first, so that a test may load several texts in turn. Resetting the
    // scene drops the roots still held there, so pointers got from top() are good until the next
    // load unless their root was handed to Lifecycle::adopt. The name "test.json" is what the
    // error messages start with.
    bool load(const std::string& text) {
        scene = {};
        error.clear();
        return SceneFiles::loadText("test.json", text, scene, error);
    }
    // An index past the last root gives null rather than undefined behaviour. The scene keeps
    // ownership, so the pointer is only borrowed.
    GameObject* top(size_t i) { return i < scene.roots.size() ? scene.roots[i].get() : nullptr; }
};

TEST_F(SceneFile, BuildsTheObjectTreeOutsideTheScene) {
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "root", "tag": "controls", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "children": [{"name": "first", "active": false}, {"name": "second",
                       "components": [{"type": "SceneProbe", "id": "p"}]}]},
        {"name": "other"}
    ], "skybox": "CitySky"})"))
        << error;
    ASSERT_EQ(scene.roots.size(), 2u);
    // The raw pointer is taken before the root is moved into adopt below, because afterwards the
    // scene's slot no longer holds the object.
    GameObject* root = top(0);
    EXPECT_EQ(root->name, "root");
    EXPECT_EQ(root->tag(), "controls");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->localPosition(), (Vec3{1, 2, 3}));
    // A file writes a rotation as three angles in degrees, in the order Quat::euler takes them, so
    // [0, 90, 0] is a quarter turn about y.
    EXPECT_EQ(root->localRotation(), Quat::euler(0, 90, 0));
    EXPECT_EQ(root->localScale(), (Vec3{2, 2, 2}));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->name, "first");
    EXPECT_FALSE(root->child(0)->activeSelf());
    EXPECT_EQ(root->child(1)->name, "second");
    EXPECT_EQ(root->child(1)->parent(), root);
    EXPECT_EQ(top(1)->name, "other");
    EXPECT_EQ(scene.skybox, "CitySky");

    // The object "second" is not switched off in the file. It counts as inactive because its tree
    // is not in the scene yet, which is also why its probe has stayed silent.
    EXPECT_FALSE(root->child(1)->activeInHierarchy());
    EXPECT_TRUE(journal().empty()) << "nothing is called before the scene is adopted";
    // Adopting hands over ownership of this one root and wakes it. The probe's awake then shows in
    // the journal once, and the look-up by tag, which searches the world, can find the root.
    Lifecycle::adopt(std::move(scene.roots[0]));
    EXPECT_EQ(journalCount("p.awake"), 1);
    EXPECT_EQ(World::findWithTag("controls"), root);
}

TEST_F(SceneFile, SetsComponentValuesOfEveryKind) {
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "a", "components": [
            {"type": "ScenePiece", "count": 7, "speed": 2, "flag": true, "label": "hello",
             "offset": [1, 2, 3], "size": [4, 5], "tint": [1, 0.5, 0, 1], "turn": [0, 45, 0],
             "target": {"ref": "b/c"}, "peer": {"ref": "b"}, "self": null,
             "list": [{"ref": "a"}, {"ref": "b/c"}], "weights": [0.5, 1, 2],
             "sound": "click",
             "onHit": [{"target": {"ref": "b"}, "component": "ScenePiece", "op": "HitWith", "arg": 2.5},
                       {"target": {"ref": "b"}, "component": "ScenePiece", "op": "Hit"},
                       {"target": {"ref": "b/c"}, "component": "GameObject", "op": "SetActive", "arg": false}]},
            {"type": "ScenePiece", "enabled": false, "tint": "#ff000080", "peer": {"ref": "a", "component": "ScenePiece"}}]},
        {"name": "b", "components": [{"type": "ScenePiece"}], "children": [{"name": "c"}]}
    ]})"))
        << error;
    GameObject* a = top(0);
    GameObject* b = top(1);
    // The components come back in the order of the file, so the fully filled piece is first and
    // the disabled one second. The count is asserted because the indexing below relies on it.
    auto pieces = a->getComponents<ScenePiece>();
    ASSERT_EQ(pieces.size(), 2u);
    ScenePiece& p = *pieces[0];
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.speed, 2);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.label, "hello");
    EXPECT_EQ(p.offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.size, (Vec2{4, 5}));
    EXPECT_EQ(p.tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(p.turn, Quat::euler(0, 45, 0));
    // When "a" is read, "b" and its child do not exist yet, so references can be settled only
    // after the objects they name have been built.
    EXPECT_EQ(p.target.get(), b->child(0)) << "a reference to an object later in the file";
    EXPECT_EQ(p.peer.get(), b->getComponent<ScenePiece>()) << "an object stands for its component";
    // A null in the file is accepted for a reference and leaves it empty. It is not treated as a
    // dangling one.
    EXPECT_FALSE(p.self);
    ASSERT_EQ(p.list.size(), 2u);
    EXPECT_EQ(p.list[0].get(), a);
    EXPECT_EQ(p.list[1].get(), b->child(0));
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1, 2}));
    ASSERT_TRUE(p.sound);
    EXPECT_EQ(p.sound->name(), "click");
    EXPECT_TRUE(p.enabled());

    ScenePiece& q = *pieces[1];
    EXPECT_FALSE(q.enabled());
    EXPECT_NEAR(q.tint.r, 1, 1e-6);
    // The last two digits of "#ff000080" are the alpha: hex 80 is 128, and 128 / 255 is about
    // 0.502. The comparison allows a small difference because the channels are floats.
    EXPECT_NEAR(q.tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(q.peer.get(), &p) << "the named component: the first of its class";

    // The bindings call the operations they name.
    p.onHit.invoke();
    auto* target = b->getComponent<ScenePiece>();
    // Two of the three bindings land on this piece, HitWith and then Hit, which makes 2 hits. Hit
    // carries no argument and leaves lastArg at the 2.5 that HitWith stored. The third binding
    // switches off "b/c". All this works on trees that have not been adopted.
    EXPECT_EQ(target->hits, 2);
    EXPECT_FLOAT_EQ(target->lastArg, 2.5f);
    EXPECT_FALSE(b->child(0)->activeSelf());
}

TEST_F(SceneFile, TemplateInstancesWithOverridesPointIntoThemselves) {
    // An override's key reads path, colon, component, dot, field. An empty path means the
    // instance's own top object, so ":ScenePiece.count" sets the rocket's count, and
    // "Flame:ScenePiece.label" sets the label on its child.
    ASSERT_TRUE(load(R"({"objects": [
        {"template": "rocket", "name": "R1", "position": [1, 0, 0],
         "set": {":ScenePiece.count": 9, "Flame:ScenePiece.label": "hot"}},
        {"template": "rocket"},
        {"name": "launcher", "components": [{"type": "ScenePiece", "target": {"ref": "R1/Flame"},
                                             "self": {"template": "rocket"}}]}
    ]})"))
        << error;
    GameObject* r1 = top(0);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->name, "R1");
    EXPECT_EQ(r1->tag(), "Rocket");
    EXPECT_EQ(r1->localPosition(), (Vec3{1, 0, 0}));
    GameObject* flame = r1->find("Flame");
    ASSERT_NE(flame, nullptr);
    auto* piece = r1->getComponent<ScenePiece>();
    EXPECT_EQ(piece->count, 9);
    EXPECT_EQ(flame->getComponent<ScenePiece>()->label, "hot");
    // The template's piece refers to the template's own objects. In an instance these references
    // must be turned to the matching objects of the copy, or a change made through one instance
    // would reach the shared template.
    EXPECT_EQ(piece->self.get(), r1);
    EXPECT_EQ(piece->target.get(), flame);
    EXPECT_EQ(piece->peer.get(), flame->getComponent<ScenePiece>());
    piece->onHit.invoke();
    EXPECT_EQ(flame->getComponent<ScenePiece>()->hits, 1) << "the instance's binding calls into the instance";

    EXPECT_EQ(top(1)->name, "Rocket") << "without a name the template's";
    // The second instance still has the template's 5 although the first was given 9, so an
    // override stays with the instance it was written for.
    EXPECT_EQ(top(1)->getComponent<ScenePiece>()->count, 5);

    auto* launcher = top(2)->getComponent<ScenePiece>();
    EXPECT_EQ(launcher->target.get(), flame) << "the file reaches into an instance";
    // The pointer is compared with the one in the launcher's field, so asking for a template again
    // must give the same object and not a fresh build.
    const GameObject* rocket = Templates::get("rocket");
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(launcher->self.get(), rocket) << "a field may name a template";
    EXPECT_TRUE(rocket->isTemplate());
    EXPECT_EQ(rocket->getComponent<ScenePiece>()->count, 5) << "overrides leave the template alone";
    EXPECT_EQ(rocket->find("Flame")->getComponent<ScenePiece>()->label, "flame");
}

TEST_F(SceneFile, TemplatesAreNeverInTheSceneAndCopiesOfThemAre) {
    const GameObject* rocket = Templates::get("rocket");
    ASSERT_NE(rocket, nullptr);
    EXPECT_FALSE(rocket->activeInHierarchy());
    // Several frames pass so that a template wrongly taken into the scene would have had time to
    // wake and show in the journal.
    frames(3);
    EXPECT_EQ(journalCount("rocket.awake"), 0);
    EXPECT_EQ(World::findWithTag("Rocket"), nullptr);

    GameObject* copy = World::instantiate(rocket, {0, 5, 0}, Quat::identity());
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    // Template and copy carry the same tag. The look-up returned nothing before and gives the copy
    // now, so templates stay out of the tag search.
    EXPECT_EQ(World::findWithTag("Rocket"), copy);
    // Start is called as a frame runs and not inside instantiate, so one frame must pass before it
    // is counted. A count of exactly 1 also shows that the template did not start beside its copy.
    frames(1);
    EXPECT_EQ(journalCount("rocket.start"), 1);
    auto* piece = copy->getComponent<ScenePiece>();
    EXPECT_EQ(piece->target.get(), copy->find("Flame"));
    EXPECT_EQ(piece->self.get(), copy);

    // A template may hold instances of other templates.
    const GameObject* pod = Templates::get("pod");
    ASSERT_NE(pod, nullptr);
    const GameObject* inner = pod->find("Inner");
    ASSERT_NE(inner, nullptr);
    // Being a template holds for objects deep inside one too, not just for its top object.
    EXPECT_TRUE(inner->isTemplate());
    EXPECT_EQ(inner->getComponent<ScenePiece>()->count, 2);
    // The inner instance's reference stays within that instance, even though it was built as part
    // of another template.
    EXPECT_EQ(inner->getComponent<ScenePiece>()->target.get(), inner->find("Flame"));
}

// An object tree as text: names, state, pose, components, and where ScenePiece's references
// point (by path from the top, so two builds compare).
std::string pathOf(const GameObject* o) { return !o ? "-" : (o->parent() ? pathOf(o->parent()) + "/" : "") + o->name; }

// Builds the text recursively, parent before children. An active object "leaf" at x 0 with no
// components or children gives "leaf @0.000000 () {}". Paths stand in for addresses, which would
// differ between two builds of the same file. Of the pose only x is written, so a test that
// depends on other parts of it must compare them itself.
std::string describe(const GameObject& o) {
    std::string s = o.name + (o.activeSelf() ? "" : " off") + " @" + std::to_string(o.localPosition().x) + " (";
    for (const auto& c : o.components()) {
        s += c->classInfo().name;
        // Components of other classes add just their class name. For a ScenePiece the list adds
        // its length and not its targets, and peer is checked before its object is asked for
        // because it may be empty.
        if (auto* p = dynamic_cast<const ScenePiece*>(c.get()))
            s += "[" + std::to_string(p->count) + " " + p->label + " " + pathOf(p->target.get()) + " " +
                 pathOf(p->peer ? p->peer->gameObject() : nullptr) + " " + std::to_string(p->list.size()) + "]";
        s += " ";
    }
    s += ") {";
    // Children are written in their order, so two trees with the same children in a different
    // order give different texts.
    for (const auto& child : o.children()) s += describe(*child) + ", ";
    return s + "}";
}

TEST_F(SceneFile, BuiltASliceAtATimeAFileGivesWhatItGivesInOneGo) {
    // Deep chains and wide rows, references back and forth across them, template instances.
    std::string text = R"({"objects": [)";
    for (int row = 0; row < 6; ++row) {
        text += row ? ", " : "";
        text += R"({"name": "row)" + std::to_string(row) + R"(", "position": [)" + std::to_string(row) +
                R"(, 0, 0], "children": [)";
        for (int i = 0; i < 12; ++i) {
            // Piece i of a row points at piece 11 - i of the next row, and the last row wraps
            // round to the first. Row 0's p0 refers forward to "row1/p11", while row 5's p0 refers
            // back to "row0/p11".
            std::string next = "row" + std::to_string((row + 1) % 6) + "/p" + std::to_string(11 - i);
            // Pieces 0, 5 and 10 of a row are inactive, so the sliced build has to carry that
            // state over as well. Each list also names "R/Flame", which lies inside the template
            // instance at the end of the file.
            text += (i ? ", " : "") + std::string(R"({"name": "p)") + std::to_string(i) + R"(", "active": )" +
                    (i % 5 ? "true" : "false") + R"(, "components": [{"type": "ScenePiece", "count": )" +
                    std::to_string(row * 12 + i) + R"(, "label": "x", "target": {"ref": ")" + next +
                    R"("}, "list": [{"ref": "row0"}, {"ref": "R/Flame"}]}], "children": [{"name": "leaf"}]})";
        }
        text += "]}";
    }
    // The instance has an override and a child of its own besides the template's children. That
    // child's peer points out of the instance, back to the last row.
    text += R"(, {"template": "rocket", "name": "R", "set": {":ScenePiece.count": 3}, "children": [{"name": "extra",
                 "components": [{"type": "ScenePiece", "peer": {"ref": "row5/p0"}}]}]}]})";

    ASSERT_TRUE(load(text)) << error;
    std::string whole;
    for (const auto& root : scene.roots) whole += describe(*root) + "\n";

    SceneBuild build("test.json", text);
    ASSERT_FALSE(build.step(10)) << "the text is read in a step of its own";
    int steps = 0;
    float last = 0;
    // A step returns true once the build is over, whether it succeeded or failed. With no time at
    // all it must still do a little work, or this loop would not end. Progress may stand still
    // between steps but may not fall, and it reaches 1 only at the end.
    while (!build.step(0)) {
        ++steps;
        EXPECT_GE(build.done(), last);
        EXPECT_LT(build.done(), 1);
        last = build.done();
        // A build that stops advancing fails here instead of hanging the test run.
        ASSERT_LT(steps, 1000);
    }
    EXPECT_GT(steps, 5) << "a few objects or values a step when the time is up at once";
    // Checked apart from the loop, since a failed build ends it in the same way as a finished one.
    EXPECT_FALSE(build.failed()) << build.error();
    EXPECT_EQ(build.done(), 1);
    std::string sliced;
    for (const auto& root : build.scene().roots) sliced += describe(*root) + "\n";
    EXPECT_EQ(sliced, whole);
    EXPECT_FALSE(build.scene().roots[0]->isTemplate());

    // Given time, it is done in one step after reading the text.
    SceneBuild quick("test.json", text);
    EXPECT_FALSE(quick.step(10));
    EXPECT_TRUE(quick.step(10));
    // Given up while its text is still being read (the player backs out of the loading screen).
    SceneBuild(std::string("test.json"), text).step(0);
}

// A reference names the one object whose whole path from a top object is the one written:
// among same-named objects, through names that hold a slash themselves, at any depth.
TEST_F(SceneFile, AReferenceFindsTheOneObjectAtItsPath) {
    struct Case {
        const char* ref;
        const char* objects;
        const char* found;  // the target's tag, or words of the error
    };
    // In the third case both the top object "a/c" and the child "c" of "a" have the path "a/c", so
    // neither may be picked. With three nested objects named "a", "a/a" is the middle one alone:
    // the top one's path is "a" and the deepest one's is "a/a/a". "Flam" must not match "Flame" by
    // its beginning, and "Untagged" is the tag of an object that was given none. A slash at either
    // end is part of the path and is not trimmed.
    const Case cases[] = {
        {"a/c", R"({"name": "a"}, {"name": "a", "children": [{"name": "c", "tag": "second"}]})", "second"},
        {"a/c", R"({"name": "a/c", "tag": "slashed"}, {"name": "a", "children": [{"name": "b"}]})", "slashed"},
        {"a/c", R"({"name": "a/c"}, {"name": "a", "children": [{"name": "c"}]})", "ambiguous"},
        {"a/a", R"({"name": "a", "children": [{"name": "a", "tag": "mid", "children": [{"name": "a"}]}]})", "mid"},
        {"a/a/a", R"({"name": "a", "children": [{"name": "a", "children": [{"name": "a", "tag": "deep"}]}]})", "deep"},
        {"R/Flame", R"({"template": "rocket", "name": "R"}, {"name": "R", "children": [{"name": "Flam"}]})",
         "Untagged"},
        {"a/", R"({"name": "a"})", "dangling reference 'a/'"},
        {"/a", R"({"name": "a"})", "dangling reference '/a'"},
        {"a/c/d", R"({"name": "a", "children": [{"name": "c/d", "tag": "inner"}, {"name": "c"}]})", "inner"},
    };
    for (const Case& c : cases) {
        // The referring object comes first, so top(0) is the one to ask whatever objects the case
        // adds after it.
        std::string text = std::string(R"({"objects": [{"name": "from", "components": [{"type": "ScenePiece",
            "target": {"ref": ")") +
                           c.ref + R"("}}]}, )" + c.objects + "]}";
        bool built = load(text);
        // A case does not say whether it should load. If one that expects an error loads after
        // all, its words are compared with the target's tag and differ, so the test still fails.
        if (built) {
            GameObject* target = top(0)->getComponent<ScenePiece>()->target.get();
            ASSERT_NE(target, nullptr) << c.ref << " in " << c.objects;
            EXPECT_EQ(target->tag(), c.found) << c.ref << " in " << c.objects;
        } else {
            EXPECT_NE(error.find(c.found), std::string::npos) << c.ref << " in " << c.objects << ": " << error;
        }
    }
}

// A chunk's objects are built when their object first becomes active, and then are what the
// file would have given had it held them: the same tree and references, enabled and started in
// the same order, found by the same look-ups.
TEST_F(SceneFile, AChunkIsBuiltWhenItsObjectFirstBecomesActiveAsTheFileWouldHaveHeldIt) {
    // Cuts out what lies between the first "[" and the last "]" of the chunk file, so that the
    // very same objects can be pasted in as children. This needs the list of objects to be the
    // first array in the file and the last to close. The lambda returns a value, so it can use
    // EXPECT but not ASSERT, which returns nothing.
    const std::string pieces = [] {
        std::string text;
        EXPECT_TRUE(readWholeFile(Paths::content() / "chunks" / "pieces.json", text));
        const size_t from = text.find('['), to = text.rfind(']');
        return text.substr(from + 1, to - from - 1);
    }();
    // The holder is inactive because its becoming active is what builds the chunk. The probe
    // before its group and the one after it are already in the scene when that happens.
    auto text = [](const std::string& holder) {
        return R"({"objects": [{"name": "Player", "components": [{"type": "SceneProbe", "id": "player"}]},
            {"name": "Group", "children": [{"name": "Holder", "active": false, )" +
               holder + R"(}, {"name": "Last", "components": [{"type": "SceneProbe", "id": "last"}]}]}]})";
    };
    struct Run {
        std::string tree;
        std::vector<std::string> calls;
    };
    // Plays one scene from an empty world to the holder's activation. It is called once with the
    // objects written in the file and once with them in a chunk, and what it returns must be equal
    // for both.
    auto run = [&](const std::string& holder, bool chunked) {
        Run r;
        Lifecycle::reset();
        journal().clear();
        EXPECT_TRUE(load(text(holder))) << error;
        for (auto& root : scene.roots) Lifecycle::adopt(std::move(root));
        frames(1);
        GameObject* h = World::findByPath("Group/Holder");
        EXPECT_EQ(h->chunk(), chunked ? "pieces" : "");
        // Before activation the two runs differ in just this: the inline holder has its 4 children
        // already, while the chunk's holder has a name and no children.
        EXPECT_EQ(h->childCount(), chunked ? 0 : 4);
        EXPECT_EQ(World::findWithTag("Tagged"), nullptr);
        // The calls made while the scene was loaded and run for a frame are dropped, leaving the
        // order of calls that the activation causes.
        journal().clear();
        h->setActive(true);
        frames(1);
        // The journal is copied now, before the operations and the switching below can add to it.
        r.calls = journal();
        EXPECT_EQ(h->chunk(), "");
        EXPECT_EQ(World::findWithTag("Tagged"), h->find("A"));
        // The first piece's binding reaches B, so references between the chunk's objects were
        // settled when it was built late.
        h->getComponentInChildren<ScenePiece>()->onHit.invoke();
        EXPECT_EQ(h->find("B")->getComponent<ScenePiece>()->hits, 1);
        // Built once: off and on again, the same children.
        h->setActive(false);
        h->setActive(true);
        // The tree is described after the holder was switched off and on again, so children built
        // a second time would show as extra entries.
        r.tree = describe(*World::findByPath("Group"));
        return r;
    };
    const Run inline_ = run(R"("children": [)" + pieces + "]", false);
    const Run chunk = run(R"("chunk": "pieces")", true);
    EXPECT_EQ(chunk.tree, inline_.tree);
    EXPECT_EQ(chunk.calls, inline_.calls);
    // Two empty journals would be equal as well. Finding a known call proves that the comparison
    // above had something to compare.
    EXPECT_NE(std::find(chunk.calls.begin(), chunk.calls.end(), "inner.start"), chunk.calls.end());

    // A copy of an object whose chunk is not built takes no chunk (its references would name
    // objects at the original's paths).
    EXPECT_TRUE(load(text(R"("chunk": "pieces")"))) << error;
    auto copy = Lifecycle::copyTree(scene.roots[1]->find("Holder"));
    EXPECT_EQ(copy->chunk(), "");

    // A chunk that cannot be built says where and why, and its object goes on without children.
    Lifecycle::reset();
    // Earlier messages are cleared so that the last one recorded belongs to this chunk.
    Log::clearRecorded();
    EXPECT_TRUE(load(text(R"("chunk": "bad_chunk")"))) << error;
    for (auto& root : scene.roots) Lifecycle::adopt(std::move(root));
    GameObject* h = World::findByPath("Group/Holder");
    h->setActive(true);
    EXPECT_EQ(h->childCount(), 0);
    // An assertion and not an expectation, because back() on an empty list is undefined behaviour.
    ASSERT_FALSE(Log::recorded().empty());
    EXPECT_EQ(Log::recorded().back(),
              "content/chunks/bad_chunk.json: /objects/1/components/0/target: dangling reference "
              "'Group/Holder/Nowhere': no object at that path in this file");
    EXPECT_TRUE(h->activeInHierarchy());
}

// The texts are held as plain pointers, so whatever they point into must live as long as the
// tests: a string literal, or the static list that fieldTexts keeps.
struct BadCase {
    const char* what;
    const char* text;
    std::vector<const char*> expected;  // every one must be in the message
};

// GoogleTest finds this by argument-dependent look-up and uses it to print a parameter, so it has
// to stay in the same namespace as BadCase. Without it a failure would show the struct's raw
// bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadFile : public SceneFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFile, NamesTheFileThePlaceAndWhatWasWrong) {
    const BadCase& c = GetParam();
    EXPECT_FALSE(load(c.text)) << c.what;
    // A failed load hands over nothing, not even the objects that were built before the error was
    // met.
    EXPECT_TRUE(scene.roots.empty());
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the file's name.
    EXPECT_EQ(error.rfind("test.json: ", 0), 0u) << error;
    for (const char* part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << c.what << ": " << error;
    // Built a slice at a time, the same error.
    SceneBuild build("test.json", c.text);
    // The bound keeps a build that does not finish from looping for ever. A failure also makes
    // step return true, so the loop normally ends well before it.
    for (int i = 0; i < 100 && !build.step(10); ++i) {}
    EXPECT_TRUE(build.failed()) << c.what;
    EXPECT_EQ(build.error(), error);
    EXPECT_TRUE(build.scene().roots.empty());
}

// The field under test goes in at %s. Object "b" has no components on purpose: it can be the
// target of an object reference, but a peer or a binding that wants its ScenePiece must fail.
const char* const kOne = R"({"objects": [{"name": "a", "components": [{"type": "ScenePiece", %s}]}, {"name": "b"}]})";

// The field is passed as an argument, so a percent sign in it would do no harm. The whole text
// must fit in 1023 characters, because snprintf cuts off the rest and the case would then fail as
// broken JSON.
std::string withField(const char* field) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kOne, field);
    return buf;
}

// Kept alive for the parameters' pointers.
const std::vector<std::string>& fieldTexts() {
    // The cases below pick these by index, so a new text belongs at the end, where it shifts none
    // of the others. The list is constant, which keeps the pointers taken with c_str() valid.
    static const std::vector<std::string> texts = {
        withField(R"("cuont": 1)"),
        withField(R"("count": "many")"),
        withField(R"("count": 2.5)"),
        withField(R"("offset": [1, 2])"),
        withField(R"("flag": 1)"),
        withField(R"("target": {"ref": "Nowhere"})"),
        withField(R"("peer": {"ref": "b"})"),
        withField(R"("target": "b")"),
        withField(R"("sound": "nope")"),
        withField(R"("list": [{"ref": "a"}, 3])"),
        withField(R"("tint": "#zz0000")"),
        withField(R"("onHit": [{"target": {"ref": "a"}, "component": "ScenePiece", "op": "Hti"}])"),
        withField(R"("onHit": [{"target": {"ref": "b"}, "component": "ScenePiece", "op": "Hit"}])"),
        withField(R"("onHit": [{"target": {"ref": "a"}, "component": "ScenePiece", "op": "HitWith", "arg": "x"}])"),
        withField(R"("target": {"ref": "b", "compnent": "ScenePiece"})"),
    };
    return texts;
}

// The expected parts are mostly a place and a reason. Text that is not JSON is placed by its line,
// and the rest by a JSON pointer: the misspelt "cuont" in the first component of the first object
// is at "/objects/0/components/0/cuont". For a template's own error the message holds both places,
// the one where it was used and the one inside its file.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadFile,
    ::testing::Values(
        BadCase{"not JSON", "{\"objects\": [\n  {\"name\": \"a\",}\n]}", {"line 2"}},
        BadCase{"not an object", "[1, 2]", {"test.json: /: ", "\"objects\""}},
        BadCase{"unknown top key", R"({"objects": [], "sky": "x"})", {"/sky", "unknown key 'sky'"}},
        BadCase{"objects missing", R"({"skybox": "x"})", {"/objects", "expected an array of objects"}},
        BadCase{"unknown component",
                R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})",
                {"/objects/0/components/0/type", "unknown component 'NoSuchThing'"}},
        BadCase{"misspelt component",
                R"({"objects": [{"name": "a", "components": [{"type": "ScenePeice"}]}]})",
                {"/objects/0/components/0/type", "did you mean 'ScenePiece'"}},
        BadCase{"component without a type",
                R"({"objects": [{"name": "a", "components": [{"count": 1}]}]})",
                {"/objects/0/components/0", "needs a \"type\""}},
        BadCase{"unknown field",
                fieldTexts()[0].c_str(),
                {"/objects/0/components/0/cuont", "no field 'cuont'", "did you mean 'count'"}},
        BadCase{"string for a number", fieldTexts()[1].c_str(), {"/objects/0/components/0/count", "whole number"}},
        BadCase{"fraction for a whole number", fieldTexts()[2].c_str(), {"/components/0/count", "whole number"}},
        BadCase{"short vector", fieldTexts()[3].c_str(), {"/components/0/offset", "vector"}},
        BadCase{"number for a bool", fieldTexts()[4].c_str(), {"/components/0/flag", "true or false"}},
        BadCase{
            "dangling reference", fieldTexts()[5].c_str(), {"/components/0/target", "dangling reference 'Nowhere'"}},
        BadCase{"reference to an object without the component",
                fieldTexts()[6].c_str(),
                {"/components/0/peer", "'b' has no ScenePiece"}},
        BadCase{"a name where a reference goes", fieldTexts()[7].c_str(), {"/components/0/target", "reference"}},
        BadCase{"unknown asset", fieldTexts()[8].c_str(), {"/components/0/sound", "nope"}},
        BadCase{"bad array element", fieldTexts()[9].c_str(), {"/components/0/list/1", "reference"}},
        BadCase{"bad colour", fieldTexts()[10].c_str(), {"/components/0/tint", "#zz0000"}},
        BadCase{"unknown operation", fieldTexts()[11].c_str(), {"/onHit/0/op", "no operation 'Hti'", "'Hit'"}},
        BadCase{"binding to an object without the component",
                fieldTexts()[12].c_str(),
                {"/onHit/0/target", "'b' has no ScenePiece"}},
        BadCase{"binding argument of the wrong type", fieldTexts()[13].c_str(), {"/onHit/0/arg", "number"}},
        BadCase{"unknown key of a reference", fieldTexts()[14].c_str(), {"/target/compnent", "unknown key"}},
        BadCase{"unknown key of an object",
                R"({"objects": [{"name": "a", "colour": 1}]})",
                {"/objects/0/colour", "unknown key 'colour'"}},
        BadCase{"object without a name",
                R"({"objects": [{"name": "a"}, {"tag": "x"}]})",
                {"/objects/1", "needs a \"name\""}},
        BadCase{"layer out of range", R"({"objects": [{"name": "a", "layer": 40}]})", {"/objects/0/layer"}},
        BadCase{"bad child",
                R"({"objects": [{"name": "a", "children": [{"name": "b", "position": "up"}]}]})",
                {"/objects/0/children/0/position", "vector"}},
        BadCase{"ambiguous reference",
                R"({"objects": [{"name": "a", "components": [{"type": "ScenePiece", "target": {"ref": "b"}}]},
                                {"name": "b"}, {"name": "b"}]})",
                {"/objects/0/components/0/target", "ambiguous"}},
        BadCase{"unknown template",
                R"({"objects": [{"template": "nothing"}]})",
                {"/objects/0/template", "no template 'nothing'"}},
        BadCase{"a template's own error",
                R"({"objects": [{"template": "bad_template"}]})",
                {"/objects/0/template", "templates/bad_template.json", "/objects/0/components/0/cuont"}},
        BadCase{"a template of two objects",
                R"({"objects": [{"template": "two_tops"}]})",
                {"/objects/0/template", "exactly one top object"}},
        BadCase{"a template containing itself", R"({"objects": [{"template": "loop"}]})", {"contains itself"}},
        BadCase{"override of a missing object",
                R"({"objects": [{"template": "rocket", "set": {"Nope:ScenePiece.count": 1}}]})",
                {"/objects/0/set/Nope:ScenePiece.count", "no object 'Nope'"}},
        BadCase{"override of a missing field",
                R"({"objects": [{"template": "rocket", "set": {":ScenePiece.cont": 1}}]})",
                {"/set/:ScenePiece.cont", "no field 'cont'"}},
        BadCase{"override of the wrong type",
                R"({"objects": [{"template": "rocket", "set": {":ScenePiece.count": "x"}}]})",
                {"/set/:ScenePiece.count", "whole number"}},
        BadCase{"override written wrong",
                R"({"objects": [{"template": "rocket", "set": {"count": 1}}]})",
                {"/set/count", "Child/Path:Component.field"}},
        BadCase{"unknown key of an instance",
                R"({"objects": [{"template": "rocket", "components": []}]})",
                {"/objects/0/components", "unknown key"}},
        BadCase{"a chunk of a template instance",
                R"({"objects": [{"template": "rocket", "chunk": "pieces"}]})",
                {"/objects/0/chunk", "unknown key 'chunk' of a template instance"}},
        BadCase{"a chunk that is not a name",
                R"({"objects": [{"name": "a", "chunk": 3}]})",
                {"/objects/0/chunk", "expected the name of a chunk"}},
        BadCase{"a chunk name with a path",
                R"({"objects": [{"name": "a", "chunk": "../pieces"}]})",
                {"/objects/0/chunk", "not a chunk name"}},
        BadCase{"a missing chunk",
                R"({"objects": [{"name": "a", "chunk": "nothing"}]})",
                {"/objects/0/chunk", "no chunk 'nothing'", "content/chunks/nothing.json does not exist"}},
        BadCase{"a chunk beside children",
                R"({"objects": [{"name": "a", "chunk": "pieces", "children": []}]})",
                {"/objects/0/chunk", "not both"}}));

// The message gives the path from the content folder on, "content/scenes/Broken.json", followed by
// the place inside the file. It does not depend on where the content folder lies on the disk.
TEST_F(SceneFile, AFileOnDiskIsNamedByItsPathInContent) {
    EXPECT_FALSE(SceneFiles::load(Paths::content() / "scenes" / "Broken.json", scene, error));
    EXPECT_EQ(error.rfind("content/scenes/Broken.json: /objects/0/components/0/type: ", 0), 0u) << error;
    // A file that does not exist is reported through the same error string as one with bad
    // content.
    EXPECT_FALSE(SceneFiles::load(Paths::content() / "scenes" / "Nothing.json", scene, error));
    EXPECT_NE(error.find("Nothing.json"), std::string::npos) << error;
    // The scene and the error from the two failed loads are passed in again without being reset.
    // The count of exactly 3 roots shows that those attempts left nothing behind.
    ASSERT_TRUE(SceneFiles::load(Paths::content() / "scenes" / "SceneA.json", scene, error)) << error;
    EXPECT_EQ(scene.roots.size(), 3u);
}

}  // namespace
}  // namespace mb::scenetest
