#pragma once
#include <cstdint>
#include <string>

// Turns the screens' events into named analytics events and traces each in the log. A failure
// of the analytics service is logged here and never reaches the screen that reported.
struct CustomAnalytics {
    // A cached copy of the stored consent; -1 until it is first read.
    static inline int32_t ConsentValue = -1;

    static void logLevelStarted(const std::string& level, const std::string& levelNo);
    static void logLevelStarted(const std::string& world, const std::string& level, const std::string& levelNo);
    static void logLevelFailed(const std::string& level, const std::string& levelNo);
    static void logLevelFailed(const std::string& world, const std::string& level, const std::string& levelNo);
    static void logLevelCompleted(const std::string& level, const std::string& levelNo);
    static void logLevelCompleted(const std::string& world, const std::string& level, const std::string& levelNo);
    static void logDesignEvent(const std::string& eventName);
    static void logNotificationOpened(const std::string& level);
    static int32_t getConsentValue();
};
