#pragma once
// What the game knows of the program around it: the platform it believes it runs on, quitting,
// and whether it runs headless.
#include <atomic>
#include <csignal>
#include <string>

namespace mb {

struct Application {
    enum class Platform { Desktop, Android };
    static Platform platform() { return platform_; }
    static void setPlatform(Platform p) { platform_ = p; }
    // "desktop" or "android", as the console writes it.
    static std::string platformName() { return platform_ == Platform::Android ? "android" : "desktop"; }

    // Asks the program to end after this frame. A scripted run only records the request.
    static void quit();
    static bool quitRequested() { return quitRequested_; }
    static int quitRequests() { return quitRequests_; }
    static void clearQuitRequests() {
        quitRequests_ = 0;
        quitRequested_ = false;
    }

    // The program was told to stop from outside: the number of the signal (SIGINT, SIGTERM) it
    // got, else 0. Every loop that runs frames (headless, the window's, a script's) ends after
    // its frame; the program then runs its one teardown and exits with 128 + the signal.
    static int stopSignal() { return stopSignal_.load(std::memory_order_relaxed); }
    static void setStopSignal(int signal) { stopSignal_.store(signal, std::memory_order_relaxed); }
    // "SIGINT", "SIGTERM" (else "signal N") for the stop signal; empty while none came.
    static std::string stopSignalName() {
        int s = stopSignal();
        return s == 0 ? "" : s == SIGINT ? "SIGINT" : s == SIGTERM ? "SIGTERM" : "signal " + std::to_string(s);
    }

    static bool headless() { return headless_; }
    static void setHeadless(bool h) { headless_ = h; }

private:
    static inline Platform platform_ = Platform::Desktop;
    static inline bool quitRequested_ = false;
    static inline int quitRequests_ = 0;
    static inline bool headless_ = true;
    // Set from a signal handler: lock-free, as handlers may only touch such atomics.
    static inline std::atomic<int> stopSignal_{0};
    static_assert(std::atomic<int>::is_always_lock_free);
};

}  // namespace mb
