/*
 * Checks UI elements by building them on the shared canvas scene, changing them directly and
 * reading the result back at once, with no frame run in between. The tests cover layout of
 * rectangles, fitting of the canvas to a window, button presses and tints, slider and image
 * ranges, registered fields and sprite loading. Button and slider events reach a small counter
 * component through bindings that hold class and method names as strings, so its registration has
 * to agree with those strings. The press rules run as a parameterised suite, one case for each
 * condition.
 */
#include <cmath>
#include <limits>

#include "platform/core/class_builder.h"
#include "platform/core/event_journal.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_test_scene.h"

namespace mb::ui {
namespace {

// Target for the event bindings below. They look it up by name, so renaming the class or a method
// means changing the registration and the binding strings together.
class UiTestClickCounter : public Component {
    MB_CLASS(UiTestClickCounter, Component)
public:
    int clicks = 0;
    // Starts at -1 so that a call with any level from 0 up can be told from no call at all.
    int lastLevel = -1;
    void Count() { ++clicks; }
    void levels(int n) { lastLevel = n; }
};

}  // namespace
}  // namespace mb::ui

namespace mb::ui {
namespace {
// Without these entries the names in the bindings would have no method to resolve to, and the
// counters would stay at their starting values.
MB_REGISTER(UiTestClickCounter) {
    c.op("Count", &UiTestClickCounter::Count);
    c.op("levels", &UiTestClickCounter::levels);
}

using UiElements = testing::UiScene;

// Compares a rectangle given by its lower left corner and size, in canvas units with y up. The
// float comparison tolerates rounding in the last few bits.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

TEST_F(UiElements, RectanglesFollowAnchorsPivotAndParents) {
    // Centre anchors: the anchored position is the offset of the pivot from the parent's centre.
    RectTransform* centred = element("Centred", {200, 100}, {10, -20, 0});
    // The pivot lies in the middle, so half the size comes off the centre: x is 960 - 100 + 10 =
    // 870 and y is 540 - 50 - 20 = 470.
    expectRect(centred->rect(), 960 - 100 + 10, 540 - 50 - 20, 200, 100);

    // Stretched over the bottom half, 20 units in from each side.
    RectTransform* band = element("Band");
    band->anchorMin = {0, 0};
    band->anchorMax = {1, 0.5f};
    // With the anchors apart, sizeDelta is added to the span between them: 1920 - 40 = 1880 wide
    // and 540 - 40 = 500 high. The central pivot splits the 40 evenly, 20 on each side.
    band->sizeDelta = {-40, -40};
    expectRect(band->rect(), 20, 20, 1880, 500);

    // A child anchored at its parent's top-right corner with its pivot there too.
    RectTransform* corner = element("Corner", {50, 30}, {}, band->gameObject());
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    // The band ends at 20 + 1880 = 1900 and 20 + 500 = 520. The corner's pivot sits on that point,
    // so its rectangle extends left and down from there.
    expectRect(corner->rect(), 1900 - 50, 520 - 30, 50, 30);
    EXPECT_EQ(corner->canvas(), canvas);

    // The canvas object's own element covers the canvas.
    expectRect(canvasObject->getComponent<RectTransform>()->rect(), 0, 0, 1920, 1080);
}

// Parked at 1572 from the centre, the left edge is at 960 + 1572 - 150 = 2382, beyond the canvas
// width of 1920. At offset zero the button's centre is the canvas centre.
TEST_F(UiElements, ParkedLevelButtonLiesOffTheReferenceScreen) {
    RectTransform* button = element("Level1", {300, 300}, {1572, 0, 0});
    EXPECT_GT(button->rect().x, canvas->size().x);
    button->anchoredPosition = {};
    EXPECT_TRUE(canvas->rect().contains(button->rect().centre()));
}

TEST_F(UiElements, CanvasFitsWindowsByTheReferenceResolution) {
    EXPECT_EQ(canvas->size(), (Vec2{1920, 1080}));
    // Half the reference size in both directions: the canvas keeps its 1920 by 1080 units and only
    // the scale changes, 960 / 1920 = 0.5.
    canvas->fitTo(960, 540);
    EXPECT_EQ(canvas->size(), (Vec2{1920, 1080}));
    EXPECT_FLOAT_EQ(canvas->scale(), 0.5f);
    EXPECT_EQ(canvas->fromPixels({0, 0}), (Vec2{0, 1080}));  // the window's top-left corner
    canvas->fitTo(2400, 1080);  // wider than 16:9: the canvas grows sideways
    EXPECT_GT(canvas->size().x, 1920);
}

// One row of the press rules: three conditions and whether a press should succeed under them. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct PressCase {
    const char* name;
    bool parentActive, componentEnabled, interactable, pressed;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of its raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ButtonPress : public testing::UiScene, public ::testing::WithParamInterface<PressCase> {};

// A refused press must return false and also reach neither kind of handler, the named binding or
// the listener added in code.
TEST_P(ButtonPress, ClicksOnlyWhenActiveEnabledAndInteractable) {
    const PressCase& c = GetParam();
    RectTransform* panel = element("Panel");
    RectTransform* rect = element("Play", {100, 100}, {}, panel->gameObject());
    auto* counter = rect->gameObject()->addComponent<UiTestClickCounter>();
    auto* button = rect->gameObject()->addComponent<Button>();
    // The empty argument and the false flag suit Count, which takes no parameter.
    button->onClick.bindings.push_back({ObjectValue{rect->gameObject()->liveness()}, "UiTestClickCounter", "Count", {}, false});
    int listened = 0;
    button->onClick.addListener([&] { ++listened; });

    // Only the parent is switched, so the inactive case shows that a button takes its activity
    // from its ancestors too.
    panel->gameObject()->setActive(c.parentActive);
    button->setEnabled(c.componentEnabled);
    button->interactable = c.interactable;

    EXPECT_EQ(button->press(), c.pressed);
    EXPECT_EQ(counter->clicks, c.pressed ? 1 : 0);
    EXPECT_EQ(listened, c.pressed ? 1 : 0);
    EXPECT_TRUE(EventJournal::soundsStarted().empty());  // a press plays nothing by itself
}

// Each refused case breaks exactly one condition, so a failure points at the rule that no longer
// holds.
INSTANTIATE_TEST_SUITE_P(Rules, ButtonPress,
                         ::testing::Values(PressCase{"Pressable", true, true, true, true},
                                           PressCase{"ParentInactive", false, true, true, false},
                                           PressCase{"ComponentDisabled", true, false, true, false},
                                           PressCase{"NotInteractable", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiElements, ButtonBindingPassesItsOwnArgument) {
    RectTransform* rect = element("Level4");
    auto* counter = rect->gameObject()->addComponent<UiTestClickCounter>();
    auto* button = rect->gameObject()->addComponent<Button>();
    // The true flag makes the binding pass its stored argument, here 3, to the method.
    button->onClick.bindings.push_back({ObjectValue{rect->gameObject()->liveness()}, "UiTestClickCounter", "levels", Value(3), true});
    ASSERT_TRUE(button->press());
    EXPECT_EQ(counter->lastLevel, 3);
}

TEST_F(UiElements, ButtonTintShowsItsState) {
    RectTransform* rect = element("Play");
    auto* image = rect->gameObject()->addComponent<Image>();
    auto* button = rect->gameObject()->addComponent<Button>();
    // Nothing assigned targetGraphic: the button picked up the image on its own object. The image
    // is added first, so it is there when the button arrives.
    EXPECT_EQ(button->targetGraphic.get(), image);
    EXPECT_EQ(button->tint(), button->normalColor);
    button->interactable = false;
    EXPECT_EQ(button->tint(), button->disabledColor);
}

TEST_F(UiElements, SliderValueStaysInItsRange) {
    auto* slider = element("Progress")->gameObject()->addComponent<Slider>();
    struct {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-3, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // The comparison is exact, since a clamped value must be the end of the range itself. The
    // cases share one slider and run in order.
    for (auto& c : cases) {
        slider->setValue(c.in);
        EXPECT_EQ(slider->value(), c.out) << "set " << c.in;
    }
    // The loading bar adds a little each frame and must land on exactly 1.
    slider->setValue(0);
    // Each step adds about 0.00333, so 1 is reached after some 300 steps. The remaining steps push
    // past the end and must leave the value there.
    for (int i = 0; i < 400; ++i) slider->setValue(slider->value() + (1.0f / 60) * 0.2f);
    EXPECT_EQ(slider->value(), 1.0f);

    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // With whole numbers 3.6 rounds up to 4, and 4 of the range 0 to 10 is 0.4 normalised.
    slider->setValue(3.6f);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
}

TEST_F(UiElements, SliderFillFollowsTheValueAndReportsChanges) {
    RectTransform* bar = element("Bar", {400, 40});
    RectTransform* fill = element("Fill", {0, 0}, {}, bar->gameObject());
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    auto* slider = bar->gameObject()->addComponent<Slider>();
    slider->fillRect = fill;
    auto* counter = bar->gameObject()->addComponent<UiTestClickCounter>();
    slider->onValueChanged.bindings.push_back({ObjectValue{bar->gameObject()->liveness()}, "UiTestClickCounter", "Count", {}, false});

    slider->setValue(0.5f);
    // The fill has no size of its own, so its width comes from its anchors: half of the bar's 400
    // units.
    EXPECT_FLOAT_EQ(fill->rect().width, 200);
    EXPECT_EQ(counter->clicks, 1);
    slider->setValue(0.5f);  // no change, no report
    EXPECT_EQ(counter->clicks, 1);

    // The bar's centre is 200 units from its left edge, so 100 further right gives 300 / 400 =
    // 0.75.
    slider->setValueFromPoint(bar->rect().centre() + Vec2{100, 0});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
}

TEST_F(UiElements, ImageFillAmountIsClamped) {
    auto* image = element("Ring")->gameObject()->addComponent<Image>();
    image->setFillAmount(1.7f);
    EXPECT_EQ(image->fillAmount(), 1);
    image->setFillAmount(-0.2f);
    EXPECT_EQ(image->fillAmount(), 0);
    image->fillMethod = FillMethod::Radial360;
    // Inside the range the amount passes through unchanged, and fill() reports it together with
    // the method set just before.
    image->setFillAmount(0.3f);
    EXPECT_FLOAT_EQ(image->fill().amount, 0.3f);
    EXPECT_EQ(image->fill().method, FillMethod::Radial360);
}

// The console and scene files reach the elements through these registered names.
TEST_F(UiElements, ConsoleMembersAreRegistered) {
    struct {
        const char* cls;
        const char* member;
    } members[] = {{"Text", "text"},       {"Button", "interactable"}, {"Button", "onClick"},
                   {"Slider", "value"},    {"Image", "fillAmount"},    {"Image", "sprite"},
                   {"RectTransform", "anchoredPosition"}, {"Canvas", "referenceResolution"}};
    for (auto& m : members) {
        const ClassInfo* cls = Registry::find(m.cls);
        // Stops the test at an unknown class, because the next line reads through the pointer.
        ASSERT_NE(cls, nullptr) << m.cls;
        EXPECT_NE(cls->field(m.member), nullptr) << m.cls << "." << m.member;
    }

    auto* slider = element("Bar")->gameObject()->addComponent<Slider>();
    std::string error;
    ASSERT_TRUE(slider->classInfo().field("value")->set(slider, Value(2.0), error));
    EXPECT_EQ(slider->value(), 1);  // a console `set` clamps as the game's own writes do
}

TEST_F(UiElements, EnumFieldsReadAndWriteByName) {
    auto* text = element("Label")->gameObject()->addComponent<Text>();
    const FieldInfo* alignment = text->classInfo().field("alignment");
    std::string error;
    ASSERT_TRUE(alignment->set(text, Value("MiddleCenter"), error)) << error;
    EXPECT_EQ(text->alignment, TextAlign::MiddleCenter);
    EXPECT_EQ(alignment->get(text), Value("MiddleCenter"));

    // Names must match exactly. The refusal helps whoever typed it by listing the accepted ones in
    // the error.
    EXPECT_FALSE(alignment->set(text, Value("Centre"), error));
    EXPECT_NE(error.find("MiddleCenter"), std::string::npos) << error;  // the message lists the names
}

TEST_F(UiElements, SpritesAreFilesOrBuiltInShapes) {
    std::string error;
    auto white = Sprite::load("White", error);
    ASSERT_TRUE(white);
    EXPECT_TRUE(white->builtin());
    EXPECT_FALSE(Sprite::load("no_such_sprite_anywhere", error));
    EXPECT_NE(error.find("no_such_sprite_anywhere"), std::string::npos);
    // A path that climbs out with .. yields no sprite.
    EXPECT_FALSE(Sprite::load("../settings/ads", error));
}

}  // namespace
}  // namespace mb::ui
