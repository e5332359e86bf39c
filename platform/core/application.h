#pragma once
// What the game knows of the program around it: the platform it believes it runs on, quitting,
// and whether it runs headless.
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
    // In a scripted run a quit is recorded and the run goes on.
    static void setQuitEndsProgram(bool ends) { quitEndsProgram_ = ends; }
    static bool quitEndsProgram() { return quitEndsProgram_; }

    static bool headless() { return headless_; }
    static void setHeadless(bool h) { headless_ = h; }

private:
    static inline Platform platform_ = Platform::Desktop;
    static inline bool quitRequested_ = false;
    static inline int quitRequests_ = 0;
    static inline bool quitEndsProgram_ = true;
    static inline bool headless_ = true;
};

}  // namespace mb
