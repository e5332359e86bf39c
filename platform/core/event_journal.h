#pragma once
// The journal of what the game asked of the world outside it: sounds started, links opened,
// analytics events sent. The services that do these things write it; the console reads and
// clears it for its checks (`expect sound`, `expect url`, `expect event`, ...).
//
//   audio:     EventJournal::soundStarted(clip->name());   on every play and play-once
//   links:     EventJournal::urlOpened(url);                whenever the game asks to open a link
//   analytics: if (auto& why = EventJournal::analyticsFailure(); !why.empty()) { fail the send with `why` }
//              else { send; EventJournal::eventSent(name); }  only sends that succeeded are written
//
// Quit requests are counted by Application itself (Application::quitRequests()), and log lines
// by Log::recorded().
#include <string>
#include <vector>

namespace mb {

struct EventJournal {
    // --- sounds: the name of each clip started, in order ---
    static void soundStarted(const std::string& clip) { sounds_.push_back(clip); }
    static const std::vector<std::string>& soundsStarted() { return sounds_; }
    static void clearSounds() { sounds_.clear(); }

    // --- links the game asked the device to open ---
    static void urlOpened(const std::string& url) { urls_.push_back(url); }
    static const std::vector<std::string>& urlsOpened() { return urls_; }
    static void clearUrls() { urls_.clear(); }

    // --- analytics events sent successfully, by name ---
    static void eventSent(const std::string& name) { events_.push_back(name); }
    static const std::vector<std::string>& eventsSent() { return events_; }
    static void clearEvents() { events_.clear(); }

    // While not empty, the analytics service fails every send with this message, as a real
    // service that cannot reach its server would.
    static const std::string& analyticsFailure() { return analyticsFailure_; }
    static void setAnalyticsFailure(std::string message) { analyticsFailure_ = std::move(message); }

    // Everything above back to its start (a new scripted run, a test's set-up).
    static void reset() {
        sounds_.clear();
        urls_.clear();
        events_.clear();
        analyticsFailure_.clear();
    }

private:
    static inline std::vector<std::string> sounds_, urls_, events_;
    static inline std::string analyticsFailure_;
};

}  // namespace mb
