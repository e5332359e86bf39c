// The level scene in a 1280×720 window under Mesa's software renderer: prints the median
// frame time (a game step, drawing and presenting, each frame finished before the next), the
// time a frame takes back to back (as the game's loop runs them), the processor time a frame
// costs on all threads and on the game's, the draw calls of a frame, the time from process start to the
// first presented frame (the start-up screen) and to the main menu's first, and the peak of
// the memory the process holds. Without a display it draws with SDL's offscreen driver; under
// Xvfb (xvfb-run -a -s "-screen 0 1280x720x24") it includes presenting to an X server.
// Options: --frames N, --level N (1 to 20, as the level shows it; default 4), --screenshot FILE.PNG, --cold (without
// Mesa's shader cache: start-up as on a machine's first run, when every shader is compiled)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "bench/bench_setup.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace {

using bench::Clock;
using bench::median;
using bench::processCpuMs;
using bench::secondsSinceProcessStart;
using bench::threadCpuMs;

// A figure of /proc/self/status in MB: "VmRSS" resident now, "VmHWM" the most it has been.
double residentMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, level = 4;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--cold")) setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        else {
            std::fprintf(stderr, "usage: bench_render_level [--frames N] [--level N] [--screenshot FILE.PNG] [--cold]\n");
            return 2;
        }
    }
    bench::offscreenWithoutDisplay();
    mb::GameWindow window;
    bench::Session session;
    if (!bench::startWindowed(window, session, "bench_render_level")) return 1;
    std::string error;
    const double step = 1.0 / 60;
    // The window presents the start-up screen while the start-up scene loads, before the main
    // menu (see GameWindow::open): its hook comes first, so this one sees that frame, finished.
    double startup = -1, startupMb = 0;
    mb::SceneLoader::addLoadedHook([&] {
        if (startup < 0 && window.presentedFrames() > 0) {
            glFinish();
            startup = secondsSinceProcessStart();
            startupMb = residentMb("VmRSS");
        }
    });
    if (!mb::Scenes::load(0)) return 1;
    bench::presentedFrame(window, step);
    double menuShown = secondsSinceProcessStart();
    if (startup < 0) startup = menuShown, startupMb = residentMb("VmRSS");

    if (!bench::loadLevel(level)) return 1;
    for (int i = 0; i < 30; ++i) {  // past loading and the first frames' one-off work
        window.step(step);
        window.draw();
        window.present();
    }
    glFinish();

    double cpuStart = processCpuMs(), mainStart = threadCpuMs();
    std::vector<double> frameMs, stepMs, submitMs, gpuMs;
    std::vector<int> calls, meshes, hidden, triangles;
    for (int i = 0; i < frames; ++i) {
        Clock::time_point t0 = Clock::now();
        window.step(step);
        Clock::time_point t1 = Clock::now();
        window.draw();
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
        calls.push_back(window.frameStats().drawCalls);
        meshes.push_back(window.frameStats().meshesDrawn);
        hidden.push_back(window.frameStats().meshesHidden);
        triangles.push_back(window.frameStats().triangles);
    }
    double cpuPerFrame = (processCpuMs() - cpuStart) / frames, mainPerFrame = (threadCpuMs() - mainStart) / frames;
    // As the game's loop runs them: each frame presented and the next begun at once, the
    // renderer deciding how far the software renderer may fall behind.
    const int backToBack = std::max(frames / 4, 30);
    Clock::time_point b0 = Clock::now();
    for (int i = 0; i < backToBack; ++i) {
        window.step(step);
        window.draw();
        window.present();
    }
    glFinish();
    double backToBackMs = std::chrono::duration<double, std::milli>(Clock::now() - b0).count() / backToBack;
    double peakMb = residentMb("VmHWM"), heapMb = double(mallinfo2().uordblks) / (1024 * 1024);
    if (!screenshot.empty() && !window.screenshot(screenshot, error))
        std::fprintf(stderr, "bench_render_level: %s\n", error.c_str());

    std::sort(calls.begin(), calls.end());
    std::sort(meshes.begin(), meshes.end());
    std::sort(hidden.begin(), hidden.end());
    double frame = median(frameMs);
    std::printf("level scene %d at 1280x720, %s, %s (video driver %s)\n", level,
                window.window().glVersion().c_str(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                window.window().videoDriver().c_str());
    std::printf("  median frame:        %.2f ms (%.0f fps; target 60 fps = 16.7 ms)  %s\n", frame,
                frame > 0 ? 1000 / frame : 0, frame <= 1000.0 / 60 ? "ok" : "SLOWER THAN TARGET");
    std::printf("  of which the game step %.2f ms, walking the scene and queueing %.2f ms,\n"
                "  rasterising and presenting %.2f ms (medians of each)\n",
                median(stepMs), median(submitMs), median(gpuMs));
    std::printf(
        "  back to back:        %.2f ms a frame (%d frames presented without waiting for each, as the game\n"
        "  runs them)\n",
        backToBackMs, backToBack);
    std::printf("  processor time:      %.1f ms a frame over all threads, %.1f ms of it on the game's thread\n",
                cpuPerFrame, mainPerFrame);
    std::printf("  draw calls:          %d a frame (target: a few hundred)\n", calls[calls.size() / 2]);
    std::sort(triangles.begin(), triangles.end());
    std::printf("  meshes drawn:        %d a frame after culling (%d more hidden behind nearer boxes), %d triangles\n",
                meshes[meshes.size() / 2], hidden[hidden.size() / 2], triangles[triangles.size() / 2]);
    const bool cold = std::getenv("MESA_SHADER_CACHE_DISABLE") != nullptr;
    const double startupTarget = cold ? 250 : 150;
    std::printf(
        "  start-up to first presented frame: %.0f ms (target %.0f ms %s the shader cache)  %s;\n"
        "  the main menu's first frame at %.0f ms\n",
        startup * 1000, startupTarget, cold ? "without" : "with",
        startup * 1000 <= startupTarget ? "ok" : "SLOWER THAN TARGET", menuShown * 1000);
    std::printf(
        "  peak memory (resident): %.0f MB (target 140 MB)  %s; at the first frame %.0f MB,\n"
        "  the heap's part at the end %.0f MB\n",
        peakMb, peakMb <= 140 ? "ok" : "OVER TARGET", startupMb, heapMb);
    return 0;
}
