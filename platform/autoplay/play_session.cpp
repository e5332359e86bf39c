/*
 * Writes each frame's input and time step to a journal, and plays a journal back while comparing
 * state checksums at the same points. Recording hangs on the engine's frame tap and reaches its
 * writer through one pointer shared by the file, until the recording is finished. Replay feeds the
 * journal's frames in as the main input source and advances the game through the headless loop or
 * the caller's step. It neither restores the settings nor loads the starting scene; both come
 * before it.
 */
#include "platform/autoplay/play_session.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "platform/core/application.h"
#include "platform/engine/engine.h"
#include "platform/autoplay/state_checksum.h"
#include "platform/input/input_state.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/view/ui_input.h"

namespace mb {

// The scene name is the one seen at the last step. It starts empty, so the first step under a
// named scene counts as a change.
struct HeadlessPlay::Impl {
    int width, height, drawableWidth, drawableHeight;
    UiInput ui;
    std::string sceneName;
};

HeadlessPlay::HeadlessPlay(int width, int height, int drawableWidth, int drawableHeight)
    : impl_(new Impl{width, height, drawableWidth, drawableHeight, {}, {}}) {}

HeadlessPlay::~HeadlessPlay() { delete impl_; }

void HeadlessPlay::step(double dt) {
    Engine::frame(dt);
    // As the window does after each step: a new scene lets go of what was held on the old one.
    if (Scenes::activeName() != impl_->sceneName) {
        impl_->sceneName = Scenes::activeName();
        impl_->ui.release();
    }
    impl_->ui.update(Input::main().state(), impl_->width, impl_->height, impl_->drawableWidth, impl_->drawableHeight);
}

namespace {

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, v);
    return b;
}

void printState(int64_t frames, uint64_t sum) {
    std::printf("state after %" PRId64 " frames: %s\n", frames, hex(sum).c_str());
    std::fflush(stdout);
}

struct Recording {
    JournalWriter writer;
    int64_t frames = 0;
};
std::unique_ptr<Recording> recording_;

}  // namespace

JournalStart PlaySession::startOfNow(uint64_t seed, const std::string& start, int uiWidth, int uiHeight,
                                     int drawableWidth, int drawableHeight) {
    JournalStart s;
    s.version = MORPHBOT_VERSION;
    s.seed = seed;
    s.start = start;
    s.uiWidth = uiWidth, s.uiHeight = uiHeight;
    s.drawableWidth = drawableWidth, s.drawableHeight = drawableHeight;
    s.prefs = Prefs::all();
    return s;
}

// The journal is opened before anything shared changes, so a failed open leaves the frame tap and
// any current recording as they were.
bool PlaySession::record(const std::string& file, const JournalStart& start, std::string& error) {
    auto r = std::make_unique<Recording>();
    if (!r->writer.open(file, start, error)) return false;
    recording_ = std::move(r);
    // The tap captures nothing and goes through the shared pointer at each call, so it has to be
    // gone before that pointer is reset.
    Engine::setFrameTap([](double dt) {
        Recording& r = *recording_;
        // The state here is the last frame's end: the checksum goes before this frame's input.
        if (r.frames > 0 && r.frames % kChecksumEvery == 0) {
            // With 600 frames written, the tap for the next one lands here first. Count 0 is
            // skipped, as no frame has been written yet.
            uint64_t sum = stateChecksum();
            r.writer.checksum(r.frames, sum);
            printState(r.frames, sum);
        }
        r.writer.frame(dt, Input::main().state());
        ++r.frames;
    });
    return true;
}

bool PlaySession::recording() { return recording_ != nullptr; }

// The tap goes first, so no frame can be added after the final count. The recording is dropped
// even when writing the end fails, so a second call returns true.
bool PlaySession::finishRecording(std::string& error) {
    if (!recording_) return true;
    Engine::setFrameTap(nullptr);
    uint64_t sum = stateChecksum();
    printState(recording_->frames, sum);
    bool ok = recording_->writer.finish(recording_->frames, sum, error);
    recording_.reset();
    return ok;
}

std::string PlaySession::versionProblem(const Journal& journal, const std::string& file) {
    if (journal.start.version == MORPHBOT_VERSION) return {};
    return "replay: " + file + " was recorded by morphbot " + journal.start.version + "; this is morphbot " +
           MORPHBOT_VERSION + ", and a replay only reaches the same state in the version that recorded it";
}

void PlaySession::restorePrefs(const Journal& journal) {
    // Keys missing from the journal must go too: the checksum covers the whole store, so a
    // leftover key would count as a divergence.
    Prefs::deleteAll();
    for (const auto& [key, value] : journal.start.prefs) Prefs::setInt(key, value);
}

int PlaySession::replay(const Journal& journal, const std::function<void(double dt)>& step) {
    const JournalStart& s = journal.start;
    HeadlessPlay headless(s.uiWidth, s.uiHeight, s.drawableWidth, s.drawableHeight);
    size_t next = 0;
    // Each call hands out the next journal frame, so replay relies on one call per engine frame.
    // Past the last frame the input is left as it came in.
    Input::main().setSource([&](InputState& input) {
        if (next < journal.frames.size()) input = journal.frames[next].input;
        ++next;
    });
    int status = 0;
    auto compare = [&](int64_t frames, uint64_t recorded) {
        uint64_t now = stateChecksum();
        printState(frames, now);
        if (now == recorded) return true;
        std::printf("replay: diverged: after %" PRId64 " frames the state is %s, the recording had %s\n", frames,
                    hex(now).c_str(), hex(recorded).c_str());
        return false;
    };
    for (size_t i = 0; i < journal.frames.size(); ++i) {
        // The checksum stored under i describes the state after i frames, so it is compared before
        // frame i runs.
        if (auto it = journal.checksums.find(int64_t(i)); it != journal.checksums.end() && i > 0)
            if (!compare(int64_t(i), it->second)) {
                status = 1;
                break;
            }
        if (step)
            step(journal.frames[i].dt);
        else
            headless.step(journal.frames[i].dt);
        if (Application::stopSignal()) {
            std::printf("replay: stopped (%s) after %zu frames\n", Application::stopSignalName().c_str(), i + 1);
            status = 1;
            break;
        }
        // Quitting on the last recorded frame is a normal end: of 100 frames, a quit after the
        // hundredth goes on to the final comparison, one after the fortieth returns 2.
        if (Application::quitRequested() && i + 1 < journal.frames.size()) {
            std::printf("replay: the game quit after %zu frames; the recording goes on to %zu\n", i + 1,
                        journal.frames.size());
            status = 2;
            break;
        }
    }
    if (status == 0) {
        if (compare(journal.endFrames, journal.endChecksum))
            std::printf("replay: %" PRId64 " frames, the same state as the recording\n", journal.endFrames);
        else
            status = 1;
    }
    // The source refers to locals of this function, so it must be detached before they go out of
    // scope.
    Input::main().setSource(nullptr);
    return status;
}

}  // namespace mb
