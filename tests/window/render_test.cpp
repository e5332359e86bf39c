// Frames rendered in a real window (under Xvfb, or SDL's offscreen driver), read back and
// checked against simple expectations. Skipped when no window can be opened.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/input/input_state.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace mb {
namespace {

// A 16:9 size, one third of the 1920×1080 canvas each way, so 3 canvas units make one pixel. The
// interface tests below count on it: a 30-unit square is 10 pixels, a 24-unit border is 8. The
// pixel-count thresholds were set for this size too.
constexpr int kWidth = 640, kHeight = 360;
// Dim in every channel and different in each, so a bright, red or white test colour can't be taken
// for it.
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

class RenderTest : public testing::Test {
protected:
    // One window and one renderer serve the whole suite. The window comes first because GL calls
    // need its context. If it can't open, the reason is kept and renderer_ stays null, which SetUp
    // then turns into a skip.
    static void SetUpTestSuite() {
        window_ = new Window;
        if (!window_->open("morphbot window test", kWidth, kHeight)) {
            skipReason_ = new std::string(window_->error());
            return;
        }
        renderer_ = new Renderer;
        ASSERT_TRUE(renderer_->init()) << renderer_->error();
    }
    // The renderer goes before the window, while the GL context its resources live in still
    // exists. After a failed open renderer_ is null, and deleting null does nothing.
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        delete skipReason_;
        renderer_ = nullptr, window_ = nullptr, skipReason_ = nullptr;
    }
    // The skip must come before the null check: without a window renderer_ is null as well, and
    // the other order would report failures where a skip is meant. A skip or a fatal failure here
    // keeps gtest from running the test body.
    void SetUp() override {
        if (skipReason_) GTEST_SKIP() << "no window: " << *skipReason_;
        ASSERT_NE(renderer_, nullptr);
    }

    // Stands at z = -5 and looks along +z, so a mesh at the origin is 5 units ahead and one at z =
    // -20 is behind it.
    static CameraView camera() {
        CameraView c;
        c.position = {0, 0, -5};
        c.background = kBackground;
        return c;
    }
    // Unlit, so the expected pixel can be worked out from the material alone, whatever light
    // another test has left in the shared renderer.
    static DrawMaterial unlit(Color color) {
        DrawMaterial m;
        m.color = color;
        m.unlit = true;
        return m;
    }
    // Opens the frame and then the scene in it; end() closes them in the opposite order, so the
    // two must be used as a pair.
    static void begin(const CameraView& c = camera()) {
        renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
        renderer_->beginScene(c);
    }
    // The pixels are read before the swap, since a back buffer's content is undefined after it.
    // Tests read stats() after this and before the next beginFrame.
    static Bitmap end() {
        renderer_->endScene();
        renderer_->endFrame();
        Bitmap image = renderer_->readPixels();
        window_->swap();
        return image;
    }
    // A small box, in front of the camera, filling the middle of the view.
    static Bitmap frameWithBox(const DrawMaterial& m, Vec3 scale = {2, 2, 2}) {
        begin();
        renderer_->drawMesh(renderer_->primitive(Primitive::Box), Vec3::zero(), Quat::identity(), scale, m);
        return end();
    }
    // Row 0 is the top of the picture. Bytes become 0 to 1 by dividing by 255, and alpha is set to
    // 1 whatever the image holds, so comparisons rest on red, green and blue.
    static Color at(const Bitmap& img, int x, int y) {
        const uint8_t* p = img.pixel(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static Color centre(const Bitmap& img) { return at(img, img.width / 2, img.height / 2); }
    // 0.02 is about 5 steps of a byte, more than rounding can cause: 0.1 is 25.5 of 255, stored as
    // 25 or 26, at most 0.002 off.
    static bool isBackground(Color c) {
        return std::fabs(c.r - kBackground.r) < 0.02f && std::fabs(c.g - kBackground.g) < 0.02f &&
               std::fabs(c.b - kBackground.b) < 0.02f;
    }
    // Counts over x0 to x1 and y0 to y1 with the ends left out. The range is cut to the image
    // first, so a rectangle reaching past the edge is fine and an empty one gives 0.
    static int countIf(const Bitmap& img, int x0, int y0, int x1, int y1, auto predicate) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x) n += predicate(at(img, x, y)) ? 1 : 0;
        return n;
    }

    // Static because gtest makes a new fixture object for each test. A non-null skipReason_ means
    // the window did not open.
    static Window* window_;
    static Renderer* renderer_;
    static std::string* skipReason_;
};

Window* RenderTest::window_ = nullptr;
Renderer* RenderTest::renderer_ = nullptr;
std::string* RenderTest::skipReason_ = nullptr;

TEST_F(RenderTest, OpensAnEs3WindowOnTheRealDisplayDriver) {
    // Unset and empty count the same: no driver was asked for, so x11 is expected.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With DISPLAY set and no driver asked for, falling back to offscreen would hide a broken setup.
    if (!asked || !*asked) EXPECT_EQ(window_->videoDriver(), "x11");
    else EXPECT_EQ(window_->videoDriver(), asked);
    // Searching backwards from position 0 is a prefix test: "OpenGL ES 3.2" gives 0, while "OpenGL
    // ES 2.0" gives npos.
    EXPECT_EQ(window_->glVersion().rfind("OpenGL ES 3", 0), 0u) << window_->glVersion();
    EXPECT_EQ(window_->width(), kWidth);
    EXPECT_EQ(window_->height(), kHeight);
    EXPECT_GT(window_->refreshRate(), 0);
}

// The world's programs are built apart from the window's first frame; every one of them
// must build, or an effect would go missing only when a level first shows it.
TEST_F(RenderTest, EveryProgramOfTheWorldBuilds) {
    EXPECT_TRUE(renderer_->prepareWorld()) << renderer_->error();
    EXPECT_TRUE(renderer_->prepareWorld()) << "asking again is harmless";
}

TEST_F(RenderTest, ARedBoxInFrontOfTheCameraIsRedInTheCentre) {
    DrawMaterial red;
    red.color = Color::red();
    // The direction is the way the light travels: along +z it strikes the face turned to the
    // camera head-on, so that face comes out bright enough for the red threshold.
    renderer_->setDirectionalLight({0, 0, 1}, Color::white(), 1);  // shining along the view
    Bitmap img = frameWithBox(red);
    Color c = centre(img);
    EXPECT_GT(c.r, 0.6f);
    EXPECT_LT(c.g, 0.2f);
    EXPECT_LT(c.b, 0.2f);
    EXPECT_TRUE(isBackground(at(img, 2, 2))) << "the corner shows the camera's background";
    EXPECT_TRUE(isBackground(at(img, img.width - 3, img.height - 3)));
}

// Winding and culling agree: a plane is seen from its top side only.
TEST_F(RenderTest, SingleSidedPlanesShowOnlyTheirFront) {
    MeshHandle plane = renderer_->primitive(Primitive::Plane);
    for (bool facingCamera : {true, false}) {
        begin();
        // The plane's top side faces up. Turned to back, towards -z, it faces the camera at z =
        // -5; turned to forward it faces away and has to be culled, leaving the background in the
        // centre.
        Quat turn = Quat::fromToRotation(Vec3::up(), facingCamera ? Vec3::back() : Vec3::forward());
        renderer_->drawMesh(plane, Vec3::zero(), turn, {0.2f, 0.2f, 0.2f}, unlit(Color::white()));
        Bitmap img = end();
        EXPECT_EQ(isBackground(centre(img)), !facingCamera) << (facingCamera ? "front" : "back");
    }
}

TEST_F(RenderTest, MaterialPropertiesChangeTheLook) {
    auto redPixels = [](const Bitmap& img) {
        return countIf(img, 0, 0, img.width, img.height, [](Color c) { return c.r > 0.5f && c.g < 0.3f; });
    };
    Bitmap whole = frameWithBox(unlit(Color::red()));
    int wholeCount = redPixels(whole);
    // The shares measured below mean something only if the whole box covers a fair number of
    // pixels.
    ASSERT_GT(wholeCount, 1000);

    DrawMaterial burning = unlit(Color::red());
    // Checked from both sides: some of the surface must be gone, yet the box must not vanish
    // altogether.
    burning.burnLevel = 0.5f;
    Bitmap burnt = frameWithBox(burning);
    int burntCount = redPixels(burnt);
    EXPECT_LT(burntCount, wholeCount * 0.9) << "_BurnLevel eats the surface";
    EXPECT_GT(burntCount, wholeCount * 0.05);

    DrawMaterial fading = unlit(Color::red());
    // Half box, half background: red is (1 + 0.1) / 2 = 0.55 and blue (0 + 0.3) / 2 = 0.15.
    fading.visibility = 0.5f;
    Color half = centre(frameWithBox(fading));
    EXPECT_NEAR(half.r, (1 + kBackground.r) / 2, 0.05f) << "_Visibility blends with what is behind";
    EXPECT_NEAR(half.b, kBackground.b / 2, 0.05f);

    DrawMaterial flashing = unlit(Color{0.2f, 0.2f, 0.2f});
    // 0.2 of its own plus 1 × 0.5 makes 0.7. The three channels are equal, so looking at green is
    // enough.
    flashing.damageColor = {1, 1, 1, 0.5f};
    Color flashed = centre(frameWithBox(flashing));
    EXPECT_NEAR(flashed.g, 0.7f, 0.05f) << "_DamageColor adds its colour times its alpha";
}

// Untextured boxes are drawn from their 8 corners with each face lit by one of them; textured
// ones from 24 face vertices. Turned both ways, each of the six faces must come out the same.
TEST_F(RenderTest, UntexturedBoxesLightEveryFaceAsTexturedOnesDo) {
    // A single white texel leaves the material's colour as it is, so the texture changes how the
    // box is drawn but not how it should look.
    Bitmap white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    TextureHandle texture = renderer_->createTexture(white);
    // The direction differs along each axis, so faces take different brightness and a face lit
    // with another's normal shows up as a difference.
    renderer_->setDirectionalLight({0.3f, -0.8f, 0.5f}, Color::white(), 1);
    for (Vec3 turn : {Vec3{30, 40, 0}, Vec3{-35, 220, 10}}) {
        Bitmap images[2];
        for (bool textured : {false, true}) {
            DrawMaterial m;
            m.color = {0.8f, 0.6f, 0.4f, 1};
            if (textured) m.texture = texture;
            begin();
            renderer_->drawMesh(renderer_->primitive(Primitive::Box), Vec3::zero(), Quat::euler(turn), {2, 2, 2}, m);
            // The bool is the index: 0 holds the untextured picture, 1 the textured one.
            images[textured] = end();
        }
        int differing = 0, box = 0;
        for (int y = 0; y < images[0].height; ++y)
            for (int x = 0; x < images[0].width; ++x) {
                Color a = at(images[0], x, y), b = at(images[1], x, y);
                // Counted so that the comparison can't pass on two empty pictures: with more than
                // 5000 box pixels, the 50 allowed to differ are under one percent.
                box += isBackground(b) ? 0 : 1;
                differing += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.03f ? 1 : 0;
            }
        EXPECT_GT(box, 5000);
        EXPECT_LT(differing, 50) << "turned " << turn.x << " " << turn.y;
    }
    renderer_->destroyTexture(texture);
}

TEST_F(RenderTest, InstancesOfOneMeshShareADrawCall) {
    MeshHandle box = renderer_->primitive(Primitive::Box);
    MeshHandle sphere = renderer_->primitive(Primitive::Sphere);
    begin();
    // 25 columns from x = -12 to 12 and 20 rows from y = -4 to 3.6, the row being the whole part
    // of i / 25. At z = 20 they are 25 units from the camera and in view, as the count of 500
    // drawn requires.
    for (int i = 0; i < 500; ++i) {
        DrawMaterial m;
        m.color = {float(i % 7) / 7, float(i % 3) / 3, 0.5f};
        renderer_->drawMesh(box, Vec3{float(i % 25) - 12, float(i / 25) * 0.4f - 4, 20}, Quat::identity(),
                            {0.3f, 0.3f, 0.3f}, m);
    }
    end();
    EXPECT_EQ(renderer_->stats().drawCalls, 1) << "colours differ per instance, not per call";
    EXPECT_EQ(renderer_->stats().meshesDrawn, 500);

    // Two different meshes can't share a call, hence 2. The box behind the camera would not add a
    // third even if drawn, so it is the culled count that shows it was left out.
    begin();
    renderer_->drawMesh(box, Vec3{-1, 0, 0}, Quat::identity(), Vec3::one(), DrawMaterial{});
    renderer_->drawMesh(sphere, Vec3{1, 0, 0}, Quat::identity(), Vec3::one(), DrawMaterial{});
    renderer_->drawMesh(box, Vec3{0, 0, -20}, Quat::identity(), Vec3::one(), DrawMaterial{});  // behind the camera
    end();
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
    EXPECT_EQ(renderer_->stats().meshesCulled, 1);
}

TEST_F(RenderTest, SkyFillsWhatNothingCovers) {
    Sky sky;
    sky.top = {0, 0, 1, 1};
    sky.horizon = {0, 1, 0, 1};
    sky.bottom = {1, 0, 0, 1};
    sky.clouds = 0;
    renderer_->setDirectionalLight({0, -1, 0}, Color::black(), 0);  // no sun in the picture
    begin();
    renderer_->drawSkybox(sky);
    renderer_->drawMesh(renderer_->primitive(Primitive::Box), Vec3::zero(), Quat::identity(), {0.5f, 0.5f, 0.5f},
                        unlit(Color::white()));
    Bitmap img = end();
    // Sampled a little inside the edges, and the horizon near the left side, clear of the white
    // box in the middle. The view's top and bottom edges don't point straight up or down, so those
    // colours are only compared, not matched.
    Color top = at(img, img.width / 2, 1), middle = at(img, 5, img.height / 2), bottom = at(img, img.width / 2, img.height - 2);
    EXPECT_GT(top.b, top.g) << "bluer towards the top";
    EXPECT_GT(middle.g, 0.8f) << "green at the horizon";
    EXPECT_GT(bottom.r, bottom.g) << "redder below";
    Color box = centre(img);
    // White sums to 3, so 2.9 needs each channel nearly full; no mix with the sky gets there.
    EXPECT_GT(box.r + box.g + box.b, 2.9f) << "the sky stays behind meshes";
}

TEST_F(RenderTest, LinesAndParticlesShowWhereTheyAre) {
    begin();
    // Runs through the origin, where the camera looks, so it crosses the centre pixel; row 10 is
    // well above it.
    renderer_->drawLine({-3, 0, 0}, {3, 0, 0}, Color{1, 1, 0, 1}, Color{1, 1, 0, 1}, 0.2f, 0.2f);
    Bitmap withLine = end();
    Color c = centre(withLine);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_GT(c.g, 0.9f);
    EXPECT_TRUE(isBackground(at(withLine, withLine.width / 2, 10)));

    begin();
    DrawParticle p;
    p.position = Vec3::zero();
    p.size = 1;
    p.color = {0, 1, 1, 1};
    renderer_->drawParticles(std::span(&p, 1), renderer_->builtin(BuiltinTexture::White));
    Bitmap withParticle = end();
    c = centre(withParticle);
    EXPECT_GT(c.g, 0.9f);
    // The background's red is 0.1, so less than 0.05 shows the particle covers what is behind it
    // instead of adding to it.
    EXPECT_LT(c.r, 0.05f);
}

TEST_F(RenderTest, TextShowsInsideItsRectOnly) {
    const Rect rect{660, 440, 600, 200};  // canvas units, around the middle of the screen
    renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
    // The empty scene puts the background under the text. It draws no mesh, so the single call
    // counted at the end is the text's.
    renderer_->beginScene(camera());
    renderer_->endScene();
    renderer_->drawText(rect, "Level 11", 80, Color::white(), TextAlign::MiddleCenter, FontStyle::Bold);
    renderer_->endFrame();
    Bitmap img = renderer_->readPixels();
    window_->swap();

    const CanvasFit& canvas = renderer_->canvas();
    // Canvas y grows upwards and pixel y downwards, so the rect's top is y + height. Here (660,
    // 640) becomes about (220, 146.7) and (1260, 440) about (420, 213.3).
    Vec2 topLeft = canvas.toPixels({rect.x, rect.y + rect.height});
    Vec2 bottomRight = canvas.toPixels({rect.x + rect.width, rect.y});
    // The background's strongest channel is 0.3, so it never counts as bright.
    auto bright = [](Color c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; };
    int inside = countIf(img, int(topLeft.x), int(topLeft.y), int(bottomRight.x), int(bottomRight.y), bright);
    int all = countIf(img, 0, 0, img.width, img.height, bright);
    EXPECT_GT(inside, 300) << "the glyphs show";
    EXPECT_EQ(all, inside) << "and nothing outside the rect";
    EXPECT_EQ(renderer_->stats().drawCalls, 1) << "one call for the whole text";
}

TEST_F(RenderTest, CanvasCornersMeetTheWindowCorners) {
    renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
    EXPECT_EQ(renderer_->canvas().size, Vec2(1920, 1080)) << "a 16:9 window shows the reference canvas exactly";
    renderer_->drawRect({0, 0, 30, 30}, Color::red());
    // 1890 + 30 and 1050 + 30 end exactly at 1920 and 1080, the canvas's top-right corner.
    renderer_->drawRect({1890, 1050, 30, 30}, {0, 1, 0, 1});
    // Spans 900 to 1020 units, so half of it ends at 960, which is pixel 320, the middle column.
    // The checks 5 pixels to either side straddle that cut.
    renderer_->drawImage({900, 480, 120, 120}, renderer_->builtin(BuiltinTexture::White), {0, 0, 1, 1},
                         {FillMethod::Horizontal, 0.5f, 0, true});
    renderer_->endFrame();
    Bitmap img = renderer_->readPixels();
    window_->swap();
    Color bottomLeft = at(img, 1, img.height - 2), topRight = at(img, img.width - 2, 1);
    EXPECT_GT(bottomLeft.r, 0.9f);
    EXPECT_GT(topRight.g, 0.9f);
    EXPECT_LT(at(img, 12, img.height - 12).g, 0.1f) << "30 units are 10 pixels at this size";
    EXPECT_LT(at(img, 15, img.height - 15).r, 0.1f);
    // The half-filled image covers its left half only.
    EXPECT_GT(at(img, img.width / 2 - 5, img.height / 2).b, 0.9f);
    EXPECT_LT(at(img, img.width / 2 + 5, img.height / 2).b, 0.1f);
    EXPECT_EQ(renderer_->stats().drawCalls, 1) << "plain rectangles and plain images share one call";
}

// A renderer's first frame draws plain rectangles through the text program (one program
// fewer to make before anything shows): the same pixels as every later frame, where they have
// a program of their own.
TEST_F(RenderTest, TheFirstFrameShowsPlainRectanglesAsLaterFramesDo) {
    // A renderer of its own, since the suite's may have drawn its first frame long ago. It draws
    // into the same window.
    Renderer fresh;
    ASSERT_TRUE(fresh.init()) << fresh.error();
    auto frame = [&] {
        fresh.beginFrame(window_->drawableWidth(), window_->drawableHeight());
        fresh.drawRect({0, 0, 1920, 1080}, Color{0.2f, 0.4f, 0.6f, 1});
        fresh.drawRect({100, 100, 700, 300}, Color{1, 0.5f, 0.25f, 0.5f});  // blended over the first
        fresh.drawImage({1000, 600, 500, 400}, fresh.builtin(BuiltinTexture::White), {0.9f, 0.1f, 0.7f, 0.8f}, {});
        fresh.drawText({100, 500, 1700, 300}, "Loading...", 44, Color::white(), TextAlign::MiddleCenter);
        fresh.drawRect({300, 520, 400, 40}, Color{0, 1, 0, 0.6f});  // over the text
        // Of the rectangle from 1100 to 1500 by 0 to 400, only the clip's 1200 to 1400 by 100 to
        // 300 may remain. The clip is lifted afterwards so it can't cut the next frame's drawing.
        fresh.setClip(Rect{1200, 100, 200, 200});
        fresh.drawRect({1100, 0, 400, 400}, Color{1, 1, 0, 1});  // cut on the processor
        fresh.setClip(std::nullopt);
        fresh.endFrame();
        int calls = fresh.stats().drawCalls;
        Bitmap image = fresh.readPixels();
        window_->swap();
        return std::pair{image, calls};
    };
    auto [first, firstCalls] = frame();
    auto [second, secondCalls] = frame();
    ASSERT_EQ(first.rgba.size(), second.rgba.size());
    // Without a difference in calls both frames would have taken the same path, and equal pixels
    // would prove nothing.
    EXPECT_NE(firstCalls, secondCalls) << "the two frames drew their rectangles in different ways";
    size_t differing = 0;
    // Byte for byte with no tolerance, alpha included.
    for (size_t i = 0; i < first.rgba.size(); ++i) differing += first.rgba[i] != second.rgba[i];
    EXPECT_EQ(differing, 0u);
    Color backdrop = at(first, 2, 2);
    EXPECT_NEAR(backdrop.b, 0.6f, 0.01f) << "the rectangles show";
}

// A quarter from the top, clockwise: the top-right quarter of the picture, nothing else.
TEST_F(RenderTest, RadialFillsShowTheSweptPartOnly) {
    const Rect rect{660, 240, 600, 600};
    renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
    // Reaches pixel 100 while the image starts at pixel 220, so the two don't overlap and each can
    // be checked alone.
    renderer_->drawRect({0, 0, 300, 300}, Color{0, 1, 0, 1});  // a plain quad before it, in another call
    renderer_->drawImage(rect, renderer_->builtin(BuiltinTexture::White), {1, 0, 1, 1},
                         {FillMethod::Radial360, 0.25f, 2, true});
    renderer_->endFrame();
    Bitmap img = renderer_->readPixels();
    window_->swap();
    Vec2 middle = renderer_->canvas().toPixels(rect.centre());
    // Scale is pixels per unit: 600 / 3 / 4 is 50 pixels, halfway from the middle to the rect's
    // edge, so each probe sits well inside its quarter.
    int d = int(renderer_->canvas().scale * rect.width / 4);
    auto magenta = [&](int dx, int dy) {
        Color c = at(img, int(middle.x) + dx, int(middle.y) + dy);
        return c.r > 0.9f && c.b > 0.9f && c.g < 0.1f;
    };
    EXPECT_TRUE(magenta(d, -d)) << "top right";
    EXPECT_FALSE(magenta(-d, -d)) << "top left";
    EXPECT_FALSE(magenta(d, d)) << "bottom right";
    EXPECT_FALSE(magenta(-d, d)) << "bottom left";
    EXPECT_GT(at(img, 2, img.height - 3).g, 0.9f);
    EXPECT_EQ(renderer_->stats().drawCalls, 2);
}

// Boxes wholly behind a big solid box are not drawn at all; boxes past its edge, even partly,
// are, and show.
TEST_F(RenderTest, MeshesBehindABigBoxAreLeftOut) {
    MeshHandle box = renderer_->primitive(Primitive::Box);
    const Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1};
    auto pixelsOf = [&](const Bitmap& img, Color want) {
        // Asking for almost no blue keeps out the wall and the background, so wanted colours must
        // have none themselves.
        return countIf(img, 0, 0, img.width, img.height, [&](Color c) {
            return std::fabs(c.r - want.r) < 0.1f && std::fabs(c.g - want.g) < 0.1f && c.b < 0.1f;
        });
    };
    for (bool orthographic : {false, true}) {
        CameraView c = camera();  // 5 in front of the wall, looking at it
        c.orthographic = orthographic;
        c.orthographicSize = 4;
        begin(c);
        // Its near face is 4.5 from the camera and reaches 2 up and sideways, so in perspective it
        // covers slopes up to 2 / 4.5 = 0.444. The red boxes reach 1.5 at distance 9.5, a slope of
        // 0.158, and are wholly hidden.
        renderer_->drawMesh(box, Vec3::zero(), Quat::identity(), {4, 4, 1}, unlit({0, 0, 1, 1}));
        for (float x : {-1.0f, 0.0f, 1.0f})
            renderer_->drawMesh(box, Vec3{x, 0, 5}, Quat::identity(), Vec3::one(), unlit(Color::red()));
        // Off to the side, and astride the wall's top edge as the camera sees it.
        renderer_->drawMesh(box, Vec3{orthographic ? 4.5f : 7.0f, 0, 5}, Quat::identity(), Vec3::one(), unlit(green));
        // In perspective 4.44 up at distance 10 is a slope of 0.444, right on the wall's edge;
        // without perspective that edge is simply at 2. Half the box shows, so it must be drawn.
        renderer_->drawMesh(box, Vec3{0, orthographic ? 2.0f : 4.44f, 5}, Quat::identity(), Vec3::one(), unlit(yellow));
        Bitmap img = end();
        const char* view = orthographic ? "orthographic" : "perspective";
        // The three hidden are the red boxes; the three drawn are the wall, the green one and the
        // yellow one.
        EXPECT_EQ(renderer_->stats().meshesHidden, 3) << view;
        EXPECT_EQ(renderer_->stats().meshesDrawn, 3) << view;
        EXPECT_GT(pixelsOf(img, green), 100) << view;
        EXPECT_GT(pixelsOf(img, yellow), 30) << view;
    }
}

// Only a solid box wholly past the near plane hides anything: not one seen through, burning
// away, around the camera, or cut open by the near plane.
TEST_F(RenderTest, SeeThroughBurningOrCutBoxesHideNothing) {
    DrawMaterial glass = unlit({0, 0, 1, 1}), burning = unlit({0, 0, 1, 1});
    glass.visibility = 0.5f;
    burning.burnLevel = 0.3f;
    struct Case {
        const char* what;
        Vec3 position, scale;
        DrawMaterial material;
        // Whether the centre shows red. From inside the box, or through its cut front, only back
        // faces are in the way, and those are culled. The burning box is false because the centre
        // may or may not have burnt away, so it isn't checked.
        bool redInTheMiddle;
    } cases[] = {
        {"see-through", Vec3::zero(), {4, 4, 1}, glass, true},
        {"burning away", Vec3::zero(), {4, 4, 1}, burning, false},
        {"around the camera", {0, 0, -5}, {4, 4, 4}, unlit({0, 0, 1, 1}), true},
        {"its near face closer than the near plane", {0, 0, -4.3f}, {4, 4, 1}, unlit({0, 0, 1, 1}), true},
    };
    for (const Case& k : cases) {
        begin();
        renderer_->drawMesh(renderer_->primitive(Primitive::Box), k.position, Quat::identity(), k.scale, k.material);
        renderer_->drawMesh(renderer_->primitive(Primitive::Box), Vec3{0, 0, 5}, Quat::identity(), Vec3::one(),
                            unlit(Color::red()));
        Bitmap img = end();
        EXPECT_EQ(renderer_->stats().meshesHidden, 0) << k.what;
        if (k.redInTheMiddle) {
            // Through glass at half visibility red comes to about 0.5, so the bound has to sit
            // below that.
            EXPECT_GT(centre(img).r, 0.4f) << k.what;
        }
    }
}

// A 64-texel picture with a 24-texel red frame around blue, stretched over 1200×600 units.
TEST_F(RenderTest, SlicedImagesKeepTheirBorders) {
    Bitmap picture;
    picture.width = picture.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Leaves texels 24 to 39 blue, a middle of 16 by 16. The picture is the same mirrored
            // or turned over, so its orientation plays no part.
            bool frame = x < 24 || x >= 40 || y < 24 || y >= 40;
            picture.rgba.insert(picture.rgba.end(), {uint8_t(frame ? 255 : 0), 0, uint8_t(frame ? 0 : 255), 255});
        }
    TextureHandle texture = renderer_->createTexture(picture, false);
    const Rect rect{360, 240, 1200, 600};
    for (bool sliced : {true, false}) {
        DrawSprite sprite(texture);
        if (sliced) sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 24;
        renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
        renderer_->drawImage(rect, sprite, Color::white());
        renderer_->endFrame();
        Bitmap img = renderer_->readPixels();
        window_->swap();
        // 24 units of frame are 8 pixels here; stretched, the frame would be 150 pixels wide.
        Vec2 leftEdge = renderer_->canvas().toPixels({rect.x, rect.centre().y});
        // 3 pixels in is frame either way. 30 pixels in is past the 8-pixel border but still
        // within the stretched 150, so blue there tells the two apart.
        Color nearEdge = at(img, int(leftEdge.x) + 3, int(leftEdge.y));
        Color further = at(img, int(leftEdge.x) + 30, int(leftEdge.y));
        EXPECT_GT(nearEdge.r, 0.9f) << (sliced ? "sliced" : "stretched");
        EXPECT_EQ(further.b > 0.9f, sliced) << (sliced ? "sliced" : "stretched");
        EXPECT_GT(centre(img).b, 0.9f);
    }
    renderer_->destroyTexture(texture);
}

TEST_F(RenderTest, ScreenshotIsWrittenAndNotBlank) {
    Bitmap frame = frameWithBox(unlit(Color::red()));
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "morphbot-shots" / "shot.png";
    // Removed first, so a file from an earlier run can't stand in for this one.
    std::filesystem::remove(file);
    std::string error;
    ASSERT_TRUE(savePng(frame, file, error)) << error;
    Bitmap back;
    ASSERT_TRUE(loadImage(file, back, error)) << error;
    ASSERT_EQ(back.width, window_->drawableWidth());
    ASSERT_EQ(back.height, window_->drawableHeight());
    // PNG is lossless, so the bytes must come back exactly.
    EXPECT_EQ(back.rgba, frame.rgba);
    int red = countIf(back, 0, 0, back.width, back.height, [](Color c) { return c.r > 0.9f && c.g < 0.1f; });
    EXPECT_GT(red, 1000);
    EXPECT_GT(back.width * back.height - red, 1000);
}

TEST_F(RenderTest, ResizingTheWindowReachesInputAndTheDrawable) {
    Input input;
    window_->resize(800, 450);
    bool seen = false;
    // The new size may arrive as an event some time later, so this polls for up to 100 rounds of
    // 10 ms, about a second. The state is read after both poll and nextFrame, and the loop stops
    // once the resize is seen.
    for (int i = 0; i < 100 && !seen; ++i) {
        input.poll();
        input.nextFrame();
        seen = input.state().resized && input.state().windowWidth == 800;
        if (!seen) SDL_Delay(10);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(window_->drawableWidth(), 800);
    renderer_->beginFrame(window_->drawableWidth(), window_->drawableHeight());
    renderer_->endFrame();
    EXPECT_EQ(renderer_->readPixels().width, 800);
    // The window is shared, so the size the other tests rely on is put back. Polling keeps events
    // flowing until the drawable has followed, again for about a second at most.
    window_->resize(kWidth, kHeight);
    for (int i = 0; i < 100 && window_->drawableWidth() != kWidth; ++i) {
        input.poll();
        SDL_Delay(10);
    }
}

}  // namespace
}  // namespace mb
