// A city of 3,000 boxes under a sky with 200 texts on the canvas, at 1280×720: prints the
// median frame time, the draw calls, and the time from process start to the first frame on
// screen. Without a display it draws with SDL's offscreen driver; under Xvfb
// (xvfb-run -a -s "-screen 0 1280x720x24") it includes presenting. Options: --frames N,
// --screenshot FILE.PNG
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <GLES3/gl3.h>

#include "bench/bench_setup.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::secondsSinceProcessStart;

// Every box is worked out before the frame loop starts, so the frame times cover drawing and not
// generation. position.y is half of scale.y, which stands a unit box centred on its origin on y =
// 0.
struct Building {
    mb::Vec3 position, scale;
    mb::DrawMaterial material;
};

// Holds a finished string, so that no text is put together inside the timed frames.
struct Label {
    mb::Rect rect;
    std::string text;
    float size;
};

}  // namespace

int main(int argc, char** argv) {
    // Read before anything else in main, so the figure from main covers opening the window,
    // starting the renderer and building the city. The figure from process start adds what ran
    // before main.
    Clock::time_point mainStart = Clock::now();
    int frames = 300;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        // atoi gives 0 for text that is no number, and max raises that to 1. The statistics at the
        // end rely on this: they index frameMs and need at least one sample. An option without its
        // value is ignored.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
    }

    // Has to come before the window opens, because SDL's video driver is chosen by then.
    bench::offscreenWithoutDisplay();

    mb::Window window;
    if (!window.open("morphbot render_city", 1280, 720)) {
        std::printf("render_city: %s\n", window.error().c_str());
        return 1;
    }
    mb::Renderer renderer;
    if (!renderer.init()) {
        std::printf("render_city: %s\n", renderer.error().c_str());
        return 1;
    }

    // 3,000 boxes: blocks of buildings on a 60 × 50 grid with streets between every fifth row.
    std::mt19937 generator(7);
    // All draws come from the one generator with its fixed seed, so repeated runs of a build draw
    // the same city. An added, removed or moved call changes every value drawn after it, and
    // figures no longer compare with earlier ones.
    auto random = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator); };
    std::vector<Building> city;
    for (int gx = 0; gx < 60; ++gx)
        for (int gz = 0; gz < 50; ++gz) {
            // Multiplying two draws favours low buildings: the product averages 0.25, so heights
            // average 1.5 + 5.5 = 7 and reach at most 23.5.
            float height = 1.5f + random(0.0f, 1.0f) * random(0.0f, 1.0f) * 22.0f;
            float width = random(2.0f, 3.6f), depth = random(2.0f, 3.6f);
            // The integer divisions add the streets: from gx 4 to gx 5, x goes from -130 to -121,
            // a step of 9 instead of 5. In all x runs from -150 to 189 and z from -25 to 256.
            mb::Vec3 pos{(gx - 30) * 5.0f + (gx / 5) * 4.0f, height / 2, (gz - 5) * 5.0f + (gz / 5) * 4.0f};
            float shade = random(0.45f, 0.95f);
            mb::DrawMaterial m;
            // The blue factor may exceed 1, but the largest result is 0.95 × 1.05 = 0.9975, so the
            // colour stays in range.
            m.color = {shade, shade * random(0.85f, 1.0f), shade * random(0.8f, 1.05f), 1};
            city.push_back({pos, {width, height, depth}, m});
        }
    std::vector<Label> labels;
    for (int i = 0; i < 200; ++i) {
        // Ten columns by twenty rows. The last column ends at 20 + 9 × 190 + 180 = 1910, inside
        // the 1920 units the banner spans.
        int column = i % 10, row = i / 10;
        labels.push_back({{20.0f + column * 190, 1040.0f - row * 52, 180, 44}, "Target " + std::to_string(i), 26});
    }
    mb::MeshHandle box = renderer.primitive(mb::Primitive::Box);
    mb::MeshHandle ground = renderer.primitive(mb::Primitive::Plane);
    mb::DrawMaterial groundMaterial;
    groundMaterial.color = {0.32f, 0.34f, 0.33f, 1};
    mb::Sky sky;

    renderer.setDirectionalLight({0.4f, -1.0f, 0.6f}, {1.0f, 0.96f, 0.88f, 1}, 1.0f);
    renderer.setFog({0.72f, 0.82f, 0.92f, 1}, 120, 420);

    std::vector<double> frameMs;
    double firstFrameSinceStart = 0, firstFrameSinceMain = 0;
    mb::FrameStats stats;
    // Runs frames + 1 passes: pass 0 gives only the start-up figures, and the passes after it give
    // the samples, so 300 frames means 301 passes.
    for (int f = 0; f <= frames; ++f) {
        Clock::time_point t0 = Clock::now();
        // Circling the middle of the city at rooftop height, like the level's fly-by.
        float angle = (200 + f * 0.3f) * mb::kDeg2Rad;
        // About the middle of the grid's extent; it has to follow if the spacing of the buildings
        // changes.
        mb::Vec3 centre{20, 0, 115};
        mb::CameraView camera;
        // At 0.3° a frame, 300 frames turn the view by 90°, so the number of frames also decides
        // which views the median covers.
        camera.position = centre + mb::Vec3{std::sin(angle) * 120, 30, -std::cos(angle) * 120};
        camera.rotation = mb::Quat::lookRotation(centre - camera.position);
        camera.fieldOfView = 60;
        // The farthest box is about 340 units away (120 to the centre plus some 220 to a corner),
        // so the far plane cuts none.
        camera.farClip = 600;
        renderer.beginFrame(window.drawableWidth(), window.drawableHeight());
        renderer.beginScene(camera);
        renderer.drawMesh(ground, {20, 0, 115}, mb::Quat::identity(), {40, 1, 32}, groundMaterial);
        for (const Building& b : city) renderer.drawMesh(box, b.position, mb::Quat::identity(), b.scale, b.material);
        sky.rotation = f * 0.05f;
        renderer.drawSkybox(sky);
        renderer.endScene();
        // The dark strip is drawn before the headline, so that it lies behind the text.
        renderer.drawRect({0, 0, 1920, 90}, {0, 0, 0, 0.45f});
        for (const Label& l : labels) renderer.drawText(l.rect, l.text, l.size, mb::Color::white());
        renderer.drawText({0, 10, 1920, 70}, "Evil Robots attacked our city\u2026", 48, {1, 0.85f, 0.2f, 1},
                          mb::TextAlign::MiddleCenter, mb::FontStyle::Bold);
        renderer.endFrame();
        // Read before the swap, since the back buffer's contents are not defined after it.
        if (f == frames && !screenshot.empty()) {
            std::string error;
            if (!mb::savePng(renderer.readPixels(), screenshot, error)) std::printf("render_city: %s\n", error.c_str());
        }
        window.swap();
        // The offscreen driver's swap returns before the software renderer has finished: wait,
        // so that both drivers report the whole cost of a frame.
        glFinish();
        Clock::time_point t1 = Clock::now();
        // The first frame carries one-off work, so it is kept out of the samples.
        if (f == 0) {
            firstFrameSinceStart = secondsSinceProcessStart() * 1000;
            firstFrameSinceMain = std::chrono::duration<double, std::milli>(t1 - mainStart).count();
        } else {
            frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        // Overwritten on each pass: the counts printed are those of the last frame, not medians.
        stats = renderer.stats();
    }

    std::sort(frameMs.begin(), frameMs.end());
    // With an even count this takes the upper of the two middle values: index 150 of 300.
    double median = frameMs[frameMs.size() / 2];
    // For 300 samples this is index 285; for a single one it is index 0.
    double p95 = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 95 / 100)];
    std::printf("render_city: %s, %s, %dx%d, vsync %s\n", window.videoDriver().c_str(), window.glVersion().c_str(),
                window.drawableWidth(), window.drawableHeight(), window.vsync() ? "on" : "off");
    std::printf("  scene: %zu boxes + ground + sky, %zu texts\n", city.size(), labels.size() + 1);
    std::printf("  frame time: median %.2f ms (%.0f fps), 95th percentile %.2f ms over %zu frames; target 16.7 ms (60 fps)\n",
                median, 1000.0 / median, p95, frameMs.size());
    std::printf("  draw calls: %d (target: a few hundred at most); meshes drawn %d, culled %d; %d triangles; %d canvas quads\n",
                stats.drawCalls, stats.meshesDrawn, stats.meshesCulled, stats.triangles, stats.canvasQuads);
    std::printf("  start-up to first presented frame: %.0f ms from process start, %.0f ms from main; target 300 ms\n",
                firstFrameSinceStart, firstFrameSinceMain);
    return 0;
}
