// A hundred skinned robots walking in a 1280×720 window under Mesa's software renderer: the
// game's own path (animators moving bones, the scene walk gathering bone poses, the renderer
// bending the meshes on the GPU). Prints the median frame time (a game step, drawing and
// presenting), its parts, and the draw calls; target 16 ms.
// Without a display it draws with SDL's offscreen driver; under Xvfb it includes presenting.
// Options: --frames N, --robots N, --screenshot FILE.PNG
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "bench/bench_setup.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/fx/light.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_file.h"
#include "platform/view/camera.h"
#include "platform/view/world_snapshot.h"

namespace {

using bench::Clock;
using bench::median;
using bench::processCpuMs;
using bench::threadCpuMs;

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, robots = 100;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--robots") && i + 1 < argc) robots = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_render_skinned [--frames N] [--robots N] [--screenshot FILE.PNG]\n");
            return 2;
        }
    }
    bench::offscreenUnlessTold();
    mb::GameWindow window;
    bench::Session session;
    if (!bench::startWindowed(window, session, "bench_render_skinned")) return 1;
    std::string error;

    // A square of robots, the three models in turn, each a little ahead in its stride.
    mb::GameObject* ground = mb::World::create("Ground");
    ground->setLocalScale({12, 1, 12});
    auto* groundMesh = ground->addComponent<mb::MeshRenderer>();
    groundMesh->mesh = "plane";
    groundMesh->setSharedMaterial(mb::Materials::get("Concrete"));
    mb::GameObject* sun = mb::World::create("Sun");
    sun->setEulerAngles({50, -30, 0});
    sun->addComponent<mb::Light>()->lightType = mb::Light::Type::Directional;
    int side = 1;
    while (side * side < robots) ++side;
    int skinned = 0;
    for (int i = 0; i < robots; ++i) {
        const mb::GameObject* original = mb::Templates::get("RobotModel" + std::to_string(i % 3 + 1), error);
        if (!original) {
            std::fprintf(stderr, "bench_render_skinned: %s\n", error.c_str());
            return 1;
        }
        float x = (i % side - (side - 1) / 2.0f) * 5.5f, z = (i / side) * 5.5f;
        mb::GameObject* robot = mb::World::instantiate(original, {x, 0, z}, mb::Quat::identity());
        if (auto* animator = robot->getComponent<mb::Animator>()) {
            animator->setBool("walking", true);
            animator->speed = 0.9f + 0.02f * float(i % 10);
        }
        skinned += robot->getComponentInChildren<mb::SkinnedMeshRenderer>() != nullptr;
    }
    mb::GameObject* eye = mb::World::create("Main Camera");
    eye->setTag("MainCamera");
    eye->setPosition({0, 16, side * 5.5f + 16});
    eye->setEulerAngles({32, 180, 0});
    auto* camera = eye->addComponent<mb::render::Camera>();
    camera->fieldOfView = 60;

    const double step = 1.0 / 60;
    for (int i = 0; i < 30; ++i) {  // past the first frames' one-off work (programs, meshes)
        window.step(step);
        window.draw();
        window.present();
    }
    glFinish();

    std::vector<double> frameMs, stepMs, submitMs, gpuMs, drawCpuMs;
    std::vector<int> calls, triangles;
    double cpuStart = threadCpuMs(), allStart = processCpuMs();
    for (int i = 0; i < frames; ++i) {
        Clock::time_point t0 = Clock::now();
        window.step(step);
        Clock::time_point t1 = Clock::now();
        double c1 = threadCpuMs();
        window.draw();
        double c2 = threadCpuMs();
        Clock::time_point t2 = Clock::now();
        window.present();
        // The offscreen driver's swap returns before the software renderer has finished.
        glFinish();
        Clock::time_point t3 = Clock::now();
        auto ms = [](Clock::time_point a, Clock::time_point b) {
            return std::chrono::duration<double, std::milli>(b - a).count();
        };
        frameMs.push_back(ms(t0, t3));
        stepMs.push_back(ms(t0, t1));
        submitMs.push_back(ms(t1, t2));
        gpuMs.push_back(ms(t2, t3));
        drawCpuMs.push_back(c2 - c1);
        calls.push_back(window.frameStats().drawCalls);
        triangles.push_back(window.frameStats().triangles);
    }
    double gameThread = (threadCpuMs() - cpuStart) / frames, allThreads = (processCpuMs() - allStart) / frames;
    if (!screenshot.empty() && !window.screenshot(screenshot, error))
        std::fprintf(stderr, "bench_render_skinned: %s\n", error.c_str());

    // The game's own part of drawing: the walk over the scene that gathers meshes and bone
    // poses, timed apart from the GL calls (the software renderer shades vertices and bins
    // triangles inside them, and waits there for its rasterising threads).
    std::vector<double> walkMs;
    {
        mb::WorldGatherer gatherer;
        mb::WorldSnapshot snapshot;
        for (int i = 0; i < 50; ++i) {
            Clock::time_point t0 = Clock::now();
            gatherer.gather(snapshot);
            walkMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }

    std::sort(calls.begin(), calls.end());
    std::sort(triangles.begin(), triangles.end());
    double frame = median(frameMs);
    std::printf("%d skinned robots walking at 1280x720, %s, %s (video driver %s)\n", skinned,
                window.window().glVersion().c_str(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                window.window().videoDriver().c_str());
    std::printf("  median frame:   %.2f ms (%.0f fps; target 16 ms)  %s\n", frame, frame > 0 ? 1000 / frame : 0,
                frame <= 16 ? "ok" : "SLOWER THAN TARGET");
    std::printf(
        "  of which the game step (animators) %.2f ms, drawing %.2f ms (%.2f ms of it processor time on the\n"
        "  game's thread), finishing and presenting %.2f ms (medians of each)\n",
        median(stepMs), median(submitMs), median(drawCpuMs), median(gpuMs));
    std::printf(
        "  the scene walk gathering meshes and bone poses alone: %.2f ms; the rest of drawing is the\n"
        "  software renderer's (shading vertices, binning triangles, waiting for its rasterising threads)\n",
        median(walkMs));
    std::printf("  processor time: %.2f ms a frame on the game's thread (the software renderer shades vertices\n"
                "  there), %.2f ms over all threads; on a busy machine the wall clock waits for cores as well\n",
                gameThread, allThreads);
    std::printf("  draw calls:     %d a frame, %d triangles\n", calls[calls.size() / 2],
                triangles[triangles.size() / 2]);
    return frame > 0 ? 0 : 1;
}
