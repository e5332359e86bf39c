// The registry: what a class says about its fields and operations, and reaching them by name.
#include <gtest/gtest.h>

#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"

namespace mb {
namespace {

using namespace coretest;

// Fields of this type are read and set as int, so Angry is 1 and Sleepy is 2. Reordering the names
// changes the values the tables below expect.
enum class Mood { Calm, Angry, Sleepy };
// Argument of Hit, passed as a record so that the receiver can change the sender's copy.
struct Blow {
    int damage = 0;
};

// The initial values here are repeated in the defaults table of the first test, so change both
// together. The count of 3 also decides the default of level, 30.
struct Reflected : Component {
    MB_CLASS(Reflected, Component)
public:
    int count = 3;
    float speed = 1.5f;
    bool on = true;
    std::string label = "hi";
    Vec3 offset{1, 2, 3};
    Vec2 size{4, 5};
    Color tint = Color::red();
    Quat turn = Quat::euler(0, 90, 0);
    Mood mood = Mood::Angry;
    Ref<GameObject> target;
    // A reference to a component class. Setting it from a GameObject picks that object's
    // Reflected, and fails when the object has none.
    Ref<Reflected> peer;
    std::vector<int> numbers{1, 2};
    std::vector<Ref<GameObject>> objects;
    EventList onDone;
    // Static values outlast an instance and a test. The test that sets shared to 41 puts it back
    // to 0 through ResetShared at its end.
    static inline int shared = 0;
    static inline std::string sharedName = "first";

    // From here down the members are not registered. They record what each operation received, and
    // the tests read them directly from the instance.
    int ticks = 0;
    float lastFloat = 0;
    std::string lastText;
    GameObject* lastObject = nullptr;
    int lastDamage = 0;
    void Tick() { ++ticks; }
    // Leaves speed alone and stores the argument in lastFloat, so the test checks the call itself
    // and not a field change.
    void SetSpeed(float f) { lastFloat = f; }
    void Say(const std::string& s) { lastText = s; }
    void Aim(Ref<GameObject> o) { lastObject = o.get(); }
    void Hit(Blow& b) {
        lastDamage = b.damage;
        b.damage = 0;  // the sender sees what the receiver did with its record
    }
    int Doubled(int x) const { return 2 * x; }
    // Has no storage of its own: it is computed from count, so 3 reads as 30.
    int level() const { return count * 10; }
    // Integer division drops the remainder, so only multiples of ten read back as they were set:
    // 70 gives count 7 and reads 70, while 75 would also read 70.
    void setLevel(int v) { count = v / 10; }
    static void ResetShared() { shared = 0; }
    static int SharedPlus(int a) { return shared + a; }
};
// The names are what lookups use, while the type descriptions that the tests check, such as "array
// of int", follow from the member pointers.
MB_REGISTER(Reflected) {
    c.field("count", &Reflected::count);
    c.field("speed", &Reflected::speed);
    c.field("on", &Reflected::on);
    c.field("label", &Reflected::label);
    c.field("offset", &Reflected::offset);
    c.field("size", &Reflected::size);
    c.field("tint", &Reflected::tint);
    c.field("turn", &Reflected::turn);
    c.field("mood", &Reflected::mood);
    c.field("target", &Reflected::target);
    c.field("peer", &Reflected::peer);
    c.field("numbers", &Reflected::numbers);
    c.field("objects", &Reflected::objects);
    c.field("onDone", &Reflected::onDone);
    c.property("level", &Reflected::level, &Reflected::setLevel);
    // With a getter and no setter the field is marked readOnly.
    c.property("doubleCount", [](const Reflected& r) { return r.count * 2; });
    // Class-wide fields are kept apart: field("shared") finds nothing, and staticField must be
    // used instead.
    c.staticField("shared", &Reflected::shared);
    c.staticField("sharedName", &Reflected::sharedName);
    c.op("Tick", &Reflected::Tick);
    c.op("SetSpeed", &Reflected::SetSpeed);
    c.op("Say", &Reflected::Say);
    c.op("Aim", &Reflected::Aim);
    c.op("Hit", &Reflected::Hit);
    c.op("Doubled", &Reflected::Doubled);
    c.staticOp("ResetShared", &Reflected::ResetShared);
    c.staticOp("SharedPlus", &Reflected::SharedPlus);
}

struct ReflectedMore : Reflected {
    MB_CLASS(ReflectedMore, Reflected)
public:
    int extra = 9;
    // Empty, but needed: having its own override is what makes hasUpdate true for this class and
    // false for Reflected.
    void update() override {}
};
// Registers just the new field. What Reflected registered is found through the base class and must
// not be repeated here.
MB_REGISTER(ReflectedMore) { c.field("extra", &ReflectedMore::extra); }

// Uses EXPECT because a googletest ASSERT returns without a value and so cannot stand in a
// function that returns one.
const ClassInfo& info() {
    const ClassInfo* cls = Registry::find("Reflected");
    EXPECT_NE(cls, nullptr);
    return *cls;
}

// The trailing underscore keeps the fixture's name from clashing with the Registry class that the
// tests call.
class Registry_ : public WorldTest {};

TEST_F(Registry_, FieldsRegisterWithTheirTypesAndDefaults) {
    const ClassInfo& cls = info();
    EXPECT_TRUE(cls.isComponent);
    EXPECT_TRUE(cls.create);
    EXPECT_FALSE(cls.hasUpdate) << "only classes with their own update are listed per frame";
    EXPECT_TRUE(Registry::find("ReflectedMore")->hasUpdate);

    struct Expect {
        const char* field;
        const char* type;
        Value defaultValue;
    };
    // Some kinds change form when read as a Value: a Vec2 becomes a vector with z 0, a Quat
    // becomes Euler angles, an enum becomes its number, and an unset reference becomes none.
    const Expect table[] = {
        {"count", "int", Value(3)},
        {"speed", "float", Value(1.5)},
        {"on", "bool", Value(true)},
        {"label", "string", Value("hi")},
        {"offset", "vector (x,y,z)", Value(Vec3{1, 2, 3})},
        {"size", "vector (x,y)", Value(Vec3{4, 5, 0})},
        {"tint", "colour", Value(Color::red())},
        {"turn", "rotation (Euler angles)", Value(Vec3{0, 90, 0})},
        {"mood", "int", Value(1)},
        {"target", "GameObject", Value()},
        {"peer", "Reflected", Value()},
        {"numbers", "array of int", Value(ValueArray{Value(1), Value(2)})},
        {"objects", "array of GameObject", Value(ValueArray{})},
        {"onDone", "list of calls", Value(ValueArray{})},
        {"level", "int", Value(30)},
    };
    for (const Expect& e : table) {
        const FieldInfo* f = cls.field(e.field);
        ASSERT_NE(f, nullptr) << e.field;
        EXPECT_EQ(f->type.describe(), e.type) << e.field;
        // Comparing Values tolerates tiny differences in vectors, so the angles of turn may carry
        // rounding from the trip through a quaternion.
        EXPECT_EQ(defaultOf(cls, *f), e.defaultValue) << e.field << " is " << toString(defaultOf(cls, *f));
    }
    EXPECT_EQ(cls.field("nothing"), nullptr);
    EXPECT_TRUE(cls.field("doubleCount")->readOnly);
}

struct SetCase {
    const char* field;
    Value value;
    bool ok;
    // What get must return after the set, which can differ in kind from value: a component put
    // into target reads back as its object.
    Value readBack;       // when ok
    const char* problem;  // part of the error when not
};

TEST_F(Registry_, SettingAFieldByNameConvertsOrSaysWhatIsWrong) {
    // This object has a Reflected and bare has none, which gives peer one object it can accept and
    // one it must refuse.
    GameObject* holder = World::create("holder");
    auto* other = holder->addComponent<Reflected>();
    GameObject* bare = World::create("bare");
    // A conversion must lose nothing: 2.0 fits an int field, 2.5 does not. A vector set as a
    // colour gets alpha 1. One bad element refuses the whole array, and the error counts elements
    // from 0, so "x" in second place is element 1.
    const SetCase table[] = {
        {"count", Value(7), true, Value(7), ""},
        {"count", Value(2.0), true, Value(2), ""},
        {"count", Value(2.5), false, {}, "whole number"},
        {"count", Value("x"), false, {}, "expected a number, got string"},
        {"speed", Value(3), true, Value(3.0), ""},
        {"on", Value(false), true, Value(false), ""},
        {"on", Value("yes"), false, {}, "true or false"},
        {"label", Value(5), false, {}, "expected a string, got int"},
        {"offset", Value(Vec3{0, 1, 0}), true, Value(Vec3{0, 1, 0}), ""},
        {"offset", Value(1), false, {}, "vector"},
        {"tint", Value(Vec3{0, 0, 1}), true, Value(Color{0, 0, 1, 1}), ""},
        {"turn", Value(Vec3{0, 45, 0}), true, Value(Vec3{0, 45, 0}), ""},
        {"mood", Value(2), true, Value(2), ""},
        {"target", Value(bare), true, Value(bare), ""},
        {"target", Value(), true, Value(), ""},
        {"target", Value(other), true, Value(holder), ""},  // a component stands for its object
        {"peer", Value(holder), true, Value(other), ""},    // an object for its component
        {"peer", Value(bare), false, {}, "'bare' has no Reflected"},
        {"peer", Value(3), false, {}, "expected a reference to Reflected"},
        {"numbers", Value(ValueArray{Value(4), Value(5), Value(6)}), true,
         Value(ValueArray{Value(4), Value(5), Value(6)}), ""},
        {"numbers", Value(ValueArray{Value(4), Value("x")}), false, {}, "element 1"},
        {"level", Value(70), true, Value(70), ""},
    };
    for (const SetCase& c : table) {
        // A new instance for each case, so a value set by one row cannot make a later row pass. It
        // belongs to no object, and these fields can be set without one.
        Reflected r;
        const FieldInfo* f = info().field(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        std::string error;
        bool ok = f->set(&r, c.value, error);
        EXPECT_EQ(ok, c.ok) << c.field << " <- " << toString(c.value) << ": " << error;
        // A row whose outcome is not the expected one is reported by the check above. An
        // unexpected success enters neither branch, and an unexpected failure has an empty problem
        // text, which find meets at position 0.
        if (ok && c.ok) {
            EXPECT_EQ(f->get(&r), c.readBack) << c.field << " reads " << toString(f->get(&r));
        } else if (!ok) {
            EXPECT_NE(error.find(c.problem), std::string::npos) << c.field << ": " << error;
        }
    }
}

TEST_F(Registry_, OperationsByNameWithTheirArguments) {
    GameObject* o = World::create("o");
    auto* r = o->addComponent<Reflected>();
    const ClassInfo& cls = info();
    auto call = [&](const char* name, std::vector<Value> args, Value& result, std::string& error) {
        // The lookup takes the argument count along with the name, so a wrong count ends here with
        // a null and never reaches invoke.
        const OpInfo* op = cls.op(name, int(args.size()));
        if (!op) {
            error = "no such operation";
            return false;
        }
        // A static operation has no instance to run on, so it is given null.
        return op->invoke(op->isStatic ? nullptr : r, args, result, error);
    };
    Value result;
    std::string error;

    ASSERT_TRUE(call("Tick", {}, result, error)) << error;
    EXPECT_EQ(r->ticks, 1);
    // The int 2 is converted to the float parameter, as it is when a field is set.
    ASSERT_TRUE(call("SetSpeed", {Value(2)}, result, error)) << error;
    EXPECT_FLOAT_EQ(r->lastFloat, 2);
    ASSERT_TRUE(call("Say", {Value("hello")}, result, error)) << error;
    EXPECT_EQ(r->lastText, "hello");
    ASSERT_TRUE(call("Aim", {Value(o)}, result, error)) << error;
    EXPECT_EQ(r->lastObject, o);
    ASSERT_TRUE(call("Doubled", {Value(4)}, result, error)) << error;
    EXPECT_EQ(result, Value(8));
    // Value::record refers to this variable. Hit therefore sees 25, and the 0 it writes is visible
    // here after the call.
    Blow blow{25};
    ASSERT_TRUE(call("Hit", {Value::record(blow)}, result, error)) << error;
    EXPECT_EQ(r->lastDamage, 25);
    EXPECT_EQ(blow.damage, 0);

    EXPECT_EQ(cls.op("SetSpeed")->args.size(), 1u);
    EXPECT_EQ(cls.op("SetSpeed")->args[0].describe(), "float");
    EXPECT_EQ(cls.op("Aim")->args[0].describe(), "GameObject");
    EXPECT_EQ(cls.op("Doubled")->result.describe(), "int");
    // Tick exists but takes no argument, so asking for it with one finds nothing.
    EXPECT_EQ(cls.op("Tick", 1), nullptr);

    // Calls invoke directly, because the lambda's lookup by count would fail first and the check
    // inside invoke would go untested.
    EXPECT_FALSE(cls.op("SetSpeed")->invoke(r, {}, result, error));
    EXPECT_NE(error.find("takes 1 argument"), std::string::npos) << error;
    std::vector<Value> bad{Value("fast")};
    EXPECT_FALSE(cls.op("SetSpeed")->invoke(r, bad, result, error));
    // Arguments are counted from 1 in errors, unlike array elements, which are counted from 0.
    EXPECT_NE(error.find("argument 1"), std::string::npos) << error;
    bad = {Value(3)};
    EXPECT_FALSE(cls.op("Hit")->invoke(r, bad, result, error)) << "a record argument must be a record";
}

TEST_F(Registry_, ClassWideFieldsAndStaticOperations) {
    const ClassInfo& cls = info();
    EXPECT_EQ(cls.field("shared"), nullptr) << "class-wide fields are not instance fields";
    const FieldInfo* shared = cls.staticField("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isStatic);
    std::string error;
    // The instance is null because the value lives in the class. The next check reads the static
    // variable itself, to show that the set reached it and not some copy.
    ASSERT_TRUE(shared->set(nullptr, Value(41), error)) << error;
    EXPECT_EQ(Reflected::shared, 41);
    EXPECT_EQ(shared->get(nullptr), Value(41));
    ASSERT_TRUE(cls.staticField("sharedName")->set(nullptr, Value("second"), error));
    EXPECT_EQ(Reflected::sharedName, "second");

    const OpInfo* plus = cls.op("SharedPlus");
    ASSERT_NE(plus, nullptr);
    EXPECT_TRUE(plus->isStatic);
    Value result;
    // Depends on the 41 set above: 41 + 1 gives the 42 expected below.
    std::vector<Value> args{Value(1)};
    ASSERT_TRUE(plus->invoke(nullptr, args, result, error)) << error;
    EXPECT_EQ(result, Value(42));
    ASSERT_TRUE(cls.op("ResetShared")->invoke(nullptr, {}, result, error));
    EXPECT_EQ(Reflected::shared, 0);
}

TEST_F(Registry_, ASubclassFindsWhatItsBasesRegistered) {
    const ClassInfo* more = Registry::find("ReflectedMore");
    ASSERT_NE(more, nullptr);
    // The relation runs one way, from subclass to base, and goes on past the direct base up to
    // Component.
    EXPECT_TRUE(more->isA(info()));
    EXPECT_FALSE(info().isA(*more));
    EXPECT_TRUE(more->isA(classInfoOf<Component>()));
    EXPECT_NE(more->field("count"), nullptr);
    EXPECT_NE(more->field("extra"), nullptr);
    EXPECT_NE(more->op("Tick"), nullptr);
    EXPECT_NE(more->staticField("shared"), nullptr);
    auto fields = more->allFields();
    ASSERT_FALSE(fields.empty());
    // Fields come in order from the topmost base to the class itself, so the field of Component
    // leads and the one ReflectedMore adds is last.
    EXPECT_EQ(fields.front()->name, "enabled") << "bases first";
    EXPECT_EQ(fields.back()->name, "extra");
    EXPECT_EQ(defaultOf(*more, *more->field("extra")), Value(9));

    // Every component has "enabled" and "gameObject".
    GameObject* o = World::create("o");
    // Adds the component by its ClassInfo, with no C++ type at the call. The result is a plain
    // Component pointer, and the cast below shows that the object really is a ReflectedMore.
    Component* c = o->addComponent(*more);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(dynamic_cast<ReflectedMore*>(c)->extra, 9);
    std::string error;
    ASSERT_TRUE(more->field("enabled")->set(c, Value(false), error)) << error;
    EXPECT_FALSE(c->enabled());
    // A component field that reads as the owning object. It is read-only, so it cannot be used to
    // move a component to another object.
    EXPECT_EQ(more->field("gameObject")->get(c), Value(o));
    EXPECT_TRUE(more->field("gameObject")->readOnly);
}

TEST_F(Registry_, NearestNameForDidYouMean) {
    EXPECT_EQ(Registry::nearest("Reflectd", {"Reflected", "Other"}), "Reflected");
    EXPECT_EQ(Registry::nearest("speeed", {"count", "speed"}), "speed");
    // When no candidate is close enough the result is an empty string rather than the least bad
    // match.
    EXPECT_EQ(Registry::nearest("zzzzzz", {"count", "speed"}), "");
}

TEST(Values, PrintAndCompareAsTheConsoleDoes) {
    // Built directly on the stack, since these tests use no world fixture.
    GameObject named("Main Camera");
    struct Case {
        Value v;
        const char* text;
    };
    // Whole floats print without decimals, so 2.0 and 2 look the same. Vectors have no space after
    // the comma while arrays do, and an object prints its name.
    const Case table[] = {
        {Value(3), "3"},
        {Value(0.5), "0.5"},
        {Value(2.0), "2"},
        {Value(true), "true"},
        {Value(), "none"},
        {Value("text"), "text"},
        {Value(Vec3{1.5f, 2, 0}), "(1.5,2,0)"},
        {Value(&named), "Main Camera"},
        {Value(ValueArray{Value(1), Value("a")}), "[1, a]"},
    };
    for (const Case& c : table) EXPECT_EQ(toString(c.v), c.text);

    // Int and float compare by their number, but a bool or a string never equals a number here,
    // even when it would print or convert alike.
    EXPECT_EQ(Value(3), Value(3.0));
    EXPECT_FALSE(Value(3) == Value(3.5));
    EXPECT_FALSE(Value(1) == Value(true));
    EXPECT_FALSE(Value("3") == Value(3));
    // The last component differs by about a millionth, which vector comparison must accept as
    // equal.
    EXPECT_EQ(Value(Vec3{1, 2, 3}), Value(Vec3{1, 2, 3.000001f}));
    EXPECT_EQ(Value(&named), Value(&named));
    EXPECT_EQ(Value(&named).kindName(), "object");
    EXPECT_EQ(Value(2.5).kindName(), "float");
}

TEST(Values, ADestroyedObjectIsNone) {
    Value v;
    {
        // The inner scope ends this object's life while v still refers to it. Nothing assigns to v
        // afterwards, so it has to notice the end by itself.
        GameObject gone("gone");
        v = Value(&gone);
        EXPECT_FALSE(v.isNone());
    }
    EXPECT_TRUE(v.isNone());
    // Once its object is gone the value cannot be told from one that was never set, in comparison
    // or in print.
    EXPECT_EQ(v, Value());
    EXPECT_EQ(toString(v), "none");
}

}  // namespace
}  // namespace mb
