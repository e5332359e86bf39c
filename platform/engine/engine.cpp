#include "platform/engine/engine.h"

#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/audio/mixer.h"
#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/math/random.h"
#include "platform/reflect/asset.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/view/focus.h"

namespace mb {

namespace {

// Ctrl+C or a polite kill: the loops stop after their frame and the game ends in order. A
// second one, while that is under way, ends it at once (a teardown that hangs stays killable).
extern "C" void stopOnSignal(int signal) {
    if (Application::stopSignal() != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    Application::setStopSignal(signal);
}

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = stopOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes under way go on; the loops look at the flag
    for (int signal : {SIGINT, SIGTERM}) {
        // A signal ignored when the program started stays ignored (a shell script's background
        // job is meant to outlive Ctrl+C at the terminal).
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// A scene change frees nearly everything the old scene held and at once asks for as much again.
// glibc would hand the freed top of the heap back to the kernel and map large blocks afresh
// each time, and every page then comes back through a fault (zeroed, a huge page at a time):
// a third of a level load. The heap is kept instead; the peak is what it was.
void keepTheHeapBetweenScenes() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

bool Engine::start(const EngineOptions& options, std::string& error) {
    if (!options.content.empty()) Paths::setContent(options.content);
    if (!options.data.empty()) Paths::setData(options.data);
    Application::setHeadless(options.headless);
    installStopSignals();
    keepTheHeapBetweenScenes();
    Log::openFile(Paths::data() / "morphbot.log");
    Prefs::open(Paths::data());
    Random::seed(options.seed);
    // Headless runs never touch a sound device; the mixer still keeps exact state. With a
    // window the device opens in the first frame, after the start-up screen is up (opening it
    // takes OpenAL tens of milliseconds); what plays by then is heard from where it has got to.
    Mixer::main().openDevice(false);
    soundPending_ = !options.headless;
    verbose_ = options.verbose;
    if (!std::filesystem::is_directory(Paths::content())) {
        error = "content folder not found: " + Paths::content().string();
        error += options.content.empty() ? " (nor ../share/morphbot beside the program; pass --content DIR)"
                                         : " (pass --content DIR)";
        return false;
    }
    return SceneLoader::readBuildList(error);
}

void Engine::frame(double unscaledDt) {
    if (soundPending_) {
        soundPending_ = false;
        Mixer::main().openDevice(true, verbose_);
    }
    // Key edges first, so every component of the frame sees the same presses.
    Input::main().nextFrame();
    if (frameTap_) frameTap_(unscaledDt);
    SceneLoader::beginFrame();
    Lifecycle::runFrame(unscaledDt);
    // After the game's updates, so a dialog opened this frame already has its first button focused.
    Focus::update(Input::main().state());
    SceneLoader::endOfFrame();
    Mixer::main().update(unscaledDt, listenerPosition_, listenerRotation_);
}

void Engine::setListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void Engine::shutdown() {
    soundPending_ = false;
    if (Application::stopSignal()) mb::log("stopped by " + Application::stopSignalName());
    SceneLoader::unload();
    // Values a failed write left in memory get one more try.
    Prefs::flush();
    Lifecycle::reset();
    // Templates hold components, and sounds hold the mixer's buffers: both before the mixer goes.
    Templates::clear();
    Assets::clearAll();
    Mixer::main().closeDevice();
    Log::closeFile();
}

}  // namespace mb
